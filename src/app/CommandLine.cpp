/*
 * Turns the program's arguments into one TOptions that says which mode to run and with what. Qt's
 * own options are dropped first, and the rest goes to a QCommandLineParser filled from two tables,
 * one of modes and one of the options that refine them. The mode is chosen next, because each
 * refinement is checked against it, and the rules on story files and output come last. Nothing is
 * printed here: help, version and error text travel back in Message, with Mode telling which it
 * is.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace {

const char* const Usage =
    "Usage: qkn-viewer [FILE]\n"
    "       qkn-viewer --format-version N [FILE]\n"
    "       qkn-viewer --dump [--format-version N] [--keys K1,K2,...] FILE\n"
    "       qkn-viewer --render [--format-version N] [--page NAME] [--keys K1,...] "
    "[--size WxH] -o OUT.png FILE\n"
    "       qkn-viewer --check [--format-version N] [--stdin-name NAME] FILE...\n"
    "       qkn-viewer --graph [--format-version N] FILE\n"
    "       qkn-viewer --export-web [--format-version N] -o BOOK.html FILE\n"
    "       qkn-viewer --lsp [--format-version N]\n";

// What --help adds after the options; the manual page says the same.
const char* const HelpTail =
    "\n"
    "For --check, FILE - reads the story from standard input.\n"
    "\n"
    "The window also takes Qt's standard options, such as -platform NAME, -style NAME,\n"
    "-geometry WxH+X+Y and -reverse.\n"
    "\n"
    "Environment:\n"
    "  QKN_VIEWER_NO_SETTINGS  When 1, nothing is read from or written to the settings\n"
    "                          file.\n"
    "  QKN_VIEWER_NO_SPEECH    When 1, no speech engine is started and View > Read Aloud\n"
    "                          stays disabled.\n"
    "\n"
    "Exit status:\n"
    "  0  Success; for --check, no errors were found (warnings may have been).\n"
    "  1  The story could not be read or drawn, or the output could not be written; for\n"
    "     --check, at least one error was found.\n"
    "  2  Usage error, or no display to open the window on.\n";

// Qt's standard options, as QGuiApplication and QApplication document them.
// They belong to the window's application object, which takes them out of
// argv itself; our parser only has to let them pass, in every mode.
struct TQtOption {
    // Without dashes, since QtOptionAt strips them before it compares.
    const char* Name;
    bool TakesValue;
};
constexpr TQtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},
};

// The Qt option at args[i] (Qt accepts "-name", "--name", and "-name=value"
// for a value): how many arguments it spans, 0 when it is none of them.
struct TQtOptionAt {
    // Also 0 when a Qt flag is given a value it does not take, as in -reverse=1; Name is then set
    // all the same.
    std::size_t Length = 0;
    // Points at the literal in QtOptions, not into the arguments, so it stays valid after they are
    // gone.
    std::string_view Name;
};

TQtOptionAt QtOptionAt(const std::vector<std::string>& args, std::size_t i) {
    std::string_view arg = args[i];
    // A lone "-" stops here: it is a story file name (standard input), not an option.
    if (arg.size() < 2 || arg[0] != '-')
        return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    const std::size_t equals = arg.find('=');
    // Without "=" the search gives npos and substr keeps the whole argument. For
    // -platform=offscreen, equals is 8 and the name is "platform".
    const std::string_view name = arg.substr(0, equals);
    for (const TQtOption& option : QtOptions) {
        if (name != option.Name)
            continue;
        // The value sits in the same argument, so the option spans one. A flag such as reverse
        // takes none, so -reverse=1 is left for our parser to judge.
        if (equals != std::string_view::npos)
            return {option.TakesValue ? 1u : 0u, option.Name};
        // -style fusion spans two arguments, whatever the second looks like. With nothing after
        // it, a value option spans only itself, which keeps the caller's index within args.
        return {option.TakesValue && i + 1 < args.size() ? 2u : 1u, option.Name};
    }
    return {};
}

// The arguments without Qt's options; after "--" everything is ours.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args,
                                          bool& platformNamed) {
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < args.size();) {
        // The "--" is copied along with what follows it, because our parser needs it too: without
        // it, a file name that starts with a dash would be read as an option.
        if (args[i] == "--") {
            ours.insert(ours.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const TQtOptionAt qt = QtOptionAt(args, i);
        if (qt.Length == 0)
            ours.push_back(args[i]);
        // Only ever turned on, so a later option cannot clear it; the caller must start it at
        // false.
        platformNamed = platformNamed || (qt.Length > 0 && qt.Name == "platform");
        // An argument of ours has length 0 and must still move the index by one, or the loop would
        // not end.
        i += qt.Length == 0 ? 1 : qt.Length;
    }
    return ours;
}

// One usage block, then the parser's own list of options.
std::string HelpText(const QCommandLineParser& p) {
    // The parser's text opens with a usage line of its own and ends with the argument list. Only
    // the part from "Options:" up to "Arguments:" is kept, as Usage already covers the others.
    const QString text = p.helpText();
    const qsizetype from = text.indexOf(QStringLiteral("Options:\n"));
    const qsizetype to = text.indexOf(QStringLiteral("\nArguments:"));
    // If the first heading is not found, the option list is left out; if only the second is
    // missing, mid with -1 takes everything to the end.
    const QString options = from < 0 ? QString() : text.mid(from, to < 0 ? -1 : to - from);
    return std::string(Usage) + "\nViewer for interactive story documents (.qkn).\n\n" +
           options.toStdString() + HelpTail;
}

// Arguments reach the parser as Latin-1 text: every byte stands for itself,
// so file names that are not valid in the user's encoding come back unchanged
// (Bytes) and are only decoded where they are shown or compared as text (Text).
QString FromArgument(const std::string& arg) {
    return QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
}

// Exact inverse of FromArgument: byte 0xE9 became U+00E9 and turns into 0xE9 again. It holds only
// for characters up to U+00FF, so text decoded by Text must not come through here.
std::string Bytes(const QString& value) {
    return value.toLatin1().toStdString();
}

QString Text(const QString& value) {
    return QString::fromLocal8Bit(value.toLatin1());
}

// Starts from fresh options, so values already taken in before the error do not reach the caller.
TOptions UsageError(const std::string& why) {
    TOptions o;
    o.Mode = TRunMode::UsageError;
    o.Message = "qkn-viewer: " + why + "\n" + Usage;
    return o;
}

bool ParseSize(const QString& text, int& w, int& h) {
    // Lower-casing lets 684X422 pass as well. Empty parts are kept, so "x422" still splits in two
    // and then fails as a number, while "1x2x3" fails on the count.
    const QStringList parts = text.toLower().split('x');
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    // Both outputs are written even when the text is wrong, so they mean something only when the
    // result is true.
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 && w <= 32767 && h <= 32767;
}

} // namespace

// On failure key keeps its old value. An empty text takes the number path and fails there.
bool ParseKeyName(const std::string& text, std::uint16_t& key) {
    // A single character is a key, not a number: "5" gives the code of the digit key, 53, and code
    // 5 has to be written as 0x5.
    if (text.size() == 1) {
        const char c = text[0];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            // Lower-case letters lie 32 above the capitals in ASCII, so 'a' (97) and 'A' both give
            // 65.
            key = static_cast<std::uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
            return true;
        }
        return false;
    }
    bool ok = false;
    // Base 0 lets the prefix decide: "65" and "0x41" both give 65, the same key as "A".
    const uint value = QString::fromStdString(text).toUInt(&ok, 0);
    // The code must fit 16 bits; without this test the cast would silently turn 65601 into 65.
    if (!ok || value > 0xFFFF)
        return false;
    key = static_cast<std::uint16_t>(value);
    return true;
}

namespace {

using TModes = std::initializer_list<TRunMode>;

// The modes a run can ask for, one option each; they exclude each other.
struct TModeOption {
    TRunMode Mode;
    QCommandLineOption Option;
};

// An option that refines a mode: where it may stand, and what its value sets.
struct TRefinement {
    QCommandLineOption Option;
    std::vector<TRunMode> Modes; // the modes it goes with
    const char* Misplaced;       // the usage error elsewhere
    // Takes the value in; false with the reason when the value is wrong.
    std::function<bool(const QString&, TOptions&, std::string&)> Apply;
};

// The order is part of the contract: ChooseMode and ParseCommandLine pick entries by index, from 0
// for --dump to 5 for --lsp. A mode put in between shifts those indices, and a new one must also
// be added to the parser by hand.
std::vector<TModeOption> ModeOptions() {
    return {
        {TRunMode::Dump, {"dump", "Print the document as JSON."}},
        {TRunMode::Render, {"render", "Draw a page into a PNG file."}},
        // Author tools: a story check and a story map.
        {TRunMode::Check,
         {"check", "Report every problem of the stories as FILE:LINE: error|warning: MESSAGE, "
                   "then the summary 'N error(s), M warning(s) in K file(s)'; exit 1 on errors."}},
        {TRunMode::Graph, {"graph", "Print the story map as Graphviz DOT."}},
        {TRunMode::ExportWeb,
         {"export-web", "Write one HTML file (-o) that plays the story in any browser, with the "
                        "pictures it draws and the stories it links."}},
        {TRunMode::Lsp,
         {"lsp", "Serve the Language Server Protocol on standard input and output: an editor "
                 "shows the check's findings as the author types, and goes to pages, renames "
                 "them and completes them."}},
    };
}

bool ApplyFormat(const QString& value, TOptions& o, std::string& why) {
    bool ok = false;
    // Stored before it is checked; on false the caller throws the options away. The reason below
    // is set on success too and is read only after a failure.
    o.FormatVersion = value.toInt(&ok);
    why = "--format-version takes 1, 2, 3 or 4";
    return ok && o.FormatVersion >= 1 && o.FormatVersion <= 4;
}

bool ApplyKeys(const QString& value, TOptions& o, std::string& why) {
    // Empty parts are skipped and blanks around a key are trimmed, so "a,,0x42" and "a, 0x42" both
    // append 65 and then 66, in the order given.
    for (const QString& k : value.split(',', Qt::SkipEmptyParts)) {
        std::uint16_t code = 0;
        if (!ParseKeyName(k.trimmed().toStdString(), code)) {
            why = "not a key: " + Bytes(k);
            return false;
        }
        o.Keys.push_back(code);
    }
    return true;
}

// The order also decides which error is reported: options are checked from the top, and the first
// one that is misplaced or wrong ends the run.
std::vector<TRefinement> Refinements() {
    // Holds each mode that can still be current when refinements are applied, so the empty error
    // text of --format-version is never shown.
    const TModes all = {TRunMode::Window, TRunMode::Dump,      TRunMode::Render, TRunMode::Check,
                        TRunMode::Graph,  TRunMode::ExportWeb, TRunMode::Lsp};
    const char* const renderOnly = "--page, --size and -o go with --render";
    return {
        {{"format-version",
          "Read with the class of version N (1 to 4, default 4); the window's System menu "
          "starts on it.",
          "N"},
         all,
         "",
         ApplyFormat},
        {{"keys", "Release these keys first.", "K1,K2,..."},
         {TRunMode::Dump, TRunMode::Render},
         "--keys goes with --dump or --render",
         ApplyKeys},
        {{"page", "Show the first page of this name.", "NAME"},
         {TRunMode::Render},
         renderOnly,
         [](const QString& value, TOptions& o, std::string&) {
             // Tells --page with an empty name apart from no --page at all, which Page alone could
             // not.
             o.HasPage = true;
             o.Page = Text(value).toStdString(); // re-encoded for the story below
             return true;
         }},
        {{"size", "View size (default 684x422).", "WxH"},
         {TRunMode::Render},
         renderOnly,
         [](const QString& value, TOptions& o, std::string& why) {
             why = "--size takes WxH, for example 684x422";
             return ParseSize(value, o.Width, o.Height);
         }},
        {{{"o", "output"},
          "Output file: the PNG of --render, the HTML book of --export-web.",
          "OUT"},
         {TRunMode::Render, TRunMode::ExportWeb},
         renderOnly,
         [](const QString& value, TOptions& o, std::string&) {
             // Kept as the bytes that were typed, unlike the page name, because it names a file.
             o.Output = Bytes(value);
             return true;
         }},
        {{"stdin-name",
          "Name the story --check reads from standard input (-) in its report; its pictures and "
          "linked stories are also found beside that name.",
          "NAME"},
         {TRunMode::Check},
         "--stdin-name goes with --check",
         [](const QString& value, TOptions& o, std::string&) {
             // Gives the optional a value even for an empty name, so CheckStandardInput can tell
             // that the option was given.
             o.StdinName = Bytes(value);
             return true;
         }},
    };
}

// The one mode asked for (the window without any); a usage error when
// several are.
bool ChooseMode(const QCommandLineParser& p, const std::vector<TModeOption>& modes, TOptions& o,
                std::string& why) {
    int chosen = 0;
    for (const TModeOption& m : modes) {
        // The count goes up only for options that are set, and only the first one sets the mode.
        // With none set, Mode keeps its default, Window.
        if (p.isSet(m.Option) && chosen++ == 0)
            o.Mode = m.Mode;
    }
    if (chosen <= 1)
        return true;
    // The most exclusive mode is tested first, so that the message fits: --lsp --dump --check
    // blames --lsp, not the pair that follows it.
    if (p.isSet(modes[5].Option)) {
        why = "--lsp excludes the other modes";
        return false;
    }
    if (p.isSet(modes[4].Option)) {
        why = "--export-web excludes --dump, --render, --check and --graph";
        return false;
    }
    const bool dumpAndRender = p.isSet(modes[0].Option) && p.isSet(modes[1].Option);
    why = dumpAndRender ? "--dump and --render exclude each other"
                        : "--dump, --render, --check and --graph exclude each other";
    return false;
}

// Needs o.Mode to be final. On false, o may already hold the values of earlier refinements and is
// not to be used.
bool ApplyRefinements(const QCommandLineParser& p, const std::vector<TRefinement>& refinements,
                      TOptions& o, std::string& why) {
    for (const TRefinement& r : refinements) {
        if (!p.isSet(r.Option))
            continue;
        if (std::find(r.Modes.begin(), r.Modes.end(), o.Mode) == r.Modes.end()) {
            why = r.Misplaced;
            return false;
        }
        // When an option is repeated, value gives the last one: --keys A --keys B releases only B.
        if (!r.Apply(p.value(r.Option), o, why))
            return false;
    }
    return true;
}

// The window reads one story at a time; opening none would leave the user
// guessing, so it opens the first and says what it leaves.
TOptions ForTheWindow(TOptions o) {
    // No file at all is accepted here, unlike in the headless modes.
    if (o.Files.size() <= 1)
        return o;
    o.Notice = "qkn-viewer: the window opens one story at a time; ignored:";
    for (std::size_t i = 1; i < o.Files.size(); ++i)
        o.Notice += " " + o.Files[i];
    o.Notice += "\n";
    // Must come after the notice is built, which needs the names cut off here. For a.qkn b.qkn
    // c.qkn the notice lists the last two and a.qkn stays.
    o.Files.resize(1);
    return o;
}

// Standard input holds one story, and --stdin-name names it.
bool CheckStandardInput(const TOptions& o, std::string& why) {
    const auto read = std::count(o.Files.begin(), o.Files.end(), StdinFile);
    // Only --check takes several files; in the other headless modes a second "-" fails later, on
    // the rule of exactly one file.
    if (o.Mode == TRunMode::Check && read > 1) {
        why = "standard input (-) can be read once";
        return false;
    }
    if (o.StdinName && read == 0) {
        why = "--stdin-name names standard input: give - among the files";
        return false;
    }
    return true;
}

} // namespace

// Expects the arguments without the program name, which is put in front below; a name left in args
// would count as a story file.
TOptions ParseCommandLine(const std::vector<std::string>& args) {
    QCommandLineParser p;
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption version({"v", "version"}, "Show the program version.");
    const std::vector<TModeOption> modes = ModeOptions();
    const std::vector<TRefinement> refinements = Refinements();
    // --help lists them in this order.
    p.addOptions({help, version, modes[0].Option, modes[1].Option});
    for (const TRefinement& r : refinements)
        p.addOption(r.Option);
    p.addOptions({modes[2].Option, modes[3].Option, modes[4].Option, modes[5].Option});
    p.addPositionalArgument("FILE", "Story file (.qkn).");

    bool platformNamed = false;
    QStringList qargs{QStringLiteral("qkn-viewer")}; // the parser skips the program name
    for (const std::string& a : WithoutQtOptions(args, platformNamed))
        qargs << FromArgument(a);
    // Unlike process, parse neither prints nor exits, so the error can go back as a result. Bytes
    // restores a misspelt option as it was typed.
    if (!p.parse(qargs))
        return UsageError(Bytes(p.errorText()));

    TOptions o;
    o.PlatformNamed = platformNamed;
    // Answered before the mode checks, so --help works even beside modes that exclude each other;
    // an unknown option has already failed above. With both given, help wins.
    if (p.isSet(help) || p.isSet(version)) {
        o.Mode = p.isSet(help) ? TRunMode::Help : TRunMode::Version;
        o.Message = p.isSet(help) ? HelpText(p) : "qkn-viewer " QKN_VERSION " (QKN-Viewer V4.0)\n";
        return o;
    }
    std::string why;
    if (!ChooseMode(p, modes, o, why))
        return UsageError(why);
    for (const QString& f : p.positionalArguments())
        o.Files.push_back(Bytes(f));
    if (!ApplyRefinements(p, refinements, o, why))
        return UsageError(why);
    // Returns before the rules below, which demand a file and would refuse several.
    if (o.Mode == TRunMode::Window)
        return ForTheWindow(std::move(o));
    // The editor sends the stories; nothing else is read.
    if (o.Mode == TRunMode::Lsp)
        return o.Files.empty() ? o : UsageError("--lsp takes no story file: the editor sends them");
    if (!CheckStandardInput(o, why))
        return UsageError(why);
    // An empty value counts as no output: -o "" ends here too.
    if (o.Mode == TRunMode::Render && o.Output.empty())
        return UsageError("--render needs -o OUT.png");
    if (o.Mode == TRunMode::ExportWeb && o.Output.empty())
        return UsageError("--export-web needs -o BOOK.html");
    if (o.Files.empty())
        return UsageError("no story file given");
    // From here on, --check has at least one file, and --dump, --render, --graph and --export-web
    // have exactly one.
    if (o.Mode != TRunMode::Check && o.Files.size() != 1)
        return UsageError("give exactly one story file");
    return o;
}
