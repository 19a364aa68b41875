#include "platform/FillCanvas.h"

void FillCanvas(TCanvas& canvas, TColor color) {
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
