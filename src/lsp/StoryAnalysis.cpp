#include "lsp/StoryAnalysis.h"

#include "document/Lines.h"
#include "document/QKNFile.h"

TStoryAnalysis::TStoryAnalysis(std::shared_ptr<const std::string> text, const std::string& path,
                               int formatVersion, long long editorVersion,
                               const std::atomic<bool>* cancel)
    : FEditorVersion(editorVersion) {
    try {
        // The lines read the open story's own text: no copy of a big story.
        FChecked = CheckStoryKeeping(TLines::FromSharedBytes(std::move(text)), path, formatVersion,
                                     cancel);
    } catch (const Exception& e) {
        // A story over the size limit: the loader's own words.
        FChecked.Findings = {StoryFailure(e.Message())};
    }
    if (FChecked.Doc)
        FDocLines = std::make_unique<TEditorLines>(FChecked.Doc->Lines());
}

std::optional<TStoryView> TStoryAnalysis::View() const {
    if (!FChecked.Doc)
        return std::nullopt;
    return TStoryView{*FChecked.Doc, FChecked.Doc->Lines().Text(), *FDocLines};
}
