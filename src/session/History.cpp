/*
 * Keeps visited pages in a list with FPos as the cursor. Visit cuts the list behind the cursor and
 * appends, while Back and Forward only move the cursor. Retain rebuilds both after a reload.
 */
#include "session/History.h"

void TPageHistory::Clear() {
    FPages.clear();
    FPos = -1;
}

std::optional<std::string> TPageHistory::Current() const {
    if (FPos < 0)
        return std::nullopt;
    return FPages[static_cast<std::size_t>(FPos)];
}

void TPageHistory::Visit(const std::string& page) {
    if (Current() == page)
        return;
    // With A, B, C and FPos 0, visiting D keeps A alone, then gives A, D and FPos 1.
    FPages.resize(static_cast<std::size_t>(FPos + 1));
    FPages.push_back(page);
    ++FPos;
}

std::optional<std::string> TPageHistory::Back() {
    if (!CanGoBack())
        return std::nullopt;
    return FPages[static_cast<std::size_t>(--FPos)];
}

std::optional<std::string> TPageHistory::Forward() {
    if (!CanGoForward())
        return std::nullopt;
    return FPages[static_cast<std::size_t>(++FPos)];
}

void TPageHistory::Retain(const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> kept;
    int pos = -1;
    for (std::size_t i = 0; i < FPages.size(); ++i) {
        const bool atOrBefore = static_cast<int>(i) <= FPos;
        // A page that is gone leaves its neighbours side by side: one of a
        // pair of equal pages is enough.
        if (exists(FPages[i]) && (kept.empty() || kept.back() != FPages[i]))
            kept.push_back(FPages[i]);
        // From A, B, A, C at FPos 2 with B gone, the second A is dropped as a repeat, leaving A, C
        // at position 0.
        if (atOrBefore)
            pos = static_cast<int>(kept.size()) - 1;
    }
    FPages = std::move(kept);
    FPos = pos;
}
