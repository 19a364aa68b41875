/*
 * Lists each page's choices with what releasing their keys does, and works out which pages can be
 * reached from the first. The constructor scans the pages in order: ScanChoicesInto turns the
 * document's scan into edges, MarkKeys adds what the releases decide, and the edges go to Keep if
 * wanted, to the visitor if any, and into the link lists ReachableFromFirst walks. Later,
 * ChoicesOf rebuilds a page's edges from the kept records or scans again, and Describe adds the
 * text that IsBroken and IsUnusable need.
 */
#include "app/StoryMap.h"
#include "document/Directives.h"

#include <algorithm>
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
            // Stays and TargetPage keep their defaults (false and -1) after a refusal, so
            // ScriptError has to be tested before a target of -1 is taken for a missing marker.
            c.ScriptError = e.Message();
            return;
        }
    }
    c.Stays = c.Target == ".";
    // A knownPage of -1 is an answer too, "no such marker", and saves the lookup; only the default
    // -2 asks for FindMarker.
    if (!c.Stays)
        c.TargetPage = knownPage >= -1 ? knownPage : doc.FindMarker(c.Target);
}

TChoiceEdge EdgeOf(const TQKNFile& doc, const std::vector<TChoiceOutcome>& scan,
                   const TChoiceOutcome& o) {
    const TQKNSwitch& block = *doc.Switches()[static_cast<std::size_t>(o.Block)];
    TChoiceEdge e;
    e.Block = o.Block;
    e.Index = o.Index;
    e.Line = ChoiceLine(doc, o);
    e.Page = block.FMarker;
    e.Key = o.Key;
    e.Fate = o.Fate;
    // By is a position in this page's scan, negative for none; edges carry the line and block
    // instead, which mean something outside the scan.
    if (o.By >= 0) {
        e.ByLine = ChoiceLine(doc, scan[static_cast<std::size_t>(o.By)]);
        e.ByBlock = scan[static_cast<std::size_t>(o.By)].Block;
    }
    // The scan has read the target of every choice it reached; the others
    // are still drawn and checked with their own target.
    switch (o.Fate) {
    case TChoiceFate::Jumps:
    case TChoiceFate::Broken:
        e.TargetPage = o.Marker;
        [[fallthrough]];
    case TChoiceFate::Stays:
        e.Directive = DirectiveOf(o.Action);
        e.Stays = o.Fate == TChoiceFate::Stays;
        break;
    // TargetPage stays -1 and Directive None; the message is not kept in the edge, and Describe
    // gets it by reading the target again.
    case TChoiceFate::ScriptError:
        break;
    default: {
        TChoiceInfo c;
        c.RawTarget = block.ChoiceTargetView(o.Index);
        ReadOwnTarget(doc, c);
        e.TargetPage = c.TargetPage;
        e.Directive = c.Directive;
        e.Stays = c.Stays;
    }
    }
    return e;
}

// What each key's release does, marked on the choices that decide it.
void MarkKeys(const TQKNFile& doc, const std::vector<TChoiceOutcome>& scan,
              std::vector<TKeyResult>& results, std::vector<TChoiceEdge>& edges) {
    // Failed and Decider are positions in the scan and index the edges directly, so the edges must
    // match the scan one for one.
    TQKNFile::ResolveKeysInto(results, scan);
    for (const TKeyResult& r : results) {
        if (r.Failed >= 0)
            edges[static_cast<std::size_t>(r.Failed)].Fails = true;
        // A failed release carries nothing out, even when a choice was recorded for it.
        if (r.Failed >= 0 || !r.Recorded() || !doc.Traits().CarriesOutScripts)
            continue;
        const TChoiceOutcome& o = scan[static_cast<std::size_t>(r.Decider)];
        edges[static_cast<std::size_t>(r.Decider)].Carried = DirectiveOf(o.Action);
    }
}

// Pages reached from the first, through keys whose release shows a page;
// `next` holds each page's targets from `first[page]` to `first[page + 1]`.
std::vector<bool> ReachableFromFirst(const std::vector<int>& first, const std::vector<int>& next,
                                     int pages) {
    // Example with two pages: first {0, 2, 2} and next {1, 1} say that page 0 leads twice to page
    // 1 and page 1 nowhere; both end up reached.
    std::vector<bool> reached(static_cast<std::size_t>(pages), false);
    if (pages == 0)
        return reached;
    std::deque<int> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        const auto page = static_cast<std::size_t>(todo.front());
        todo.pop_front();
        for (int i = first[page]; i < first[page + 1]; ++i) {
            const int to = next[static_cast<std::size_t>(i)];
            if (!reached[static_cast<std::size_t>(to)]) {
                // Marked when queued, not when taken out, so a page enters the queue at most once
                // and loops between pages end.
                reached[static_cast<std::size_t>(to)] = true;
                todo.push_back(to);
            }
        }
    }
    return reached;
}

} // namespace

