#include "app/CheckStory.h"

#include "app/CheckHints.h"
#include "app/CheckPages.h"
#include "app/StoryMap.h"
#include "document/Directives.h"
#include "document/EditorLines.h"
#include "document/ImageLine.h"
#include "document/LinkedStory.h"
#include "document/LoadProblem.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "document/Sections.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"
#include "ui/KeyMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <unordered_map>

namespace {

// Story text in a finding: enough to find it, never a whole line of megabytes.
std::string Quoted(std::string_view s) {
    return QuotedExcerpt(s, '"');
}

// How the key is named in a message: the character itself where it shows.
std::string KeyName(unsigned char key) {
    // Bytes Windows-1252 leaves undefined are escaped when the finding prints.
    if (key > 0x20 && key != 0x7F)
        return std::string("'") + static_cast<char>(key) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", key);
    return hex;
}

// The regular files of a folder, a bounded number of them, by their names
// as a story would write them.
std::vector<std::string> FolderFileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, error), end;
    for (; !error && it != end && names.size() < 10000; it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(Utf8ToAnsi(it->path().filename().string()));
    return names;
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

// Findings as they come, by loaded line. Every finding keeps its own line,
// however often its kind repeats; a note is given with its first few
// findings only.
class TFindingList {
private:
    struct TItem {
        int Line;
        int EditorLine; // -1: from the loaded line
        bool Error;
        std::string Message;
        std::string Hint;
    };

public:
    // Returns where the finding is kept.
    long Add(int loadedLine, bool error, std::string message, std::string hint = {}) {
        FItems.push_back({loadedLine, -1, error, std::move(message), std::move(hint)});
        return static_cast<long>(FItems.size()) - 1;
    }
    void SetHint(long index, std::string hint) {
        FItems[static_cast<std::size_t>(index)].Hint = std::move(hint);
    }
    // A finding about the file's bytes rather than a loaded line.
    void AddAtEditorLine(int editorLine, bool error, std::string message, std::string hint = {}) {
        FItems.push_back({0, editorLine, error, std::move(message), std::move(hint)});
    }

    // Marks what comes after the first load error, maps loaded lines to editor
    // lines and orders the findings by line.
    std::vector<TFinding> Take(const TEditorLines& editor, int firstErrorLine) {
        std::vector<std::pair<int, std::size_t>> order;
        order.reserve(FItems.size());
        for (std::size_t i = 0; i < FItems.size(); ++i)
            order.emplace_back(
                FItems[i].EditorLine >= 0 ? FItems[i].EditorLine : editor.Of(FItems[i].Line), i);
        const int firstError = firstErrorLine >= 0 ? editor.Of(firstErrorLine) : -1;
        std::ranges::stable_sort(order, {}, &std::pair<int, std::size_t>::first);
        std::unordered_map<std::string, int> notesShown;
        std::vector<TFinding> out;
        out.reserve(order.size());
        for (const auto& [line, i] : order) {
            TItem& item = FItems[i];
            if (!item.Hint.empty() && ++notesShown[item.Hint] > MaxNotesPerKind)
                item.Hint.clear();
            if (firstError >= 0 && line > firstError)
                item.Message += " (found after an earlier error)";
            out.push_back({line, item.Error, std::move(item.Message), 1, std::move(item.Hint)});
        }
        return out;
    }

    static constexpr int MaxNotesPerKind = 3; // the same note, word for word

private:
    std::vector<TItem> FItems;
};

// Follows the parse: which lines are body lines, and every load error.
class TCheckObserver final : public TParseObserver {
public:
    explicit TCheckObserver(TFindingList& findings) : FFindings(findings) {}

    void OnLine(int line, TSection section) override {
        if (section != TSection::Body) {
            FSection = section;
            FSectionStart = line;
            if (section == TSection::Font)
                FontSection = line;
            return;
        }
        if (FSection != TSection::Body) {
            FSection = TSection::Body;
            FSectionStart = line;
        }
        const auto i = static_cast<std::size_t>(line);
        if (Body.size() <= i)
            Body.resize(std::max(i + 1, Body.size() * 2), false);
        Body[i] = true;
    }
    bool OnError(int line, const Exception& error) override {
        if (FirstErrorLine < 0)
            FirstErrorLine = line;
        const long kept = FFindings.Add(line, true, error.Message());
        Kept.push_back(
            {kept, {line, line == 0 ? TSection::None : FSection, FSectionStart}, error.Kind()});
        // A later section starts afresh.
        if (FSection != TSection::Body)
            FSection = TSection::None;
        return true;
    }

    struct TKeptError {
        long Index;
        TErrorPlace Place;
        TErrorKind Kind;
    };
    std::vector<bool> Body;
    int FirstErrorLine = -1;
    int FontSection = -1; // first line of the last <FONT> section read
    std::vector<TKeptError> Kept;

private:
    TSection FSection = TSection::None;
    int FSectionStart = 0;
    TFindingList& FFindings;
};

class TStoryChecker {
public:
    TStoryChecker(TQKNFile& doc, const TEditorLines& editor, const TCheckObserver& trace,
                  TFindingList& findings)
        : FDoc(doc), FEditor(editor), FTrace(trace), FFindings(findings),
          FLoadFailed(trace.FirstErrorLine >= 0),
          FPagesWithChoices(static_cast<std::size_t>(doc.MarkerCount()), false) {}

    void Run() {
        if (FDoc.MarkerCount() == 0 && !FLoadFailed)
            FFindings.Add(0, true, NoPagesMessage, NoBodyHint());
        const TStoryMap map(FDoc, [this](int, const std::vector<TChoiceEdge>& choices) {
            for (const TChoiceEdge& e : choices) {
                const TChoiceInfo c = Describe(FDoc, e);
                CheckChoice(c);
                CheckKey(c);
                if (c.Page >= 0 && c.Page < FDoc.MarkerCount())
                    FPagesWithChoices[static_cast<std::size_t>(c.Page)] = true;
            }
        });
        FReachable = map.Reachable();
        for (const auto& [page, from, line] : FCuts)
            if (FReachable[static_cast<std::size_t>(from)])
                FOnlyThroughBroken.emplace(page, line);
        CheckBlocksBeforeFirstPage();
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            CheckMarker(i);
        CheckSelectLines();
        CheckTitleTags();
        // What a load error left out would show up again as slips here.
        if (!FLoadFailed) {
            CheckBodyLines();
            CheckFontColours();
        }
        CheckPages(FDoc, [this](const TPageFinding& f) { ReportPage(f); });
    }

private:
    void Report(int loadedLine, bool error, std::string message) {
        FFindings.Add(loadedLine, error, std::move(message));
    }

    // What the drawing met, with plain words on the image line's fault.
    void ReportPage(const TPageFinding& f) {
        std::string hint;
        if (f.Kind == TErrorKind::ImagePosition)
            hint = "write the position as [X/Y] with whole numbers (or 0x hex) and no blanks or "
                   "commas, e.g. [10/20]";
        else if (f.Kind == TErrorKind::ImageSyntax)
            hint =
                "an image line needs \"<\", \">\", \"[\", \"/\" and \"]\": write \xA7IMAGE <FILE> "
                "[X/Y], with a transparent colour $BBGGRR after it if one is wanted, e.g. "
                "\xA7IMAGE <lantern.bmp> [10/20] $000000";
        else if (f.Kind == TErrorKind::ImageMissing)
            hint = PictureSuggestion(ImageFileName(FDoc.Lines()[f.Line]));
        if (!f.How.empty())
            hint = f.How + (hint.empty() ? "" : "; " + hint);
        FFindings.Add(f.Line, f.Error, f.Message, std::move(hint));
    }

    // A file beside the story whose name is close to the picture named.
    std::string PictureSuggestion(std::string_view written) {
        if (FSuggestionsLeft == 0)
            return {};
        --FSuggestionsLeft;
        const std::string name = StoryFileName(std::string(written));
        if (name.empty() || name.size() > 200)
            return {};
        if (!FFolderRead) {
            FFolderRead = true;
            FFolderNames = FolderFileNames(ExtractFilePath(FDoc.FileName()));
        }
        const std::string wanted = UpperCase(name);
        const std::string* best = nullptr;
        std::size_t bestDistance = std::max<std::size_t>(1, wanted.size() / 3) + 1;
        for (const std::string& file : FFolderNames) {
            if (const std::size_t d = EditDistance(wanted, UpperCase(file)); d < bestDistance) {
                bestDistance = d;
                best = &file;
            }
        }
        return best ? "did you mean " + Quoted(*best) + "? it is in the story's folder" : "";
    }

    std::string NoBodyHint() const {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].starts_with("$$"))
                return "lines begin with \"$$\" (line " + std::to_string(EditorLine(i)) +
                       ") but no <BODY> tag line comes before them";
        return {};
    }

    bool InBlock(int line) {
        if (FInBlock.empty()) {
            FInBlock.assign(static_cast<std::size_t>(FDoc.Lines().Count()), false);
            for (const auto& b : FDoc.Switches())
                for (int l = b->FLine;
                     l <= b->FLine + b->ChoiceCount() + 1 && l < FDoc.Lines().Count(); ++l)
                    FInBlock[static_cast<std::size_t>(l)] = true;
        }
        return FInBlock[static_cast<std::size_t>(line)];
    }

    // Slips the viewer passes over in silence.
    void CheckBodyLines() {
        const TLines& lines = FDoc.Lines();
        const int n = std::min(lines.Count(), static_cast<int>(FTrace.Body.size()));
        // The choices under a "§SELECT" without its blank are that one slip.
        bool underBadPrompt = false;
        for (int i = 0; i < n; ++i) {
            if (!FTrace.Body[static_cast<std::size_t>(i)])
                continue;
            const std::string_view t = lines[i];
            const bool choiceLine = t.starts_with(DirPos) || t.starts_with(DirBlockEnd);
            if (t.starts_with("\xA7SELECT") && !t.starts_with(DirSelect))
                underBadPrompt = true;
            else if (!choiceLine)
                underBadPrompt = false;
            if (choiceLine && !underBadPrompt && !InBlock(i))
                Report(i, false,
                       Quoted(t.substr(0, t.starts_with(DirPos) ? 4 : 2)) +
                           " line outside any choice block: never shown, never chosen");
            if (t.starts_with(DirBlockEnd))
                underBadPrompt = false;
        }
        for (const TMarkerEntry& m : FDoc.Markers())
            if (m.Name.ends_with(' '))
                Report(m.Line, false,
                       "marker " + Quoted(m.Name) +
                           " ends in a blank: a choice must name it with the blank");
    }

    // '<The Tavern>' after <TITLE> is a tag line, not the title.
    void CheckTitleTags() {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i + 1 < lines.Count() && i < 1000000; ++i) {
            const std::string_view t = lines[i];
            if (!t.starts_with('<') || !Has(t, "<TITLE>") || !Has(t, ">"))
                continue;
            const std::string_view next = lines[i + 1];
            if (Has(next, "<") && Has(next, ">") &&
                SectionOfTag(next, TSection::None, true) == TSection::None && !Has(next, "<END>"))
                Report(i + 1, false,
                       "the title " + Quoted(next) +
                           " holds \"<\" and \">\" and is read as a tag, not as the title");
        }
    }

    // The page is black: text in black, or nearly so, cannot be seen.
    void CheckFontColours() {
        if (FTrace.FontSection < 0) {
            if (FDoc.MarkerCount() > 0)
                Report(0, false,
                       "the story has no <FONT> section: every font stays black, so its text is "
                       "invisible on the black page");
            return;
        }
        const TFont* fonts[] = {&FDoc.TextFont(), &FDoc.TitleFont(),  &FDoc.SpeechFont(),
                                &FDoc.PosFont(),  &FDoc.SelectFont(), &FDoc.CommentFont()};
        for (int i = 0; i < 6; ++i) {
            const auto c = static_cast<std::uint32_t>(fonts[i]->Color);
            if ((c & 0xFF) < 0x20 && ((c >> 8) & 0xFF) < 0x20 && ((c >> 16) & 0xFF) < 0x20)
                Report(FTrace.FontSection + i, false,
                       "font colour " + Quoted(FDoc.Lines()[FTrace.FontSection + i].substr(0, 60)) +
                           " is black or nearly so: its text is invisible on the black page");
        }
    }

    // '# o': a blank stands between "#" and what was meant as the key.
    bool BlankBeforeKey(int line) const {
        const std::string_view t = FDoc.Lines()[line];
        const std::size_t hash = t.find('#');
        return hash != std::string_view::npos && hash + 2 < t.size() && t[hash + 1] == ' ' &&
               t.find_first_not_of(' ', hash + 1) != std::string_view::npos;
    }

    static bool Has(std::string_view s, std::string_view what) {
        return s.find(what) != std::string_view::npos;
    }
    int EditorLine(int loadedLine) const { return FEditor.Of(loadedLine); }

    // The page of the choice is the second of its marker name: no reader
    // opens it, by key, Goto or history alike.
    bool OnUnopenedPage(const TChoiceInfo& c) const {
        return c.Page < FDoc.MarkerCount() && !FDoc.IsOpenable(c.Page);
    }

    // Why no reader meets an error on this choice, or empty when one can.
    std::string Unmet(const TChoiceInfo& c) const {
        const std::string never = " (no reader meets this: ";
        if (OnUnopenedPage(c))
            return std::string(NeverOpened);
        const std::string at = c.ByLine >= 0 ? std::to_string(EditorLine(c.ByLine)) : "";
        switch (c.Fate) {
        case TChoiceFate::NoKey:
            return never + "no key selects this choice)";
        case TChoiceFate::TakenBefore:
            return never + "the choice at line " + at + " takes its key first)";
        case TChoiceFate::AfterBroken:
        case TChoiceFate::AfterError:
            return never + "the choice at line " + at + " ends the scan of its key first)";
        default:
            return {};
        }
    }

    // An error when a reader meets it, else a warning that says why not.
    void ReportMet(const TChoiceInfo& c, std::string message, const std::string& unmet,
                   std::string hint = {}) {
        if (unmet.empty())
            FFindings.Add(c.Line, true, std::move(message), std::move(hint));
        else
            FFindings.Add(c.Line, false, message + unmet, std::move(hint));
    }

    void CheckChoice(const TChoiceInfo& c) {
        // The text runs up to " ?= " and keeps its blank: empty means none.
        if (c.Text.empty())
            Report(c.Line, false,
                   "choice has no \" ?= \": write TEXT ?= TARGET #KEY, e.g. Go on ?= Hall #g");
        if (FDoc.GetVersion() != 3.0f && Has(c.RawTarget, "%%") &&
            (Has(c.RawTarget, "%%OPEN") || Has(c.RawTarget, "%%CLOSE") ||
             Has(c.RawTarget, "%%END")))
            Report(c.Line, false,
                   std::string("script directives are carried out only by the version 3.0 reader "
                               "(--format-version 3); ") +
                       (FDoc.Traits().Scripts ? "this reader does not carry them out"
                                              : "this reader takes the target as a marker name"));
        if (!c.ScriptError.empty())
            return ReportMet(c, c.ScriptError, Unmet(c));
        if (FDoc.Traits().Scripts)
            CheckDirectiveCase(c);
        if (c.Directive == TDirective::Open)
            CheckLink(c);
        if (!c.Stays && c.TargetPage < 0)
            CheckTarget(c);
        if (c.Fate == TChoiceFate::AfterBroken && c.TargetPage >= 0)
            NoteCut(c.TargetPage, c.Page, c.ByLine);
    }

    // A missing target leaves the reader on the page without a word: an error
    // wherever a reader can press its key, though no message shows.
    void CheckTarget(const TChoiceInfo& c) {
        std::string why;
        if (OnUnopenedPage(c))
            why = Unmet(c);
        else if (c.Carried != TDirective::None)
            why = " (no reader meets this: the version 3.0 reader carries " +
                  std::string(DirectiveWord(c.Carried)) + " out and never looks for the target)";
        ReportMet(c, "choice target " + Quoted(c.Target) + " names no marker" + Suggestion(c), why,
                  c.Target.ends_with(' ') ? "the target ends in a blank; marker names are "
                                            "matched exactly, blanks included"
                                          : "");
    }

    // The linked story of "%%OPEN": a reader that carries the directive out
    // meets the story's own load error, or the message that it is missing.
    void CheckLink(const TChoiceInfo& c) {
        const TLinkProblem& problem = LinkProblem(c.LinkedFile);
        if (problem.Message.empty())
            return;
        std::string unmet = Unmet(c);
        if (!FDoc.Traits().CarriesOutScripts)
            unmet = " (no reader meets this: the version " +
                    std::to_string(int(FDoc.GetVersion())) +
                    ".0 reader never opens linked stories)";
        else if (unmet.empty() && c.Carried != TDirective::Open)
            unmet = " (no reader meets this: a later choice with the same key replaces its "
                    "directive)";
        std::string hint;
        if (problem.Loads)
            hint = "the linked story " + Quoted(c.LinkedFile) +
                   " loads, but the version 3.0 reader cannot draw its first page; check it "
                   "with --check --format-version 3";
        else if (problem.Kind != TErrorKind::LinkedFileMissing)
            hint = "the linked story " + Quoted(c.LinkedFile) +
                   " does not load with the version 3.0 reader; check it with --check "
                   "--format-version 3";
        ReportMet(c, StoryMessage(problem.Message, problem.Kind), unmet, std::move(hint));
    }

    // Each linked name is looked for once, however many choices name it. A
    // reader that opens linked stories loads it and draws it as the window
    // does.
    const TLinkProblem& LinkProblem(const std::string& name) {
        const auto [it, fresh] = FLinks.emplace(name, TLinkProblem());
        if (fresh)
            it->second = LinkedStoryFault(FDoc, name);
        return it->second;
    }

    // A page that only a broken choice would reach: its warning names the
    // choice, the one fault to fix.
    void NoteCut(int page, int from, int brokenLine) {
        if (from >= 0 && from < FDoc.MarkerCount())
            FCuts.push_back({page, from, brokenLine});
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
        if (c.RawTarget.find("%%") == std::string_view::npos)
            return; // every directive word starts so
        const std::string upper = UpperCase(c.RawTarget);
        for (std::string_view word : {"%%OPEN", "%%CLOSE", "%%END"}) {
            const std::size_t p = upper.find(word);
            if (p != std::string::npos && c.RawTarget.compare(p, word.size(), word) != 0)
                Report(c.Line, false,
                       Quoted(c.RawTarget.substr(p, word.size())) +
                           " is no directive: directive words are upper case, " + Quoted(word));
        }
    }

    void CheckKey(const TChoiceInfo& c) {
        if (TrimView(c.RawTarget) == ".")
            return; // stays on the page; no key is bound
        if (c.Key == 0) {
            Report(c.Line, false, "choice has no key: nothing follows its \"#\"");
            return;
        }
        if (c.Key == ' ' && BlankBeforeKey(c.Line))
            Report(c.Line, false,
                   "choice key is a blank: only the space bar selects it; write the key "
                   "right after \"#\"");
        else
            CheckKeyTyped(c);
        CheckKeyTaken(c);
    }

    // The window's own key table says which key, if any, reports the code.
    void CheckKeyTyped(const TChoiceInfo& c) {
        if (IsTypableKey(c.Key))
            return;
        const std::string keys = KeysReporting(c.Key).toStdString();
        if (keys.empty())
            Report(c.Line, false,
                   "choice key " + KeyName(c.Key) +
                       " is not a letter, digit or blank: no key a reader types selects it");
        else
            Report(c.Line, false,
                   "choice key " + KeyName(c.Key) + " is selected by the " + keys +
                       " key, not by typing " + KeyName(c.Key) +
                       "; keys are the codes of the keyboard's keys, not characters");
    }

    // What the key scan does on this page decides, not the order of lines.
    void CheckKeyTaken(const TChoiceInfo& c) {
        if (c.Fate != TChoiceFate::TakenBefore && c.Fate != TChoiceFate::AfterBroken &&
            c.Fate != TChoiceFate::AfterError)
            return;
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
        if (!FDoc.IsOpenable(i)) {
            const int first = FDoc.FindMarker(m.Name);
            const int line = FDoc.Markers()[static_cast<std::size_t>(first)].Line;
            Report(m.Line, false,
                   "marker " + Quoted(m.Name) + " is already defined at line " +
                       std::to_string(EditorLine(line)) + "; only the first is reached");
        } else if (!FReachable[static_cast<std::size_t>(i)] && !FLoadFailed) {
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

    // The window draws a page from its marker on, so a block above the first
    // marker is never seen, yet its keys work on the first page.
    void CheckBlocksBeforeFirstPage() {
        if (FDoc.MarkerCount() == 0)
            return;
        const int first = FDoc.Markers().front().Line;
        for (const auto& block : FDoc.Switches()) {
            if (block->FLine >= first)
                break;
            Report(block->FLine, false,
                   "choice block before the first page: never shown, yet its keys work on the "
                   "first page " +
                       Quoted(FDoc.Markers().front().Name));
        }
    }

    bool HasChoices(int page) const { return FPagesWithChoices[static_cast<std::size_t>(page)]; }

    void CheckSelectLines() {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count() && i < static_cast<int>(FTrace.Body.size()); ++i)
            if (FTrace.Body[static_cast<std::size_t>(i)] && lines[i].starts_with("\xA7SELECT") &&
                !lines[i].starts_with("\xA7SELECT "))
                Report(i, false, "\"\xA7SELECT\" without a blank after it opens no choice block");
    }

    TQKNFile& FDoc; // drawn on a canvas of the check's own
    const TEditorLines& FEditor;
    const TCheckObserver& FTrace;
    TFindingList& FFindings;
    std::vector<bool> FReachable; // per marker, once the choices are checked
    struct TCut {
        int Page, From, Line;
    };
    std::vector<TCut> FCuts;                  // pages a broken choice would have reached
    const bool FLoadFailed;                   // the story holds what the viewer refuses
    std::vector<bool> FPagesWithChoices;      // filled while the choices are checked
    std::vector<std::string> FNamesToSuggest; // upper case, trimmed
    int FSuggestionsLeft = 20;
    bool FFolderRead = false;
    std::vector<std::string> FFolderNames; // files beside the story, Windows-1252
    std::map<int, int> FOnlyThroughBroken; // page -> loaded line of the broken choice
    std::vector<bool> FInBlock;
    std::unordered_map<std::string, TLinkProblem> FLinks; // linked name -> what a reader meets
};

