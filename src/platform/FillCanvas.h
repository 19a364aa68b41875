#pragma once
#include "platform/Graphics.h"

// Paints the whole clip rectangle in one colour and leaves the pen and the brush
// exactly as they were, so text drawn afterwards keeps its clear background.
// Inline: it is a few lines that run wherever a page is cleared for drawing.
inline void FillCanvas(TCanvas& canvas, TColor color) {
    const TColor brushColor = canvas.Brush.Color;
    const TColor penColor = canvas.Pen.Color;
    const TBrushStyle brushStyle = canvas.Brush.Style;
    const TPenStyle penStyle = canvas.Pen.Style;

    // A clear brush would leave the interior untouched; giving it a colour makes it solid.
    canvas.Brush.SetColor(color);
    canvas.Pen.Color = color;
    const TRect r = canvas.ClipRect();
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);

    canvas.Pen.Color = penColor;
    canvas.Brush.Color = brushColor;
    canvas.Pen.Style = penStyle;
    canvas.Brush.Style = brushStyle;
}
