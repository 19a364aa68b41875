#pragma once
// Where the loaded lines of a story stand in its file, and where the parser
// gives up: the story check reports file lines as an editor numbers them.

#include <string>
#include <string_view>
#include <vector>

class TLines;
struct TVersionTraits;

struct TFileLines {
    // Per loaded line: its 1-based line in the file. Comment lines have no
    // loaded line; an empty line has two (itself and the blank after it).
    std::vector<int> Physical;
    // 1-based line of the first line feed that does not follow a carriage
    // return (such a line feed does not end a line); 0 when there is none.
    int FirstLoneLineFeed = 0;
};

// Splits with the loader's rules: CR or CR LF end a line, a lone LF does not,
// 0x1A ends the text.
TFileLines MapFileLines(std::string_view bytes);

// The file's bytes as the loader reads them (up to its size limit); empty when
// the file cannot be read.
std::string ReadStoryBytes(const std::string& fileName);

struct TParseTrace {
    // Loaded line at which the parser stops with an error; -1 when it does not.
    int FailedLine = -1;
    // Per loaded line: read by the parser as a body line (markers, prompts,
    // choices and text).
    std::vector<bool> Body;
};

// Walks the lines the way the parser does, step for step, to find the line a
// load error belongs to and which lines are body lines.
TParseTrace TraceParse(const TLines& lines, const TVersionTraits& traits);
