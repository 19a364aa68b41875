#pragma once
#include "platform/Graphics.h"

// Paints the whole clip rectangle in one colour and leaves the pen and the brush
// exactly as they were, so text drawn afterwards keeps its clear background.
void FillCanvas(TCanvas& canvas, TColor color);
