#pragma once
// The sections of a story file and how a tag line selects one.

#include <string_view>

enum class TSection { None, Data, Font, Title, Body, UFont, Controls };

// The section a tag line selects: the first known tag it holds, tested in a
// fixed order; an unknown tag keeps the current section. <UFONT> and
// <CONTROLS> are known only to readers of user fonts.
TSection SectionOfTag(std::string_view tag, TSection current, bool userFonts);
