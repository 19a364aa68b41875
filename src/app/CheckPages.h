#pragma once
// Checks of what the painter meets on each page: the errors of its drawing in
// every state a reader can enter it in, image lines, and speeches or comments
// left open at the end of a page.

#include "platform/SysUtils.h"

#include <functional>
#include <string>
#include <string_view>

class TQKNFile;
struct TTextState;

// Why no reader meets what stands on the second page of a marker name.
inline constexpr std::string_view NeverOpened =
    " (no reader meets this: no reader opens this page, the marker name belongs to an earlier "
    "page)";

struct TPageFinding {
    int Line = 0; // loaded line index
    bool Error = false;
    std::string Message; // Windows-1252
    TErrorKind Kind = TErrorKind::Other;
    std::string How; // how a reader comes to meet it; empty: by opening the page
};
using TReport = std::function<void(const TPageFinding&)>;

// Draws every page a reader can open, as the window draws it, and reports the
// error each drawing stops at, in every state a reader enters the page in;
// then walks every page for what the drawing passes over in silence. The
// document ends up on its first page, in the state it had.
void CheckPages(TQKNFile& doc, const TReport& report);

// Whether drawing the page in `fresh`, the state a freshly opened story starts
// in, would find nothing: the painter's forecast is sure it cannot fail and
// hands the next drawing narration. Such a page needs no drawing for the
// check; any doubt means drawing it.
bool DrawingFindsNothing(const TQKNFile& doc, int marker, const TTextState& fresh);

// The viewer's error for a faulty image line; no message when it draws.
struct TLineProblem {
    std::string Message;
    TErrorKind Kind = TErrorKind::Other;
};
TLineProblem CheckImageLine(std::string_view line, const std::string& storyDir);

// The message of an error in the story's code page: picture errors name the
// file by its path, which is UTF-8.
std::string StoryMessage(const Exception& e);
std::string StoryMessage(std::string message, TErrorKind kind);
