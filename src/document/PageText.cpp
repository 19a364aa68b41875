/*
 * Turns the layout record left by a page's drawing into words and into character positions. The
 * free functions cut the joined text along its choice labels, while `TPageTextGeometry` maps a
 * text offset to a box and a page point back to an offset. Both directions take their edges from
 * `EdgesOf`, so a box and a hit test agree. Measuring borrows the document's canvas, so the two
 * public lookups that need widths first check that there is one.
 */
#include "document/PageText.h"

#include "document/QKNFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>

std::string PageText(const TQKNFile& doc) {
    return doc.LaidOut().Text;
}

std::string PageName(const TQKNFile* doc) {
    if (!doc)
        return "No story open";
    const std::string& title = doc->LaidOut().Title;
    if (!title.empty())
        return title;
    const int marker = doc->CurrentMarker();
    // An index outside 0 to MarkerCount() - 1 gets the fixed name, so `MarkerName` is asked only
    // for a marker that exists.
    if (marker < 0 || marker >= doc->MarkerCount())
        return "Story page";
    return doc->MarkerName(marker);
}

TPageReading PageReading(const TQKNFile& doc) {
    const TPageLayout& layout = doc.LaidOut();
    const std::string_view text = layout.Text;
    TPageReading reading;
    // `from` is the first byte not yet handed out. Labels must come in text order without overlap,
    // since the unsigned difference below would wrap. For "Hi\nGo [A]\nBye" with a label at 3 of
    // length 6, "Hi\n" is appended, `from` becomes 9, then 10 past the break, and the words end as
    // "Hi\nBye".
    std::size_t from = 0;
    for (const TChoiceLabel& label : layout.Labels) {
        // A label is a line of its own: what stands before it is the page's.
        reading.Words.append(text.substr(from, label.TextOffset - from));
        from = label.TextOffset + label.TextLength;
        if (from < text.size() && text[from] == '\n')
            ++from;
        reading.Choices.push_back({std::string(ChoiceWords(layout, label)), label.Key});
    }
    // `substr` throws for a start beyond the end, hence the bound.
    reading.Words.append(text.substr(std::min(from, text.size())));
    while (!reading.Words.empty() && reading.Words.back() == '\n')
        reading.Words.pop_back();
    return reading;
}

std::string_view ChoiceWords(const TPageLayout& layout, const TChoiceLabel& label) {
    // Takes `ChoiceLength`, not `TextLength`, which spans the whole label. A label of blanks alone
    // gives an empty view.
    std::string_view own =
        std::string_view(layout.Text).substr(label.TextOffset, label.ChoiceLength);
    while (!own.empty() && own.back() == ' ')
        own.remove_suffix(1);
    while (!own.empty() && own.front() == ' ')
        own.remove_prefix(1);
    return own;
}

TPageTextGeometry::TPageTextGeometry(const TQKNFile& doc) : FDoc(doc) {}

// Binary search, so the runs must be sorted by offset. With runs at 0 (length 5) and 6 (length 4),
// offset 7 finds the second, while 5 finds the first, fails its length test and gives null.
const TTextRun* TPageTextGeometry::RunAt(std::size_t offset) const {
    const std::vector<TTextRun>& runs = FDoc.Layout().Runs;
    auto after = std::upper_bound(runs.begin(), runs.end(), offset,
                                  [](std::size_t o, const TTextRun& r) { return o < r.Offset; });
    if (after == runs.begin())
        return nullptr;
    const TTextRun& run = *(after - 1);
    return offset < run.Offset + run.Length ? &run : nullptr;
}

int TPageTextGeometry::CharWidth(int font, unsigned char c) {
    if (FWidths.size() <= static_cast<std::size_t>(font)) {
        std::array<int, 256> unknown;
        unknown.fill(-1);
        FWidths.resize(static_cast<std::size_t>(font) + 1, unknown);
    }
    // Taken only after the resize, which may move the arrays.
    int& width = FWidths[static_cast<std::size_t>(font)][c];
    if (width < 0) {
        TCanvas& canvas = *FDoc.Canvas();
        const TFont kept = canvas.Font;
        canvas.Font.Assign(FDoc.Layout().Fonts[static_cast<std::size_t>(font)]);
        const char ch = static_cast<char>(c);
        // A negative measurement becomes 0, because a value below 0 marks a width as not yet
        // measured.
        width = std::max(0, canvas.TextWidth(std::string_view(&ch, 1)));
        canvas.Font.Assign(kept);
    }
    return width;
}

// The characters' own widths, spread over the run's measured width, so that
// kerning shifts no edge past the run's end.
const std::vector<int>& TPageTextGeometry::EdgesOf(std::size_t index) {
    if (index == FRun)
        return FEdges;
    const TPageLayout& layout = FDoc.Layout();
    const TTextRun& run = layout.Runs[index];
    const std::string_view text = std::string_view(layout.Text).substr(run.Offset, run.Length);
    // Running sums from the run's start. Widths 6, 4 and 10 give 0, 6, 10, 20; in a run at X 10
    // with measured width 18 the edges become 10, 15, 19 and 28.
    std::vector<long long> sums(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        sums[i + 1] = sums[i] + CharWidth(run.Font, static_cast<unsigned char>(text[i]));
    const long long total = sums.back();
    FEdges.resize(text.size() + 1);
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const double share = total > 0 ? static_cast<double>(sums[i]) / total : 0;
        FEdges[i] = run.X + static_cast<int>(std::lround(share * std::max(run.Width, 0)));
    }
    // Set last: if measuring throws, the old index still matches the old edges.
    FRun = index;
    return FEdges;
}

TRect TPageTextGeometry::CharacterRect(std::size_t offset) {
    const TPageLayout& layout = FDoc.Layout();
    if (!FDoc.Canvas() || offset >= layout.Text.size())
        return {};
    if (const TTextRun* run = RunAt(offset)) {
        const std::vector<int>& edges = EdgesOf(static_cast<std::size_t>(run - layout.Runs.data()));
        const std::size_t i = offset - run->Offset;
        // `EdgesOf` returns one edge more than the run has characters, so i + 1 is valid for the
        // last one too.
        return {edges[i], run->Y, edges[i + 1], run->Y + run->Height};
    }
    // A line break: where the run before it ends, when that run is on its line.
    if (offset == 0 || layout.Text[offset - 1] == '\n')
        return {};
    const TTextRun* before = RunAt(offset - 1);
    if (!before)
        return {};
    const int right = before->X + std::max(before->Width, 0);
    return {right, before->Y, right, before->Y + before->Height};
}

long long TPageTextGeometry::OffsetAt(int x, int y) {
    const TPageLayout& layout = FDoc.Layout();
    if (!FDoc.Canvas())
        return -1;
    // Boxes of a tall font reach into the next line, which is drawn over
    // them: the last run drawn at the point is the one seen there.
    for (std::size_t i = layout.Runs.size(); i-- > 0;) {
        const TTextRun& run = layout.Runs[i];
        if (y < run.Y || y >= run.Y + run.Height || x < run.X || x >= run.X + run.Width)
            continue;
        const std::vector<int>& edges = EdgesOf(i);
        // The last edge not right of x starts the character: with edges 10, 15, 19 and 28, x = 15
        // gives index 1. The clamp keeps the result inside the run.
        const auto next = std::upper_bound(edges.begin(), edges.end(), x);
        const std::size_t at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(
            0, std::min<std::ptrdiff_t>(next - edges.begin() - 1,
                                        static_cast<std::ptrdiff_t>(run.Length) - 1)));
        return static_cast<long long>(run.Offset + at);
    }
    return -1;
}
