#pragma once
#include <string>

// Finds the file a story names (a picture or a linked story). The name is
// Windows-1252 as written in the story. It is tried as written against the
// current directory first; failing that, against the story's own folder, with
// "\" taken as a folder separator and each part matched without regard to case,
// so stories written on Windows find their files here. Returns the path to
// open (UTF-8) or an empty string when no regular file matches.
std::string ResolveStoryPath(const std::string& ansiName, const std::string& storyDir);
