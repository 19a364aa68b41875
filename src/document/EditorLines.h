#pragma once
// Line numbers as an editor shows them. The loader drops comment lines, gives
// an empty line two entries and keeps a lone line feed inside a line; an
// editor counts every CR, CR LF and lone LF as one line break.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TLines;

class TEditorLines {
public:
    // Reads nothing yet: the line breaks are found when first asked for.
    explicit TEditorLines(const TLines& lines);
    // The lines of a text that was never loaded (an editor's buffer): Of()
    // then knows no loaded lines and answers 1.
    explicit TEditorLines(std::string_view text);

    // The 1-based editor line of a loaded line; past the end, the last line.
    int Of(int loadedLine) const;
    // The file holds a line feed the loader keeps as text (a quick test).
    bool HasLoneLineFeeds() const;
    // Editor lines that end in a line feed the loader keeps as text.
    const std::vector<int>& LoneLineFeeds() const { return Built().FLoneLineFeeds; }
    // Line breaks in the file, of any kind.
    std::size_t BreakCount() const { return Built().FBreaks.size(); }

    // The editor line of a byte of the file's text.
    int AtOffset(std::uint64_t offset) const;
    // How many lines an editor shows: one more than the line breaks.
    int Count() const { return static_cast<int>(BreakCount()) + 1; }
    // Where a 1-based editor line starts and where its text ends (before its
    // line break), in bytes of the text; lines past the end are empty there.
    std::size_t LineStart(int editorLine) const;
    std::size_t LineEnd(int editorLine) const;

private:
    const TEditorLines& Built() const;

    const TLines* FLines; // null: a text alone
    std::string_view FText;
    bool FLineFeedOnly;
    mutable bool FBuilt = false;
    mutable std::vector<std::uint32_t> FBreaks; // offset of each line break
    mutable std::vector<int> FLoneLineFeeds;
};
