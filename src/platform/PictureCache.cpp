/*
 * Keeps decoded pixels by file name and hands them over by moving: Take removes the entry it gives
 * out, and Put stores the pixels with the stamp the next Take must match. Put and Drop keep two
 * running totals, all kept pixels and those of the current show, so entries must not be added or
 * erased around them. TPicturesOnShow numbers each drawing; what Put admits under the current
 * number is spared by MakeRoom until the number changes.
 */
#include "platform/PictureCache_p.h"

#include <sys/stat.h>
#include <time.h>

namespace {

std::optional<TPicture::TFileStamp> StampOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    TPicture::TFileStamp stamp;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<long long>(st.st_size);
    stamp.ModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    stamp.ModifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

bool IsSettled(const TPicture::TFileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared: a file modified at second 100 is not settled at 102 (age 2) but
    // is at 103. A time in the future gives a negative age and also counts as unsettled.
    const long long age = static_cast<long long>(now.tv_sec) - stamp.ModifiedSeconds;
    return age > SettledSeconds;
}

std::optional<TPicture::TFileStamp> StampOfFile(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<TPicture::TFileStamp> StampOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

TPictureCache& TPictureCache::Instance() {
    static TPictureCache cache;
    return cache;
}

bool TPictureCache::Take(const std::string& fileName, const TPicture::TFileStamp& stamp,
                         TBitmap& bitmap) {
    const auto it = FEntries.find(fileName);
    if (it == FEntries.end())
        return false;
    if (!(it->second.Stamp == stamp)) {
        Drop(it);
        return false;
    }
    TBitmap taken;
    taken.Width = it->second.Width;
    taken.Height = it->second.Height;
    taken.Pixels = std::move(it->second.Pixels);
    Drop(it);
    bitmap = std::move(taken);
    return true;
}

void TPictureCache::Put(const std::string& fileName, const TPicture::TFileStamp& stamp,
                        TBitmap& bitmap) {
    const auto pixels = static_cast<long long>(bitmap.Pixels.size());
    // Drop later works out an entry's size from width times height, so a pixel count that differs
    // would upset the totals. A refused bitmap keeps its pixels.
    if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
        pixels != static_cast<long long>(bitmap.Width) * bitmap.Height)
        return;
    const bool onShow = FShow != 0 && FShowPixels + pixels <= TPicture::MaxPixels;
    if (!onShow && pixels > TPicture::MaxCachedPixels)
        return;
    // The old entry goes first, so its pixels leave the totals before the new ones are added.
    if (const auto it = FEntries.find(fileName); it != FEntries.end())
        Drop(it);
    if (!onShow)
        MakeRoom(pixels);
    Entry& e = FEntries[fileName];
    e.Stamp = stamp;
    e.Width = bitmap.Width;
    e.Height = bitmap.Height;
    e.Pixels = std::move(bitmap.Pixels);
    e.LastUse = ++FClock;
    e.Show = onShow ? FShow : 0;
    FPixels += pixels;
    if (onShow)
        FShowPixels += pixels;
}

void TPictureCache::StartShow(std::uint64_t show) {
    FShow = show;
    // Entries of the earlier show no longer match FShow, so Drop will not subtract them and the
    // count can restart at zero.
    FShowPixels = 0;
}

void TPictureCache::Drop(std::unordered_map<std::string, Entry>::iterator it) {
    // By its size: the pixels may have been taken already.
    const long long pixels = static_cast<long long>(it->second.Width) * it->second.Height;
    FPixels -= pixels;
    if (OnShow(it->second))
        FShowPixels -= pixels;
    FEntries.erase(it);
}

// The pictures on show count against the limit but are never dropped for it.
void TPictureCache::MakeRoom(long long pixels) {
    while (FPixels + pixels > TPicture::MaxCachedPixels) {
        auto oldest = FEntries.end();
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (!OnShow(it->second) &&
                (oldest == FEntries.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        }
        // With only pictures on show left, the total may stay above the limit.
        if (oldest == FEntries.end())
            return;
        Drop(oldest);
    }
}

namespace {
std::uint64_t Shows = 0;
}

TPicturesOnShow::TPicturesOnShow() {
    NewDrawing();
}

TPicturesOnShow::~TPicturesOnShow() {
    // The show must end before trimming, or its pictures would still be spared.
    TPictureCache::Instance().StartShow(0);
    TPictureCache::Instance().Trim();
}

void TPicturesOnShow::NewDrawing() {
    // The first number is 1, because 0 means no show.
    TPictureCache::Instance().StartShow(++Shows);
}

void TPicturesOnShow::Drawn() {
    TPictureCache::Instance().Trim();
}
