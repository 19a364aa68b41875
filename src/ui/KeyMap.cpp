/*
 * Turns a Qt key and its modifiers into a virtual-key code, trying the keypad first, then the
 * ranges that can be computed, then a lookup table. A result of 0 means no code at every stage,
 * which lets one stage hand over to the next. The reverse direction, from code to key names, has
 * no table of its own: it runs the forward translation over the known keys once and keeps the
 * answers, so the two directions cannot drift apart when a mapping changes.
 */
#include "ui/KeyMap.h"

#include <QHash>
#include <QKeySequence>
#include <QStringList>
#include <array>

namespace {

// Keys whose code does not follow from their character. Punctuation gets the
// codes of the US layout, the one the story keys were written against.
const QHash<int, std::uint16_t>& KeyTable() {
    // Several Qt keys may share a code, as Tab and Backtab do, so the table cannot simply be
    // inverted.
    static const QHash<int, std::uint16_t> table = {
        {Qt::Key_Backspace, 0x08},
        {Qt::Key_Tab, 0x09},
        {Qt::Key_Backtab, 0x09},
        {Qt::Key_Clear, 0x0C},
        {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D},
        {Qt::Key_Shift, 0x10},
        {Qt::Key_Control, 0x11},
        {Qt::Key_Alt, 0x12},
        {Qt::Key_Pause, 0x13},
        {Qt::Key_CapsLock, 0x14},
        {Qt::Key_Escape, 0x1B},
        {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21},
        {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24},
        {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},
        {Qt::Key_Down, 0x28},
        {Qt::Key_Select, 0x29},
        {Qt::Key_Printer, 0x2A},
        {Qt::Key_Execute, 0x2B},
        {Qt::Key_Print, 0x2C},
        {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E},
        {Qt::Key_Help, 0x2F},
        {Qt::Key_Meta, 0x5B},
        {Qt::Key_Super_L, 0x5B},
        {Qt::Key_Super_R, 0x5C},
        {Qt::Key_Menu, 0x5D},
        {Qt::Key_Sleep, 0x5F},
        {Qt::Key_NumLock, 0x90},
        {Qt::Key_ScrollLock, 0x91},
        {Qt::Key_Back, 0xA6},
        {Qt::Key_Forward, 0xA7},
        {Qt::Key_Refresh, 0xA8},
        {Qt::Key_Stop, 0xA9},
        {Qt::Key_Search, 0xAA},
        {Qt::Key_Favorites, 0xAB},
        {Qt::Key_HomePage, 0xAC},
        {Qt::Key_VolumeMute, 0xAD},
        {Qt::Key_VolumeDown, 0xAE},
        {Qt::Key_VolumeUp, 0xAF},
        {Qt::Key_MediaNext, 0xB0},
        {Qt::Key_MediaPrevious, 0xB1},
        {Qt::Key_MediaStop, 0xB2},
        {Qt::Key_MediaTogglePlayPause, 0xB3},
        {Qt::Key_MediaPlay, 0xB3},
        {Qt::Key_LaunchMail, 0xB4},
        {Qt::Key_LaunchMedia, 0xB5},
        {Qt::Key_Launch0, 0xB6},
        {Qt::Key_Launch1, 0xB7},
        {Qt::Key_Semicolon, 0xBA},
        {Qt::Key_Plus, 0xBB},
        {Qt::Key_Equal, 0xBB},
        {Qt::Key_Comma, 0xBC},
        {Qt::Key_Minus, 0xBD},
        {Qt::Key_Period, 0xBE},
        {Qt::Key_Slash, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0},
        {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC},
        {Qt::Key_BracketRight, 0xDD},
        {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_Less, 0xE2},
        {Qt::Key_Greater, 0xE2},
        {Qt::Key_Play, 0xFA},
        {Qt::Key_Zoom, 0xFB},
    };
    return table;
}

// The keypad's own keys; with NumLock off the keypad sends the cursor keys,
// which the general table handles.
std::uint16_t KeypadKeyOf(int qtKey) {
    // Keypad digits count up from 0x60, so keypad 5 gives 0x65 while the 5 of the main row gives
    // 0x35.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(0x60 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    default:
        // Not a failure: the caller goes on to the general rules, which is how the keypad's Enter
        // still gets 0x0D.
        return 0;
    }
}

} // namespace

std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Must come before the digit range below, which would otherwise claim keypad digits as
    // main-row ones.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const std::uint16_t key = KeypadKeyOf(qtKey))
            return key;
    }
    // For letters and digits Qt uses the upper-case ASCII value, which is the virtual-key code
    // too: A is 0x41 in both.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // The function keys are consecutive on both sides, so F5 becomes 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    return KeyTable().value(qtKey, 0);
}

TShiftState ShiftStateOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    TShiftState state = 0;
    // Each modifier is left out when it is the key itself: releasing Shift with Ctrl still down
    // reports ssCtrl alone.
    if (modifiers.testFlag(Qt::ShiftModifier) && qtKey != Qt::Key_Shift)
        state |= ssShift;
    if (modifiers.testFlag(Qt::AltModifier) && qtKey != Qt::Key_Alt)
        state |= ssAlt;
    if (modifiers.testFlag(Qt::ControlModifier) && qtKey != Qt::Key_Control)
        state |= ssCtrl;
    return state;
}

QString QtKeysReporting(std::uint16_t code) {
    // Built on the first call and kept for the rest of the run; later calls only index it.
    static const std::array<QString, 256> names = [] {
        std::array<QStringList, 256> keys;
        const auto note = [&keys](int qtKey, Qt::KeyboardModifiers modifiers) {
            const std::uint16_t vk = VirtualKeyOf(qtKey, modifiers);
            const QString name = QKeySequence(QKeyCombination(modifiers, Qt::Key(qtKey)))
                                     .toString(QKeySequence::PortableText);
            // Code 0 is dropped here, so keys without a code never appear under a name.
            if (vk > 0 && vk < 256 && !keys[vk].contains(name))
                keys[vk] << name;
        };
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            note(k, Qt::NoModifier);
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k) {
            note(k, Qt::NoModifier);
            note(k, Qt::KeypadModifier);
        }
        for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
            note(k, Qt::NoModifier);
        for (const int k :
             {Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Slash})
            note(k, Qt::KeypadModifier);
        for (auto it = KeyTable().cbegin(); it != KeyTable().cend(); ++it)
            note(it.key(), Qt::NoModifier);
        std::array<QString, 256> joined;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The hash is walked in no fixed order; sorting keeps the text the same from run to
            // run, as in "Enter or Return" for 0x0D.
            keys[i].sort();
            joined[i] = keys[i].join(QStringLiteral(" or "));
        }
        return joined;
    }();
    // A 16-bit code can exceed the 256 entries, and such a code gets the empty string.
    return code < names.size() ? names[code] : QString();
}
