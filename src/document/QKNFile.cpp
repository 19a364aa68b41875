/*
 * Builds a story document from its lines and answers lookups on it: a page by name or index, the
 * choice block at a line, the section a line was read in. Each public factory picks a class by
 * version number, and the constructors all end in the one that runs Parse. BuildIndexes turns the
 * parsed markers and blocks into a hash table and sorted arrays, so it needs both lists complete;
 * the lookups below search those results. Marker names are views into FLines or FMarkerNames, so
 * neither text may change while the markers are in use.
 */
#include "document/QKNFile.h"
#include "document/Directives.h"

#include "util/StringTokenizer.h"

#include <algorithm>
#include <iterator>

namespace {
// A page runs from its marker line to the next line that begins with "$$",
// marker or not, or to the last line.
int DistanceToPageEnd(const TLines& lines, int line) {
    const int last = lines.Count() - 1;
    int k = 0;
    while (line + k < last) {
        ++k;
        if (lines[line + k].starts_with(MarkerPrefix))
            break;
    }
    return k;
}
} // namespace

TQKNFile::TQKNFile(TCanvas* canvas, const std::string& fileName, const TVersionTraits& traits)
    : TQKNFile(canvas, TLines::LoadFromFile(fileName), traits) {
    // Set only after the delegated constructor has parsed, so FileName() is still empty during the
    // parse.
    FFileName = fileName;
}

TQKNFile::TQKNFile(TCanvas* canvas, TLines lines, const TVersionTraits& traits,
                   TParseObserver* observer)
    : FTraits(traits), FObserver(observer), FLines(std::move(lines)), FCanvas(canvas) {
    // Every member is already in its initial state; a parse error unwinds the
    // members it filled, so no half-built document survives.
    TQKNFile::Parse();
    // The observer is borrowed for the parse alone; a kept pointer could outlive it.
    FObserver = nullptr;
}

TQKNFile::TQKNFile(TLines lines, const std::string& fileName, const TVersionTraits& traits,
                   TParseObserver& observer)
    : TQKNFile(nullptr, std::move(lines), traits, &observer) {
    FFileName = fileName;
}

TQKNFile::~TQKNFile() = default;

int TQKNFile::MarkerLine(std::string_view entry) const {
    // Reads the number in front of the colon, as MarkerEntry writes it: "20:$$Start" gives 20.
    // Without a colon find returns npos and the whole entry is taken as the number.
    return StrToInt(entry.substr(0, entry.find(':')));
}

int TQKNFile::PageLineCount(std::string_view entry) const {
    return DistanceToPageEnd(FLines, MarkerLine(entry));
}

std::string TQKNFile::MarkerName(int index) const {
    if (index < 0 || index >= MarkerCount())
        throw EAccessViolation("Index out of Range");
    return std::string(FMarkers[static_cast<std::size_t>(index)].Name);
}

const TMarkerEntry& TQKNFile::CurrentEntry() const {
    // FCurrentMarker starts at 0, so a story without markers fails this check (0 >= 0) instead of
    // reading an empty list.
    if (FCurrentMarker < 0 || FCurrentMarker >= MarkerCount())
        RaiseListIndexError(FCurrentMarker);
    return FMarkers[static_cast<std::size_t>(FCurrentMarker)];
}

std::string TQKNFile::CurrentMarkerName() const {
    return std::string(CurrentEntry().Name);
}

std::string TQKNFile::MarkerEntry(int index) const {
    if (index < 0 || index >= MarkerCount())
        RaiseListIndexError(index);
    const int line = FMarkers[static_cast<std::size_t>(index)].Line;
    return std::to_string(line) + ":" + std::string(FLines[line]);
}

namespace {

// FNV-1a: quick on the short names markers have, and spread well enough.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended and
    // flip the upper 24 bits of the hash too.
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

} // namespace

int TQKNFile::FindMarker(std::string_view name) const {
    // Without this check the mask of an empty table would wrap to the largest size_t and the probe
    // would read past it.
    if (FMarkerTable.empty())
        return -1;
    const std::uint32_t h = NameHash(name);
    const std::size_t mask = FMarkerTable.size() - 1;
    // Linear probing that wraps at the table's end. It terminates because BuildMarkerTable leaves
    // at least half the slots empty, and an empty slot proves the name absent, since insertion
    // walks the same path.
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const auto& [hash, marker] = FMarkerTable[i];
        if (marker < 0)
            return -1;
        if (hash == h && FMarkers[static_cast<std::size_t>(marker)].Name == name)
            return marker;
    }
}

