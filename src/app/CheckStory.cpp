/*
 * Takes one story from its raw lines to its list of findings. The public functions differ in where
 * the lines come from and whether the document is kept; all go through CheckGuarded, which turns
 * exceptions into results, to CheckLoaded, which loads the story and runs the parts in turn. The
 * parts share one context and add to one finding list, taken at the end. Cancelling works only at
 * the points between parts.
 */
#include "app/CheckStory.h"

#include "app/CheckChoices.h"
#include "app/CheckHints.h"
#include "app/CheckMarkers.h"
#include "app/CheckPart.h"
#include "app/CheckPictures.h"
#include "app/CheckSections.h"
#include "document/LoadProblem.h"
#include "document/StoryHints.h"
#include "platform/Codepage.h"

#include <functional>
#include <new>

namespace {

// A file of line feeds with a carriage return somewhere: that one return
// makes the loader break lines at returns only, so the lone line feeds come
// from this line, not from the file as a whole.
void CheckStrayCarriageReturn(const TEditorLines& editor, TFindingList& findings) {
    const std::vector<int>& lineFeeds = editor.LoneLineFeeds();
    // Goes on only when lone line feeds make up more than half of the breaks: of 10 breaks, 5 are
    // too few and 6 are enough.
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

// Thrown between the parts of a check that its editor no longer needs.
struct TCheckCancelled {};

TCheckedStory CheckLoaded(const std::function<TLines()>& read, const std::string& fileName,
                          int version, const std::atomic<bool>* cancel) {
    // Without a flag the check cannot be cancelled. Relaxed order is enough, as no other data is
    // passed through the flag.
    const auto goOn = [cancel] {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw TCheckCancelled();
    };
    TFindingList findings;
    TCheckObserver trace(findings);
    TCheckedStory checked;
    try {
        // The loader's own open and limits, and its one reading of the file.
        checked.Doc = CreateQKNFile(version, read(), fileName, trace);
    } catch (const Exception& e) {
        // Replaces whatever the trace had gathered, and leaves the document empty.
        checked.Findings = {StoryFailure(e.Message())};
        return checked;
    }
    goOn();
    TQKNFile& doc = *checked.Doc;
    const TEditorLines editor(doc.Lines());
    const auto editorLine = [&editor](int line) { return editor.Of(line); };
    // The hints need the document's lines, which are at hand only once loading is done, so the
    // trace kept the index and place of each error until now.
    for (const auto& e : trace.Kept)
        findings.SetHint(e.Index, LoadErrorHint(doc.Lines(), e.Place, e.Kind, editorLine));
    if (const std::optional<TEncodingHint> utf8 = FindEncodingHint(doc.Lines()))
        findings.AddAtEditorLine(editor.AtOffset(utf8->Offset), false, utf8->Message, utf8->Advice);
    // Whether loading failed is fixed here for all parts, so the trace must be complete by now.
    TCheckContext context{doc, editor, trace, findings, trace.FirstErrorLine >= 0};
    CheckHasPages(context);
    // Must run before CheckMarkers, which needs its summary.
    const TChoiceSummary choices = CheckChoices(context);
    goOn();
    CheckMarkers(context, choices);
    CheckSections(context);
    goOn();
    CheckDrawnPages(context);
    goOn();
    // The index of line breaks is built only for a story that needs it.
    if (editor.HasLoneLineFeeds()) {
        CheckStrayCarriageReturn(editor, findings);
        for (const int line : editor.LoneLineFeeds())
            findings.AddAtEditorLine(line, false,
                                     "line feed without carriage return: the viewer reads it as "
                                     "part of the line, not as a line break");
    }
    checked.Findings = findings.Take(editor, trace.FirstErrorLine);
    return checked;
}

TCheckedStory CheckGuarded(const std::function<TLines()>& read, const std::string& fileName,
                           int version, const std::atomic<bool>* cancel) {
    // The order of handlers matters: bad_alloc is a std::exception too and would otherwise lose
    // its own message. Cancelling throws a type outside that family, so it needs its own handler.
    // Each handler returns a fresh result without a document.
    try {
        return CheckLoaded(read, fileName, version, cancel);
    } catch (const TCheckCancelled&) {
        TCheckedStory none;
        none.Cancelled = true;
        return none;
    } catch (const std::bad_alloc&) {
        TCheckedStory failed;
        failed.Findings = {StoryFailure("Out of memory")};
        return failed;
    } catch (const std::exception& e) {
        TCheckedStory failed;
        failed.Findings = {StoryFailure(e.what())};
        return failed;
    }
}

} // namespace

std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version) {
    // Reading is put off into the callback, so that a file that cannot be read fails inside the
    // guarded part and becomes a finding.
    return CheckStoryLines([&fileName] { return TLines::LoadFromFile(fileName); }, fileName,
                           version);
}

std::vector<TFinding> CheckStoryLines(const std::function<TLines()>& read,
                                      const std::string& fileName, int version) {
    return CheckGuarded(read, fileName, version, nullptr).Findings;
}

TCheckedStory CheckStoryKeeping(TLines lines, const std::string& fileName, int version,
                                const std::atomic<bool>* cancel) {
    // The callback moves the lines out and so is good for one call, which is all CheckLoaded
    // makes.
    return CheckGuarded([&lines] { return std::move(lines); }, fileName, version, cancel);
}
