#pragma once
// One step of a reader through a story, for tools that walk every way
// readers go instead of one: a page entered in a drawing state and drawn as
// the session draws it for the window, the state the drawing hands the next
// one, and where each of the page's keys leads under the session's reader.
// The story check walks a story with it.

#include "document/LinkedStory.h"
#include "session/StorySession.h"

#include <string>
#include <vector>

class TReaderStep {
public:
    // What one drawing of a page met.
    struct TDrawing {
        TTextState Exit; // handed to the next drawing, also after an error
        bool Failed = false;
        int Line = -1; // where the drawing stopped
        std::string Message;
        TErrorKind Kind = TErrorKind::Other;
    };

    // What releasing one bound key on a page does.
    struct TLead {
        unsigned char Key = 0;
        int Marker = -1;              // the page shown next; -1: the page stays
        std::uint8_t Action = saNone; // the directive the key leaves recorded
        bool Fails = false;           // the key's scan ends in a refused directive
    };

    // Walks the story the session holds, drawing on the session's canvas.
    explicit TReaderStep(TStorySession& session) : FSession(session) {}

    // Makes the page current and draws it, starting in `entry`.
    TDrawing Draw(int marker, const TTextState& entry);
    // Every bound key of the page, in the order of its key scan.
    std::vector<TLead> Keys(int marker) const;
    // The page the key shows in this story, or -1: the page stays, the key
    // fails, or the reader carries the key's directive out and leaves the
    // story.
    int Shows(const TLead& lead) const;

private:
    TStorySession& FSession;
};

// What a reader of `doc`'s version meets at a choice that opens the linked
// story `name`, with the error's kind: for a reader that carries directives
// out, what opening it meets, the drawing of its first page included, as the
// session opens and draws a linked story (drawn, fitted and drawn again); for
// the others, a missing file.
TLinkProblem LinkedStoryFault(const TQKNFile& doc, const std::string& name);
