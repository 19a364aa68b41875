#pragma once
// Checks of every choice as the document's key scan sees it: its text, its
// target, its directive and linked story, and its key; and which pages the
// keys reach.

#include <map>
#include <vector>

struct TCheckContext;

struct TChoiceSummary {
    std::vector<bool> Reachable;          // per marker, from the first by keys
    std::vector<bool> PagesWithChoices;   // per marker
    std::map<int, int> OnlyThroughBroken; // page -> loaded line of the broken choice
};

TChoiceSummary CheckChoices(TCheckContext& context);
