#pragma once
// What every part of the story check works with: the story, its editor
// lines, what its loading found, and the findings.

#include "app/CheckFindings.h"
#include "app/CheckTrace.h"
#include "app/StoryMap.h"
#include "document/EditorLines.h"
#include "document/QKNFile.h"

#include <string>
#include <string_view>

struct TCheckContext {
    TQKNFile& Doc; // drawn on a canvas of the check's own
    const TEditorLines& Editor;
    const TCheckObserver& Trace;
    TFindingList& Findings;
    const bool LoadFailed; // the story holds what the viewer refuses
    // A story full of typos gets suggestions for the first ones only.
    int SuggestionsLeft = 20;
};

class TCheckPart {
public:
    explicit TCheckPart(TCheckContext& c)
        : FDoc(c.Doc), FEditor(c.Editor), FTrace(c.Trace), FFindings(c.Findings),
          FLoadFailed(c.LoadFailed), FSuggestionsLeft(c.SuggestionsLeft) {}

protected:
    // Returns where the finding is kept.
    long Report(int loadedLine, bool error, std::string message) {
        return FFindings.Add(loadedLine, error, std::move(message));
    }
    // The word at fault: a view into the document's lines.
    void SetWord(long finding, std::string_view inLines) {
        const std::string_view text = FDoc.Lines().Text();
        if (inLines.data() >= text.data() &&
            inLines.data() + inLines.size() <= text.data() + text.size())
            FFindings.SetWord(finding, static_cast<std::size_t>(inLines.data() - text.data()),
                              inLines.size());
    }
    // The word at fault: a view into the document's copy of a choice.
    void SetChoiceWord(long finding, const TChoiceInfo& c, std::string_view part);
    int EditorLine(int loadedLine) const { return FEditor.Of(loadedLine); }

    TQKNFile& FDoc;
    const TEditorLines& FEditor;
    const TCheckObserver& FTrace;
    TFindingList& FFindings;
    const bool FLoadFailed;
    int& FSuggestionsLeft;
};

// Where a view into a choice stands in the file: the choice is the choice
// line after its first five characters.
inline void TCheckPart::SetChoiceWord(long finding, const TChoiceInfo& c, std::string_view part) {
    const std::string_view choice = FDoc.Switches()[static_cast<std::size_t>(c.Block)]
                                        ->FChoices[static_cast<std::size_t>(c.Index)];
    if (part.data() < choice.data() || part.data() + part.size() > choice.data() + choice.size())
        return;
    FFindings.SetWord(finding,
                      FDoc.Lines().Offset(c.Line) + 5 +
                          static_cast<std::size_t>(part.data() - choice.data()),
                      part.size());
}
