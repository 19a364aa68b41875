/*
 * Keeps visited markers in one vector with a cursor, so going back or forward moves the cursor and
 * leaves the entries in place.
 */
#include "ui/History.h"

void TPageHistory::Clear() {
    FPages.clear();
    FPos = -1;
}

void TPageHistory::Visit(int marker) {
    if (marker == Current())
        return;
    // With 3, 5, 8 and the cursor on 5, visiting 9 leaves 3, 5, 9.
    FPages.resize(static_cast<std::size_t>(FPos + 1));
    FPages.push_back(marker);
    ++FPos;
}

std::optional<int> TPageHistory::Back() {
    if (!CanGoBack())
        return std::nullopt;
    return FPages[static_cast<std::size_t>(--FPos)];
}

std::optional<int> TPageHistory::Forward() {
    if (!CanGoForward())
        return std::nullopt;
    return FPages[static_cast<std::size_t>(++FPos)];
}
