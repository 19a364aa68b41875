#pragma once
// The faces the browser page carries: the Liberation families that stand in
// for the faces stories name, as on the desktop.

#include <string_view>

enum class TWebFamily { Sans, Serif, Mono };

// The faces stories are written for, each drawn with its Liberation stand-in
// in the window and on the page.
inline constexpr std::string_view DrawnFaces[] = {"Times New Roman", "Arial", "Courier New"};

// The embedded family for a face name, letter case ignored: the Times and
// Courier faces and their Liberation stand-ins get serif and mono, every
// other name the sans face (as "MS Sans Serif" and "Arial" get it).
TWebFamily WebFamilyOf(std::string_view name);

// The name the page's style gives the embedded family ("qkn-sans", ...).
std::string_view WebFamilyName(TWebFamily family);
