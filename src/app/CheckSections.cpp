/*
 * Compares the loaded lines with the loader's trace and the parsed document to find slips that
 * need no drawing. CheckHasPages stands apart from Run, so the caller can report a story without
 * pages before its other checks. Run looks at prompts and titles in any story, but at body lines
 * and fonts only when loading met no error. What Run reports are warnings, never errors.
 */
#include "app/CheckSections.h"

#include "app/CheckPart.h"
#include "app/CheckText.h"
#include "document/Directives.h"
#include "document/LoadProblem.h"

namespace {

class TSectionChecker : TCheckPart {
public:
    using TCheckPart::TCheckPart;

    void CheckHasPages() {
        // After a load error the missing pages may only be its consequence, so nothing is added
        // then.
        if (FDoc.MarkerCount() == 0 && !FLoadFailed)
            FFindings.Add(0, true, NoPagesMessage, NoBodyHint());
    }

    void Run() {
        CheckSelectLines();
        CheckTitleTags();
        // What a load error left out would show up again as slips here.
        if (!FLoadFailed) {
            CheckBodyLines();
            CheckFontColours();
        }
    }

private:
    // Names the first line that looks like a marker, by its number in the editor rather than its
    // loaded index. The hint stays empty when there is no such line.
    std::string NoBodyHint() const {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].starts_with(MarkerPrefix))
                return "lines begin with \"$$\" (line " + std::to_string(EditorLine(i)) +
                       ") but no <BODY> tag line comes before them";
        return {};
    }

    // Marks the lines of all blocks on the first call; later calls only look the line up. A block
    // covers its prompt, its choices and one closing line: a prompt at index 10 with 3 choices
    // marks 10 to 14. The bound on the line count cuts off a block that would run past the end of
    // the file. The line asked for must be a loaded one.
    bool InBlock(int line) {
        if (FInBlock.empty()) {
            FInBlock.assign(static_cast<std::size_t>(FDoc.Lines().Count()), false);
            for (const auto& b : FDoc.Switches())
                for (int l = b->FLine;
                     l <= b->FLine + b->ChoiceCount() + 1 && l < FDoc.Lines().Count(); ++l)
                    FInBlock[static_cast<std::size_t>(l)] = true;
        }
        return FInBlock[static_cast<std::size_t>(line)];
    }

    // Slips the viewer passes over in silence.
    void CheckBodyLines() {
        const TLines& lines = FDoc.Lines();
        // The trace grows by doubling, so it can be longer than the file; it is shorter when the
        // body ends early.
        const int n = std::min(lines.Count(), static_cast<int>(FTrace.Body.size()));
        // The choices under a "§SELECT" without its blank are that one slip.
        bool underBadPrompt = false;
        for (int i = 0; i < n; ++i) {
            if (!FTrace.Body[static_cast<std::size_t>(i)])
                continue;
            const std::string_view t = lines[i];
            const bool choiceLine = t.starts_with(DirPos) || t.starts_with(DirBlockEnd);
            // The flag is set by a bad prompt, kept by the choice lines right after it and cleared
            // by any other body line. CheckSelectLines reports the prompt itself, so its choices
            // are not reported again one by one.
            if (t.starts_with(WordSelect) && !t.starts_with(DirSelect))
                underBadPrompt = true;
            else if (!choiceLine)
                underBadPrompt = false;
            if (choiceLine && !underBadPrompt && !InBlock(i))
                Report(i, false,
                       Quoted(t.substr(0, t.starts_with(DirPos) ? 4 : 2)) +
                           " line outside any choice block: never shown, never chosen");
            // Cleared only after the test above, so the closing line still counts as part of the
            // bad prompt's block.
            if (t.starts_with(DirBlockEnd))
                underBadPrompt = false;
        }
        for (const TMarkerEntry& m : FDoc.Markers())
            if (m.Name.ends_with(' '))
                Report(m.Line, false,
                       "marker " + Quoted(m.Name) +
                           " ends in a blank: a choice must name it with the blank");
    }

    // '<The Tavern>' after <TITLE> is a tag line, not the title.
    void CheckTitleTags() {
        const TLines& lines = FDoc.Lines();
        // Looks at line pairs, so the last line is never taken for a title tag; the fixed limit
        // bounds the work on huge files.
        for (int i = 0; i + 1 < lines.Count() && i < 1000000; ++i) {
            const std::string_view t = lines[i];
            if (!t.starts_with('<') || !Contains(t, "<TITLE>") || !Contains(t, ">"))
                continue;
            const std::string_view next = lines[i + 1];
            // A following line that names a section, or holds <END>, is a real tag and no misread
            // title.
            if (Contains(next, "<") && Contains(next, ">") &&
                SectionOfTag(next, TSection::None, true) == TSection::None &&
                !Contains(next, "<END>"))
                Report(i + 1, false,
                       "the title " + Quoted(next) +
                           " holds \"<\" and \">\" and is read as a tag, not as the title");
        }
    }

    // The page is black: text in black, or nearly so, cannot be seen.
    void CheckFontColours() {
        if (FTrace.FontSection < 0) {
            if (FDoc.MarkerCount() > 0)
                Report(0, false,
                       "the story has no <FONT> section: every font stays black, so its text is "
                       "invisible on the black page");
            return;
        }
        // The order must match that of the lines in the font section: entry i is reported at the
        // section's first line plus i.
        const TFont* fonts[] = {&FDoc.TextFont(), &FDoc.TitleFont(),  &FDoc.SpeechFont(),
                                &FDoc.PosFont(),  &FDoc.SelectFont(), &FDoc.CommentFont()};
        for (int i = 0; i < 6; ++i) {
            const auto c = static_cast<std::uint32_t>(fonts[i]->Color);
            // All three colour bytes must be below 0x20. 0x1F1F1F is reported, while 0x200000 is
            // not, as one byte reaches the limit.
            if ((c & 0xFF) < 0x20 && ((c >> 8) & 0xFF) < 0x20 && ((c >> 16) & 0xFF) < 0x20)
                Report(FTrace.FontSection + i, false,
                       "font colour " + Quoted(FDoc.Lines()[FTrace.FontSection + i].substr(0, 60)) +
                           " is black or nearly so: its text is invisible on the black page");
        }
    }

    // Runs after load errors too, unlike CheckBodyLines, and looks at body lines only.
    void CheckSelectLines() {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count() && i < static_cast<int>(FTrace.Body.size()); ++i)
            if (FTrace.Body[static_cast<std::size_t>(i)] && lines[i].starts_with(WordSelect) &&
                !lines[i].starts_with(DirSelect))
                Report(i, false, "\"\xA7SELECT\" without a blank after it opens no choice block");
    }

    // One flag per loaded line; empty until InBlock is first called.
    std::vector<bool> FInBlock;
};

} // namespace

void CheckHasPages(TCheckContext& context) {
    TSectionChecker(context).CheckHasPages();
}

void CheckSections(TCheckContext& context) {
    TSectionChecker(context).Run();
}
