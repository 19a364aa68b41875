// Choosing by key and the script directives a choice may carry.
#include "document/Directives.h"
#include "document/QKNFile.h"

#include <algorithm>
#include <array>

namespace {

// What the scan finds when it reaches a choice whose key was released.
void Visit(const TQKNFile& doc, std::string_view target, TChoiceOutcome& o) {
    o.Target = target;
    if (doc.Traits().Scripts) {
        try {
            // CutScript changes the target only on success, so after an error o.Target still holds
            // the full text.
            o.Action = TQKNFile::CutScript(o.Target, o.LinkedFile);
        } catch (const EQKNFileError& e) {
            o.Fate = TChoiceFate::ScriptError;
            o.Error = e.Message();
            return;
        }
    }
    // Tested after the cut, so where scripts are on "%%CLOSE ." carries saClose and stays.
    if (o.Target == ".") {
        o.Fate = TChoiceFate::Stays;
        return;
    }
    o.Marker = doc.FindMarker(o.Target);
    o.Fate = o.Marker < 0 ? TChoiceFate::Broken : TChoiceFate::Jumps;
}

} // namespace

std::vector<TChoiceOutcome> TQKNFile::ScanKeys(int marker, int key) const {
    std::vector<TChoiceOutcome> out;
    ScanKeysInto(out, marker, key);
    return out;
}

// Plays the scan of each key separately in one pass over the marker's blocks; a negative key means
// all keys. A jump or a script error ends a key's scan for good, a broken target only for the rest
// of its block, and a choice that stays ends nothing. Choices not reached are listed too, with the
// reason in Fate. Key codes index the tables, so they must stay below 256.
void TQKNFile::ScanKeysInto(std::vector<TChoiceOutcome>& out, int marker, int key) const {
    out.clear();
    // Per key: the outcome that ended the scan, and the broken choice that
    // ended the scan of a block, with that block (the current one's counts).
    std::array<int, 256> ended;
    std::array<std::pair<int, int>, 256> leftBlock;
    ended.fill(-1);
    leftBlock.fill({-1, -1});
    const auto [first, last] = SwitchesOfMarker(marker);
    if (key < 0) {
        std::size_t choices = 0;
        for (int b = first; b < last; ++b)
            choices += FSwitches[static_cast<std::size_t>(b)]->FChoices.size();
        out.reserve(choices);
    }
    for (int b = first; b < last; ++b) {
        const TQKNSwitch& block = *FSwitches[static_cast<std::size_t>(b)];
        for (int i = 0; i < block.ChoiceCount(); ++i) {
            const auto [k, target] = block.ChoiceKeyAndTarget(i);
            if (key >= 0 && k != key)
                continue;
            TChoiceOutcome& o = out.emplace_back();
            o.Block = b;
            o.Index = i;
            o.Key = k;
            // By and the tables hold positions, not pointers: out may move as it grows.
            const int self = static_cast<int>(out.size()) - 1;
            if (k == 0) {
                o.Fate = TChoiceFate::NoKey;
            } else if (ended[k] >= 0) {
                o.Fate = out[static_cast<std::size_t>(ended[k])].Fate == TChoiceFate::Jumps
                             ? TChoiceFate::TakenBefore
                             : TChoiceFate::AfterError;
                o.By = ended[k];
            } else if (leftBlock[k].first == b) {
                o.Fate = TChoiceFate::AfterBroken;
                o.By = leftBlock[k].second;
            } else {
                // Say key 65 has two choices in block 0 and one in block 1, and the first is
                // broken: the second gets AfterBroken, but the third is visited, since leftBlock
                // names block 0.
                Visit(*this, target, o);
                if (o.Fate == TChoiceFate::Jumps || o.Fate == TChoiceFate::ScriptError)
                    ended[k] = self;
                else if (o.Fate == TChoiceFate::Broken)
                    leftBlock[k] = {b, self};
            }
        }
    }
}

std::vector<TKeyResult> TQKNFile::ResolveKeys(const std::vector<TChoiceOutcome>& scan) {
    std::vector<TKeyResult> out;
    ResolveKeysInto(out, scan);
    return out;
}

