#include "app/StoryMap.h"

#include "document/QKNFile.h"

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

// Follows the targets as the key scan reads them in this version.
void ResolveTarget(TQKNFile& doc, TChoiceInfo& c) {
    c.Target = c.RawTarget;
    if (doc.Traits().Scripts) {
        try {
            doc.ParseScript(c.Target, c.LinkedFile);
        } catch (const Exception& e) {
            c.ScriptError = e.Message();
            return;
        }
        c.Directive = DirectiveOf(doc.ScriptAction());
    }
    c.Stays = c.Target == ".";
    if (!c.Stays)
        c.TargetPage = doc.FindMarker(c.Target);
}

std::vector<bool> ReachableFromFirst(const TQKNFile& doc, const std::vector<TChoiceInfo>& choices) {
    const int pages = doc.MarkerCount();
    std::vector<std::vector<int>> next(static_cast<std::size_t>(pages));
    for (const TChoiceInfo& c : choices)
        if (c.TargetPage >= 0 && c.Page < pages)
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

TStoryMap MapStory(TQKNFile& doc) {
    TStoryMap map;
    const auto& blocks = doc.Switches();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const TQKNSwitch& block = *blocks[b];
        for (int i = 0; i < block.ChoiceCount(); ++i) {
            TChoiceInfo c;
            c.Block = static_cast<int>(b);
            c.Index = i;
            // The choices are the lines right after the prompt, in order.
            c.Line = block.FLine + 1 + i;
            c.Page = block.FMarker;
            c.Text = block.ChoiceText(i);
            c.RawTarget = block.ChoiceTarget(i);
            c.Key = block.ChoiceKey(i);
            ResolveTarget(doc, c);
            map.Choices.push_back(std::move(c));
        }
    }
    map.Reachable = ReachableFromFirst(doc, map.Choices);
    return map;
}

bool IsBroken(const TChoiceInfo& c) {
    return !c.ScriptError.empty() || (!c.Stays && c.TargetPage < 0);
}
