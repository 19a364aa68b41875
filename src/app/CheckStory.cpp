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

std::vector<TFinding> CheckLoaded(const std::function<TLines()>& read, const std::string& fileName,
                                  int version) {
    TFindingList findings;
    TCheckObserver trace(findings);
    std::unique_ptr<TQKNFile> doc;
    try {
        // The loader's own open and limits, and its one reading of the file.
        doc = CreateQKNFile(version, read(), fileName, trace);
    } catch (const Exception& e) {
        return {{1, true, e.Message(), 1, {}}};
    }
    const TEditorLines editor(doc->Lines());
    const auto editorLine = [&editor](int line) { return editor.Of(line); };
    for (const auto& e : trace.Kept)
        findings.SetHint(e.Index, LoadErrorHint(doc->Lines(), e.Place, e.Kind, editorLine));
    if (const std::optional<TEncodingHint> utf8 = FindEncodingHint(doc->Lines()))
        findings.AddAtEditorLine(editor.AtOffset(utf8->Offset), false, utf8->Message, utf8->Advice);
    TCheckContext context{*doc, editor, trace, findings, trace.FirstErrorLine >= 0};
    CheckHasPages(context);
    const TChoiceSummary choices = CheckChoices(context);
    CheckMarkers(context, choices);
    CheckSections(context);
    CheckDrawnPages(context);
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
    return CheckStoryLines([&fileName] { return TLines::LoadFromFile(fileName); }, fileName,
                           version);
}

std::vector<TFinding> CheckStoryLines(const std::function<TLines()>& read,
                                      const std::string& fileName, int version) {
    try {
        return CheckLoaded(read, fileName, version);
    } catch (const std::bad_alloc&) {
        return {{1, true, "Out of memory", 1, {}}};
    } catch (const std::exception& e) {
        return {{1, true, e.what(), 1, {}}};
    }
}
