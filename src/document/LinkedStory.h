#pragma once
// The story a choice's "%%OPEN <name>" opens: found the way the reader finds
// it, and loaded the way the reader loads it.

#include <string>

// The path of the linked story beside the story in `storyDir`; EFOpenError
// with the reader's message when no such file is found.
std::string LinkedStoryPath(const std::string& name, const std::string& storyDir);

// What a reader of that format version meets opening the linked story: empty
// when it opens, else the message of the error that stops it.
std::string LinkedStoryProblem(const std::string& name, const std::string& storyDir, int version);
