// The Windows-1252 table against Qt's own converter, and the way back.
#include "platform/Codepage.h"
#include "NeedsTool.h"

#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

TEST(Codepage, EveryByteAgreesWithQtWhereQtDefinesIt) {
    QStringDecoder decoder("windows-1252");
    QKN_NEEDS(decoder.isValid(), "Qt's windows-1252 converter");
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArrayView(&byte, 1));
        if (qt.size() != 1 || qt[0] == QChar::ReplacementCharacter)
            continue;
        EXPECT_EQ(AnsiCharToUnicode(static_cast<unsigned char>(b)), qt[0].unicode())
            << "byte 0x" << std::hex << b;
        ++compared;
    }
    // Qt may leave the five undefined bytes out, but nothing else.
    EXPECT_GE(compared, 251);
}

TEST(Codepage, UndefinedBytesBecomeTheirControlCharacters) {
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(AnsiCharToUnicode(b), char16_t{b}) << "byte 0x" << std::hex << int(b);
}

TEST(Codepage, Utf8IsWhatQtMakesOfTheDecodedText) {
    const std::string all = AllBytes();
    QString expected;
    for (char c : all)
        expected += QChar(AnsiCharToUnicode(static_cast<unsigned char>(c)));
    EXPECT_EQ(QString::fromStdString(AnsiToUtf8(all)), expected);
    EXPECT_EQ(AnsiToUtf8("K\xE4se \x80 \xA7TITLE"), "K\u00E4se \u20AC \u00A7TITLE");
}

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
    const std::string all = AllBytes();
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(Codepage, Utf8OutsideTheCodePageBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"\u20AC \u201Cx\u201D \u0178", "\x80 \x93x\x94 \x9F"},
        {"\u03A9", "?"},           // Greek, not in the code page
        {"\xF0\x9F\x98\x80", "?"}, // outside the BMP: one character, one '?'
        {"\xC2\x80", "?"},         // U+0080: 0x80 is the euro sign, not this
        {"a\xC3", "a?"},           // sequence cut off at the end
        {"\xE2\x82z", "??z"},      // cut off before a plain character
        {"\x80", "?"},             // stray continuation byte
        {"\xC0\xAF", "??"},        // overlong '/'
        {"\xED\xA0\x80", "???"},   // an encoded surrogate half
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << "input: " << c.utf8;
}

} // namespace
