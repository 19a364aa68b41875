/*
 * Converts between text and numbers, trims text and changes its case, splits paths, and keeps a
 * record of files read. The Try functions parse by hand and report failure as false, leaving the
 * output untouched; StrToInt and StrToFloat wrap them and turn that false into an EConvertError
 * with a shortened quotation. The path splitters work on the text alone, while FileExists and
 * TFilesRead::Holds ask the file system. Records of files read form a stack through one global
 * pointer, so they must end in the reverse order of their creation.
 */
#include "platform/SysUtils.h"

#include <algorithm>

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <sys/stat.h>

char DecimalSeparator = '.';

namespace {

bool IsBlank(char c) {
    // Without the cast, a signed char from 0x80 up would be negative and count as blank, and
    // accented letters would be trimmed away.
    return static_cast<unsigned char>(c) <= 0x20;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string Excerpt(std::string_view text) {
    if (text.size() <= MessageExcerptLength)
        return std::string(text);
    // A longer text comes out as 63 bytes: 60 of its own and the three dots.
    std::string cut(text.substr(0, MessageExcerptLength));
    cut.append("...");
    return cut;
}

std::string QuotedExcerpt(std::string_view text, char quote) {
    std::string quoted(1, quote);
    quoted.append(Excerpt(text));
    quoted.push_back(quote);
    return quoted;
}

// Only spaces may lead, and the sign stands before the hex prefix: "-$10" gives -16.
bool TryStrToInt(std::string_view s, int& value) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign and a bare prefix such as "$" end here, as no digit follows.
    if (i >= s.size())
        return false;
    unsigned long long acc = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (digit < 0)
            return false;
        // The limit below is checked after each digit, so acc has at most 32 bits here and the
        // product cannot overflow 64.
        acc = acc * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Hexadecimal spans the full 32 bits and wraps into the sign, as colour
        // values like $FFFFFFFF expect; decimal must fit a signed integer.
        if (acc > (hex ? 0xFFFFFFFFULL : 0x80000000ULL))
            return false;
    }
    // The loop lets 2147483648 through for the sake of -2147483648; without the minus it does not
    // fit.
    if (!hex && !negative && acc > 0x7FFFFFFFULL)
        return false;
    // Negating as unsigned avoids signed overflow at the lowest integer. "$FFFFFFFF" comes out as
    // -1.
    const auto bits = static_cast<std::uint32_t>(acc);
    value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
}

int StrToInt(std::string_view s) {
    int value = 0;
    if (!TryStrToInt(s, value))
        throw EConvertError(QuotedExcerpt(s) + " is not a valid integer value");
    return value;
}

// The grammar is checked here and only accepted characters are copied, so words such as "inf" and
// "nan", which strtod would take, are refused.
bool TryStrToFloat(std::string_view s, double& value) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    // Rewrite into the C form: the comma is our only decimal separator.
    std::string c;
    c.reserve(e - b);
    std::size_t i = b;
    if (i < e && (s[i] == '+' || s[i] == '-'))
        c += s[i++];
    // Counts digits on both sides of the comma: ",5" and "5," are numbers, a lone "," is not.
    int digits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9')
        c += s[i++], ++digits;
    if (i < e && s[i] == ',') {
        c += '.';
        ++i;
        while (i < e && s[i] >= '0' && s[i] <= '9')
            c += s[i++], ++digits;
    }
    if (digits == 0)
        return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-'))
            c += s[i++];
        int expDigits = 0;
        while (i < e && s[i] >= '0' && s[i] <= '9')
            c += s[i++], ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    const char* first = c.c_str();
    if (*first == '+')
        ++first;
    // The canonical text is read in the C locale, whatever locale the
    // program runs in, and as a whole: `c` holds nothing else.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    errno = 0;
    double v = strtod_l(first, &end, classic);
    if (end != c.c_str() + c.size())
        return false;
    // Beyond double an exponent or integer part that large overflows to
    // infinity; a tiny fraction underflows to zero.
    if (errno == ERANGE && !std::isinf(v))
        v = 0.0;
    // Overflow still counts as success: "1e999" yields infinity, which ToSingle refuses.
    value = v;
    return true;
}

