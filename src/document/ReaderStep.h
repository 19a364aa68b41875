#pragma once
// One step of a reader through a story: a page entered in a drawing state and
// drawn as the window draws it, the state the drawing hands the next one, and
// where each of the page's keys leads. The story check walks a story with it.

#include "document/QKNFile.h"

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

    // `doc` draws on its own canvas.
    explicit TReaderStep(TQKNFile& doc) : FDoc(doc) {}

    // Makes the page current and draws it, starting in `entry`.
    TDrawing Draw(int marker, const TTextState& entry);
    // Every bound key of the page, in the order of its key scan.
    std::vector<TLead> Keys(int marker) const;
    // The page the key shows in this document, or -1: the page stays, the
    // key fails, or the reader carries the key's directive out and leaves
    // the document.
    int Shows(const TLead& lead) const;

private:
    TQKNFile& FDoc;
};
