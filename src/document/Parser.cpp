// Reads the header and body of a story from its lines.
#include "document/Directives.h"
#include "document/QKNFile.h"
#include "document/Sections.h"
#include "document/StoryHints.h"

#include <algorithm>

// Reads the story in one forward pass. Tags set `FState`, and `Act` hands each other line to the
// reader of that section. A reader may consume several lines; it leaves `FLine` on the last one it
// used, and the loop in `Scan` steps past it. Without an observer the first error ends the parse;
// with one, the observer decides whether reading goes on.
class TQKNParser {
public:
    TQKNParser(TQKNFile& doc, TParseObserver* observer)
        : d(doc), FLines(doc.FLines), FObserver(observer) {}

    void Run() {
        if (!FObserver) {
            CheckIdentification();
        } else {
            try {
                CheckIdentification();
            } catch (const Exception& e) {
                if (!FObserver->OnError(0, e))
                    throw;
            }
        }
        // Reached also after an identification error the observer let pass. The indexes are built
        // last, once the scan has collected the markers and choice blocks.
        Scan();
        d.BuildIndexes();
    }

private:
    // The line the parser reads; where an error belongs.
    std::string_view At(int line) {
        FAt = line;
        return FLines.Get(line);
    }

    void Act(std::string_view t) {
        // Both are kept because `ActOn` may move `FLine` and reset `FState`, and the run noted
        // below needs the values from before.
        const int start = FLine;
        const TSection section = FState;
        if (!FObserver) {
            ActOn(t);
        } else {
            FAt = start;
            try {
                ActOn(t);
            } catch (const Exception& e) {
                // A reader looking ahead can fail past the last line, as when a data header is cut
                // short; the observer is given an existing line number instead.
                const int at = std::clamp(FAt, 0, std::max(FLines.Count() - 1, 0));
                if (!FObserver->OnError(at, e))
                    throw;
                GoOnAfter(start, at);
            }
        }
        // `max` matters for a user font section whose first line holds "<" but no ">": its reader
        // steps back to start - 1, and the run must still cover the line.
        if (section != TSection::None)
            Note({start, std::max(start, FLine) + 1, section, false});
    }

    // Lines read one after the other in the same section make one run.
    void Note(TSectionRun run) {
        std::vector<TSectionRun>& runs = d.FSectionRuns;
        if (!runs.empty() && !run.Tag && !runs.back().Tag && runs.back().End == run.First &&
            runs.back().Section == run.Section)
            runs.back().End = run.End;
        else
            runs.push_back(run);
    }

    // After a faulty section or block the scan goes on with the line that
    // broke it when that line starts something new (a tag, a marker, the end
    // of a block), else with the line after it.
    void GoOnAfter(int start, int at) {
        // The exception skipped the reset at the end of `ActOn`, so it is made up for here. The
        // body stays open, as it does after a sound line.
        if (FState != TSection::Body)
            FState = TSection::None;
        FLine = at;
        // Only a line after the start is read again; repeating the start itself would raise the
        // same error forever. A block opened at 20 and broken by a marker at 23 sets `FLine` to
        // 22, and the loop then reads 23.
        if (at > start && at < FLines.Count()) {
            const std::string_view t = FLines[at];
            if (Contains(t, '<') || t.starts_with(MarkerPrefix))
                FLine = at - 1;
        }
    }

    void CheckIdentification() {
        if (FLines.Empty())
            throw EQKNFileError(EmptyStoryMessage, TErrorKind::EmptyStory);
        const std::string_view t = At(0);
        if (!Contains(t, "QKN"))
            throw EQKNFileError("Invalid File Type!", TErrorKind::FileType);
        const std::size_t v = t.find('V');
        if (v == std::string_view::npos)
            return; // no version mark, no check
        // All that follows the first "V" counts as the version, and it must hold a decimal comma:
        // "QKN V1,5" leaves "1,5".
        const std::string r = Trim(t.substr(v + 1));
        if (!Contains(r, ','))
            throw EQKNFileError("Version unreadable!", TErrorKind::VersionUnreadable);
        const float version = ToSingle(StrToFloat(r));
        // Stored before the comparison, so a story that is too new still carries its version when
        // the observer goes on.
        d.FFileVersion = version;
        if (d.GetVersion() < version)
            throw EQKNFileError("Version incompartible! QKN-File is newer than viewer!",
                                TErrorKind::VersionNewer);
    }

