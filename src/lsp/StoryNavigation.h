#pragma once
// Going from a word of the story to what it names: a target's page, a linked
// story, a picture; the choices that lead to a page; renaming a page.

#include "lsp/StoryView.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Path empty: this story; else a UTF-8 file, with Span {0, 0}.
struct TLocation {
    std::string Path;
    TTextSpan Span;
};

// A target: its page's "$$Name" line (the first of that name, as the reader
// goes; the whole marker line). "%%OPEN <file>": the linked story as the
// reader finds it. An image line's "<file>": the picture. A page name on its
// own marker line: that line. Nothing found: nullopt.
std::optional<TLocation> Definition(const TStoryView& v, std::size_t offset);

// On a page name or a target: the target of every choice that leads to that
// page, in the story's order, after the page's own name when asked for.
std::vector<TTextSpan> References(const TStoryView& v, std::size_t offset, bool withDeclaration);

// The spans to replace with the new name of a page, or the reason why the
// page cannot take it (English, for the author).
struct TRename {
    std::vector<TTextSpan> Spans;
    std::string Error;
};
TRename RenameEdits(const TStoryView& v, std::size_t offset, std::string_view newName);
// The word a rename at that place replaces: a page's name or a target that
// names a page.
std::optional<TTextSpan> RenameSpan(const TStoryView& v, std::size_t offset);

// Why a page cannot be named so; empty when it can.
std::string PageNameProblem(std::string_view name);
