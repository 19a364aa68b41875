#include "app/CheckStory.h"

#include "app/CheckLines.h"
#include "app/CheckPages.h"
#include "app/StoryMap.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "document/Sections.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

namespace {

std::string Quoted(std::string_view s) {
    // Built by appending: "\"" + a temporary string makes GCC 12 warn at -O3.
    std::string quoted(1, '"');
    quoted.append(s);
    quoted.push_back('"');
    return quoted;
}

// How the key is named in a message: the character itself where it shows.
std::string KeyName(unsigned char key) {
    if (key > 0x20 && key != 0x7F)
        return std::string("'") + static_cast<char>(key) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", key);
    return hex;
}

bool IsTypableKey(unsigned char key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ';
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Findings as they come, by loaded line; a kind that repeats is shown a few
// times and then counted, so a hostile story cannot flood the report.
class TFindingList {
private:
    struct TKind {
        int Shown = 0;
        long More = 0;
        bool Error = false;
        std::size_t LastShown = 0;
    };
    struct TItem {
        int Line;
        int EditorLine; // -1: from the loaded line
        bool Error;
        std::string Message;
        TKind* Kind;
    };

public:
    void Add(int loadedLine, bool error, std::string message) {
        AddItem({loadedLine, -1, error, std::move(message), nullptr});
    }
    // A finding about the file's bytes rather than a loaded line.
    void AddAtEditorLine(int editorLine, bool error, std::string message) {
        AddItem({0, editorLine, error, std::move(message), nullptr});
    }

private:
    void AddItem(TItem item) {
        TKind& kind = FKinds[KindOf(item.Message)];
        if (kind.Shown == MaxShownPerKind) {
            ++kind.More;
            kind.Error = item.Error;
            return;
        }
        ++kind.Shown;
        kind.LastShown = FItems.size();
        item.Kind = &kind;
        FItems.push_back(std::move(item));
    }

    // Marks what comes after the first load error, maps loaded lines to editor
    // lines and orders the findings by line.
public:
    std::vector<TFinding> Take(const TEditorLines& editor, int firstErrorLine) {
        std::vector<std::pair<int, std::size_t>> order;
        for (std::size_t i = 0; i < FItems.size(); ++i)
            order.emplace_back(
                FItems[i].EditorLine >= 0 ? FItems[i].EditorLine : editor.Of(FItems[i].Line), i);
        const int firstError = firstErrorLine >= 0 ? editor.Of(firstErrorLine) : -1;
        std::ranges::stable_sort(order, {}, &std::pair<int, std::size_t>::first);
        std::vector<TFinding> out;
        for (const auto& [line, i] : order) {
            TItem& item = FItems[i];
            if (firstError >= 0 && line > firstError)
                item.Message += " (found after an earlier error)";
            out.push_back({line, item.Error, std::move(item.Message)});
            if (item.Kind->More > 0 && item.Kind->LastShown == i)
                out.push_back({line, item.Kind->Error,
                               "... and " + std::to_string(item.Kind->More) + " more",
                               item.Kind->More});
        }
        return out;
    }

    static constexpr int MaxShownPerKind = 3;

private:
    // A message without what it quotes and without its numbers.
    static std::string KindOf(std::string_view message) {
        std::string kind;
        bool quoted = false;
        for (const char c : message.substr(0, 400)) {
            if (c == '"' || c == '\'')
                quoted = !quoted;
            else if (!quoted && !(c >= '0' && c <= '9'))
                kind += c;
        }
        return kind;
    }

    std::map<std::string, TKind> FKinds;
    std::vector<TItem> FItems;
};

// Follows the parse: which lines are body lines, and every load error.
class TCheckObserver final : public TParseObserver {
public:
    explicit TCheckObserver(TFindingList& findings) : FFindings(findings) {}

    void OnLine(int line, TSection section) override {
        if (section != TSection::Body)
            return;
        const auto i = static_cast<std::size_t>(line);
        if (Body.size() <= i)
            Body.resize(i + 1, false);
        Body[i] = true;
    }
    bool OnError(int line, const Exception& error) override {
        if (FirstErrorLine < 0)
            FirstErrorLine = line;
        FFindings.Add(line, true, error.Message());
        return true;
    }

    std::vector<bool> Body;
    int FirstErrorLine = -1;

private:
    TFindingList& FFindings;
};

class TStoryChecker {
public:
    TStoryChecker(const TQKNFile& doc, const TEditorLines& editor, const TCheckObserver& trace,
                  TFindingList& findings)
        : FDoc(doc), FEditor(editor), FTrace(trace), FFindings(findings), FMap(MapStory(doc)),
          FLoadFailed(trace.FirstErrorLine >= 0) {}

    void Run() {
        if (FDoc.MarkerCount() == 0 && !FLoadFailed)
            Report(0, true, "the story has no pages: no body line begins with \"$$\"");
        for (const TChoiceInfo& c : FMap.Choices)
            CheckChoice(c);
        CheckKeysOfBlocks();
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            CheckMarker(i);
        CheckSelectLines();
        CheckPages(FDoc, [this](int line, bool error, const std::string& message) {
            Report(line, error, message);
        });
    }

private:
    void Report(int loadedLine, bool error, std::string message) {
        FFindings.Add(loadedLine, error, std::move(message));
    }
    int EditorLine(int loadedLine) const { return FEditor.Of(loadedLine); }

    void CheckChoice(const TChoiceInfo& c) {
        if (!c.ScriptError.empty())
            return Report(c.Line, true, c.ScriptError);
        if (FDoc.Traits().Scripts)
            CheckDirectiveCase(c);
        if (c.Directive == TDirective::Open &&
            ResolveStoryPath(c.LinkedFile, ExtractFilePath(FDoc.FileName())).empty())
            Report(c.Line, true, "QKN-Skript: Linked File (" + c.LinkedFile + ") cannot be found!");
        if (!c.Stays && c.TargetPage < 0)
            Report(c.Line, true,
                   "choice target " + Quoted(c.Target) + " names no marker" + Suggestion(c));
        if (c.Fate == TChoiceFate::AfterBroken && c.TargetPage >= 0)
            NoteCut(c.TargetPage, c.Page, c.ByLine);
    }

    // A page that only a broken choice would reach: its warning names the
    // choice, the one fault to fix.
    void NoteCut(int page, int from, int brokenLine) {
        if (!FMap.Reachable[static_cast<std::size_t>(from)])
            return;
        FOnlyThroughBroken.emplace(page, brokenLine);
    }

    // A marker name close to the one written, for a typo in a target. A story
    // full of broken targets gets suggestions for the first ones only.
    std::string Suggestion(const TChoiceInfo& c) {
        const std::string& target = c.Target;
        if (FSuggestionsLeft == 0 || target.size() > 200)
            return {};
        --FSuggestionsLeft;
        const std::string wanted = UpperCase(Trim(target));
        const std::size_t limit = std::max<std::size_t>(1, wanted.size() / 3);
        if (FNamesToSuggest.empty())
            for (const TMarkerEntry& m : FDoc.Markers())
                FNamesToSuggest.push_back(UpperCase(Trim(m.Name)));
        const TMarkerEntry* best = nullptr;
        std::size_t bestDistance = limit + 1;
        for (std::size_t i = 0; i < FNamesToSuggest.size(); ++i) {
            const std::string& name = FNamesToSuggest[i];
            const std::size_t apart = name.size() > wanted.size() ? name.size() - wanted.size()
                                                                  : wanted.size() - name.size();
            if (apart >= bestDistance)
                continue; // cannot come closer than the best so far
            if (const std::size_t d = EditDistance(wanted, name); d < bestDistance) {
                bestDistance = d;
                best = &FDoc.Markers()[i];
            }
        }
        if (!best)
            return {};
        if (c.Fate == TChoiceFate::Broken && c.Page < FDoc.MarkerCount())
            NoteCut(static_cast<int>(best - FDoc.Markers().data()), c.Page, c.Line);
        return "; did you mean " + Quoted(best->Name) + "?";
    }

    void CheckDirectiveCase(const TChoiceInfo& c) {
        const std::string upper = UpperCase(c.RawTarget);
        for (std::string_view word : {"%%OPEN", "%%CLOSE", "%%END"}) {
            const std::size_t p = upper.find(word);
            if (p != std::string::npos && c.RawTarget.compare(p, word.size(), word) != 0)
                Report(c.Line, false,
                       Quoted(c.RawTarget.substr(p, word.size())) +
                           " is no directive: directive words are upper case, " + Quoted(word));
        }
    }

    void CheckKeysOfBlocks() {
        for (const TChoiceInfo& c : FMap.Choices) {
            if (Trim(c.RawTarget) == ".")
                continue; // stays on the page; no key is bound
            if (c.Key == 0) {
                Report(c.Line, false, "choice has no key: nothing follows its \"#\"");
                continue;
            }
            if (!IsTypableKey(c.Key))
                Report(c.Line, false,
                       "choice key " + KeyName(c.Key) +
                           " is not a letter, digit or blank: no key a reader types selects it");
            CheckKeyTaken(c);
        }
    }

    // What the key scan does on this page decides, not the order of lines.
    void CheckKeyTaken(const TChoiceInfo& c) {
        const std::string key = "choice key " + KeyName(c.Key);
        const std::string at = std::to_string(EditorLine(c.ByLine));
        switch (c.Fate) {
        case TChoiceFate::TakenBefore:
            if (c.ByBlock == c.Block)
                Report(c.Line, false,
                       key + " is already bound in this block at line " + at +
                           "; the first choice takes the key");
            else
                Report(c.Line, false,
                       key + " is already taken on this page by the choice at line " + at +
                           "; this choice is never selected");
            break;
        case TChoiceFate::AfterBroken:
            Report(c.Line, false,
                   key + " is never selected: the broken choice at line " + at +
                       " with the same key ends the scan of this block");
            break;
        case TChoiceFate::AfterError:
            Report(c.Line, false,
                   key + " is never selected: the refused directive at line " + at +
                       " with the same key ends the scan");
            break;
        default:
            break;
        }
    }

    void CheckMarker(int i) {
        const TMarkerEntry& m = FDoc.Markers()[static_cast<std::size_t>(i)];
        const int first = FDoc.FindMarker(m.Name);
        if (first != i) {
            const int line = FDoc.Markers()[static_cast<std::size_t>(first)].Line;
            Report(m.Line, false,
                   "marker " + Quoted(m.Name) + " is already defined at line " +
                       std::to_string(EditorLine(line)) + "; only the first is reached");
        } else if (!FMap.Reachable[static_cast<std::size_t>(i)] && !FLoadFailed) {
            std::string cause;
            if (const auto it = FOnlyThroughBroken.find(i); it != FOnlyThroughBroken.end())
                cause = "; only reached through the broken choice at line " +
                        std::to_string(EditorLine(it->second));
            Report(m.Line, false,
                   "page " + Quoted(m.Name) + " cannot be reached from the first page " +
                       Quoted(FDoc.Markers().front().Name) + cause);
        }
        if (i + 1 < FDoc.MarkerCount() && !HasChoices(i) && !FLoadFailed)
            Report(m.Line, false,
                   "page " + Quoted(m.Name) + " has no choices: the story ends here");
    }

    bool HasChoices(int page) {
        if (FPagesWithChoices.empty()) {
            FPagesWithChoices.assign(static_cast<std::size_t>(FDoc.MarkerCount()), false);
            for (const TChoiceInfo& c : FMap.Choices)
                if (c.Page >= 0 && c.Page < FDoc.MarkerCount())
                    FPagesWithChoices[static_cast<std::size_t>(c.Page)] = true;
        }
        return FPagesWithChoices[static_cast<std::size_t>(page)];
    }

    void CheckSelectLines() {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count() && i < static_cast<int>(FTrace.Body.size()); ++i)
            if (FTrace.Body[static_cast<std::size_t>(i)] && lines[i].starts_with("\xA7SELECT") &&
                !lines[i].starts_with("\xA7SELECT "))
                Report(i, false, "\"\xA7SELECT\" without a blank after it opens no choice block");
    }

    const TQKNFile& FDoc;
    const TEditorLines& FEditor;
    const TCheckObserver& FTrace;
    TFindingList& FFindings;
    const TStoryMap FMap;
    const bool FLoadFailed; // the story holds what the viewer refuses
    std::vector<bool> FPagesWithChoices;
    std::vector<std::string> FNamesToSuggest; // upper case, trimmed
    int FSuggestionsLeft = 20;
    std::map<int, int> FOnlyThroughBroken; // page -> loaded line of the broken choice
};

std::vector<TFinding> CheckLoaded(const std::string& fileName, int version) {
    TFindingList findings;
    TCheckObserver trace(findings);
    std::unique_ptr<TQKNFile> doc;
    try {
        // The loader's own open and limits, and its one reading of the file.
        doc = CreateQKNFile(version, fileName, trace);
    } catch (const Exception& e) {
        return {{1, true, e.Message()}};
    }
    const TEditorLines editor(doc->Lines());
    TStoryChecker checker(*doc, editor, trace, findings);
    checker.Run();
    for (const int line : editor.LoneLineFeeds())
        findings.AddAtEditorLine(
            line, false,
            "line feed without carriage return: the viewer reads it as part of the "
            "line, not as a line break");
    std::vector<TFinding> out = findings.Take(editor, trace.FirstErrorLine);
    return out;
}

} // namespace

std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version) {
    try {
        return CheckLoaded(fileName, version);
    } catch (const std::bad_alloc&) {
        return {{1, true, "Out of memory"}};
    } catch (const std::exception& e) {
        return {{1, true, e.what()}};
    }
}
