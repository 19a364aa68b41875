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

// The same words as a line may hold them anywhere, without the blank.
constexpr std::string_view WordTitle = DirTitle.substr(0, DirTitle.size() - 1);
constexpr std::string_view WordImage = DirImage.substr(0, DirImage.size() - 1);
constexpr std::string_view WordSelect = DirSelect.substr(0, DirSelect.size() - 1);
constexpr std::string_view WordPos = DirPos.substr(0, DirPos.size() - 1);

// A line that begins with this opens a page (and ends the one before).
constexpr std::string_view MarkerPrefix = "$$";

// Script directives a choice target may carry.
constexpr std::string_view ScriptOpen = "%%OPEN";
constexpr std::string_view ScriptClose = "%%CLOSE";
constexpr std::string_view ScriptEnd = "%%END";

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
