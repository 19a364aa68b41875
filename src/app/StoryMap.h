#pragma once
// What the choices of a story lead to, as the document's own key scan finds
// them. The story check and the story map both read it; neither changes the
// story.

#include "document/QKNFile.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TDirective { None, Open, Close, End };

// "%%OPEN", "%%CLOSE", "%%END", or empty.
std::string_view DirectiveWord(TDirective directive);

struct TChoiceInfo {
    int Block = 0;              // index of the choice block
    int Index = 0;              // index of the choice in its block
    int Line = 0;               // index of the choice line in the loaded lines
    int Page = 0;               // marker index of the page the block belongs to
    std::string_view Text;      // as the key scan sees it, untrimmed (in the document)
    std::string_view RawTarget; // the target as written, directive included (ditto)
    std::string Target;         // what is looked up among the markers
    unsigned char Key = 0;      // 0: no key selects the choice
    TDirective Directive = TDirective::None;
    std::string LinkedFile;  // the name inside "<" ">" of %%OPEN
    std::string ScriptError; // the directive was refused; nothing else is known
    bool Stays = false;      // target "." : no page change
    int TargetPage = -1;     // first marker of that name, or -1
    TChoiceFate Fate = TChoiceFate::NoKey;
    int ByLine = -1; // the choice that took the key or cut the scan first
    int ByBlock = -1;
    TDirective Carried = TDirective::None; // see TChoiceEdge
    bool Fails = false;
};

// A choice as the map keeps it: what the scan found, without its text. The
// text of a story with half a million choices would double its memory.
struct TChoiceEdge {
    int Block = 0;
    int Index = 0;
    int Line = 0;
    int Page = 0;
    int TargetPage = -1;
    int ByLine = -1;
    int ByBlock = -1;
    unsigned char Key = 0;
    TChoiceFate Fate = TChoiceFate::NoKey;
    TDirective Directive = TDirective::None;
    bool Stays = false;
    // The directive the reader carries out when this choice's key is
    // released: set on the choice whose directive the key leaves behind, for
    // a reader that carries directives out. The page does not change then.
    TDirective Carried = TDirective::None;
    // The key's release raises this choice's refused directive.
    bool Fails = false;
};

// Pages and where their keys lead, read from the document's own key scan one
// page at a time: a map of a story of any size keeps little beside it.
class TStoryMap {
public:
    // Called with each page's choices during the one scan of the story.
    using TPageVisitor = std::function<void(int page, const std::vector<TChoiceEdge>& choices)>;

    // Whether ChoicesOf reads what the one scan kept (a few bytes a choice),
    // or scans the page again.
    enum class TChoices { Rescan, Keep };

    // Scans every page once, in order, to know which pages keys reach, and
    // hands each page's choices to `visit` on the way.
    explicit TStoryMap(const TQKNFile& doc, const TPageVisitor& visit = {},
                       TChoices choices = TChoices::Rescan);

    // Pages with choices: every marker, or one for the blocks of a story
    // without markers.
    int PageCount() const { return std::max(FDoc.MarkerCount(), 1); }
    // The choices of a page in the order of its key scan.
    std::vector<TChoiceEdge> ChoicesOf(int page) const;
    // Per marker: reached from the first by keys.
    const std::vector<bool>& Reachable() const { return FReachable; }
    bool Reached(int page) const { return FReachable[static_cast<std::size_t>(page)]; }

private:
    // What the scan found about one choice that its block and line do not
    // tell again.
    struct TKept {
        int TargetPage = -1;
        unsigned char Key = 0;
        TChoiceFate Fate = TChoiceFate::NoKey;
        std::uint8_t Directive : 2 = 0;
        std::uint8_t Carried : 2 = 0;
        std::uint8_t Stays : 1 = 0;
        std::uint8_t Fails : 1 = 0;
    };
    static_assert(sizeof(TKept) == 8);

    std::vector<TChoiceEdge> ScanChoicesOf(int page) const;
    void ScanChoicesInto(std::vector<TChoiceEdge>& edges, int page) const;
    std::vector<TChoiceEdge> KeptChoicesOf(int page) const;
    void Keep(const std::vector<TChoiceEdge>& edges);
    int KeptBy(std::size_t kept) const;

    const TQKNFile& FDoc;
    // Room kept from one page's scan to the next.
    mutable std::vector<TChoiceOutcome> FScan;
    mutable std::vector<TKeyResult> FResults;
    std::vector<bool> FReachable;
    bool FKeeps = false;
    std::vector<TKept> FKept;    // every page's choices, in page order
    std::vector<int> FFirstKept; // per page and one past: its first in FKept
    // For the few choices whose key an earlier one takes or cuts off: their
    // place in FKept and the position of that earlier one in the page's scan.
    std::vector<std::pair<int, int>> FKeptBy;
};

// The choice with its text, read again from the document.
TChoiceInfo Describe(const TQKNFile& doc, const TChoiceEdge& edge);

// A choice the reader's key reaches whose target names no marker, or whose
// directive is refused.
bool IsBroken(const TChoiceInfo& c);
// A choice no key release ever reaches: no key, or an earlier choice takes
// its key or ends the scan first.
bool IsUnusable(const TChoiceInfo& c);
