#pragma once
// The story map: pages and choices as a Graphviz DOT graph.

struct TOptions;

// Prints the map of the one file of the options on stdout; returns 0.
int RunGraph(const TOptions& options);
