#pragma once
// The document as one JSON object, strings decoded from Windows-1252. Written
// as it is walked: no tree of the whole document is built in memory.

#include <cstdio>

class TQKNFile;

void WriteDump(const TQKNFile& doc, std::FILE* out);
