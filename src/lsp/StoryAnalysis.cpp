#include "lsp/StoryAnalysis.h"

#include "document/Lines.h"
#include "document/QKNFile.h"

TStoryAnalysis::TStoryAnalysis(std::string bytes, const std::string& path, int formatVersion,
                               long long editorVersion, const std::atomic<bool>* cancel)
    : FEditorVersion(editorVersion) {
    try {
        // The blank the loader adds for empty lines finds its room reserved:
        // no copy of a big story is made for it.
        if (bytes.capacity() == bytes.size())
            bytes.reserve(bytes.size() + 1);
        FChecked =
            CheckStoryKeeping(TLines::FromBytes(std::move(bytes)), path, formatVersion, cancel);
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
