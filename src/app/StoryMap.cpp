#include "app/StoryMap.h"

#include <deque>

namespace {

TDirective DirectiveOf(std::uint8_t action) {
    switch (action) {
    case saOpen:
        return TDirective::Open;
    case saClose:
        return TDirective::Close;
    case saEnd:
        return TDirective::End;
    default:
        return TDirective::None;
    }
}

int ChoiceLine(const TQKNFile& doc, const TChoiceOutcome& o) {
    // The choices are the lines right after the prompt, in order.
    return doc.Switches()[static_cast<std::size_t>(o.Block)]->FLine + 1 + o.Index;
}

// What a choice would do if the scan reached it: choices the scan never looks
// at are still drawn and checked with their own target.
void ReadOwnTarget(const TQKNFile& doc, TChoiceInfo& c, int knownPage = -2) {
    c.Target = c.RawTarget;
    if (doc.Traits().Scripts) {
        try {
            c.Directive = DirectiveOf(TQKNFile::CutScript(c.Target, c.LinkedFile));
        } catch (const Exception& e) {
            c.ScriptError = e.Message();
            return;
        }
    }
    c.Stays = c.Target == ".";
    if (!c.Stays)
        c.TargetPage = knownPage >= -1 ? knownPage : doc.FindMarker(c.Target);
}

void AddPage(const TQKNFile& doc, int page, std::vector<TChoiceEdge>& out) {
    const std::vector<TChoiceOutcome> scan = doc.ScanKeys(page);
    for (const TChoiceOutcome& o : scan) {
        const TQKNSwitch& block = *doc.Switches()[static_cast<std::size_t>(o.Block)];
        TChoiceInfo c;
        c.Block = o.Block;
        c.Index = o.Index;
        c.Line = ChoiceLine(doc, o);
        c.Page = block.FMarker;
        c.Text = block.ChoiceText(o.Index);
        c.RawTarget = block.ChoiceTarget(o.Index);
        c.Key = o.Key;
        c.Fate = o.Fate;
        if (o.By >= 0) {
            c.ByLine = ChoiceLine(doc, scan[static_cast<std::size_t>(o.By)]);
            c.ByBlock = scan[static_cast<std::size_t>(o.By)].Block;
        }
        // The scan has looked up the target of every choice it reached.
        const bool looked = o.Fate == TChoiceFate::Jumps || o.Fate == TChoiceFate::Broken;
        ReadOwnTarget(doc, c, looked ? o.Marker : -2);
        out.push_back({c.Block, c.Index, c.Line, c.Page, c.TargetPage, c.ByLine, c.ByBlock, c.Key,
                       c.Fate, c.Directive, c.Stays});
    }
}

std::vector<bool> ReachableFromFirst(const TQKNFile& doc, const std::vector<TChoiceEdge>& choices) {
    const int pages = doc.MarkerCount();
    std::vector<std::vector<int>> next(static_cast<std::size_t>(pages));
    for (const TChoiceEdge& c : choices)
        if (c.Fate == TChoiceFate::Jumps && c.Page < pages)
            next[static_cast<std::size_t>(c.Page)].push_back(c.TargetPage);
    std::vector<bool> reached(static_cast<std::size_t>(pages), false);
    if (pages == 0)
        return reached;
    std::deque<int> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        const int page = todo.front();
        todo.pop_front();
        for (int to : next[static_cast<std::size_t>(page)])
            if (!reached[static_cast<std::size_t>(to)]) {
                reached[static_cast<std::size_t>(to)] = true;
                todo.push_back(to);
            }
    }
    return reached;
}

} // namespace

TStoryMap MapStory(const TQKNFile& doc) {
    TStoryMap map;
    // Blocks before the first marker belong to it; blocks of a story without
    // markers belong to no page and no key reaches them.
    const int pages = std::max(doc.MarkerCount(), 1);
    for (int page = 0; page < pages; ++page)
        AddPage(doc, page, map.Choices);
    map.Reachable = ReachableFromFirst(doc, map.Choices);
    return map;
}

TChoiceInfo Describe(const TQKNFile& doc, const TChoiceEdge& e) {
    const TQKNSwitch& block = *doc.Switches()[static_cast<std::size_t>(e.Block)];
    TChoiceInfo c;
    c.Block = e.Block;
    c.Index = e.Index;
    c.Line = e.Line;
    c.Page = e.Page;
    c.Text = block.ChoiceText(e.Index);
    c.RawTarget = block.ChoiceTarget(e.Index);
    c.Key = e.Key;
    c.Fate = e.Fate;
    c.ByLine = e.ByLine;
    c.ByBlock = e.ByBlock;
    ReadOwnTarget(doc, c, e.TargetPage);
    return c;
}

bool IsBroken(const TChoiceInfo& c) {
    return c.Fate == TChoiceFate::Broken || c.Fate == TChoiceFate::ScriptError ||
           (!c.ScriptError.empty() && c.Fate == TChoiceFate::NoKey) ||
           (c.Fate == TChoiceFate::NoKey && !c.Stays && c.TargetPage < 0);
}

bool IsUnusable(const TChoiceInfo& c) {
    return c.Fate == TChoiceFate::TakenBefore || c.Fate == TChoiceFate::AfterBroken ||
           c.Fate == TChoiceFate::AfterError || (c.Fate == TChoiceFate::NoKey && !IsBroken(c));
}
