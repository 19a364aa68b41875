#pragma once
// What an editor shows when the pointer rests on a word of the story.

#include "lsp/StoryView.h"

#include <cstddef>
#include <optional>
#include <string>

struct THover {
    std::string Markdown; // Windows-1252
    TTextSpan Span;
};

// On a target or a page name: the page, its first text lines and its
// choices; a target no page carries says so. On a choice's key: the key that
// selects it. On a colour of a font or image line: its red, green and blue.
std::optional<THover> Hover(const TStoryView& v, std::size_t offset);