    void Scan() {
        FState = TSection::None;
        FMarker = 0;
        for (FLine = 1; FLine < FLines.Count(); ++FLine) {
            const std::string_view t = FLines[FLine];
            // Most lines hold no "<" at all, and then neither "<END>" nor a
            // tag: one search instead of two.
            const std::size_t open = t.find('<');
            if (open == std::string_view::npos) {
                Act(t);
                continue;
            }
            // The end mark wins over any other tag on its line, and nothing after that line is
            // read.
            if (t.find("<END>", open) != std::string_view::npos) {
                Note({FLine, FLine + 1, TSection::None, true});
                return;
            }
            // A line with both brackets counts as a tag even when its name is unknown; the section
            // then stays as it was. In the body such a line never reaches `ReadBody`, though
            // `ReadChoiceBlock` looks at the lines of its block itself.
            if (Contains(t, '>')) {
                SelectSection(t);
                Note({FLine, FLine + 1, FState, true});
            } else
                Act(t);
        }
    }

    void SelectSection(std::string_view tag) {
        FState = SectionOfTag(tag, FState, d.FTraits.UserFonts);
    }

    // Sections other than the body serve one read after their tag: the reset at the end makes
    // further lines count for nothing until the next tag.
    void ActOn(std::string_view t) {
        if (FObserver)
            FObserver->OnLine(FLine, FState);
        switch (FState) {
        case TSection::None:
            return;
        case TSection::Data:
            ReadData(t);
            break;
        case TSection::Font:
            ReadFonts(t);
            break;
        case TSection::Title:
            d.FTitle = std::string(t);
            break;
        case TSection::Body:
            ReadBody(t);
            return; // the body runs to the next tag
        case TSection::UFont:
            ReadUserFonts();
            break;
        case TSection::Controls:
            ReadControls(t);
            break;
        }
        FState = TSection::None;
    }

    void ReadData(std::string_view t) {
        // At most 30 bytes are kept. Fields are stored as they are read, so a fault in a later
        // line leaves the earlier ones set.
        d.FDataHeader.Author = std::string(t.substr(0, 30));
        double version = 0;
        int mode = 0;
        if (!TryStrToFloat(At(FLine + 1), version))
            throw EQKNFileError("Fields in Data-Header invalid!", TErrorKind::DataHeader);
        // Stored in single precision before the file mode is read: an
        // overflow is reported first.
        d.FDataHeader.Version = ToSingle(version);
        if (!TryStrToInt(At(FLine + 2), mode))
            throw EQKNFileError("Fields in Data-Header invalid!", TErrorKind::DataHeader);
        // Only the low eight bits survive: 257 becomes 1.
        d.FDataHeader.FileMode = static_cast<std::uint8_t>(mode);
        FLine += 2;
    }

    // Expects six specifications on consecutive lines in fixed order, the text font first and then
    // those of `rest`.
    void ReadFonts(std::string_view t) {
        TQKNFile::ParseFontSpec(d.FTextFont, t);
        if (d.FTraits.UserFonts)
            d.FSavedFont.Assign(d.FTextFont);
        TFont* const rest[] = {&d.FTitleFont, &d.FSpeechFont, &d.FPosFont, &d.FSelectFont,
                               &d.FCommentFont};
        for (int i = 0; i < 5; ++i) {
            // Read through `At`, so that a faulty specification is reported at its own line.
            const std::string_view spec = At(FLine + 1 + i);
            TQKNFile::ParseFontSpec(*rest[i], spec);
        }
        FLine += 5;
    }

    void ReadBody(std::string_view t) {
        if (t.starts_with(MarkerPrefix)) {
            d.FMarkers.push_back({FLine, 0, t.substr(2)});
            // Index of the latest marker, which the choice blocks that follow record as theirs. A
            // block before any marker records 0.
            FMarker = static_cast<int>(d.FMarkers.size()) - 1;
        } else if (t.starts_with(DirSelect)) {
            ReadChoiceBlock();
        }
    }

