#pragma once
// What an author or a reader is told about a file that does not read as a
// story, or reads otherwise than it was written to: the same words in the
// window, in the check and in the other tools.

#include <cstddef>
#include <optional>
#include <string>

class TLines;
class TQKNFile;

// A file without a line to read: empty, or nothing but comment lines.
inline constexpr char EmptyStoryMessage[] =
    "the file is empty or holds only comment lines; a story begins with a line such as QKN V4,0";

// A story saved as UTF-8: it loads, but its "\xA7" lines mean nothing.
struct TEncodingHint {
    std::size_t Offset = 0; // where the first multi-byte character starts in the text
    std::string Message;    // what is wrong, Windows-1252
    std::string Advice;     // what that does to a reader and how to save the file instead
};
std::optional<TEncodingHint> FindEncodingHint(const TLines& lines);

// A story written for the 3.0 reader, whose choices carry directives, read by
// the 4.0 reader, which leaves them undone; empty for any other story.
std::string ScriptReaderHint(const TQKNFile& doc);
