#pragma once
// Browser key events as the story's virtual-key codes, translated as the
// window translates Qt's keys: a key by the character or the name the
// browser reports for it (KeyboardEvent.key), punctuation by the US layout's
// codes, the keypad's own keys when the key sits on the keypad.

#include "session/KeyNames.h"

#include <cstdint>
#include <string_view>

// The virtual-key code of the key, or 0 for a key that has none. `keypad`:
// the key is on the numeric keypad (KeyboardEvent.code "Numpad...").
std::uint16_t VirtualKeyOfBrowserKey(std::string_view key, bool keypad);

// Shift, Alt and Ctrl held at the release; a modifier key reports its own
// release without itself.
TShiftState ShiftStateOfBrowserKey(std::string_view key, bool shift, bool alt, bool ctrl);
