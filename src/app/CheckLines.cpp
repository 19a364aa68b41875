/*
 * Supplies the story check with a file's raw bytes, a map from loaded lines to the line numbers an
 * editor shows, and a dry run of the parser's scan that finds where it would fail. The map is
 * built from bytes, the dry run from lines already loaded. In the dry run, the section handlers
 * share one cursor, FLine, and leave it on the last line they used, because the loop in Run adds
 * one. The first failure is kept and ends the scan.
 */
#include "app/CheckLines.h"

#include "document/QKNFile.h"
#include "document/Sections.h"

#include <filesystem>
#include <fstream>

// Lines end at a carriage return, with a line feed right after it swallowed. "QKN V4,0", "//note",
// an empty line and "Text" give Physical 1, 3, 3, 4: the comment has no entry but still counts as
// a line, and the empty line has two.
TFileLines MapFileLines(std::string_view bytes) {
    TFileLines map;
    if (const std::size_t eof = bytes.find('\x1A'); eof != std::string_view::npos)
        bytes = bytes.substr(0, eof);
    int physical = 1;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t cr = bytes.find('\r', pos);
        const std::size_t stop = cr == std::string_view::npos ? bytes.size() : cr;
        const std::string_view line = bytes.substr(pos, stop - pos);
        if (!line.starts_with("//")) {
            map.Physical.push_back(physical);
            if (line.empty())
                map.Physical.push_back(physical);
        }
        // Numbers start at 1, so 0 means none found yet. Comment lines are searched too.
        if (map.FirstLoneLineFeed == 0 && line.find('\n') != std::string_view::npos)
            map.FirstLoneLineFeed = physical;
        if (cr == std::string_view::npos)
            break;
        pos = stop + 1;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        ++physical;
    }
    return map;
}

