/*
 * Reports pages that cannot be reached or that offer no choices, markers that repeat a name, and
 * choice blocks above the first page. It walks the blocks and then the markers, and relies on the
 * summary from the choice checks, whose vectors must have an entry for each marker. After a failed
 * load the findings on reach and missing choices are held back.
 */
#include "app/CheckMarkers.h"

#include "app/CheckChoices.h"
#include "app/CheckPart.h"
#include "app/CheckText.h"
#include "document/Directives.h"

namespace {

class TMarkerChecker : TCheckPart {
public:
    TMarkerChecker(TCheckContext& context, const TChoiceSummary& choices)
        : TCheckPart(context), FChoices(choices) {}

    void Run() {
        CheckBlocksBeforeFirstPage();
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            CheckMarker(i);
    }

private:
    void CheckMarker(int i) {
        const TMarkerEntry& m = FDoc.Markers()[static_cast<std::size_t>(i)];
        // A repeated name is tested first, so such a marker gets this finding and not the one
        // about reach as well.
        if (!FDoc.IsOpenable(i)) {
            const int first = FDoc.FindMarker(m.Name);
            const int line = FDoc.Markers()[static_cast<std::size_t>(first)].Line;
            MarkName(m,
                     Report(m.Line, false,
                            "marker " + Quoted(m.Name) + " is already defined at line " +
                                std::to_string(EditorLine(line)) + "; only the first is reached"));
        } else if (!FChoices.Reachable[static_cast<std::size_t>(i)] && !FLoadFailed) {
            // Stays empty unless the summary knows a broken choice that leads here.
            std::string cause;
            if (const auto it = FChoices.OnlyThroughBroken.find(i);
                it != FChoices.OnlyThroughBroken.end())
                cause = "; only reached through the broken choice at line " +
                        std::to_string(EditorLine(it->second));
            MarkName(m,
                     Report(m.Line, false,
                            "page " + Quoted(m.Name) + " cannot be reached from the first page " +
                                Quoted(FDoc.Markers().front().Name) + cause));
        }
        // The last page is left out: with 5 markers, pages 0 to 3 are tested and page 4 may end
        // the story unremarked.
        if (i + 1 < FDoc.MarkerCount() && !HasChoices(i) && !FLoadFailed)
            MarkName(m, Report(m.Line, false,
                               "page " + Quoted(m.Name) + " has no choices: the story ends here"));
    }

    // The window draws a page from its marker on, so a block above the first
    // marker is never seen, yet its keys work on the first page.
    void CheckBlocksBeforeFirstPage() {
        // Without a marker there is no front element to read.
        if (FDoc.MarkerCount() == 0)
            return;
        const int first = FDoc.Markers().front().Line;
        for (const auto& block : FDoc.Switches()) {
            // Stopping here relies on the blocks being in line order.
            if (block->FLine >= first)
                break;
            Report(block->FLine, false,
                   "choice block before the first page: never shown, yet its keys work on the "
                   "first page " +
                       Quoted(FDoc.Markers().front().Name));
        }
    }

    // A page's finding marks its name, after the "$$".
    void MarkName(const TMarkerEntry& m, long finding) {
        // The mark is a view into the loaded line itself, not the copy of the name in the marker
        // entry.
        const std::string_view line = FDoc.Lines()[m.Line];
        SetWord(finding, line.substr(MarkerPrefix.size(), m.Name.size()));
    }

    bool HasChoices(int page) const {
        return FChoices.PagesWithChoices[static_cast<std::size_t>(page)];
    }

    // Held by reference, which is enough because the checker lives only within the call to
    // CheckMarkers.
    const TChoiceSummary& FChoices;
};

} // namespace

void CheckMarkers(TCheckContext& context, const TChoiceSummary& choices) {
    TMarkerChecker(context, choices).Run();
}
