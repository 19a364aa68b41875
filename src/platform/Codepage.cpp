// Placeholder until the code page tables land.
#include "platform/Codepage.h"

char16_t AnsiCharToUnicode(unsigned char c) { return c; }
std::string AnsiToUtf8(std::string_view ansi) { return std::string(ansi); }
std::string Utf8ToAnsi(std::string_view utf8) { return std::string(utf8); }
