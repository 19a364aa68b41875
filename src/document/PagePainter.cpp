// Placeholder until the page painter lands.
#include "document/QKNFile.h"

int TQKNFile::DrawLine(int& line, TPoint p) {
    ++line;
    return p.y;
}
void TQKNFile::DrawPage() {}
int TQKNFile::TextOutFormatted(std::string_view, TPoint) { return 0; }
int TQKNFile::PageHeight() { return 10; }
int TQKNFile::PageWidth() { return 10; }
int TQKNFile::MeasurePage(bool) { return 10; }
