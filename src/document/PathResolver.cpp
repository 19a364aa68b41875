#include "document/PathResolver.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpCaseAscii(a[i]) != UpCaseAscii(b[i]))
            return false;
    return true;
}

// The parts are views into `name`, which must outlive them. Empty parts are dropped: "pics//a.png"
// gives "pics" and "a.png".
std::vector<std::string_view> SplitParts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one past the end, so that the last part is closed without a separator after it.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            if (i > start)
                parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The error_code overloads make a missing or unreadable entry a plain false instead of an
// exception. Symbolic links are followed.
bool IsKind(const fs::path& p, bool wantDirectory) {
    std::error_code ec;
    return wantDirectory ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
}

using TListing = TFolderListingCache::TListing;

std::string UpperAscii(std::string_view s) {
    std::string upper(s);
    for (char& c : upper)
        c = UpCaseAscii(c);
    return upper;
}

long long ListingsRead = 0;

TListing ListFolder(const fs::path& dir) {
    ++ListingsRead;
    TListing listing;
    std::error_code ec;
    // A folder that cannot be opened gives an empty listing, not an error.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        listing[UpperAscii(entry)].push_back(std::move(entry));
    }
    for (auto& [upper, names] : listing)
        std::sort(names.begin(), names.end());
    return listing;
}

// The listings of the innermost live cache; none, and every lookup reads the folder.
TFolderListingCache::TListings* ActiveListings = nullptr;

// Needs ActiveListings to be set. The reference stays valid as more folders are added, since map
// nodes do not move.
const TListing& CachedListing(const fs::path& dir) {
    auto [it, added] = ActiveListings->try_emplace(dir.string());
    if (added)
        it->second = ListFolder(dir);
    return it->second;
}

std::optional<fs::path> FindListed(const fs::path& dir, std::string_view part, bool wantDirectory) {
    const TListing& listing = CachedListing(dir);
    const auto found = listing.find(UpperAscii(part));
    if (found == listing.end())
        return std::nullopt;
    // Names are sorted, so the first of the wanted kind is the one FindEntry's own scan would
    // choose.
    for (const std::string& entry : found->second)
        if (IsKind(dir / entry, wantDirectory))
            return dir / entry;
    return std::nullopt;
}

// The entry of `dir` named `part`: the exact name when it exists, else the
// alphabetically first entry that differs from it only in the case of ASCII
// letters, so that the choice does not depend on directory order.
std::optional<fs::path> FindEntry(const fs::path& dir, std::string_view part, bool wantDirectory) {
    fs::path exact = dir / part;
    if (IsKind(exact, wantDirectory))
        return exact;
    // Directory iteration leaves these two out, so reading the folder could not find them.
    if (part == "." || part == "..")
        return std::nullopt;
    if (ActiveListings)
        return FindListed(dir, part, wantDirectory);
    std::optional<std::string> best;
    std::error_code ec;
    ++ListingsRead;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // With "A.PNG" and "A.png" both present for "a.png", "A.PNG" wins in either order, as 'N'
        // sorts before 'n'.
        if (!EqualsIgnoringAsciiCase(entry, part) || (best && *best <= entry))
            continue;
        if (IsKind(it->path(), wantDirectory))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return dir / *best;
}

} // namespace

long long FolderListingsRead() {
    return ListingsRead;
}

// Only the outermost keeper installs its map; a nested one leaves its own empty.
TFolderListingCache::TFolderListingCache() : FOuter(ActiveListings) {
    if (!ActiveListings)
        ActiveListings = &FListings;
}

// Puts back what the constructor found, so keepers must end in the reverse order of their
// creation.
TFolderListingCache::~TFolderListingCache() {
    ActiveListings = FOuter;
}

namespace {

// The name a story writes as the system reads it, or empty when no system
// name stands for it: the system reads a name only up to a NUL byte, which
// would find another file than the one the story names.
std::string SystemName(const std::string& ansiName) {
    if (ansiName.find('\0') != std::string::npos)
        return {};
    return AnsiToUtf8(ansiName);
}

// The name looked for beside the story: "\" read as a separator, each part
// matched without regard to case.
std::string ResolveInFolder(const std::string& name, const std::string& storyDir) {
    fs::path at = IsSeparator(name.front()) ? fs::path("/")
                  : storyDir.empty()        ? fs::path(".")
                                            : fs::path(storyDir);
    const std::vector<std::string_view> parts = SplitParts(name);
    // A name that ends in a separator names a folder, never a file.
    if (parts.empty() || IsSeparator(name.back()))
        return {};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::optional<fs::path> next = FindEntry(at, parts[i], !last);
        if (!next)
            return {};
        at = *next;
    }
    return at.string();
}

} // namespace

std::string ResolveStoryPath(const std::string& ansiName, const std::string& storyDir) {
    const std::string name = SystemName(ansiName);
    if (name.empty())
        return {};
    if (FileExists(name))
        return name;
    return ResolveInFolder(name, storyDir);
}

std::string ShadowedStoryPath(const std::string& ansiName, const std::string& storyDir) {
    const std::string name = SystemName(ansiName);
    if (name.empty() || IsSeparator(name.front()) || !FileExists(name))
        return {};
    const std::string beside = ResolveInFolder(name, storyDir);
    std::error_code ec;
    if (beside.empty() || fs::equivalent(name, beside, ec) || ec)
        return {};
    return beside;
}

// "C:\pics\a.png" gives "a.png"; a name ending in a separator gives an empty string.
std::string StoryFileName(const std::string& ansiName) {
    const std::size_t cut = ansiName.find_last_of("\\/:");
    return cut == std::string::npos ? ansiName : ansiName.substr(cut + 1);
}
