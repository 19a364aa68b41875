#pragma once
// The zoom steps of a page view, the same in every front end. Page coordinates stay in page pixels;
// the view shows them this many times larger.

// Percentages from the smallest to the largest step; 100 is actual size.
inline constexpr int ZoomSteps[] = {50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
inline constexpr int MinZoom = 50;
inline constexpr int MaxZoom = 400;

// The next step above or below a zoom, which need not be a step itself
// (a remembered or hand-edited value); the zoom itself at either end.
int ZoomStepIn(int percent);
int ZoomStepOut(int percent);
// A zoom brought into the range, for values read back from the settings.
int ClampZoom(int percent);
