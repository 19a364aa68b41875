#include "document/QKNFile.h"

#include "util/StringTokenizer.h"

#include <algorithm>

namespace {
// A page runs from its marker line to the next line that begins with "$$",
// marker or not, or to the last line.
int DistanceToPageEnd(const TLines& lines, int line) {
    const int last = lines.Count() - 1;
    int k = 0;
    while (line + k < last) {
        ++k;
        if (lines[line + k].starts_with("$$"))
            break;
    }
    return k;
}
} // namespace

TQKNFile::TQKNFile(TCanvas* canvas, const std::string& fileName, const TVersionTraits& traits)
    : TQKNFile(canvas, TLines::LoadFromFile(fileName), traits) {
    FFileName = fileName;
}

TQKNFile::TQKNFile(TCanvas* canvas, TLines lines, const TVersionTraits& traits,
                   TParseObserver* observer)
    : FTraits(traits), FObserver(observer), FLines(std::move(lines)), FCanvas(canvas) {
    // Every member is already in its initial state; a parse error unwinds the
    // members it filled, so no half-built document survives.
    TQKNFile::Parse();
    FObserver = nullptr;
}

TQKNFile::TQKNFile(const std::string& fileName, const TVersionTraits& traits,
                   TParseObserver& observer)
    : TQKNFile(nullptr, TLines::LoadFromFile(fileName), traits, &observer) {
    FFileName = fileName;
}

TQKNFile::~TQKNFile() = default;

int TQKNFile::MarkerLine(std::string_view entry) const {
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

int TQKNFile::FindMarker(std::string_view name) const {
    // Indices are ordered by name and then by position, so the lower bound is
    // the first marker of that name in file order.
    auto it = std::lower_bound(FMarkersByName.begin(), FMarkersByName.end(), name,
                               [this](int m, std::string_view n) {
                                   return FMarkers[static_cast<std::size_t>(m)].Name < n;
                               });
    if (it == FMarkersByName.end() || FMarkers[static_cast<std::size_t>(*it)].Name != name)
        return -1;
    return *it;
}

void TQKNFile::GotoMarker(std::string_view name) {
    const int m = FindMarker(name);
    if (m >= 0)
        FCurrentMarker = m;
}

std::pair<int, int> TQKNFile::SwitchesOfMarker(int marker) const {
    // Blocks stand in file order, so their markers never decrease.
    auto lo = std::lower_bound(FSwitches.begin(), FSwitches.end(), marker,
                               [](const auto& s, int m) { return s->FMarker < m; });
    auto hi = std::upper_bound(lo, FSwitches.end(), marker,
                               [](int m, const auto& s) { return m < s->FMarker; });
    return {static_cast<int>(lo - FSwitches.begin()), static_cast<int>(hi - FSwitches.begin())};
}

const TQKNSwitch* TQKNFile::SwitchAtLine(int line) const {
    auto it = std::lower_bound(FSwitches.begin(), FSwitches.end(), line,
                               [](const auto& s, int l) { return s->FLine < l; });
    return it != FSwitches.end() && (*it)->FLine == line ? it->get() : nullptr;
}

void TQKNFile::BuildIndexes() {
    // The scans of successive markers do not overlap, so this is linear.
    for (TMarkerEntry& m : FMarkers)
        m.PageLineCount = DistanceToPageEnd(FLines, m.Line);
    FMarkersByName.resize(FMarkers.size());
    for (std::size_t i = 0; i < FMarkers.size(); ++i)
        FMarkersByName[i] = static_cast<int>(i);
    std::stable_sort(FMarkersByName.begin(), FMarkersByName.end(), [this](int a, int b) {
        return FMarkers[static_cast<std::size_t>(a)].Name <
               FMarkers[static_cast<std::size_t>(b)].Name;
    });
}

void TQKNFile::ParseFontSpec(TFont& font, std::string_view spec) {
    // Each step changes the font before the next may fail.
    const TStringTokenizer fields(spec, '/');
    font.Name = fields.Token(0);
    font.Size = StrToInt(fields.TokenView(1));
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

namespace {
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
    default:
        return Make<4>(canvas, fileName);
    }
}

std::unique_ptr<TQKNFile> CreateQKNFile(int version, const std::string& fileName,
                                        TParseObserver& observer) {
    switch (version) {
    case 1:
        return std::make_unique<TQKNFileV1>(fileName, observer);
    case 2:
        return std::make_unique<TQKNFileV2>(fileName, observer);
    case 3:
        return std::make_unique<TQKNFileV3>(fileName, observer);
    default:
        return std::make_unique<TQKNFileV4>(fileName, observer);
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
