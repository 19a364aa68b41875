#pragma once
// The outline of a story: its pages with their choices, the stretches an
// editor can fold, and the files it names.

#include "lsp/StoryView.h"

#include <string>
#include <vector>

struct TSymbol {
    std::string Name;   // page: marker name; choice: the choice's text (trimmed)
    std::string Detail; // page: its title, else empty; choice: "-> Target  key K"
    bool Page = true;
    TTextSpan Range;     // page: from its marker line to the end of its last line; choice: its line
    TTextSpan Selection; // page: the name; choice: the target (or the line)
    std::vector<TSymbol> Children; // a page's choices, in order
};
std::vector<TSymbol> PageSymbols(const TStoryView& v);

struct TFold {
    TTextSpan Span;
    bool ChoiceBlock = false;
};
// Each page, and each choice block from its prompt to its end line.
std::vector<TFold> Folds(const TStoryView& v);

struct TStoryLink {
    TTextSpan Span;
    std::string Path;
};
// The pictures of image lines (for readers that place them) and the linked
// stories of "%%OPEN", where the file is found.
std::vector<TStoryLink> DocumentLinks(const TStoryView& v);

// The page's title: its first title line without "§TITLE ", else empty.
std::string PageTitle(const TStoryView& v, int marker);
