#include "document/EditorLines.h"

#include "document/Lines.h"

#include <algorithm>
#include <cstring>

TEditorLines::TEditorLines(const TLines& lines) : FLines(lines) {
    const std::string_view text = lines.Text();
    const bool lineFeedEnds = lines.LineFeedOnly();
    const char* base = text.data();
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Line breaks are rare next to text: let memchr find the candidates.
        const void* cr = std::memchr(base + pos, '\r', text.size() - pos);
        const void* lf = std::memchr(base + pos, '\n', text.size() - pos);
        if (!cr && !lf)
            break;
        const char* next =
            !cr   ? static_cast<const char*>(lf)
            : !lf ? static_cast<const char*>(cr)
                  : std::min(static_cast<const char*>(cr), static_cast<const char*>(lf));
        const std::size_t at = static_cast<std::size_t>(next - base);
        FBreaks.push_back(static_cast<std::uint32_t>(at));
        if (*next == '\n' && !lineFeedEnds)
            FLoneLineFeeds.push_back(static_cast<int>(FBreaks.size()));
        pos = at + 1;
        if (*next == '\r' && pos < text.size() && base[pos] == '\n')
            ++pos;
    }
}

int TEditorLines::AtOffset(std::uint64_t offset) const {
    return 1 + static_cast<int>(std::lower_bound(FBreaks.begin(), FBreaks.end(), offset) -
                                FBreaks.begin());
}

int TEditorLines::Of(int loadedLine) const {
    if (FLines.Empty())
        return 1;
    int i = std::clamp(loadedLine, 0, FLines.Count() - 1);
    // The blank after an empty line lives behind the text: it stands on the
    // empty line's own line.
    while (i > 0 && FLines.Offset(i) >= FLines.Text().size())
        --i;
    return AtOffset(FLines.Offset(i));
}
