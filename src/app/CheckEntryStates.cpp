#include "app/CheckEntryStates.h"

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

TEntryStates::TEntryStates(TQKNFile& doc, const TTextState& fresh, const TReport& report)
    : FDoc(doc), FStep(doc), FFresh(fresh), FReport(report),
      FSeen(static_cast<std::size_t>(doc.MarkerCount())),
      FToKnown(static_cast<std::size_t>(doc.MarkerCount()), false) {
    FTo.resize(FSeen.size());
    for (int i = 0; i < doc.MarkerCount(); ++i)
        if (doc.IsOpenable(i))
            FSeen[static_cast<std::size_t>(i)].push_back(FFresh);
}

// In narration every speech, comment and choice block saves before it hands
// back, and a comment notes its return mode when it opens; a speech reads
// only the saved font.
TTextState TEntryStates::Relevant(TTextState s) const {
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
    const std::string inside = Inside(state);
    const std::string name = Name(page);
    Add(page, state,
        "a reader meets this when page " + name +
            " is drawn again (after a key that stays on it, or one no choice takes): it then "
            "starts " +
            inside + " that its drawing before left open");
    for (const int to : Successors(page))
        if (to != page)
            Add(to, state,
                "a reader meets this when page " + Name(to) + " is entered from page " + name +
                    ": it then starts " + inside + " that page " + name + " left open");
    for (const int from : Predecessors(page))
        if (from != page)
            Add(from, state,
                "a reader meets this when page " + Name(from) +
                    " is shown again by Back from "
                    "page " +
                    name + ": it then starts " + inside + " that page " + name + " left open");
}

void TEntryStates::Add(int page, const TTextState& state, std::string how) {
    std::vector<TTextState>& seen = FSeen[static_cast<std::size_t>(page)];
    if (std::find(seen.begin(), seen.end(), state) != seen.end())
        return;
    seen.push_back(state);
    FTodo.push_back({page, state, std::move(how)});
}

void TEntryStates::Run() {
    while (!FTodo.empty()) {
        const TItem item = std::move(FTodo.front());
        FTodo.pop_front();
        const TReaderStep::TDrawing d = FStep.Draw(item.Page, item.State);
        if (d.Failed && FReported.emplace(d.Line, d.Message).second)
            FReport({d.Line, true, StoryMessage(d.Message, d.Kind), d.Kind, item.How});
        After(item.Page, d.Exit);
    }
}

const std::vector<int>& TEntryStates::Successors(int page) {
    const auto i = static_cast<std::size_t>(page);
    if (!FToKnown[i]) {
        FToKnown[i] = true;
        for (const TReaderStep::TLead& lead : FStep.Keys(page))
            if (const int to = FStep.Shows(lead); to >= 0)
                FTo[i].push_back(to);
    }
    return FTo[i];
}

// Back shows the page a reader came from: any page whose keys lead here.
const std::vector<int>& TEntryStates::Predecessors(int page) {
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
    return QuotedExcerpt(FDoc.Markers()[static_cast<std::size_t>(page)].Name, '"');
}