std::string_view DirectiveWord(TDirective directive) {
    switch (directive) {
    case TDirective::Open:
        return ScriptOpen;
    case TDirective::Close:
        return ScriptClose;
    case TDirective::End:
        return ScriptEnd;
    case TDirective::None:
        break;
    }
    return {};
}

TStoryMap::TStoryMap(const TQKNFile& doc, const TPageVisitor& visit, TChoices keep) : FDoc(doc) {
    const int pages = doc.MarkerCount();
    // The leading 0 is where page 0 begins; each page then appends its end, which is also the
    // start of the following page.
    std::vector<int> first{0};
    std::vector<int> next;
    if (keep == TChoices::Keep) {
        // Sized once: growing would hold the old and the new copy at once.
        std::size_t choices = 0;
        for (const auto& block : doc.Switches())
            choices += static_cast<std::size_t>(block->ChoiceCount());
        FKept.reserve(choices);
        FFirstKept.reserve(static_cast<std::size_t>(PageCount()) + 1);
    }
    std::vector<TChoiceEdge> choices;
    for (int page = 0; page < PageCount(); ++page) {
        ScanChoicesInto(choices, page);
        if (keep == TChoices::Keep)
            Keep(choices);
        if (visit)
            visit(page, choices);
        // Without markers PageCount is still 1: the visitor has had those choices, but there is no
        // page to link, and FReachable ends up empty.
        if (page >= pages)
            break;
        // A carried directive leaves the page unchanged, so such a jump is no link. Only Jumps
        // edges pass, as ReachableFromFirst indexes by target and cannot take -1.
        for (const TChoiceEdge& e : choices)
            if (e.Fate == TChoiceFate::Jumps && e.Carried == TDirective::None)
                next.push_back(e.TargetPage);
        first.push_back(static_cast<int>(next.size()));
    }
    FReachable = ReachableFromFirst(first, next, pages);
    FKeeps = keep == TChoices::Keep;
}

std::vector<TChoiceEdge> TStoryMap::ChoicesOf(int page) const {
    return FKeeps ? KeptChoicesOf(page) : ScanChoicesOf(page);
}

// Must be called once per page in page order, since a page is found again only by its position in
// FFirstKept.
void TStoryMap::Keep(const std::vector<TChoiceEdge>& edges) {
    if (FFirstKept.empty())
        FFirstKept.push_back(0);
    // FKept.size() is the place this edge is about to get, so the pair must be added before the
    // push. If five choices are kept already and this page's third loses its key to the first, the
    // pair is (7, 0). Pairs thus arrive in rising order, which KeptBy's binary search needs.
    for (const TChoiceEdge& e : edges) {
        // The page's choices stand in line order.
        if (e.ByLine >= 0)
            FKeptBy.emplace_back(
                static_cast<int>(FKept.size()),
                static_cast<int>(
                    std::lower_bound(edges.begin(), edges.end(), e.ByLine,
                                     [](const TChoiceEdge& x, int line) { return x.Line < line; }) -
                    edges.begin()));
        // Both directives are squeezed into two bits, which just hold the four values of
        // TDirective; a fifth would need a wider field.
        FKept.push_back({e.TargetPage, e.Key, e.Fate, static_cast<std::uint8_t>(e.Directive),
                         static_cast<std::uint8_t>(e.Carried), e.Stays, e.Fails});
    }
    FFirstKept.push_back(static_cast<int>(FKept.size()));
}

int TStoryMap::KeptBy(std::size_t kept) const {
    const auto it = std::lower_bound(FKeptBy.begin(), FKeptBy.end(), static_cast<int>(kept),
                                     [](const auto& by, int k) { return by.first < k; });
    // The search stops at the first pair not below `kept`, which may belong to a later choice:
    // with pairs for 7 and 9, asking for 8 finds 9 and must give -1.
    return it != FKeptBy.end() && it->first == static_cast<int>(kept) ? it->second : -1;
}

