#pragma once
// The story map: pages and choices as a Graphviz DOT graph.

#include <cstdio>

class TQKNFile;
struct TOptions;

// Writes the map of a loaded story, statement by statement.
void WriteGraph(const TQKNFile& doc, std::FILE* out);

// Prints the map of the one file of the options on stdout; returns 0.
int RunGraph(const TOptions& options);
