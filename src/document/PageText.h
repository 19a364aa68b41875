#pragma once
// The words a page shows, for screen readers: what the bitmap holds as text,
// with directives and inline codes removed and every choice with its key.

#include <string>

class TQKNFile;

// The current page as plain lines (Windows-1252), joined with "\n"; runs of
// empty lines become one. Never raises: a story without pages gives "".
std::string PageText(const TQKNFile& doc);