    void ReadChoiceBlock() {
        auto block = std::make_unique<TQKNSwitch>();
        block->FLine = FLine;
        block->FMarker = FMarker;
        // Searches for the end of the block before anything is stored, so a broken block leaves no
        // entry in the document. A block still open at the end of the story is accepted with the
        // lines up to there.
        int j = FLine + 1;
        for (; j < FLines.Count(); ++j) {
            const std::string_view c = FLines[j];
            if (FObserver)
                FObserver->OnLine(j, TSection::Body);
            if (Contains(c, DirBlockEnd))
                break;
            if (!Contains(c, DirPos)) {
                // Set by hand, because the loop reads the lines without `At`.
                FAt = j;
                throw EQKNFileError("SELECT broken!", TErrorKind::SelectBroken);
            }
        }
        // The block is sound: its choices are the lines in between, each
        // of which holds "§POS", so that its first five characters can go
        // whatever they are.
        block->FChoices = TChoiceLines(FLines, FLine, j - FLine - 1);
        d.FSwitches.push_back(std::move(block));
        FLine = j;
    }

    void ReadUserFonts() {
        while (!Contains(At(FLine), '<')) {
            // Added only once its specification is parsed. A fault in the third line keeps the
            // first two fonts, and if the observer goes on, the rest of the section is passed
            // over.
            auto font = std::make_unique<TFont>();
            TQKNFile::ParseFontSpec(*font, FLines[FLine]);
            d.FUserFonts.Add(std::move(font));
            ++FLine;
        }
        --FLine; // the scan looks at the line with "<" itself
    }

    // Any "1" after the first "=" means on, so "=10" is true and "=true" is false. Callers check
    // for "=" first; without it the whole line would be searched.
    static bool FlagValue(std::string_view line) {
        return Contains(line.substr(line.find('=') + 1), '1');
    }

    // The two settings have fixed places, speech in the first line and comment in the second.
    // Names match in any case, and a line without its name leaves that flag unchanged.
    void ReadControls(std::string_view t) {
        if (Contains(LowerCase(t), "useformatspeech")) {
            if (!Contains(t, '='))
                throw EQKNFileError("Control-Section >UseFormatSpeech< corrupted!",
                                    TErrorKind::Controls);
            d.FUseFormatSpeech = FlagValue(t);
        }
        const std::string_view u = At(FLine + 1);
        if (Contains(LowerCase(u), "useformatcomment")) {
            if (!Contains(u, '='))
                throw EQKNFileError("Control-Section >UseFormatComment< corrupted!",
                                    TErrorKind::Controls);
            d.FUseFormatComment = FlagValue(u);
        }
        FLine += 1;
    }

    TQKNFile& d;
    const TLines& FLines;
    TParseObserver* FObserver;
    // Kept apart from `FLine`, since readers look ahead of the line they started on.
    int FAt = 0;
    TSection FState = TSection::None;
    int FLine = 0;
    int FMarker = 0;
};

namespace {
struct TTagName {
    std::string_view Tag;
    TSection Section;
    bool UserFonts; // known only to readers of user fonts
};
// The first match in this order wins when a line holds several tags. The brackets belong to the
// names, which keeps "<FONT>" from being found inside "<UFONT>".
constexpr TTagName TagNames[] = {
    {"<DATA>", TSection::Data, false},   {"<FONT>", TSection::Font, false},
    {"<TITLE>", TSection::Title, false}, {"<BODY>", TSection::Body, false},
    {"<UFONT>", TSection::UFont, true},  {"<CONTROLS>", TSection::Controls, true},
};

const TTagName* FindTag(std::string_view tag, bool userFonts) {
    for (const TTagName& t : TagNames)
        if ((userFonts || !t.UserFonts) && Contains(tag, t.Tag))
            return &t;
    return nullptr;
}
} // namespace

TSection SectionOfTag(std::string_view tag, TSection current, bool userFonts) {
    const TTagName* t = FindTag(tag, userFonts);
    return t ? t->Section : current;
}

// The view points into the constant table, not into `tag`, so it outlives the line; an unknown tag
// gives an empty view.
std::string_view KnownTag(std::string_view tag, bool userFonts) {
    const TTagName* t = FindTag(tag, userFonts);
    return t ? t->Tag : std::string_view();
}

void TQKNFile::Parse() {
    FExtents.clear(); // the pages parsed anew may measure otherwise
    // The parser appends markers, choice blocks, user fonts and section runs without clearing
    // them, so it expects these lists to be empty.
    TQKNParser(*this, FObserver).Run();
}
