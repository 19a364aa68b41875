/*
 * Finds the line breaks of a text once, on first need, and answers line questions from the sorted
 * list of their offsets. A loaded line becomes an editor line by way of its byte offset: a binary
 * search counts the breaks before it. The text and the loaded lines are only referred to, so they
 * must outlive the object and stay unchanged.
 */
#include "document/EditorLines.h"

#include "document/Lines.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TEditorLines::TEditorLines(const TLines& lines)
    : FLines(&lines), FText(lines.Text()), FLineFeedOnly(lines.LineFeedOnly()) {}

// With no loader to ask, a text without a carriage return counts as line-feed-only even if it has
// no line feed either; it then has no break to classify.
TEditorLines::TEditorLines(std::string_view text)
    : FLines(nullptr), FText(text),
      FLineFeedOnly(std::memchr(text.data(), '\r', text.size()) == nullptr) {}

const TEditorLines& TEditorLines::Built() const {
    if (FBuilt)
        return *this;
    FBuilt = true;
    const std::string_view text = FText;
    const bool lineFeedEnds = FLineFeedOnly;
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
    return *this;
}

bool TEditorLines::HasLoneLineFeeds() const {
    if (FBuilt)
        return !FLoneLineFeeds.empty();
    if (FLineFeedOnly)
        return false;
    // In a file of CR LF line ends every line feed follows a carriage return.
    const std::string_view text = FText;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
#if defined(__SSE2__)
    // Lines are short: sixteen bytes at a time beat a search per line feed.
    if (p == end)
        return false;
    if (*p == '\n')
        return true;
    for (++p; end - p >= 16; p += 16) {
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        // A byte is lone where it is a line feed and the byte before is no carriage return.
        // Starting at the second byte keeps the load at p - 1 inside the text.
        const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(at, _mm_set1_epi8('\n')));
        if (_mm_movemask_epi8(lone) != 0)
            return true;
    }
#endif
    for (; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        if (p == begin || p[-1] != '\r')
            return true;
    }
    return false;
}

int TEditorLines::AtOffset(std::uint64_t offset) const {
    const std::vector<std::uint32_t>& breaks = Built().FBreaks;
    return 1 + static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), offset) -
                                breaks.begin());
}

int TEditorLines::Of(int loadedLine) const {
    if (!FLines || FLines->Empty())
        return 1;
    int i = std::clamp(loadedLine, 0, FLines->Count() - 1);
    // The blank after an empty line lives behind the text: it stands on the
    // empty line's own line.
    while (i > 0 && FLines->Offset(i) >= FText.size())
        --i;
    return AtOffset(FLines->Offset(i));
}

std::size_t TEditorLines::LineStart(int editorLine) const {
    const std::vector<std::uint32_t>& breaks = Built().FBreaks;
    if (editorLine <= 1)
        return 0;
    const auto k = static_cast<std::size_t>(editorLine - 2); // the break before it
    if (k >= breaks.size())
        return FText.size();
    std::size_t at = breaks[k] + 1;
    if (FText[breaks[k]] == '\r' && at < FText.size() && FText[at] == '\n')
        ++at;
    return at;
}

std::size_t TEditorLines::LineEnd(int editorLine) const {
    const std::vector<std::uint32_t>& breaks = Built().FBreaks;
    const auto k = static_cast<std::size_t>(std::max(editorLine, 1) - 1);
    return k < breaks.size() ? breaks[k] : FText.size();
}
