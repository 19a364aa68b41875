#pragma once
// Where a story stops loading, found the way the viewer loads it, so that a
// window and a tool name the same line for the same story.

#include <optional>
#include <string>

// What an author reads when a story has no page to show.
inline constexpr char NoPagesMessage[] = "the story has no pages: no body line begins with \"$$\"";

struct TLoadProblem {
    // 1-based, as an editor counts lines; the first line when the problem
    // concerns the whole file, as the story check counts it.
    int Line = 0;
    std::string Message; // Windows-1252 story text, or a file name's bytes
};

// The first problem a reader of that version meets on opening the file: the
// load error that stops it, or a story without pages. Nothing when it opens.
std::optional<TLoadProblem> FindLoadProblem(int version, const std::string& fileName);
