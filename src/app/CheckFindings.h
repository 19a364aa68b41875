#pragma once
// The findings of one story as the checks add them.

#include "app/CheckStory.h"
#include "document/EditorLines.h"

#include <string>
#include <vector>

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
        std::size_t Offset = 0;
        std::size_t Length = 0;
        std::string Replacement;
        std::string NewPage;
    };

public:
    // Returns where the finding is kept.
    long Add(int loadedLine, bool error, std::string message, std::string hint = {}) {
        FItems.push_back(
            {loadedLine, -1, error, std::move(message), std::move(hint), 0, 0, {}, {}});
        return static_cast<long>(FItems.size()) - 1;
    }
    void SetHint(long index, std::string hint) {
        FItems[static_cast<std::size_t>(index)].Hint = std::move(hint);
    }
    // The word at fault, in bytes of the file's text.
    void SetWord(long index, std::size_t offset, std::size_t length) {
        TItem& item = FItems[static_cast<std::size_t>(index)];
        item.Offset = offset;
        item.Length = length;
    }
    void SetMends(long index, std::string replacement, std::string newPage) {
        TItem& item = FItems[static_cast<std::size_t>(index)];
        item.Replacement = std::move(replacement);
        item.NewPage = std::move(newPage);
    }
    // A finding about the file's bytes rather than a loaded line.
    void AddAtEditorLine(int editorLine, bool error, std::string message, std::string hint = {}) {
        FItems.push_back({0, editorLine, error, std::move(message), std::move(hint), 0, 0, {}, {}});
    }

    // Marks what comes after the first load error, maps loaded lines to editor
    // lines and orders the findings by line.
    std::vector<TFinding> Take(const TEditorLines& editor, int firstErrorLine);

    static constexpr int MaxNotesPerKind = 3; // the same note, word for word

private:
    std::vector<TItem> FItems;
};