void TQKNFile::GotoMarker(std::string_view name) {
    const int m = FindMarker(name);
    // An unknown name leaves the current page as it is.
    if (m >= 0)
        FCurrentMarker = m;
}

std::pair<int, int> TQKNFile::SwitchesOfMarker(int marker) const {
    // FFirstSwitch holds one entry more than there are pages, so the end of the last page's range
    // can be read too. Any other marker gets an empty range.
    if (marker < 0 || static_cast<std::size_t>(marker) + 1 >= FFirstSwitch.size())
        return {0, 0};
    return {FFirstSwitch[static_cast<std::size_t>(marker)],
            FFirstSwitch[static_cast<std::size_t>(marker) + 1]};
}

const TQKNSwitch* TQKNFile::SwitchAtLine(int line) const {
    const auto it = std::lower_bound(FSwitchLines.begin(), FSwitchLines.end(), line);
    return it != FSwitchLines.end() && *it == line
               ? FSwitches[static_cast<std::size_t>(it - FSwitchLines.begin())].get()
               : nullptr;
}

std::pair<const TQKNSwitch*, int> TQKNFile::ChoiceAtLine(int line) const {
    // The last block whose prompt stands before the line.
    const auto it = std::lower_bound(FSwitchLines.begin(), FSwitchLines.end(), line);
    if (it == FSwitchLines.begin())
        return {nullptr, -1};
    const TQKNSwitch* block =
        FSwitches[static_cast<std::size_t>(it - FSwitchLines.begin()) - 1].get();
    const int index = line - block->FLine - 1;
    if (index >= block->ChoiceCount())
        return {nullptr, -1};
    return {block, index};
}

TSectionRun TQKNFile::LineRead(int line) const {
    auto it = std::upper_bound(FSectionRuns.begin(), FSectionRuns.end(), line,
                               [](int l, const TSectionRun& r) { return l < r.First; });
    if (it == FSectionRuns.begin() || std::prev(it)->End <= line)
        return {line, line + 1, TSection::None, false};
    return *std::prev(it);
}

void TQKNFile::PoolMarkerNames() {
    constexpr std::size_t PooledName = 64;
    std::size_t pooled = 0;
    for (const TMarkerEntry& m : FMarkers)
        pooled += m.Name.size() <= PooledName ? m.Name.size() : 0;
    FMarkerNames.reserve(pooled); // never grows after this: the names view into it
    for (TMarkerEntry& m : FMarkers) {
        if (m.Name.size() > PooledName)
            continue;
        const std::size_t at = FMarkerNames.size();
        FMarkerNames.append(m.Name);
        // The substr is taken on a view, not on the string, whose substr would return a temporary
        // for the name to dangle on.
        m.Name = std::string_view(FMarkerNames).substr(at, m.Name.size());
    }
}

void TQKNFile::BuildMarkerTable() {
    FMarkerTable.clear();
    FOpenable.clear();
    if (FMarkers.empty())
        return;
    // Pooling twice would append the names behind themselves, outgrow the reserved room and leave
    // views into freed memory.
    if (FMarkerNames.empty())
        PoolMarkerNames();
    // A power of two, so that the mask can replace a modulo, and at least twice the marker count:
    // 3 markers get 8 slots.
    std::size_t size = 2;
    while (size < FMarkers.size() * 2)
        size *= 2;
    FMarkerTable.assign(size, {0, -1});
    FOpenable.assign(FMarkers.size(), false);
    const std::size_t mask = size - 1;
    // In file order, so a name keeps its first marker.
    for (std::size_t m = 0; m < FMarkers.size(); ++m) {
        const std::uint32_t h = NameHash(FMarkers[m].Name);
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            auto& [hash, marker] = FMarkerTable[i];
            if (marker < 0) {
                FMarkerTable[i] = {h, static_cast<int>(m)};
                FOpenable[m] = true;
                break;
            }
            // A repeated name gets no slot and stays unopenable, though its page remains in
            // FMarkers.
            if (hash == h && FMarkers[static_cast<std::size_t>(marker)].Name == FMarkers[m].Name)
                break;
        }
    }
}

