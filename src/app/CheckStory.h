#pragma once
// The checks behind --check, one story file at a time.

#include "document/Lines.h"

#include <functional>
#include <string>
#include <vector>

struct TFinding {
    int Line = 1; // 1-based line in the file
    bool Error = false;
    std::string Message; // Windows-1252, as the story's own text
    long Count = 1;      // more than one: stands for that many of a kind
    std::string Hint;    // plain words on what to write instead; may be empty
};

// Loads the file with the document class of that version, as the viewer
// would, and returns every problem found, ordered by line.
std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version);
// The same for lines read elsewhere (standard input) that stand for the file
// of that name; `read` raises what reading them raises.
std::vector<TFinding> CheckStoryLines(const std::function<TLines()>& read,
                                      const std::string& fileName, int version);
