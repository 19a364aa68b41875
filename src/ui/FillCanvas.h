#pragma once
#include "platform/Graphics.h"

// Fills the whole canvas with one colour and leaves pen and brush as they were.
void FillCanvas(TCanvas& canvas, TColor color);