// Folds a scan into one result per key, in order of first appearance. The scan must be in its
// original order: later outcomes overwrite earlier ones, so Decider ends at the last choice
// reached without a script error. Failed and Decider are positions in that scan.
void TQKNFile::ResolveKeysInto(std::vector<TKeyResult>& out,
                               const std::vector<TChoiceOutcome>& scan) {
    out.clear();
    out.reserve(std::min<std::size_t>(scan.size(), 256));
    std::array<int, 256> slot;
    slot.fill(-1);
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const TChoiceOutcome& o = scan[i];
        if (o.Key == 0)
            continue;
        if (slot[o.Key] < 0) {
            slot[o.Key] = static_cast<int>(out.size());
            out.push_back({o.Key});
        }
        TKeyResult& r = out[static_cast<std::size_t>(slot[o.Key])];
        switch (o.Fate) {
        case TChoiceFate::ScriptError:
            // Decider is left alone: the directive of an earlier choice still counts.
            r.Failed = static_cast<int>(i);
            break;
        case TChoiceFate::Jumps:
            r.Marker = o.Marker;
            [[fallthrough]];
        case TChoiceFate::Stays:
        case TChoiceFate::Broken:
            // Every choice the scan reaches records its directive.
            r.Decider = static_cast<int>(i);
            break;
        default:
            break;
        }
    }
}

bool TQKNFile::SelectByKey(std::uint16_t key) {
    if (key == 0 || key > 0xFF)
        return false; // no key character has that code
    const std::vector<TChoiceOutcome> scan = ScanKeys(FCurrentMarker, key);
    const std::vector<TKeyResult> results = ResolveKeys(scan);
    if (results.empty())
        return false;
    const TKeyResult& r = results.front();
    // Recorded before the error is raised and before the marker test: a key that fails or leads
    // nowhere can still leave a script action behind. FCurrentMarker moves only on a jump.
    if (FTraits.Scripts && r.Recorded()) {
        const TChoiceOutcome& o = scan[static_cast<std::size_t>(r.Decider)];
        FScriptAction = o.Action;
        FLinkedFile = o.LinkedFile;
    }
    if (r.Failed >= 0)
        throw EQKNFileError(scan[static_cast<std::size_t>(r.Failed)].Error,
                            TErrorKind::ScriptDelimiters);
    if (r.Marker < 0)
        return false;
    FCurrentMarker = r.Marker;
    return true;
}

void TQKNFile::ParseScript(std::string& target, std::string& fileName) {
    FScriptAction = CutScript(target, fileName);
}

// Looks for the directives in a fixed order, not by position, so an open directive wins over an
// end directive standing before it. The returned views point into the characters of target and
// live no longer than they do.
TScriptCut TQKNFile::CutScriptView(std::string_view target) {
    TScriptCut cut{saNone, target, {}};
    if (target.find("%%") == std::string_view::npos)
        return cut; // every directive word starts so
    // Everything up to the directive goes, and the one character after it.
    auto after = [target](std::size_t pos, std::size_t wordLength) {
        // "%%CLOSE next" gives "next" (0 + 7 + 1 = 8); the min yields an empty rest where the word
        // ends the target, as substr throws past the end.
        return target.substr(std::min(target.size(), pos + wordLength + 1));
    };
    if (const std::size_t p = target.find(ScriptOpen); p != std::string_view::npos) {
        const std::string_view rest = after(p, ScriptOpen.size());
        const std::size_t open = rest.find('<');
        const std::size_t close = rest.find('>');
        if (open == std::string_view::npos || close == std::string_view::npos)
            throw EQKNFileError("QKN-Script Error: Filename-Delimeters invalid!",
                                TErrorKind::ScriptDelimiters);
        if (close > open + 1)
            cut.FileName = rest.substr(open + 1, close - open - 1);
        // Only here is the target trimmed: a rest of "<a>  next" gives the file "a" and the target
        // "next".
        cut.Target = TrimView(rest.substr(close + 1));
        cut.Action = saOpen;
        return cut;
    }
    if (const std::size_t p = target.find(ScriptClose); p != std::string_view::npos)
        return {saClose, after(p, ScriptClose.size()), {}};
    if (const std::size_t p = target.find(ScriptEnd); p != std::string_view::npos)
        return {saEnd, after(p, ScriptEnd.size()), {}};
    return cut;
}

std::uint8_t TQKNFile::CutScript(std::string& target, std::string& fileName) {
    const TScriptCut cut = CutScriptView(target);
    // The name is copied first, because it views the characters that the next line overwrites.
    fileName = cut.FileName;
    target = cut.Target;
    return cut.Action;
}
