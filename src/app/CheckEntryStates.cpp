/*
 * Works through pairs of page and entry state, first in first out, and reports the drawings that
 * fail. After turns the exit state of one drawing into queued items for the page itself, the pages
 * its keys show and the pages Back returns to; Run draws each item and hands its exit to After
 * again. The record of pairs already queued keeps the work from going round in circles. The fresh
 * state is never queued, so errors met in it have to be passed to Reported before Run, or they can
 * be reported again with an entry note.
 */
#include "app/CheckEntryStates.h"

#include "app/CheckText.h"

#include <algorithm>

namespace {

// What the entry state holds open, as a reader would notice it (in
// narration it holds nothing that matters).
std::string Inside(const TTextState& s) {
    if (s.TextMode == tmSpeech)
        return "inside a speech";
    return s.SavedTextMode == tmSpeech ? "inside a comment within a speech" : "inside a comment";
}

} // namespace

// FStates starts with the fresh state as number 0, and each FSeen entry starts as 1, which is bit
// 0 set, so state 0 counts as seen on every page. The report is held by reference and must outlive
// this object.
TEntryStates::TEntryStates(TQKNFile& doc, TReaderStep& step, const TTextState& fresh,
                           const TReport& report)
    : FDoc(doc), FStep(step), FFresh(fresh), FReport(report), FStates{fresh},
      FSeen(static_cast<std::size_t>(doc.MarkerCount()), 1),
      FToKnown(static_cast<std::size_t>(doc.MarkerCount()), false) {
    FTo.resize(FSeen.size());
}

// In narration every speech, comment and choice block saves before it hands
// back, and a comment notes its return mode when it opens; a speech reads
// only the saved font.
TTextState TEntryStates::Relevant(TTextState s) const {
    // Fields that the next drawing does not read go back to their fresh values, so states that
    // differ only there compare equal and share one number.
    if (s.TextMode != tmComment)
        s.SavedTextMode = FFresh.SavedTextMode;
    if (s.TextMode == tmNarration)
        s.SavedFont = FFresh.SavedFont;
    return s;
}

void TEntryStates::After(int page, const TTextState& exit) {
    const TTextState state = Relevant(exit);
    if (state == FFresh)
        return; // every page is drawn in it anyway
    const int id = StateId(state);
    // The first way to queue a pair is the one How words, so this comes before the loops; Add
    // drops later ways to the same pair.
    Add(page, id, TWay::DrawnAgain, page);
    for (const int to : Successors(page))
        if (to != page)
            Add(to, id, TWay::EnteredFrom, page);
    for (const int from : Predecessors(page))
        if (from != page)
            Add(from, id, TWay::BackFrom, page);
}

int TEntryStates::StateId(const TTextState& state) {
    const auto it = std::find(FStates.begin(), FStates.end(), state);
    if (it != FStates.end())
        return static_cast<int>(it - FStates.begin());
    // Numbers are positions in FStates, which only grows, so those held in FSeen and the queue
    // stay valid.
    FStates.push_back(state);
    return static_cast<int>(FStates.size()) - 1;
}

void TEntryStates::Add(int page, int state, TWay way, int via) {
    // State 3 on a page seen only in state 0 turns its bits from 1 into 9. A shift by 64 or more
    // would be undefined, so higher numbers go to the set.
    if (state < 64) {
        std::uint64_t& seen = FSeen[static_cast<std::size_t>(page)];
        if (seen & (std::uint64_t{1} << state))
            return;
        seen |= std::uint64_t{1} << state;
    } else if (!FSeenMore.emplace(page, state).second) {
        return;
    }
    FTodo.push_back({page, state, way, via});
}

void TEntryStates::Run() {
    while (!FTodo.empty()) {
        const TItem item = std::move(FTodo.front());
        FTodo.pop_front();
        const TReaderStep::TDrawing d =
            FStep.Draw(item.Page, FStates[static_cast<std::size_t>(item.State)]);
        // The same message at the same line is reported once, with the note of the first item that
        // met it.
        if (d.Failed && FReported.emplace(d.Line, d.Message).second)
            FReport({d.Line, true, StoryMessage(d.Message, d.Kind), d.Kind, How(item)});
        // A failed drawing hands on its exit state as well.
        After(item.Page, d.Exit);
    }
}

std::string TEntryStates::How(const TItem& item) const {
    const std::string page = Name(item.Page);
    const std::string via = Name(item.Via);
    const std::string inside = Inside(FStates[static_cast<std::size_t>(item.State)]);
    switch (item.Way) {
    case TWay::DrawnAgain:
        return "a reader meets this when page " + page +
               " is drawn again (after a key that stays on it, or one no choice takes): it "
               "then starts " +
               inside + " that its drawing before left open";
    case TWay::EnteredFrom:
        return "a reader meets this when page " + page + " is entered from page " + via +
               ": it then starts " + inside + " that page " + via + " left open";
    case TWay::BackFrom:
        break;
    }
    return "a reader meets this when page " + page + " is shown again by Back from page " + via +
           ": it then starts " + inside + " that page " + via + " left open";
}

const std::vector<int>& TEntryStates::Successors(int page) {
    const auto i = static_cast<std::size_t>(page);
    if (!FToKnown[i]) {
        // A separate flag is needed because an empty list is also a valid answer.
        FToKnown[i] = true;
        for (const TReaderStep::TLead& lead : FStep.Keys(page))
            if (const int to = FStep.Shows(lead); to >= 0)
                FTo[i].push_back(to);
    }
    return FTo[i];
}

// Back shows the page a reader came from: any page whose keys lead here.
const std::vector<int>& TEntryStates::Predecessors(int page) {
    // Turns Successors round for all openable pages at once: if a key of page 2 shows page 5,
    // FFrom[5] gets 2. Two such keys list 2 twice, which Add absorbs.
    if (FFrom.empty()) {
        FFrom.resize(FSeen.size());
        for (int from = 0; from < FDoc.MarkerCount(); ++from)
            if (FDoc.IsOpenable(from))
                for (const int to : Successors(from))
                    FFrom[static_cast<std::size_t>(to)].push_back(from);
    }
    return FFrom[static_cast<std::size_t>(page)];
}

std::string TEntryStates::Name(int page) const {
    return Quoted(FDoc.Markers()[static_cast<std::size_t>(page)].Name);
}