// What a story saved as UTF-8 looks like to a reader, and how to save it.
std::string Utf8Hint(std::string_view text) {
    const std::string save =
        "save the file as Windows-1252 (gedit: Save As, Character Encoding \"Western "
        "(Windows-1252)\"; VS Code: Save with Encoding, \"Western (Windows 1252)\"; Vim: :set "
        "fileencoding=cp1252 and :w)";
    if (text.find("\xC2\xA7") != std::string_view::npos)
        return "every \"\xA7\" is read as \"\xC2\xA7\", so no \xA7TITLE, \xA7SELECT, \xA7POS or "
               "\xA7IMAGE line works and pages show \"\xC2\xA7SELECT\" as text; " +
               save;
    return "every letter beyond plain ASCII shows as two odd characters; " + save;
}

// A file of line feeds with a carriage return somewhere: that one return
// makes the loader break lines at returns only, so the lone line feeds come
// from this line, not from the file as a whole.
void CheckStrayCarriageReturn(const TEditorLines& editor, TFindingList& findings) {
    const std::vector<int>& lineFeeds = editor.LoneLineFeeds();
    if (lineFeeds.empty() || lineFeeds.size() * 2 <= editor.BreakCount())
        return;
    int line = 1;
    for (const int lf : lineFeeds) {
        if (lf != line)
            break;
        ++line;
    }
    findings.AddAtEditorLine(line, false,
                             "carriage return in a file of line feeds: with it, the viewer breaks "
                             "lines only at carriage returns, and every line feed stays inside a "
                             "line",
                             "end this line with a line feed alone, or save the whole file with "
                             "CR LF line ends");
}

