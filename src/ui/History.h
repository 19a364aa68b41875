#pragma once
// The pages a reader has seen in the open story, by marker index, as a
// browser keeps its history: a new page after going back drops the pages
// ahead.

#include <optional>
#include <vector>

class TPageHistory {
public:
    // Forgets everything: a new story starts a history of its own.
    void Clear();
    // Records that this page is on show. Showing the page already current
    // records nothing, so a repaint or a choice that stays put is no move.
    void Visit(int marker);
    // The page to show for Back or Forward, which becomes current; nothing at
    // either end.
    std::optional<int> Back();
    std::optional<int> Forward();
    bool CanGoBack() const { return FPos > 0; }
    bool CanGoForward() const { return FPos + 1 < static_cast<int>(FPages.size()); }
    // The page on show, or -1 before the first visit.
    int Current() const { return FPos < 0 ? -1 : FPages[static_cast<std::size_t>(FPos)]; }

private:
    std::vector<int> FPages;
    int FPos = -1;
};
