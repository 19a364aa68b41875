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
    FPixels -= static_cast<long long>(it->second.Pixels.size());
    if (!(it->second.Stamp == stamp)) {
        FEntries.erase(it);
        return false;
    }
    bitmap = TBitmap();
    bitmap.Width = it->second.Width;
    bitmap.Height = it->second.Height;
    bitmap.Pixels = std::move(it->second.Pixels);
    FEntries.erase(it);
    return true;
}

void TPictureCache::Put(const std::string& fileName, const TPicture::TFileStamp& stamp,
                        TBitmap& bitmap) {
    const auto pixels = static_cast<long long>(bitmap.Pixels.size());
    if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
        pixels != static_cast<long long>(bitmap.Width) * bitmap.Height ||
        pixels > TPicture::MaxCachedPixels)
        return;
    if (const auto it = FEntries.find(fileName); it != FEntries.end()) {
        FPixels -= static_cast<long long>(it->second.Pixels.size());
        FEntries.erase(it);
    }
    MakeRoom(pixels);
    Entry& e = FEntries[fileName];
    e.Stamp = stamp;
    e.Width = bitmap.Width;
    e.Height = bitmap.Height;
    e.Pixels = std::move(bitmap.Pixels);
    e.LastUse = ++FClock;
    FPixels += pixels;
}

void TPictureCache::MakeRoom(long long pixels) {
    while (!FEntries.empty() && FPixels + pixels > TPicture::MaxCachedPixels) {
        auto oldest = FEntries.begin();
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->second.LastUse < oldest->second.LastUse)
                oldest = it;
        }
        FPixels -= static_cast<long long>(oldest->second.Pixels.size());
        FEntries.erase(oldest);
    }
}
