#pragma once
#include <QByteArray>

class TQKNFile;

// The document as one JSON object, strings decoded from Windows-1252.
QByteArray DumpDocument(const TQKNFile& doc);