std::string ReadStoryBytes(const std::string& fileName) {
    // Only regular files, like the loader: a FIFO must not block the check.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        return {};
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes;
    char chunk[65536];
    while (in && bytes.size() < TLines::MaxFileSize) {
        // The last read usually comes up short and sets the fail state, yet its bytes count, so
        // gcount is appended before the loop tests the stream. The total can pass the limit by
        // part of a chunk, which is cut off afterwards.
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (bytes.size() > TLines::MaxFileSize)
        bytes.resize(static_cast<std::size_t>(TLines::MaxFileSize));
    return bytes;
}

namespace {

bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// One step of the parser's scan per call; a step that the parser would fail
// returns the line it fails at.
class TParseTracer {
public:
    // Keeps references, so lines and traits must outlive the tracer.
    TParseTracer(const TLines& lines, const TVersionTraits& traits)
        : FLines(lines), FTraits(traits), FCount(lines.Count()) {
        FTrace.Body.assign(static_cast<std::size_t>(FCount), false);
    }

    // Moves the trace out of the object, so a tracer is good for one run.
    TParseTrace Run() {
        if (FCount == 0)
            return std::move(FTrace);
        if (!IdentificationPasses()) {
            FTrace.FailedLine = 0;
            return std::move(FTrace);
        }
        for (FLine = 1; FLine < FCount && FTrace.FailedLine < 0; ++FLine) {
            const std::string_view t = FLines[FLine];
            // Has to precede the tag test, which "<END>" would also pass.
            if (Contains(t, "<END>"))
                break;
            if (Contains(t, "<") && Contains(t, ">"))
                SelectSection(t);
            else
                ActOn(t);
        }
        return std::move(FTrace);
    }

private:
    bool IdentificationPasses() const {
        const std::string_view t = FLines[0];
        if (!Contains(t, "QKN"))
            return false;
        // Without a V the line passes. "QKN V4,0" leaves "4,0", which needs its comma and must not
        // exceed the version in the traits.
        const std::size_t v = t.find('V');
        if (v == std::string_view::npos)
            return true;
        const std::string r = Trim(t.substr(v + 1));
        double version = 0;
        if (!Contains(r, ",") || !TryStrToFloat(r, version))
            return false;
        try {
            return ToSingle(version) <= FTraits.Version;
        } catch (const Exception&) {
            return false;
        }
    }

    void SelectSection(std::string_view tag) {
        FState = SectionOfTag(tag, FState, FTraits.UserFonts);
    }

    void ActOn(std::string_view t) {
        switch (FState) {
        case TSection::None:
            return;
        case TSection::Data:
            Data();
            break;
        case TSection::Font:
            Fonts();
            break;
        case TSection::Title:
            break;
        case TSection::Body:
            Body(t);
            return;
        case TSection::UFont:
            UserFonts();
            break;
        case TSection::Controls:
            Controls(t);
            break;
        }
        // These sections take their lines once; what follows is ignored until the next tag. Body
        // returns earlier and so stays in force.
        FState = TSection::None;
    }

    // A section that runs past the last line fails there.
    bool Has(int line) {
        if (line < FCount)
            return true;
        Fail(FCount - 1);
        return false;
    }
    void Fail(int line) {
        if (FTrace.FailedLine < 0)
            FTrace.FailedLine = line;
    }

    void Data() {
        double version = 0;
        int mode = 0;
        if (!Has(FLine + 1))
            return;
        if (!TryStrToFloat(FLines[FLine + 1], version))
            return Fail(FLine + 1);
        if (!Has(FLine + 2))
            return;
        if (!TryStrToInt(FLines[FLine + 2], mode))
            return Fail(FLine + 2);
        // Tested after the file mode, so when both are bad the mode's line is the one reported.
        try {
            ToSingle(version);
        } catch (const Exception&) {
            return Fail(FLine + 1);
        }
        FLine += 2;
    }

    bool FontLineParses(int line) {
        if (!Has(line))
            return false;
        try {
            TFont font;
            // The font is thrown away; what matters is whether the document's own parser throws on
            // the line.
            TQKNFile::ParseFontSpec(font, FLines[line]);
            return true;
        } catch (const Exception&) {
            Fail(line);
            return false;
        }
    }

    void Fonts() {
        for (int i = 0; i < 6; ++i)
            if (!FontLineParses(FLine + i))
                return;
        // With the first font line at 11, the cursor moves to 16 and Run goes on at 17.
        FLine += 5;
    }

    void Body(std::string_view t) {
        FTrace.Body[static_cast<std::size_t>(FLine)] = true;
        if (t.starts_with("$$") || !t.starts_with("\xA7SELECT "))
            return;
        int j = FLine + 1;
        // Marks the whole block as body, its closing line included. If the file ends before the
        // close, j equals FCount: no failure is recorded and the scan ends.
        for (; j < FCount; ++j) {
            FTrace.Body[static_cast<std::size_t>(j)] = true;
            const std::string_view c = FLines[j];
            if (Contains(c, "\xA7&"))
                break;
            if (!Contains(c, "\xA7POS "))
                return Fail(j);
        }
        FLine = j;
    }

    void UserFonts() {
        while (Has(FLine) && !Contains(FLines[FLine], "<")) {
            if (!FontLineParses(FLine))
                return;
            ++FLine;
        }
        // Steps back so that the increment in Run lands on the tag line again; otherwise that tag
        // would be skipped and its section never entered.
        --FLine;
    }

    void Controls(std::string_view t) {
        // Only a line that names the setting needs the "=", in upper or lower case; other text
        // passes.
        if (Contains(LowerCase(t), "useformatspeech") && !Contains(t, "="))
            return Fail(FLine);
        if (!Has(FLine + 1))
            return;
        const std::string_view u = FLines[FLine + 1];
        if (Contains(LowerCase(u), "useformatcomment") && !Contains(u, "="))
            return Fail(FLine + 1);
        FLine += 1;
    }

    const TLines& FLines;
    const TVersionTraits& FTraits;
    const int FCount;
    TParseTrace FTrace;
    TSection FState = TSection::None;
    int FLine = 0;
};

} // namespace

TParseTrace TraceParse(const TLines& lines, const TVersionTraits& traits) {
    return TParseTracer(lines, traits).Run();
}
