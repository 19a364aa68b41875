#pragma once
// Stories bind choices to Windows virtual-key codes; Qt reports its own key
// codes. This is the translation between the two.

#include "session/KeyNames.h"

#include <QString>
#include <Qt>
#include <cstdint>

// The virtual-key code of a Qt key, or 0 for a key that has none.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift, Alt and Ctrl held at the release. The keypad flag is no modifier, and
// a modifier key reports its own release without itself, as Windows does.
TShiftState ShiftStateOf(int qtKey, Qt::KeyboardModifiers modifiers);

// What Qt calls the keys that report that code in portable text, joined by
// " or " (the window's own check on KeysReporting); empty when no key does.
QString QtKeysReporting(std::uint16_t code);
