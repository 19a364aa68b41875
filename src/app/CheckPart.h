#pragma once
// What every part of the story check works with: the story, its editor
// lines, what its loading found, and the findings.

#include "app/CheckFindings.h"
#include "app/CheckTrace.h"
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
    void Report(int loadedLine, bool error, std::string message) {
        FFindings.Add(loadedLine, error, std::move(message));
    }
    int EditorLine(int loadedLine) const { return FEditor.Of(loadedLine); }

    TQKNFile& FDoc;
    const TEditorLines& FEditor;
    const TCheckObserver& FTrace;
    TFindingList& FFindings;
    const bool FLoadFailed;
    int& FSuggestionsLeft;
};
