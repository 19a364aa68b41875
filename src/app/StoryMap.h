#pragma once
// What the choices of a story lead to, worked out the way the key scan does
// it: directives cut off the target, then the first marker of that name. The
// story check and the story map both read it; neither changes the story.

#include <string>
#include <vector>

class TQKNFile;

enum class TDirective { None, Open, Close, End };

struct TChoiceInfo {
    int Block = 0;         // index of the choice block
    int Index = 0;         // index of the choice in its block
    int Line = 0;          // index of the choice line in the loaded lines
    int Page = 0;          // marker index of the page the block belongs to
    std::string Text;      // as the key scan sees it, untrimmed
    std::string RawTarget; // the target as written, directive included
    std::string Target;    // what is looked up among the markers
    unsigned char Key = 0; // 0: no key selects the choice
    TDirective Directive = TDirective::None;
    std::string LinkedFile;  // the name inside "<" ">" of %%OPEN
    std::string ScriptError; // the directive was refused; nothing else is known
    bool Stays = false;      // target "." : no page change
    int TargetPage = -1;     // first marker of that name, or -1
};

struct TStoryMap {
    std::vector<TChoiceInfo> Choices;
    std::vector<bool> Reachable; // per marker: reached from the first by choices
};

// The document's script state is the tools' own copy and may change here.
TStoryMap MapStory(TQKNFile& doc);

// A choice leads to a page, stays, or names a marker that does not exist.
bool IsBroken(const TChoiceInfo& c);
