/*
 * Turns a browser's key name into a virtual-key code by a chain of lookups in which the first
 * nonzero answer wins. A keypad key tries the keypad codes first, then joins the common path of
 * letters and digits, function keys and, last, the name table. Zero means "not mine" at every
 * stage, so no table entry may have the code 0. The modifier state is worked out apart from this,
 * from the same key name.
 */
#include "web/BrowserKeys.h"

#include <utility>

namespace {

using TKeyCode = std::pair<std::string_view, std::uint16_t>;

// Keys whose code does not follow from their character, by the names
// browsers give them; the window maps the same keys to the same codes.
constexpr TKeyCode NamedKeys[] = {
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Clear", 0x0C},
    {"Enter", 0x0D},
    {"Shift", 0x10},
    {"Control", 0x11},
    {"Alt", 0x12},
    {"Pause", 0x13},
    {"CapsLock", 0x14},
    {"Escape", 0x1B},
    {" ", 0x20},
    {"PageUp", 0x21},
    {"PageDown", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"ArrowLeft", 0x25},
    {"ArrowUp", 0x26},
    {"ArrowRight", 0x27},
    {"ArrowDown", 0x28},
    {"Select", 0x29},
    {"Print", 0x2A},
    {"Execute", 0x2B},
    {"PrintScreen", 0x2C},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"Help", 0x2F},
    {"Meta", 0x5B},
    {"OS", 0x5B},
    {"ContextMenu", 0x5D},
    {"Standby", 0x5F},
    {"NumLock", 0x90},
    {"ScrollLock", 0x91},
    {"BrowserBack", 0xA6},
    {"BrowserForward", 0xA7},
    {"BrowserRefresh", 0xA8},
    {"BrowserStop", 0xA9},
    {"BrowserSearch", 0xAA},
    {"BrowserFavorites", 0xAB},
    {"BrowserHome", 0xAC},
    {"AudioVolumeMute", 0xAD},
    {"AudioVolumeDown", 0xAE},
    {"AudioVolumeUp", 0xAF},
    {"MediaTrackNext", 0xB0},
    {"MediaTrackPrevious", 0xB1},
    {"MediaStop", 0xB2},
    {"MediaPlayPause", 0xB3},
    {"MediaPlay", 0xB3},
    {"LaunchMail", 0xB4},
    {"LaunchMediaPlayer", 0xB5},
    {"LaunchApplication1", 0xB6},
    {"LaunchApplication2", 0xB7},
    {"Play", 0xFA},
    {"ZoomToggle", 0xFB},
    // Punctuation by the codes of the US layout, the one story keys were
    // written against.
    {";", 0xBA},
    {"+", 0xBB},
    {"=", 0xBB},
    {",", 0xBC},
    {"-", 0xBD},
    {".", 0xBE},
    {"/", 0xBF},
    {"`", 0xC0},
    {"[", 0xDB},
    {"\\", 0xDC},
    {"]", 0xDD},
    {"'", 0xDE},
    {"<", 0xE2},
    {">", 0xE2},
};

// The keypad's own keys; with NumLock off the keypad reports the cursor keys,
// which the named keys cover.
std::uint16_t KeypadKeyOf(std::string_view key) {
    // Longer names, such as Enter on the keypad, get 0 here and find their code in the name table.
    if (key.size() != 1)
        return 0;
    const char c = key[0];
    // Keypad 7 gives 0x60 + 7 = 0x67, while the 7 of the main row keeps its character code 0x37.
    if (c >= '0' && c <= '9')
        return static_cast<std::uint16_t>(0x60 + (c - '0'));
    switch (c) {
    case '*':
        return 0x6A;
    case '+':
        return 0x6B;
    case '-':
        return 0x6D;
    case '.':
    case ',':
        return 0x6E;
    case '/':
        return 0x6F;
    default:
        return 0;
    }
}

// Compares whole names, case included, and takes the first match.
std::uint16_t NamedKeyOf(std::string_view key) {
    for (const auto& [name, code] : NamedKeys)
        if (name == key)
            return code;
    return 0;
}

// F1 to F24.
std::uint16_t FunctionKeyOf(std::string_view key) {
    // At most two characters follow the F, so n stays below 100 and cannot overflow.
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F')
        return 0;
    int n = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    // F5 gives 0x70 + 5 - 1 = 0x74; F0 and F25 give 0.
    return n >= 1 && n <= 24 ? static_cast<std::uint16_t>(0x70 + n - 1) : 0;
}

} // namespace

std::uint16_t VirtualKeyOfBrowserKey(std::string_view key, bool keypad) {
    if (keypad) {
        if (const std::uint16_t code = KeypadKeyOf(key))
            return code;
    }
    if (key.size() == 1) {
        const char c = key[0];
        // Both cases of a letter share the capital's code: a and A give 0x41, whatever Shift does.
        // Other single characters, such as the space, fall through to the name table.
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint16_t>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<std::uint16_t>(c);
    }
    if (const std::uint16_t code = FunctionKeyOf(key))
        return code;
    return NamedKeyOf(key);
}

TShiftState ShiftStateOfBrowserKey(std::string_view key, bool shift, bool alt, bool ctrl) {
    TShiftState state = 0;
    // Releasing Shift while Ctrl is held gives ssCtrl alone, even if the browser still reports
    // Shift as down.
    if (shift && key != "Shift")
        state |= ssShift;
    if (alt && key != "Alt")
        state |= ssAlt;
    if (ctrl && key != "Control")
        state |= ssCtrl;
    return state;
}
