#pragma once
// Font sizes as the classic platform turns them into pixels, for every
// backend's canvas: the same story font is the same height everywhere.

// The font's height in pixels as the classic platform sets it from a size in
// points, Height := -MulDiv(Size, 96, 72), without its sign: the em height of
// a positive size, the cell height (em plus internal leading) of a negative
// one. 0 gives the default font's 11; clamped to a sane range.
int FontPixelSize(int size);
// The em height of a cell that tall, for a face with that much cell (ascent
// plus descent) per pixel of em.
int CellToEmPixels(int cellPixels, double cellPerEm);

// The em height in pixels to ask a face for. `cellPerEm()` gives the face's
// cell per em; it is asked only for a negative size, which sets the cell.
template <class CellPerEm> int FontEmPixels(int size, CellPerEm cellPerEm) {
    const int px = FontPixelSize(size);
    return size >= 0 ? px : CellToEmPixels(px, cellPerEm());
}
