/*
 * Turns the raw argument list into one TOptions value and never prints or exits itself. A mistake
 * comes back the same way, as a TOptions in UsageError mode whose Message holds the reason and the
 * usage text. ParseCommandLine settles the mode first, then tests each option against that mode,
 * and reads values only once they are allowed. Arguments travel through the Qt parser as Latin-1
 * and leave it either as the same bytes or decoded as text, so each value has to pass through the
 * right one of the two helpers.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

namespace {

const char* const Usage =
    "Usage: qkn-viewer [FILE]\n"
    "       qkn-viewer --dump [--format-version N] [--keys K1,K2,...] FILE\n"
    "       qkn-viewer --render [--format-version N] [--page NAME] [--keys K1,...] "
    "[--size WxH] -o OUT.png FILE\n"
    "       qkn-viewer --check [--format-version N] FILE...\n"
    "       qkn-viewer --graph [--format-version N] FILE\n";

// Arguments reach the parser as Latin-1 text: every byte stands for itself,
// so file names that are not valid in the user's encoding come back unchanged
// (Bytes) and are only decoded where they are shown or compared as text (Text).
QString FromArgument(const std::string& arg) {
    return QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
}

// Exact inverse of FromArgument: each character up to U+00FF becomes one byte again, so a path
// reaches the file system as it was typed.
std::string Bytes(const QString& value) {
    return value.toLatin1().toStdString();
}

// Goes back to the typed bytes first and decodes those in the user's encoding; the Latin-1 form
// would show two characters for a two-byte UTF-8 letter.
QString Text(const QString& value) {
    return QString::fromLocal8Bit(value.toLatin1());
}

// Starts from a fresh TOptions, so nothing parsed before the mistake reaches the caller.
TOptions UsageError(const std::string& why) {
    TOptions o;
    o.Mode = TRunMode::UsageError;
    o.Message = "qkn-viewer: " + why + "\n" + Usage;
    return o;
}

// Accepts 684x422 or 684X422 with each side from 1 to 32767; "684" splits into one part and
// "1x2x3" into three, and both fail. A failed call may already have changed w and h, so callers
// must drop them.
bool ParseSize(const QString& text, int& w, int& h) {
    const QStringList parts = text.toLower().split('x');
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 && w <= 32767 && h <= 32767;
}

} // namespace

bool ParseKeyName(const std::string& text, std::uint16_t& key) {
    if (text.size() == 1) {
        const char c = text[0];
        // A single character is always a key, never a number: "5" gives the code of the digit, 53,
        // while code 5 has to be written 0x5.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            // Lower-case letters move to their capitals: 'a' is 97, less 32 is 65, 'A'.
            key = static_cast<std::uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
            return true;
        }
        return false;
    }
    bool ok = false;
    // Base 0 lets the prefix choose the base, so 65 and 0x41 both give 65. Empty text fails here
    // too, and key keeps its old value on every failure.
    const uint value = QString::fromStdString(text).toUInt(&ok, 0);
    if (!ok || value > 0xFFFF)
        return false;
    key = static_cast<std::uint16_t>(value);
    return true;
}

TOptions ParseCommandLine(const std::vector<std::string>& args) {
    QCommandLineParser p;
    p.setApplicationDescription("Viewer for interactive story documents (.qkn)");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption version({"v", "version"}, "Show the program version.");
    const QCommandLineOption dump("dump", "Print the document as JSON.");
    const QCommandLineOption render("render", "Draw a page into a PNG file.");
    const QCommandLineOption format("format-version", "Read with the class of version N.", "N");
    const QCommandLineOption keys("keys", "Release these keys first.", "K1,K2,...");
    const QCommandLineOption page("page", "Show the first page of this name.", "NAME");
    const QCommandLineOption size("size", "View size (default 684x422).", "WxH");
    const QCommandLineOption output({"o", "output"}, "Output PNG file.", "OUT.png");
    // Author tools: a story check and a story map.
    const QCommandLineOption check(
        "check", "Report every problem of the stories as FILE:LINE: error|warning: MESSAGE, then "
                 "the summary 'N error(s), M warning(s) in K file(s)'; exit 1 on errors.");
    const QCommandLineOption graph("graph", "Print the story map as Graphviz DOT.");
    p.addOptions({help, version, dump, render, format, keys, page, size, output, check, graph});
    p.addPositionalArgument("FILE", "Story file (.qkn).");

    QStringList qargs{QStringLiteral("qkn-viewer")}; // the parser skips the program name
    for (const std::string& a : args)
        qargs << FromArgument(a);
    // parse() only returns false on a bad option, where process() would print and end the program.
    if (!p.parse(qargs))
        return UsageError(Bytes(p.errorText()));

    TOptions o;
    // Help comes before the conflict checks, so --help with --dump and --render still shows help.
    if (p.isSet(help)) {
        o.Mode = TRunMode::Help;
        // Without an application object the parser cannot know our name.
        o.Message = std::string(Usage) + "\n" +
                    p.helpText()
                        .replace(QStringLiteral("<executable_name>"), QStringLiteral("qkn-viewer"))
                        .toStdString();
        return o;
    }
    if (p.isSet(version)) {
        o.Mode = TRunMode::Version;
        o.Message = "qkn-viewer 4.0 (QKN-Viewer V4.0)\n";
        return o;
    }
    if (p.isSet(dump) && p.isSet(render))
        return UsageError("--dump and --render exclude each other");
    if (p.isSet(dump))
        o.Mode = TRunMode::Dump;
    else if (p.isSet(render))
        o.Mode = TRunMode::Render;
    // Author tools.
    if (int(p.isSet(dump)) + int(p.isSet(render)) + int(p.isSet(check)) + int(p.isSet(graph)) > 1)
        return UsageError("--dump, --render, --check and --graph exclude each other");
    if (p.isSet(check))
        o.Mode = TRunMode::Check;
    else if (p.isSet(graph))
        o.Mode = TRunMode::Graph;

    for (const QString& f : p.positionalArguments())
        o.Files.push_back(Bytes(f));
    // No mode option was given. The number of files is not checked on this path, so Files may be
    // empty or hold several.
    if (o.Mode == TRunMode::Window) {
        if (p.isSet(format) || p.isSet(keys) || p.isSet(page) || p.isSet(size) || p.isSet(output))
            return UsageError("options need --dump or --render");
        return o;
    }

    if (p.isSet(format)) {
        bool ok = false;
        o.FormatVersion = p.value(format).toInt(&ok);
        if (!ok || o.FormatVersion < 1 || o.FormatVersion > 4)
            return UsageError("--format-version takes 1, 2, 3 or 4");
    }
    if (p.isSet(keys)) {
        if (o.Mode != TRunMode::Dump && o.Mode != TRunMode::Render)
            return UsageError("--keys goes with --dump or --render");
        // Empty parts are skipped, so "A,,B" gives two keys; order and repeats are kept.
        for (const QString& k : p.value(keys).split(',', Qt::SkipEmptyParts)) {
            std::uint16_t code = 0;
            if (!ParseKeyName(k.trimmed().toStdString(), code))
                return UsageError("not a key: " + Bytes(k));
            o.Keys.push_back(code);
        }
    }
    if (o.Mode != TRunMode::Render && (p.isSet(page) || p.isSet(size) || p.isSet(output)))
        return UsageError("--page, --size and -o go with --render");
    if (p.isSet(page)) {
        // Tells an empty page name from no --page at all.
        o.HasPage = true;
        o.Page = Text(p.value(page)).toStdString(); // re-encoded for the story below
    }
    // Without --size the test stops early and the default width and height stay.
    if (p.isSet(size) && !ParseSize(p.value(size), o.Width, o.Height))
        return UsageError("--size takes WxH, for example 684x422");
    if (o.Mode == TRunMode::Render) {
        if (!p.isSet(output))
            return UsageError("--render needs -o OUT.png");
        o.Output = Bytes(p.value(output));
    }
    if (o.Files.empty())
        return UsageError("no story file given");
    // Only --check takes several files.
    if (o.Mode != TRunMode::Check && o.Files.size() != 1)
        return UsageError("give exactly one story file");
    return o;
}
