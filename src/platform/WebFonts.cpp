/*
 * Sorts the face names found in stories into three embedded font families and gives each family
 * its name in the page's style.
 */
#include "platform/WebFonts.h"

#include "platform/SysUtils.h"

#include <array>
#include <utility>

TWebFamily WebFamilyOf(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, TWebFamily>, 6> faces = {{
        {"TIMES NEW ROMAN", TWebFamily::Serif},
        {"TIMES", TWebFamily::Serif},
        {"LIBERATION SERIF", TWebFamily::Serif},
        {"COURIER NEW", TWebFamily::Mono},
        {"COURIER", TWebFamily::Mono},
        {"LIBERATION MONO", TWebFamily::Mono},
    }};
    // The table is in capitals, so the name is trimmed and capitalised first; it must then match a
    // whole entry.
    const std::string upper = UpperCase(TrimView(name));
    for (const auto& [face, family] : faces)
        if (upper == face)
            return family;
    return TWebFamily::Sans;
}

std::string_view WebFamilyName(TWebFamily family) {
    switch (family) {
    case TWebFamily::Serif:
        return "qkn-serif";
    case TWebFamily::Mono:
        return "qkn-mono";
    // Sans leaves the switch for the final return, which also serves as the fallback.
    case TWebFamily::Sans:
        break;
    }
    return "qkn-sans";
}
