#pragma once
// The sections of a story file and how a tag line selects one.

#include <string_view>

enum class TSection { None, Data, Font, Title, Body, UFont, Controls };

// The section a tag line selects: the first known tag it holds, tested in a
// fixed order; an unknown tag keeps the current section. <UFONT> and
// <CONTROLS> are known only to readers of user fonts.
TSection SectionOfTag(std::string_view tag, TSection current, bool userFonts);
// The tag that decides: the first known tag the line holds, in the order
// they are tested; empty when it holds none.
std::string_view KnownTag(std::string_view tag, bool userFonts);

// How the parser read a stretch of lines: as lines of one section, or as the
// tag line that selects a section (or the line whose "<END>" ends the scan).
struct TSectionRun {
    int First = 0;
    int End = 0; // one past the last line
    TSection Section = TSection::None;
    bool Tag = false;
};

class Exception;

// Follows the parser line by line, for tools that explain a story: which
// section each line is read in, and where the parse fails.
class TParseObserver {
public:
    virtual ~TParseObserver() = default;
    // The parser reads this line as part of that section.
    virtual void OnLine(int line, TSection section) = 0;
    // The parse failed at this line. True goes on after the faulty part, with
    // the defaults in place of what it would have set; false stops the load
    // with the error, as the viewer does.
    virtual bool OnError(int line, const Exception& error) = 0;
};
