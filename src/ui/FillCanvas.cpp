// Placeholder until the window lands.
#include "ui/FillCanvas.h"

void FillCanvas(TCanvas& canvas, TColor color) {
    const TRect r = canvas.ClipRect();
    canvas.Brush.SetColor(color);
    canvas.Pen.Color = color;
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}
