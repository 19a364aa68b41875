#pragma once
// The drawing state carries from one drawing to the next, so a page drawn
// again, entered from another page or shown again by Back can start inside a
// speech or a comment that another drawing left open. This follows every
// (page, entry state) a reader can reach and reports what the drawing meets
// in the states other than the one a freshly opened story starts in.

#include "app/CheckPages.h"
#include "session/ReaderStep.h"

#include <deque>
#include <set>
#include <vector>

class TEntryStates {
public:
    // `fresh` is the state of a freshly opened story; every openable page is
    // drawn in it by whoever hands its exits to After. `step` walks `doc`.
    TEntryStates(TQKNFile& doc, TReaderStep& step, const TTextState& fresh, const TReport& report);

    // An error met in the fresh state: not reported again from another.
    void Reported(int line, const std::string& message) { FReported.emplace(line, message); }
    // The page was drawn and handed on `exit`.
    void After(int page, const TTextState& exit);
    // Draws what After queued, and what those drawings queue in turn.
    void Run();

private:
    // How a reader comes to the page in the state: `Via` is the page whose
    // drawing left the state.
    enum class TWay : std::uint8_t { DrawnAgain, EnteredFrom, BackFrom };
    struct TItem {
        int Page;
        int State; // in FStates
        TWay Way;
        int Via;
    };

    // Only what the next drawing reads tells two states apart.
    TTextState Relevant(TTextState s) const;
    void Add(int page, int state, TWay way, int via);
    // The number of the state among those met so far.
    int StateId(const TTextState& state);
    // The note of a finding in the item's drawing.
    std::string How(const TItem& item) const;
    const std::vector<int>& Successors(int page);
    const std::vector<int>& Predecessors(int page);
    std::string Name(int page) const;

    TQKNFile& FDoc;
    TReaderStep& FStep;
    const TTextState FFresh;
    const TReport& FReport;
    std::vector<TTextState> FStates; // every state met; the fresh one first
    // Per page, the states (below 64) it was drawn in, as bits; the rest by
    // (page, state), for stories with more states than anyone writes.
    std::vector<std::uint64_t> FSeen;
    std::set<std::pair<int, int>> FSeenMore;
    std::deque<TItem> FTodo;
    std::set<std::pair<int, std::string>> FReported;
    std::vector<std::vector<int>> FTo; // per page, once asked
    std::vector<bool> FToKnown;
    std::vector<std::vector<int>> FFrom; // per page, all at once when first asked
};
