#pragma once
// Story text is Windows-1252; Unicode appears only where text leaves the core.

#include <string>
#include <string_view>

// All 256 bytes map; the five undefined ones (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same value.
char16_t AnsiCharToUnicode(unsigned char c);
std::string AnsiToUtf8(std::string_view ansi);
// Characters outside the code page become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// True when the bytes are well-formed UTF-8 (no stray bytes, overlong forms,
// surrogates or truncated sequences).
bool IsUtf8(std::string_view text);
