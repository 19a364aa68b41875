#pragma once
// Stories bind choices to Windows virtual-key codes; Qt reports its own key
// codes. This is the translation between the two.

#include <QString>
#include <Qt>
#include <cstdint>

// The modifiers that count at a key release.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

// The virtual-key code of a Qt key, or 0 for a key that has none.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift, Alt and Ctrl held at the release. The keypad flag is no modifier, and
// a modifier key reports its own release without itself, as Windows does.
TShiftState ShiftStateOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The keys whose release reports that virtual-key code, named as a shortcut
// is ("PgUp", "F12", "Num+0"), joined by " or "; empty when no key does.
QString KeysReporting(std::uint16_t code);
