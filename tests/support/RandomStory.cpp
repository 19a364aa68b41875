/*
 * Builds the text of one story from a seed. One generator is passed by reference from RandomStory
 * to Block and Target, so adding or removing a draw shifts the choices after it and changes the
 * story a seed gives. The page names are settled before any block is written, because most choices
 * take their target from that list. Lines are gathered first and joined at the end with one line
 * ending throughout.
 */
#include "RandomStory.h"
#include "SplitMix.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

class TRandom : public TSplitMix {
public:
    using TSplitMix::TSplitMix;
    // Below(100) gives 0 to 99, so Chance(3) holds for 0, 1 and 2.
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T& Pick(const std::vector<T>& items) {
        // The list must not be empty: Below(0) would divide by zero.
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }
};

// RandomStory indexes this by page number and makes up to 2 + 3 = 5 pages, so at least five names
// are needed.
const std::vector<std::string> Names = {"Start", "Hall", "Cave", "Tower", "Well"};

// Quotes and parentheses close on their own line, so every page starts in
// narration whatever page was drawn before it.
const std::vector<std::string> TextLines = {
    "The wind blows.",
    "He said \"come in\" and left.",
    "A door (an old one) creaks.",
    "Small \xA7$1letters\xA7% here.",
    "Odd \xA7$2147483648 code.",
    "Far \xA7$99 font.",
    "",
};

const std::vector<std::string> ImageLines = {
    "\xA7IMAGE <pic.bmp> [1/1]", "\xA7IMAGE <pic.bmp> [5/5] $000000", "\xA7IMAGE <nopic.bmp> [1/1]",
    "\xA7IMAGE pic.bmp",         "\xA7IMAGE <pic.bmp> [x/1]",         "\xA7IMAGE <PIC.BMP> [2/2]",
};

const std::vector<std::string> Keys = {"a", "b", "c", "1", "!", "a", "b", "\xDC"};

// Draws 0 to 7 each give one special target; 8 to 11 fall to the default, so a third of the calls
// return a bare page name.
std::string Target(TRandom& r, const std::vector<std::string>& pages) {
    switch (r.Below(12)) {
    case 0:
        return "Nowhere";
    case 1:
        return ".";
    case 2:
        return "%%END " + r.Pick(pages);
    case 3:
        return "%%CLOSE .";
    case 4:
        return "%%OPEN <linked3.qkn> .";
    case 5:
        return "%%OPEN <linked4.qkn> " + r.Pick(pages);
    case 6:
        return "%%OPEN <gone.qkn> .";
    case 7:
        return "%%OPEN bad";
    default:
        return r.Pick(pages);
    }
}

void Block(TRandom& r, const std::vector<std::string>& pages, std::vector<std::string>& out) {
    out.push_back("\xA7SELECT Choose:");
    const int choices = 1 + r.Below(4);
    for (int i = 0; i < choices; ++i)
        out.push_back("\xA7POS go " + std::to_string(i) + " ?= " + Target(r, pages) + " #" +
                      r.Pick(Keys));
    if (r.Chance(3))
        out.push_back("not a choice"); // the block is broken: a load error
    out.push_back("\xA7&");
}

} // namespace

std::string RandomStory(std::uint64_t seed) {
    TRandom r(seed);
    std::vector<std::string> lines;
    lines.push_back(r.Chance(10) ? "QKN V4,0" : "QKN V3,0");
    if (r.Chance(30)) {
        lines.insert(lines.end(), {"<DATA>", "Someone", "3,0", r.Chance(10) ? "0 " : "0"});
    }
    lines.push_back("<FONT>");
    for (int i = 0; i < 6; ++i)
        lines.push_back("Arial/12/B/FFFFFF");
    if (r.Chance(60)) {
        lines.insert(lines.end(), {"<UFONT>", "Arial/8//00FFFF"});
        if (r.Chance(50))
            lines.push_back("Courier New/14/I/FF00FF");
    }
    lines.push_back("<BODY>");
    std::vector<std::string> pages;
    const int count = 2 + r.Below(4);
    // A hit repeats the first page's name and drops the one at i: with count 3 and a hit at 1, the
    // pages are Start, Start, Cave. Chance stands before the test of i, so the first page uses up
    // a draw too.
    for (int i = 0; i < count; ++i)
        pages.push_back(r.Chance(10) && i > 0 ? pages.front() : Names[static_cast<std::size_t>(i)]);
    if (r.Chance(10))
        Block(r, pages, lines);
    for (const std::string& page : pages) {
        lines.push_back("$$" + page);
        if (r.Chance(50))
            lines.push_back("\xA7TITLE The " + page);
        for (int i = r.Below(4); i > 0; --i)
            lines.push_back(r.Chance(25) ? r.Pick(ImageLines) : r.Pick(TextLines));
        for (int b = r.Below(3); b > 0; --b)
            Block(r, pages, lines);
        lines.push_back("The end of " + page + ".");
    }
    if (r.Chance(70))
        lines.push_back("<END>");
    const std::string_view end = r.Chance(10) ? "\n" : "\r\n";
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l;
        bytes += end;
    }
    return bytes;
}
