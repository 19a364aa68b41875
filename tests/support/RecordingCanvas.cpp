/*
 * Keeps a list of calls in place of drawing. TextOut, Draw and Rectangle append a record holding
 * the state in effect at that moment, while the measuring methods compute from the current Font,
 * so a test must set the font before it asks for a size.
 */
#include "RecordingCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

TRecordingCanvas::TRecordingCanvas(int width, int height) : Width(width), Height(height) {}

int TRecordingCanvas::CharWidth(const TFont& font) {
    // In 64 bits: the magnitude of INT_MIN does not fit an int, and the line
    // height adds 4 to this.
    const long long size = std::llabs(static_cast<long long>(font.Size));
    // Size -12 gives 12 and size 0 gives 1; INT_MIN is cut to INT_MAX - 4, so LineHeight reaches
    // INT_MAX at most.
    return size > 0 ? static_cast<int>(std::min<long long>(size, INT_MAX - 4)) : 1;
}

int TRecordingCanvas::LineHeight(const TFont& font) {
    return CharWidth(font) + 4;
}

void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
    Texts.push_back({x, y, std::string(text), Font});
}

int TRecordingCanvas::TextWidth(std::string_view text) {
    // Multiplied in 64 bits, so that a long text in a huge font is capped at INT_MAX below.
    const long long width = static_cast<long long>(text.size()) * CharWidth(Font);
    return width > INT_MAX ? INT_MAX : static_cast<int>(width);
}

int TRecordingCanvas::TextHeight(std::string_view) {
    return LineHeight(Font);
}

void TRecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
    Rects.push_back({{left, top, right, bottom}, Brush, Pen});
}

TRect TRecordingCanvas::ClipRect() {
    return {0, 0, Width, Height};
}

void TRecordingCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    Draws.push_back(
        {x, y, bitmap.Width, bitmap.Height, bitmap.Transparent, bitmap.TransparentColor});
}

std::vector<std::string> TRecordingCanvas::VisibleTexts() const {
    std::vector<std::string> out;
    for (const TTextCall& t : Texts)
        if (!t.Text.empty())
            out.push_back(t.Text);
    return out;
}

void TRecordingCanvas::Clear() {
    Texts.clear();
    Draws.clear();
    Rects.clear();
}
