#pragma once
// Timing a program from its start to the first paint of its page: the
// program writes the moment of that paint (CLOCK_MONOTONIC, which every
// process shares) to its standard output as "first-paint NANOSECONDS".

#include <string>
#include <vector>

// Runs the program and returns the seconds from just before it was started
// to its first paint, or -1 when it could not be run or said nothing.
double SecondsToFirstPaint(const std::string& program, const std::vector<std::string>& args);

// For the programs: the current CLOCK_MONOTONIC time in nanoseconds.
long long MonotonicNanoseconds();
