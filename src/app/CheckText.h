#pragma once
// How the check writes story text into its findings, and how it measures the
// distance between what was written and what was meant.

#include <string>
#include <string_view>

// Story text in a finding: enough to find it, never a whole line of megabytes.
std::string Quoted(std::string_view s);
// One finding, one output line: control characters from the story (a line
// feed inside a line, say) and bytes with no character are shown escaped.
std::string OneLineText(std::string_view message);
// How the key is named in a message: the character itself where it shows.
std::string KeyName(unsigned char key);
// Edits (insert, delete, replace one character) that turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b);
