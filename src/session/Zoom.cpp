/*
 * Finds the nearest zoom step on either side by scanning the ascending table from opposite ends:
 * 105 goes in to 110 and out to 100.
 */
#include "session/Zoom.h"

#include <algorithm>
#include <iterator>

int ZoomStepIn(int percent) {
    for (int step : ZoomSteps)
        if (step > percent)
            return step;
    return ClampZoom(percent);
}

int ZoomStepOut(int percent) {
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < percent)
            return *it;
    return ClampZoom(percent);
}

int ClampZoom(int percent) {
    return std::clamp(percent, MinZoom, MaxZoom);
}
