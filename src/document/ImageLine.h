#pragma once
// Image lines: "§IMAGE <file> [x/y] $BBGGRR" places a picture on the page.

#include "platform/Graphics.h"

#include <optional>
#include <string>
#include <string_view>

struct TImageLine {
    std::string FileName;              // as written in the story
    std::string Path;                  // where it was found
    TPoint Position;                   // top-left corner on the page
    std::optional<std::string> Colour; // the transparent colour's text
};

// The picture's name as the image line writes it, between "<" and ">".
std::string_view ImageFileName(std::string_view line);

// The transparent colour's text ("$" and up to six hex digits, from the first
// "$" on), or nothing when the line holds no "$".
std::optional<std::string_view> ImageColourText(std::string_view line);

// Reads an image line (its prefix included), checking in the viewer's order:
// syntax, then the picture's existence, then the position. Raises
// EQKNFileError with the viewer's messages.
TImageLine ParseImageLine(std::string_view line, const std::string& storyDir);

// Loads the picture with its transparency, ready to draw. Picture and colour
// errors pass through unchanged.
void LoadImagePicture(const TImageLine& image, TPicture& picture);
