#pragma once
// The story check: every problem an author can fix, in the compiler style
// FILE:LINE: error|warning: MESSAGE, so editors jump to the line.

struct TOptions;

// Checks each file of the options; returns 0 without errors, 1 with errors.
int RunCheck(const TOptions& options);
