#include "app/CheckChoices.h"

#include "app/CheckKeys.h"
#include "app/CheckPages.h"
#include "app/CheckPart.h"
#include "app/CheckText.h"
#include "app/StoryMap.h"
#include "document/Directives.h"
#include "document/LinkedStory.h"
#include "session/ReaderStep.h"

#include <unordered_map>

namespace {

class TChoiceChecker : TCheckPart {
public:
    explicit TChoiceChecker(TCheckContext& context) : TCheckPart(context), FContext(context) {
        FSummary.PagesWithChoices.assign(static_cast<std::size_t>(FDoc.MarkerCount()), false);
    }

    TChoiceSummary Run() {
        const TStoryMap map(FDoc, [this](int, const std::vector<TChoiceEdge>& choices) {
            for (const TChoiceEdge& e : choices) {
                const TChoiceInfo c = Describe(FDoc, e);
                CheckChoice(c);
                CheckKey(FContext, c);
                if (c.Page >= 0 && c.Page < FDoc.MarkerCount())
                    FSummary.PagesWithChoices[static_cast<std::size_t>(c.Page)] = true;
            }
        });
        FSummary.Reachable = map.Reachable();
        for (const auto& [page, from, line] : FCuts)
            if (FSummary.Reachable[static_cast<std::size_t>(from)])
                FSummary.OnlyThroughBroken.emplace(page, line);
        return std::move(FSummary);
    }

private:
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
    long ReportMet(const TChoiceInfo& c, std::string message, const std::string& unmet,
                   std::string hint = {}) {
        if (unmet.empty())
            return FFindings.Add(c.Line, true, std::move(message), std::move(hint));
        return FFindings.Add(c.Line, false, message + unmet, std::move(hint));
    }

    // The target as the reader looks it up, where it stands in the choice.
    std::string_view TargetWord(const TChoiceInfo& c) const {
        const std::size_t at =
            c.Target.empty() ? std::string_view::npos : c.RawTarget.rfind(c.Target);
        return at == std::string_view::npos ? c.RawTarget : c.RawTarget.substr(at, c.Target.size());
    }

    void CheckChoice(const TChoiceInfo& c) {
        // The text runs up to " ?= " and keeps its blank: empty means none.
        if (c.Text.empty())
            Report(c.Line, false,
                   "choice has no \" ?= \": write TEXT ?= TARGET #KEY, e.g. Go on ?= Hall #g");
        if (FDoc.GetVersion() != 3.0f && Contains(c.RawTarget, "%%") &&
            (Contains(c.RawTarget, ScriptOpen) || Contains(c.RawTarget, ScriptClose) ||
             Contains(c.RawTarget, ScriptEnd)))
            Report(c.Line, false,
                   std::string("script directives are carried out only by the version 3.0 reader "
                               "(--format-version 3); ") +
                       (FDoc.Traits().Scripts ? "this reader does not carry them out"
                                              : "this reader takes the target as a marker name"));
        if (!c.ScriptError.empty())
            return SetChoiceWord(ReportMet(c, c.ScriptError, Unmet(c)), c, c.RawTarget);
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
        std::string suggested;
        const long finding = ReportMet(
            c, "choice target " + Quoted(c.Target) + " names no marker" + Suggestion(c, suggested),
            why,
            c.Target.ends_with(' ') ? "the target ends in a blank; marker names are "
                                      "matched exactly, blanks included"
                                    : "");
        SetChoiceWord(finding, c, TargetWord(c));
        FFindings.SetMends(finding, std::move(suggested), c.Stays ? "" : c.Target);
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
        const long finding =
            ReportMet(c, StoryMessage(problem.Message, problem.Kind), unmet, std::move(hint));
        const std::size_t name = c.RawTarget.find(c.LinkedFile);
        if (!c.LinkedFile.empty() && name != std::string_view::npos)
            SetChoiceWord(finding, c, c.RawTarget.substr(name, c.LinkedFile.size()));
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
    std::string Suggestion(const TChoiceInfo& c, std::string& suggested) {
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
        suggested = best->Name;
        return "; did you mean " + Quoted(best->Name) + "?";
    }

    void CheckDirectiveCase(const TChoiceInfo& c) {
        if (c.RawTarget.find("%%") == std::string_view::npos)
            return; // every directive word starts so
        const std::string upper = UpperCase(c.RawTarget);
        for (std::string_view word : {ScriptOpen, ScriptClose, ScriptEnd}) {
            const std::size_t p = upper.find(word);
            if (p != std::string::npos && c.RawTarget.compare(p, word.size(), word) != 0)
                SetChoiceWord(Report(c.Line, false,
                                     Quoted(c.RawTarget.substr(p, word.size())) +
                                         " is no directive: directive words are upper case, " +
                                         Quoted(word)),
                              c, c.RawTarget.substr(p, word.size()));
        }
    }

    TCheckContext& FContext;
    TChoiceSummary FSummary;
    struct TCut {
        int Page, From, Line;
    };
    std::vector<TCut> FCuts;                  // pages a broken choice would have reached
    std::vector<std::string> FNamesToSuggest; // upper case, trimmed
    std::unordered_map<std::string, TLinkProblem> FLinks; // linked name -> what a reader meets
};

} // namespace

TChoiceSummary CheckChoices(TCheckContext& context) {
    return TChoiceChecker(context).Run();
}
