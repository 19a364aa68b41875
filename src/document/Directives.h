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
