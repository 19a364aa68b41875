/*
 * Pins how the conversion and string helpers treat numbers, colours, letter case and file names.
 * StrToInt and StrToFloat raise EConvertError for text they cannot read, and ToSingle raises
 * EOverflow for a value too large for single precision. Reading and writing floats is not
 * symmetric: StrToFloat expects a comma, while FloatToStr follows the global DecimalSeparator.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

// Hexadecimal input may fill all 32 bits and is taken as a signed pattern, so $FFFFFFFF is -1,
// while decimal input must lie within the int range.
TEST(StrToInt, AcceptsDecimalSignAndHex) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"-1", -1},
                 {"+7", 7},
                 {"  42", 42},
                 {"$FF", 255},
                 {"0x10", 16},
                 {"-0x10", -16},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"$FFFFFFFF", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

// Leading blanks are allowed but trailing ones are not, unlike in StrToFloat.
TEST(StrToInt, RejectsWhatIsNoInteger) {
    for (const char* text : {"", " ", "12 ", "twelve", "1.5", "2147483648", "$", "0x", "--1",
                             "$1FFFFFFFF", "99999999999999999999"})
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
}

TEST(StrToFloat, CommaIsTheDecimalSeparator) {
    EXPECT_DOUBLE_EQ(StrToFloat("4,0"), 4.0);
    EXPECT_DOUBLE_EQ(StrToFloat(" 2,5 "), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-1,25E2"), -125.0);
    EXPECT_DOUBLE_EQ(StrToFloat("4"), 4.0);
    for (const char* text : {"4.0", "", ",", "4,0 final", "ersion 4,0", "1e", "nan", "inf"})
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
}

TEST(ToSingle, OverflowsBeyondSinglePrecision) {
    EXPECT_FLOAT_EQ(ToSingle(3.0), 3.0f);
    EXPECT_THROW(ToSingle(1e39), EOverflow);
    // 1e400 is too large even for a double, yet the result must be EOverflow and not a conversion
    // error.
    EXPECT_THROW(ToSingle(StrToFloat("1e400")), EOverflow);
    EXPECT_EQ(ToSingle(StrToFloat("1e-400")), 0.0f);
}

// Fifteen significant digits expose the rounding of 1.1f. The exponent form begins at 1E15 and
// below 0.00001.
TEST(FloatToStr, FifteenDigitsGeneralFormat) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {4.0, "4"},         {2.5, "2.5"},   {static_cast<double>(1.1f), "1.10000002384186"},
        {-0.5, "-0.5"},     {0.0, "0"},     {0.00001, "0.00001"},
        {0.000001, "1E-6"}, {1e15, "1E15"}, {123456789012345.0, "123456789012345"},
        {100.0, "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FloatToStr, UsesTheLocaleDecimalSeparator) {
    DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    // The separator is global, so it is put back for the other tests in this process.
    DecimalSeparator = '.';
}

TEST(StringToColor, ReadsDollarHexAndNames) {
    EXPECT_EQ(StringToColor("$0000FF"), 0x0000FF);
    EXPECT_EQ(StringToColor("$800000"), 0x800000);
    EXPECT_EQ(StringToColor("clBlack"), 0);
    EXPECT_THROW(StringToColor("$"), EConvertError);
    EXPECT_THROW(StringToColor("$GG0000"), EConvertError);
}

TEST(Strings, TrimAndAsciiCase) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(Trim(std::string("\x01x\x1F", 3)), "x");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // a non-breaking space is no blank here
    // Only ASCII letters change; bytes above 0x7F pass through untouched.
    EXPECT_EQ(UpperCase("abc\xE4Z"), "ABC\xE4Z");
    EXPECT_EQ(LowerCase("ABC\xC4z"), "abc\xC4z");
}

TEST(Files, NameAndExistence) {
    EXPECT_EQ(ExtractFileName("/home/a/story.qkn"), "story.qkn");
    EXPECT_EQ(ExtractFileName("story.qkn"), "story.qkn");
    // The path keeps its final slash, so a file name can be appended directly.
    EXPECT_EQ(ExtractFilePath("/home/a/story.qkn"), "/home/a/");
    // A folder exists but does not count as a file.
    EXPECT_FALSE(FileExists("/"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("/no/such/file"));
}
