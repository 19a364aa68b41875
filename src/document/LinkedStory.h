#pragma once
// The story a choice's "%%OPEN <name>" opens: found the way the reader finds
// it, and loaded the way the reader loads it.

#include "platform/SysUtils.h"

#include <string>

// The path of the linked story beside the story in `storyDir`; EFOpenError
// with the reader's message when no such file is found.
std::string LinkedStoryPath(const std::string& name, const std::string& storyDir);

class TQKNFile;

// What a reader meets at a choice that opens a linked story, with the error's
// kind (the session's LinkedStoryFault adds the drawing of its first page).
struct TLinkProblem {
    std::string Message; // empty: nothing
    TErrorKind Kind = TErrorKind::Other;
    bool Loads = false; // the story loads; the drawing of its first page fails
};

// Why the linked story of a choice in `doc` cannot be opened, in the reader's
// own words, or nothing. A reader that carries directives out loads it as the
// window does (a missing file, a version it refuses, a file that does not
// load); for the others, whose readers never open it, only a missing file
// counts.
TLinkProblem LinkedStoryLoadProblem(const TQKNFile& doc, const std::string& name);
// The same message alone.
std::string LinkedStoryProblem(const TQKNFile& doc, const std::string& name);
