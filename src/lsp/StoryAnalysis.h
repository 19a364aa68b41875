#pragma once
// One check of one version of a story an editor holds, and the document the
// editor features read. Made on the check's thread, then only read. Places in
// the editor's terms come from the open story's own text, which is the same
// text as long as the versions agree.

#include "app/CheckStory.h"
#include "lsp/StoryView.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TStoryAnalysis {
public:
    // Checks the text (its bytes and the blank after them, shared, see
    // TLines::FromSharedBytes) as the story of that path (its pictures and linked
    // stories are found beside it) with the reader of `formatVersion`.
    TStoryAnalysis(std::shared_ptr<const std::string> text, const std::string& path,
                   int formatVersion, long long editorVersion,
                   const std::atomic<bool>* cancel = nullptr);

    bool Cancelled() const { return FChecked.Cancelled; }
    long long EditorVersion() const { return FEditorVersion; }
    const std::vector<TFinding>& Findings() const { return FChecked.Findings; }
    // The story as the features read it; none when it did not load at all.
    std::optional<TStoryView> View() const;

private:
    TCheckedStory FChecked;
    long long FEditorVersion;
    std::unique_ptr<TEditorLines> FDocLines; // of the loaded lines
};
