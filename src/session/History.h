#pragma once
// The pages a reader has seen in the open story, as a browser keeps its
// history: a new page after going back drops the pages ahead. Pages are kept
// by marker name (Windows-1252), which is what leads back to a page after the
// story was read again and its pages moved.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TPageHistory {
public:
    // Forgets everything: a new story starts a history of its own.
    void Clear();
    // Records that this page is on show. Showing the page already current
    // records nothing, so a repaint or a choice that stays put is no move.
    void Visit(const std::string& page);
    // The page to show for Back or Forward, which becomes current; nothing at
    // either end.
    std::optional<std::string> Back();
    std::optional<std::string> Forward();
    bool CanGoBack() const { return FPos > 0; }
    bool CanGoForward() const { return FPos + 1 < static_cast<int>(FPages.size()); }
    // The page on show; nothing before the first visit.
    std::optional<std::string> Current() const;
    // Keeps only the pages the story still has (after it was read again);
    // the place in the history stays on the nearest page kept.
    void Retain(const std::function<bool(const std::string&)>& exists);

private:
    std::vector<std::string> FPages;
    int FPos = -1;
};