std::vector<TFinding> CheckLoaded(const std::string& fileName, int version) {
    TFindingList findings;
    TCheckObserver trace(findings);
    std::unique_ptr<TQKNFile> doc;
    try {
        // The loader's own open and limits, and its one reading of the file.
        doc = CreateQKNFile(version, fileName, trace);
    } catch (const Exception& e) {
        return {{1, true, e.Message(), 1, {}}};
    }
    const TEditorLines editor(doc->Lines());
    const auto editorLine = [&editor](int line) { return editor.Of(line); };
    for (const auto& e : trace.Kept)
        findings.SetHint(e.Index, LoadErrorHint(doc->Lines(), e.Place, e.Kind, editorLine));
    if (std::size_t at = 0; LooksUtf8(doc->Lines().Text(), at))
        findings.AddAtEditorLine(editor.AtOffset(at), false,
                                 "the file looks UTF-8 encoded; story files are Windows-1252",
                                 Utf8Hint(doc->Lines().Text()));
    TStoryChecker checker(*doc, editor, trace, findings);
    checker.Run();
    // The index of line breaks is built only for a story that needs it.
    if (editor.HasLoneLineFeeds()) {
        CheckStrayCarriageReturn(editor, findings);
        for (const int line : editor.LoneLineFeeds())
            findings.AddAtEditorLine(line, false,
                                     "line feed without carriage return: the viewer reads it as "
                                     "part of the line, not as a line break");
    }
    std::vector<TFinding> out = findings.Take(editor, trace.FirstErrorLine);
    return out;
}

} // namespace

std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version) {
    try {
        return CheckLoaded(fileName, version);
    } catch (const std::bad_alloc&) {
        return {{1, true, "Out of memory", 1, {}}};
    } catch (const std::exception& e) {
        return {{1, true, e.what(), 1, {}}};
    }
}
