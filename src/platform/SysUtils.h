#pragma once
// The run-time library our story code was designed against: exceptions with a
// message, number and string conversions, file-name helpers. Plain C++ only.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What went wrong, for code that acts on an error: the message is for
// people and may be reworded, the kind stays.
enum class TErrorKind : std::uint8_t {
    Other,
    BadInteger,      // a text that is no whole number
    BadFloat,        // a text that is no decimal number
    FloatOverflow,   // a number beyond single precision
    InvalidToken,    // a font line with too few fields
    IndexOutOfRange, // the document's own range checks
    ListIndex,       // an index outside a list
    FileOpen,        // a file that cannot be opened
    FileRead,        // reading or writing a file failed
    TooLarge,        // a story beyond the loader's limits
    EmptyStory,      // a file without a line to read
    FileType,        // the first line holds no format word
    VersionUnreadable,
    VersionNewer, // a story newer than the reader
    DataHeader,
    SelectBroken, // a choice block not closed
    Controls,
    ScriptDelimiters, // "%%OPEN" without "<" and ">"
    LinkedFileMissing,
    ImageSyntax,
    ImagePosition,
    ImageMissing,      // no picture file of that name
    PictureUnreadable, // a picture file that cannot be read
    PictureBudget,     // too many picture pixels on a page
    PageTextBudget,    // too much text on a page
    NoCanvas,
};

class Exception : public std::exception {
public:
    explicit Exception(std::string message, TErrorKind kind = TErrorKind::Other)
        : FMessage(std::move(message)), FKind(kind) {}
    const std::string& Message() const noexcept { return FMessage; }
    TErrorKind Kind() const noexcept { return FKind; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
    TErrorKind FKind;
};

// The platform's error classes, each with the kind its errors usually are.
template <TErrorKind Usual> class TErrorOf : public Exception {
public:
    explicit TErrorOf(std::string message, TErrorKind kind = Usual)
        : Exception(std::move(message), kind) {}
};

// Raised by the document's own range checks and the tokenizer.
class EAccessViolation : public TErrorOf<TErrorKind::IndexOutOfRange> {
    using TErrorOf::TErrorOf;
};
// A text that is not a number.
class EConvertError : public TErrorOf<TErrorKind::BadInteger> {
    using TErrorOf::TErrorOf;
};
// An index outside a list.
class EListError : public TErrorOf<TErrorKind::ListIndex> {
    using TErrorOf::TErrorOf;
};
// Reading a file failed.
class EInOutError : public TErrorOf<TErrorKind::FileRead> {
    using TErrorOf::TErrorOf;
};
// A file could not be opened.
class EFOpenError : public TErrorOf<TErrorKind::FileOpen> {
    using TErrorOf::TErrorOf;
};
// A number beyond the range of its floating-point type.
class EOverflow : public TErrorOf<TErrorKind::FloatOverflow> {
    using TErrorOf::TErrorOf;
};
// A picture file that cannot be read.
class EInvalidGraphic : public TErrorOf<TErrorKind::PictureUnreadable> {
    using TErrorOf::TErrorOf;
};

// Decimal with optional sign and leading blanks; "$" or "0x" introduce hex.
// Anything else, trailing text included, raises EConvertError.
int StrToInt(std::string_view s);
bool TryStrToInt(std::string_view s, int& value);

// The comma is the decimal separator on every system: "4,0" is a number,
// "4.0" is not. Leading and trailing blanks are allowed, as is an exponent.
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& value);

// Narrows to single precision; EOverflow when the value does not fit.
float ToSingle(double value);

// The decimal separator FloatToStr writes; set from the user's locale at start.
extern char DecimalSeparator;

// 15 significant digits, general format: 4.0 -> "4", 1.1f -> "1.10000002384186".
std::string FloatToStr(double value);
std::string IntToStr(long long value);

using TColor = std::int32_t; // 0x00BBGGRR
// "$" + hex digits, a decimal number, or a colour name such as "clBlack".
TColor StringToColor(std::string_view s);

// Messages quote offending text: at most MessageExcerptLength characters of
// it, then "...", so a broken file never turns into a megabyte of message.
constexpr std::size_t MessageExcerptLength = 60;
std::string Excerpt(std::string_view text);
// The excerpt between the given quote characters.
std::string QuotedExcerpt(std::string_view text, char quote = '\'');

// A name between double quotes, whole, as messages name files.
std::string QuotedName(std::string_view name);

// True when `what` occurs anywhere in `s` (case-sensitive).
inline bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}
inline bool Contains(std::string_view s, char what) {
    return s.find(what) != std::string_view::npos;
}

// Removes every character with a code up to 0x20 from both ends.
std::string Trim(std::string_view s);
// The same as a view into `s`.
std::string_view TrimView(std::string_view s);
// Only the ASCII letters change case; accented letters stay as they are.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
char UpCaseAscii(char c);

// The part after the last folder separator.
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);
// The folder a path names its file in: "." for a bare name, "/" at the root.
std::string FolderOf(std::string_view path);
// True for an existing regular file (a folder does not count).
bool FileExists(const std::string& path);

// While one of these lives, every story and picture file read is noted by
// its device and inode: a run that writes a file asks whether it read that
// file, under whatever name, so that its output never replaces its input.
class TFilesRead {
public:
    TFilesRead();
    ~TFilesRead();
    TFilesRead(const TFilesRead&) = delete;
    TFilesRead& operator=(const TFilesRead&) = delete;

    // Notes a file read, for the record that lives (none: nothing to note).
    static void Note(std::uint64_t device, std::uint64_t inode);
    // The file the path names now (links followed) was read.
    bool Holds(const std::string& path) const;

private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> FFiles;
    TFilesRead* FOuter;
};
