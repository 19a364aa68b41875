#include "app/Graph.h"

#include "app/CommandLine.h"
#include "app/StoryMap.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Text for a DOT string: decoded to UTF-8, quotes and backslashes escaped,
// control characters (a line feed inside a story line) shown as blanks. Every
// "\n" in a label is ours, never the story's own text.
std::string DotText(std::string_view ansi) {
    std::string s;
    for (const char c : AnsiToUtf8(ansi)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            s += '\\';
        s += u < 0x20 || u == 0x7F ? ' ' : c;
    }
    return s;
}

std::string Dot(std::string_view ansi) {
    // Built by appending: "\"" + a temporary string makes GCC 12 warn at -O3.
    std::string quoted(1, '"');
    quoted.append(DotText(ansi));
    quoted.push_back('"');
    return quoted;
}

std::string KeyLabel(unsigned char key) {
    if (key == 0)
        return "no key";
    if (key == ' ')
        return "Space";
    if (key < 0x20 || key == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", key);
        return hex;
    }
    return std::string(1, static_cast<char>(key));
}

std::string DirectiveLabel(const TChoiceInfo& c) {
    switch (c.Directive) {
    case TDirective::Open:
        return "%%OPEN <" + c.LinkedFile + ">";
    case TDirective::Close:
        return "%%CLOSE";
    case TDirective::End:
        return "%%END";
    case TDirective::None:
        break;
    }
    return {};
}

// "F: Follow the light" and, on a second line, the directive or the faulty
// target.
std::string EdgeLabel(const TChoiceInfo& c) {
    // A choice that stays on its page has no key of its own.
    const bool keyless = c.Key == 0 && Trim(c.RawTarget) == ".";
    std::string label = DotText((keyless ? "" : KeyLabel(c.Key) + ": ") + Trim(c.Text));
    const std::string second = c.ScriptError.empty() ? DirectiveLabel(c) : c.RawTarget;
    if (!second.empty())
        label += "\\n" + DotText(second);
    return "\"" + label + "\"";
}

class TGraphWriter {
public:
    explicit TGraphWriter(const TQKNFile& doc) : FDoc(doc), FMap(MapStory(doc)) {}

    std::string Write() {
        // The file name is UTF-8; the title, like all story text, Windows-1252.
        const std::string title =
            FDoc.Title().empty() ? Utf8ToAnsi(ExtractFileName(FDoc.FileName())) : FDoc.Title();
        FOut = "digraph story {\n";
        FOut += "  graph [label=" + Dot(title) + ", labelloc=t, fontname=\"Helvetica\"];\n";
        FOut += "  node [shape=box, style=rounded, fontname=\"Helvetica\"];\n";
        FOut += "  edge [fontname=\"Helvetica\", fontsize=10];\n";
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            Page(i);
        for (const TChoiceInfo& c : FMap.Choices)
            Choice(c);
        return FOut + "}\n";
    }

private:
    static std::string PageId(int i) { return "page" + std::to_string(i); }

    void Page(int i) {
        FOut +=
            "  " + PageId(i) + " [label=" + Dot(FDoc.Markers()[static_cast<std::size_t>(i)].Name);
        if (i == 0)
            FOut += ", peripheries=2";
        if (!FMap.Reachable[static_cast<std::size_t>(i)])
            FOut += ", color=gray60, fontcolor=gray60";
        FOut += "];\n";
    }

    // One node per name that no marker has, and per directive the viewer refuses.
    std::string MissingNode(const std::string& name, const char* note) {
        const auto [it, fresh] =
            FMissing.emplace(std::string(note) + name, "missing" + std::to_string(FMissing.size()));
        if (fresh) {
            const std::string label = DotText(name.empty() ? std::string("(empty)") : name);
            FOut += "  " + it->second + " [label=\"" + label + "\\n(" + note + ")\"" +
                    ", shape=octagon, color=red, fontcolor=red];\n";
        }
        return it->second;
    }

    void Choice(const TChoiceInfo& c) {
        if (c.Page < 0 || c.Page >= FDoc.MarkerCount())
            return; // a block without any page to belong to
        const std::string from = PageId(c.Page);
        if (IsBroken(c)) {
            const std::string to = c.ScriptError.empty()
                                       ? MissingNode(c.Target, "missing")
                                       : MissingNode(c.RawTarget, "bad directive");
            FOut += "  " + from + " -> " + to + " [label=" + EdgeLabel(c) +
                    ", color=red, fontcolor=red];\n";
            return;
        }
        // "." keeps the reader on the page.
        if (c.Stays) {
            FOut += "  " + from + " -> " + from + " [label=" + EdgeLabel(c) + ", style=dashed];\n";
            return;
        }
        // A choice no key reaches: its key is taken first, or it has none.
        const std::string to = PageId(c.TargetPage);
        FOut += "  " + from + " -> " + to + " [label=" + EdgeLabel(c) +
                (IsUnusable(c) ? ", style=dashed, color=gray60, fontcolor=gray60" : "") + "];\n";
    }

    const TQKNFile& FDoc;
    const TStoryMap FMap;
    std::map<std::string, std::string> FMissing;
    std::string FOut;
};

} // namespace

int RunGraph(const TOptions& o) {
    auto doc = CreateQKNFile(o.FormatVersion, nullptr, o.Files[0]);
    const std::string dot = TGraphWriter(*doc).Write();
    std::fwrite(dot.data(), 1, dot.size(), stdout);
    return 0;
}
