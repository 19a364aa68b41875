#pragma once
// The words of the story format that start with the section sign (byte 0xA7
// in Windows-1252). Written as two literals so no hex digit joins the escape.

#include <string_view>

constexpr char SectionSign = '\xA7';
constexpr std::string_view DirTitle = "\xA7"
                                      "TITLE ";
constexpr std::string_view DirImage = "\xA7"
                                      "IMAGE ";
constexpr std::string_view DirSelect = "\xA7"
                                       "SELECT ";
constexpr std::string_view DirPos = "\xA7"
                                    "POS ";
constexpr std::string_view DirBlockEnd = "\xA7&";
constexpr std::string_view CodeUserFont = "\xA7$";
constexpr std::string_view CodeTextFont = "\xA7%";

// What a body line is to the page painter, first match wins. Image lines
// exist only for readers that place pictures; elsewhere they are text.
enum class TLineKind { Title, Image, ChoiceBlock, ChoiceOrEnd, Text };

constexpr TLineKind ClassifyLine(std::string_view s, bool imageLines) {
    if (s.starts_with(DirTitle))
        return TLineKind::Title;
    if (imageLines && s.starts_with(DirImage))
        return TLineKind::Image;
    if (s.starts_with(DirSelect))
        return TLineKind::ChoiceBlock;
    if (s.starts_with(DirPos) || s.starts_with(DirBlockEnd))
        return TLineKind::ChoiceOrEnd;
    return TLineKind::Text;
}