void TQKNFile::BuildIndexes() {
    // The scans of successive markers do not overlap, so this is linear.
    for (TMarkerEntry& m : FMarkers)
        m.PageLineCount = DistanceToPageEnd(FLines, m.Line);
    BuildMarkerTable();
    FSwitchLines.clear();
    FSwitchLines.reserve(FSwitches.size());
    for (const auto& block : FSwitches)
        FSwitchLines.push_back(block->FLine);
    // Blocks stand in file order, so their markers never decrease. Blocks
    // before any marker count as marker 0's, also in a story without one.
    const std::size_t pages = std::max<std::size_t>(FMarkers.size(), 1);
    FFirstSwitch.assign(pages + 1, static_cast<int>(FSwitches.size()));
    // Walking backwards lets the lowest block index of each page win.
    for (std::size_t b = FSwitches.size(); b-- > 0;) {
        const int m = FSwitches[b]->FMarker;
        if (m >= 0 && static_cast<std::size_t>(m) < pages)
            FFirstSwitch[static_cast<std::size_t>(m)] = static_cast<int>(b);
    }
    // Pages without blocks take the start of the next page, which makes their range empty. Four
    // blocks on markers 0, 0, 2, 2 of three give {0, 4, 2, 4} before this pass and {0, 2, 2, 4}
    // after it, so marker 1 gets {2, 2}.
    for (std::size_t m = pages; m-- > 0;)
        FFirstSwitch[m] = std::min(FFirstSwitch[m], FFirstSwitch[m + 1]);
}

void TQKNFile::ParseFontSpec(TFont& font, std::string_view spec) {
    // Each step changes the font before the next may fail.
    const TStringTokenizer fields(spec, '/');
    font.Name = fields.Token(0);
    font.Size = StrToInt(fields.TokenView(1));
    // Cleared first, so styles the font had before do not survive. The letters may come in any
    // order and case, and others are ignored: "bi" sets bold and italic.
    font.Style = 0;
    const std::string styles = UpperCase(fields.TokenView(2));
    if (styles.find('B') != std::string::npos)
        font.Style |= fsBold;
    if (styles.find('I') != std::string::npos)
        font.Style |= fsItalic;
    if (styles.find('U') != std::string::npos)
        font.Style |= fsUnderline;
    // Built in two steps: "$" + a temporary string trips a false -Wrestrict
    // warning of GCC 12 in optimised builds.
    std::string colour(1, '$');
    colour += fields.Token(3);
    font.Color = StringToColor(colour);
}

std::optional<std::string_view> TQKNFile::FontSpecColour(std::string_view spec) {
    const TStringTokenizer fields(spec, '/');
    if (fields.TokenCount() < 4)
        return std::nullopt;
    // Cut from spec by position, so the result points into the caller's text and is valid only as
    // long as that is.
    return spec.substr(fields.TokenStart(3), fields.TokenView(3).size());
}

namespace {
// Turns a version chosen at run time into the class template's compile-time argument.
template <int V> std::unique_ptr<TQKNFile> Make(TCanvas* canvas, const std::string& fileName) {
    return std::make_unique<TQKNFileVersion<V>>(canvas, fileName);
}
template <int V> std::unique_ptr<TQKNFile> Make(TCanvas* canvas, TLines&& lines) {
    return std::make_unique<TQKNFileVersion<V>>(canvas, std::move(lines));
}
} // namespace

std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, const std::string& fileName) {
    switch (version) {
    case 1:
        return Make<1>(canvas, fileName);
    case 2:
        return Make<2>(canvas, fileName);
    case 3:
        return Make<3>(canvas, fileName);
    // Every number other than 1 to 3 gets the version 4 class, in the other factories as well.
    default:
        return Make<4>(canvas, fileName);
    }
}

std::unique_ptr<TQKNFile> CreateQKNFile(int version, const std::string& fileName,
                                        TParseObserver& observer) {
    return CreateQKNFile(version, TLines::LoadFromFile(fileName), fileName, observer);
}

std::unique_ptr<TQKNFile> CreateQKNFile(int version, TLines lines, const std::string& fileName,
                                        TParseObserver& observer) {
    switch (version) {
    case 1:
        return std::make_unique<TQKNFileV1>(std::move(lines), fileName, observer);
    case 2:
        return std::make_unique<TQKNFileV2>(std::move(lines), fileName, observer);
    case 3:
        return std::make_unique<TQKNFileV3>(std::move(lines), fileName, observer);
    default:
        return std::make_unique<TQKNFileV4>(std::move(lines), fileName, observer);
    }
}

std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, TLines lines) {
    switch (version) {
    case 1:
        return Make<1>(canvas, std::move(lines));
    case 2:
        return Make<2>(canvas, std::move(lines));
    case 3:
        return Make<3>(canvas, std::move(lines));
    default:
        return Make<4>(canvas, std::move(lines));
    }
}
