#pragma once
// The document as one JSON object, strings decoded from Windows-1252. Written
// as it is walked: no tree of the whole document is built in memory.

#include <cstdio>

class TQKNFile;

void WriteDump(const TQKNFile& doc, std::FILE* out);

#include <string>

// A story saved as UTF-8 loads, but its "\xA7" lines mean nothing: a hint on
// stderr says why.
void HintAtEncoding(const std::string& shownFile, const TQKNFile& doc);
