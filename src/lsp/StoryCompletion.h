#pragma once
// What an author may write at the cursor: page names after a choice's
// " ?= ", the format's words after a section sign, script directives in a
// target, font families in font lines and the keys still free in a choice
// block. Everything is read from the document; strings are Windows-1252.

#include "lsp/StoryView.h"

#include <cstddef>
#include <string>
#include <vector>

enum class TCompletionKind { Page, Directive, Font, Key };

struct TCompletion {
    std::string Label;  // Windows-1252
    std::string Insert; // what replaces `Replace`
    std::string Detail; // a few words: the page's title, what the directive does, "key F" ...
    TCompletionKind Kind = TCompletionKind::Page;
    TTextSpan Replace; // the part already typed that the item replaces (may be empty at offset)
};

// What may be written at `offset` (the cursor), by what stands before it on
// its line; empty when nothing fits. Only the page names read the whole
// story: everything else looks at the cursor's line and its choice block.
std::vector<TCompletion> Complete(const TStoryView& v, std::size_t offset);
