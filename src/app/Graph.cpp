#include "app/Graph.h"
#include "document/Directives.h"

#include "app/CommandLine.h"
#include "app/Dump.h"
#include "app/StdoutWrite.h"
#include "app/StoryMap.h"
#include "document/LinkedStory.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Text for a DOT string: decoded to UTF-8, quotes and backslashes escaped,
// control characters (a line feed inside a story line) shown as blanks. Every
// "\n" in a label is ours, never the story's own text.
void AppendDotText(std::string& out, std::string_view ansi) {
    static const std::array<std::string, 256> utf8 = [] {
        std::array<std::string, 256> t;
        for (int b = 0x80; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = AnsiToUtf8(std::string(1, static_cast<char>(b)));
        return t;
    }();
    // Printable ASCII but the quote and the backslash stands as it is.
    static const std::array<bool, 256> plain = [] {
        std::array<bool, 256> t{};
        for (int u = 0x20; u < 0x7F; ++u)
            t[static_cast<std::size_t>(u)] = u != '"' && u != '\\';
        return t;
    }();
    const char* p = ansi.data();
    const char* const end = p + ansi.size();
    while (p < end) {
        const char* const run = p;
        while (p < end && plain[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const auto u = static_cast<unsigned char>(*p++);
        if (u >= 0x80) {
            out += utf8[u];
        } else if (u == '"' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else {
            out += ' ';
        }
    }
}

std::string DotText(std::string_view ansi) {
    std::string s;
    AppendDotText(s, ansi);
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
    if (c.Directive == TDirective::Open)
        return std::string(ScriptOpen) + " <" + c.LinkedFile + ">";
    return std::string(DirectiveWord(c.Directive));
}

// "F: Follow the light" and, on a second line, the directive or the faulty
// target, quoted.
void AppendEdgeLabel(std::string& out, const TChoiceInfo& c) {
    out += '"';
    // A choice that stays on its page has no key of its own.
    const bool keyless = c.Key == 0 && TrimView(c.RawTarget) == ".";
    if (!keyless) {
        AppendDotText(out, KeyLabel(c.Key));
        out += ": ";
    }
    AppendDotText(out, TrimView(c.Text));
    const std::string second = c.ScriptError.empty() ? DirectiveLabel(c) : std::string(c.RawTarget);
    if (!second.empty()) {
        out += "\\n";
        AppendDotText(out, second);
    }
    out += '"';
}

// What the colours and lines mean, under the title.
constexpr const char* Legend =
    "double border: first page;  grey: page no choice reaches;  orange: marker used twice\\n"
    "red: missing page or linked story, refused directive;  dashed: stays on the page\\n"
    "grey dashed: never selected (no key, or an earlier choice takes the key)\\n"
    "blue: the reader carries the directive out (ends the program, closes the story, opens "
    "a linked story)";

// Writes statement by statement: the map of a story of any size needs no
// more memory than the story.
class TGraphWriter {
public:
    TGraphWriter(const TQKNFile& doc, std::FILE* out)
        : FDoc(doc), FMap(doc, {}, TStoryMap::TChoices::Keep), FOutFile(out),
          FStoryDir(ExtractFilePath(doc.FileName())) {}

    void Write() {
        // The file name is UTF-8; the title, like all story text, Windows-1252.
        const std::string title =
            FDoc.Title().empty() ? Utf8ToAnsi(ExtractFileName(FDoc.FileName())) : FDoc.Title();
        Put("digraph story {\n");
        Put("  graph [label=\"" + DotText(title) + "\\n\\n" + Legend +
            "\", labelloc=t, fontname=\"Helvetica\"];\n");
        Put("  node [shape=box, style=rounded, fontname=\"Helvetica\"];\n");
        Put("  edge [fontname=\"Helvetica\", fontsize=10];\n");
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            Page(i);
        for (int page = 0; page < FMap.PageCount(); ++page)
            for (const TChoiceEdge& e : FMap.ChoicesOf(page))
                Choice(Describe(FDoc, e));
        Put("}\n");
        WriteOutput(FOutFile, FOut);
        FlushOutput(FOutFile);
    }

private:
    // Statements gather in one buffer that goes out in big blocks.
    static constexpr std::size_t OutBlock = 65536;
    void Put(std::string_view s) {
        FOut += s;
        if (FOut.size() >= OutBlock) {
            WriteOutput(FOutFile, FOut);
            FOut.clear();
        }
    }

    static std::string PageId(int i) { return "page" + std::to_string(i); }

    void Page(int i) {
        const TMarkerEntry& m = FDoc.Markers()[static_cast<std::size_t>(i)];
        std::string s = "  " + PageId(i) + " [label=" + Dot(m.Name);
        if (i == 0)
            s += ", peripheries=2";
        if (!FDoc.IsOpenable(i))
            s += ", color=orange, fontcolor=orange, xlabel=\"used twice\"";
        else if (!FMap.Reached(i))
            s += ", color=gray60, fontcolor=gray60";
        Put(s + "];\n");
    }

    // One node per name that no marker has, and per directive the viewer refuses.
    std::string MissingNode(const std::string& name, const char* note) {
        const auto [it, fresh] =
            FMissing.emplace(std::string(note) + name, "missing" + std::to_string(FMissing.size()));
        if (fresh) {
            const std::string label = DotText(name.empty() ? std::string("(empty)") : name);
            Put("  " + it->second + " [label=\"" + label + "\\n(" + note + ")\"" +
                ", shape=octagon, color=red, fontcolor=red];\n");
        }
        return it->second;
    }

    // A linked story the reader cannot open: missing, or, for a reader that
    // opens it, one that does not load.
    bool LinkMissing(const TChoiceInfo& c) {
        if (c.Directive != TDirective::Open)
            return false;
        const auto [it, fresh] = FLinks.emplace(c.LinkedFile, false);
        if (fresh)
            it->second = !LinkedStoryProblem(FDoc, c.LinkedFile).empty();
        return it->second;
    }

    // Where a carried-out directive leads: the end of the program, a closed
    // story, or the linked story.
    std::string DirectiveNode(const TChoiceInfo& c) {
        std::string label;
        std::string id;
        switch (c.Carried) {
        case TDirective::End:
            id = "end";
            label = "\"(the program ends)\"";
            break;
        case TDirective::Close:
            id = "closed";
            label = "\"(the story closes)\"";
            break;
        default:
            id = "linked" + std::to_string(FLinked.size());
            label = Dot(c.LinkedFile.empty() ? std::string("(empty)") : c.LinkedFile);
            label.insert(label.size() - 1, "\\n(linked story)");
            break;
        }
        const std::string key = c.Carried == TDirective::Open ? "open:" + c.LinkedFile : id;
        const auto [it, fresh] = FLinked.emplace(key, id);
        if (fresh)
            Put("  " + id + " [label=" + label + ", shape=ellipse, color=blue, fontcolor=blue" +
                (LinkMissing(c) ? ", style=dashed" : "") + "];\n");
        return it->second;
    }

    // Loops on one page leave on different sides so their labels stay apart.
    std::string LoopPorts(int page) {
        static const char* const Sides[] = {"", "s", "w", "n", "e"};
        if (FLoops.empty())
            FLoops.assign(static_cast<std::size_t>(FDoc.MarkerCount()), 0);
        const int k = FLoops[static_cast<std::size_t>(page)]++;
        if (k == 0)
            return {};
        const char* side = Sides[1 + (k - 1) % 4];
        return std::string(", tailport=") + side + ", headport=" + side;
    }

    // "  from -> to [label=..." with the edge's own attributes after it.
    void Edge(int from, const std::string& to, const TChoiceInfo& c, std::string_view attributes) {
        FLine.assign("  page");
        FLine += std::to_string(from);
        FLine += " -> ";
        FLine += to;
        FLine += " [label=";
        AppendEdgeLabel(FLine, c);
        FLine += attributes;
        FLine += "];\n";
        Put(FLine);
    }

    void Choice(const TChoiceInfo& c) {
        if (c.Page < 0 || c.Page >= FDoc.MarkerCount())
            return; // a block without any page to belong to
        if (c.Carried != TDirective::None) {
            const std::string to = DirectiveNode(c);
            return Edge(c.Page, to, c,
                        LinkMissing(c) ? ", color=red, fontcolor=red, style=bold"
                                       : ", color=blue, fontcolor=blue, style=bold");
        }
        if (IsBroken(c)) {
            const std::string to = c.ScriptError.empty()
                                       ? MissingNode(c.Target, "missing")
                                       : MissingNode(std::string(c.RawTarget), "bad directive");
            return Edge(c.Page, to, c, ", color=red, fontcolor=red");
        }
        std::string attributes;
        if (c.Stays)
            attributes = ", style=dashed";
        else if (IsUnusable(c))
            attributes = ", style=dashed, color=gray60, fontcolor=gray60";
        if (LinkMissing(c))
            attributes += ", color=red, fontcolor=red";
        // "." keeps the reader on the page.
        const int toPage = c.Stays ? c.Page : c.TargetPage;
        if (toPage == c.Page)
            attributes += LoopPorts(c.Page);
        Edge(c.Page, PageId(toPage), c, attributes);
    }

    const TQKNFile& FDoc;
    const TStoryMap FMap;
    std::FILE* FOutFile;
    const std::string FStoryDir;
    std::map<std::string, std::string> FMissing;
    std::map<std::string, bool> FLinks;         // linked name -> cannot be opened
    std::map<std::string, std::string> FLinked; // directive node ids
    std::vector<int> FLoops;                    // per page: loops drawn
    std::string FLine;                          // the statement being written
    std::string FOut;                           // statements not yet written
};

} // namespace

void WriteGraph(const TQKNFile& doc, std::FILE* out) {
    TGraphWriter(doc, out).Write();
}

int RunGraph(const TOptions& o) {
    auto doc = CreateQKNFile(o.FormatVersion, nullptr, o.Files[0]);
    HintAtEncoding(o.Files[0], *doc);
    WriteGraph(*doc, stdout);
    return 0;
}
