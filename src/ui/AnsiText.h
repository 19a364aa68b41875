#pragma once
// Story text is Windows-1252 bytes in the document; the window shows it decoded.

#include "platform/Codepage.h"

#include <QString>

#include <string_view>

inline QString FromAnsi(std::string_view text) {
    return QString::fromStdString(AnsiToUtf8(text));
}