// The page's scan lists every choice of its blocks in order: the block and
// line of each follow from its position.
std::vector<TChoiceEdge> TStoryMap::KeptChoicesOf(int page) const {
    std::vector<TChoiceEdge> edges;
    const auto from = static_cast<std::size_t>(FFirstKept[static_cast<std::size_t>(page)]);
    edges.reserve(static_cast<std::size_t>(FFirstKept[static_cast<std::size_t>(page) + 1]) - from);
    const auto [firstBlock, lastBlock] = FDoc.SwitchesOfMarker(page);
    for (int b = firstBlock; b < lastBlock; ++b) {
        const TQKNSwitch& block = *FDoc.Switches()[static_cast<std::size_t>(b)];
        for (int i = 0; i < block.ChoiceCount(); ++i) {
            // Taken before emplace_back, while the size still equals the number of choices
            // rebuilt; afterwards it would point one record too far.
            const std::size_t at = from + edges.size();
            const TKept& k = FKept[at];
            TChoiceEdge& e = edges.emplace_back();
            e.Block = b;
            e.Index = i;
            e.Line = block.FLine + 1 + i;
            e.Page = block.FMarker;
            e.TargetPage = k.TargetPage;
            // The position counts within the page, and the choice it names comes earlier in the
            // scan, so its edge is already filled in.
            if (const int by = KeptBy(at); by >= 0) {
                e.ByLine = edges[static_cast<std::size_t>(by)].Line;
                e.ByBlock = edges[static_cast<std::size_t>(by)].Block;
            }
            e.Key = k.Key;
            e.Fate = k.Fate;
            e.Directive = static_cast<TDirective>(k.Directive);
            e.Stays = k.Stays;
            e.Carried = static_cast<TDirective>(k.Carried);
            e.Fails = k.Fails;
        }
    }
    return edges;
}

// Blocks before the first marker belong to it; blocks of a story without
// markers belong to no page and no key reaches them.
std::vector<TChoiceEdge> TStoryMap::ScanChoicesOf(int page) const {
    std::vector<TChoiceEdge> edges;
    ScanChoicesInto(edges, page);
    return edges;
}

// Overwrites `edges`, so the constructor can reuse one vector for all pages. Though const, it also
// writes the shared FScan and FResults: two threads must not scan through the same map at once.
void TStoryMap::ScanChoicesInto(std::vector<TChoiceEdge>& edges, int page) const {
    FDoc.ScanKeysInto(FScan, page);
    edges.clear();
    edges.reserve(FScan.size());
    for (const TChoiceOutcome& o : FScan)
        edges.push_back(EdgeOf(FDoc, FScan, o));
    // Has to follow the loop, because it marks edges by their scan position and a key's deciding
    // choice may be any of them.
    MarkKeys(FDoc, FScan, FResults, edges);
}

TChoiceInfo Describe(const TQKNFile& doc, const TChoiceEdge& e) {
    const TQKNSwitch& block = *doc.Switches()[static_cast<std::size_t>(e.Block)];
    TChoiceInfo c;
    c.Block = e.Block;
    c.Index = e.Index;
    c.Line = e.Line;
    c.Page = e.Page;
    // Text and RawTarget are views into the document, so the result must not outlive it.
    const TQKNSwitch::TChoiceParts parts = block.ChoiceParts(e.Index);
    c.Text = parts.Text;
    c.RawTarget = parts.Target;
    c.Key = e.Key;
    c.Fate = e.Fate;
    c.ByLine = e.ByLine;
    c.ByBlock = e.ByBlock;
    c.Carried = e.Carried;
    c.Fails = e.Fails;
    // Reads the directive again for its linked file name or its error, but hands over the page
    // already found, so no marker is looked up twice.
    ReadOwnTarget(doc, c, e.TargetPage);
    return c;
}

// A choice without a key counts as broken too if its directive is refused or its target is
// missing. One cut off by an earlier choice does not, whatever its own target.
bool IsBroken(const TChoiceInfo& c) {
    return c.Fate == TChoiceFate::Broken || c.Fate == TChoiceFate::ScriptError ||
           (!c.ScriptError.empty() && c.Fate == TChoiceFate::NoKey) ||
           (c.Fate == TChoiceFate::NoKey && !c.Stays && c.TargetPage < 0);
}

// Keyless choices that are broken are left out, so no choice is both broken and unusable.
bool IsUnusable(const TChoiceInfo& c) {
    return c.Fate == TChoiceFate::TakenBefore || c.Fate == TChoiceFate::AfterBroken ||
           c.Fate == TChoiceFate::AfterError || (c.Fate == TChoiceFate::NoKey && !IsBroken(c));
}
