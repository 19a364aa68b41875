#pragma once
// What an editor colours in a story: marker lines, titles, the format's
// words and section tags, speech and comments where the page painter draws
// them so, and each choice's key and target.

#include "lsp/StoryView.h"

#include <vector>

enum class TTokenKind { Marker, Title, Speech, Comment, Directive, Key, Target };

struct TToken {
    TTextSpan Span;
    TTokenKind Kind;
    bool operator==(const TToken&) const = default;
};

// In text order, never overlapping, each inside one editor line (a token
// never spans a line break). Speech and comments follow the painter's text
// modes, which carry over from line to line and start afresh with each page.
std::vector<TToken> SemanticTokens(const TStoryView& v);
// The tokens of the lines that meet `range` (the editor asks for the visible
// lines of a huge story); the modes are followed from the start of the page
// the range starts on.
std::vector<TToken> SemanticTokens(const TStoryView& v, TTextSpan range);
