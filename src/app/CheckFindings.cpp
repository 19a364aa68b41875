/*
 * Turns the collected findings into the final list, ordered by editor line, with repeated notes
 * thinned out and findings below the first load error marked.
 */
#include "app/CheckFindings.h"

#include <algorithm>
#include <unordered_map>

std::vector<TFinding> TFindingList::Take(const TEditorLines& editor, int firstErrorLine) {
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        order.emplace_back(
            FItems[i].EditorLine >= 0 ? FItems[i].EditorLine : editor.Of(FItems[i].Line), i);
    const int firstError = firstErrorLine >= 0 ? editor.Of(firstErrorLine) : -1;
    // Stable, so findings on the same line keep the order in which they were added.
    std::ranges::stable_sort(order, {}, &std::pair<int, std::size_t>::first);
    std::unordered_map<std::string, int> notesShown;
    std::vector<TFinding> out;
    out.reserve(order.size());
    for (const auto& [line, i] : order) {
        TItem& item = FItems[i];
        // Counted after sorting, so the topmost three keep the note; a fourth loses its note but
        // stays in the list.
        if (!item.Hint.empty() && ++notesShown[item.Hint] > MaxNotesPerKind)
            item.Hint.clear();
        if (firstError >= 0 && line > firstError)
            item.Message += " (found after an earlier error)";
        // The strings are moved out, so Take can give its full result only once.
        out.push_back({line, item.Error, std::move(item.Message), 1, std::move(item.Hint),
                       item.Offset, item.Length, std::move(item.Replacement),
                       std::move(item.NewPage)});
    }
    return out;
}
