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
// One character at a time, for text whose places count (an editor's): the
// code point of the UTF-8 sequence at utf8[i], moving i past it (U+FFFD for
// one byte of a malformed sequence), and the byte of a code point, false when
// the code page has none.
char32_t NextUtf8CodePoint(std::string_view utf8, std::size_t& i);
bool UnicodeToAnsiChar(char32_t cp, char& ansi);
// True when the bytes are well-formed UTF-8 (no stray bytes, overlong forms,
// surrogates or truncated sequences).
bool IsUtf8(std::string_view text);
