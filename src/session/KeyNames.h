#pragma once
// Stories bind choices to Windows virtual-key codes. These are the names of
// the keys that report them, for readers and authors; plain C++, so the tools
// need no window to say them.

#include <cstdint>
#include <string>

// The modifiers that count at a key release.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

// The keys whose release reports that virtual-key code, named as a shortcut
// is ("PgUp", "F12", "Num+0"), joined by " or "; empty when no key does.
std::string KeysReporting(std::uint16_t code);
// How a choice's key is told: "key F", "key PgUp", or "no key" for the
// key character 0 or one no key reports.
std::string KeyDescription(char key);