double StrToFloat(std::string_view s) {
    double value = 0;
    if (!TryStrToFloat(s, value))
        throw EConvertError(QuotedExcerpt(s) + " is not a valid floating point value",
                            TErrorKind::BadFloat);
    return value;
}

// The range is checked before the cast, because converting a double beyond float's range is
// undefined. NaN fails both comparisons and passes through.
float ToSingle(double value) {
    if (std::isinf(value) || std::abs(value) > static_cast<double>(FLT_MAX))
        throw EOverflow("Floating point overflow");
    return static_cast<float>(value);
}

std::string FloatToStr(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Negative zero equals 0 too, so it is written without a sign.
    if (value == 0)
        return "0";
    char buf[64];
    // Round to 15 significant digits first; the exponent of the rounded value
    // decides between fixed and scientific notation.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // For 1234.5 the buffer holds "1.23450000000000e+03": the exponent is 3 and the digits, once
    // stripped, are "12345".
    std::string s(buf);
    const std::size_t ePos = s.find('e');
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    std::string mantissa = s.substr(0, ePos);
    std::string digits;
    const bool negative = mantissa[0] == '-';
    // Taking digits only skips the sign and whatever decimal point the current locale made
    // snprintf write.
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // 1e15 becomes "1E15" and 0.000001 becomes "1E-6", while 0.00001 is still written out in full.
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += DecimalSeparator + digits.substr(1);
        // Appended piecewise: "E" + a temporary string makes GCC 12 warn at -O3.
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += "0";
        out += DecimalSeparator;
        // For 0.05 the exponent is -2, so one zero goes between the separator and the 5.
        out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    // 1200 has the digits "12" and four integer places, so two zeros are put back.
    if (digits.size() <= intDigits)
        return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + DecimalSeparator + digits.substr(intDigits);
}

std::string IntToStr(long long value) {
    return std::to_string(value);
}

TColor StringToColor(std::string_view s) {
    static const struct {
        const char* name;
        TColor color;
    } names[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080},  {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000},    {"clPurple", 0x800080},
        {"clTeal", 0x808000},  {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},   {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
    };
    for (const auto& n : names)
        if (LowerCase(s) == LowerCase(n.name))
            return n.color;
    // Anything but a listed name must be a number, so an unknown name raises EConvertError. The
    // number is not masked and may have its high byte set.
    return StrToInt(s);
}

// Text of blanks alone gives an empty view. The view borrows the caller's characters and must not
// outlive them.
std::string_view TrimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

char UpCaseAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpCaseAscii(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return r;
}

// A path ending in a slash gives an empty name.
std::string ExtractFileName(std::string_view path) {
    const std::size_t p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// The slash stays on the folder, so this part followed by ExtractFileName's gives the whole path
// again.
std::string ExtractFilePath(std::string_view path) {
    const std::size_t p = path.rfind('/');
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string FolderOf(std::string_view path) {
    std::string folder = ExtractFilePath(path);
    if (folder.empty())
        return ".";
    if (folder.size() > 1) // the root keeps its slash
        folder.pop_back();
    return folder;
}

std::string QuotedName(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '"').append(name).append(1, '"');
    return quoted;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; any failure of stat reads as no
    // file.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// The innermost living record, or null. No lock guards it, so threads must not use records at the
// same time.
TFilesRead* FilesReadNow = nullptr;
}

TFilesRead::TFilesRead() : FOuter(FilesReadNow) {
    FilesReadNow = this;
}

TFilesRead::~TFilesRead() {
    FilesReadNow = FOuter;
}

void TFilesRead::Note(std::uint64_t device, std::uint64_t inode) {
    // Only the innermost record gets the file; an outer one does not learn of it. Repeated reads
    // add repeated entries, which do not disturb the search in Holds.
    if (FilesReadNow)
        FilesReadNow->FFiles.emplace_back(device, inode);
}

bool TFilesRead::Holds(const std::string& path) const {
    struct stat st {};
    // A path that cannot be looked up, such as an output not yet written, counts as not read.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const std::pair<std::uint64_t, std::uint64_t> file{st.st_dev, st.st_ino};
    return std::find(FFiles.begin(), FFiles.end(), file) != FFiles.end();
}
