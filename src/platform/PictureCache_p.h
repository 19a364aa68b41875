#pragma once
// Decoded pictures kept between loads, by file name, for as long as the file
// stays the same. One user-interface thread uses it; a picture in use is
// taken out of the cache and put back when it is freed, so nothing is copied.
// Private to the platform's implementation files.

#include "platform/Graphics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

// The stamp of a regular file, or nothing (no such file, not a regular one).
std::optional<TPicture::TFileStamp> StampOfFile(const std::string& fileName);
std::optional<TPicture::TFileStamp> StampOfDescriptor(int fd);

// Modification times are only as fine as the file system's clock tick: a
// file written twice within one tick, at the same size, keeps its stamp. A
// picture is kept only once its file has not changed for this long, after
// which any change shows in the stamp.
constexpr long long SettledSeconds = 2;
bool IsSettled(const TPicture::TFileStamp& stamp);

class TPictureCache {
public:
    static TPictureCache& Instance();

    // Moves the kept pixels into `bitmap` when the file still has `stamp`;
    // drops a picture of an older version of the file.
    bool Take(const std::string& fileName, const TPicture::TFileStamp& stamp, TBitmap& bitmap);
    // Keeps the bitmap's pixels (moved out of it), dropping the least recently
    // used pictures beyond the limit.
    void Put(const std::string& fileName, const TPicture::TFileStamp& stamp, TBitmap& bitmap);

    // The pictures put from now on are on show, until the next call; 0 ends
    // showing. Those of the show before stay until room is needed.
    void StartShow(std::uint64_t show);
    // Lets go of pictures beyond the limit that are no longer on show.
    void Trim() { MakeRoom(0); }

private:
    struct Entry {
        TPicture::TFileStamp Stamp;
        int Width = 0;
        int Height = 0;
        std::vector<std::uint32_t> Pixels;
        std::uint64_t LastUse = 0;
        std::uint64_t Show = 0; // the show it was put in, 0 for none
    };
    bool OnShow(const Entry& e) const { return FShow != 0 && e.Show == FShow; }
    void Drop(std::unordered_map<std::string, Entry>::iterator it);
    void MakeRoom(long long pixels);

    std::unordered_map<std::string, Entry> FEntries;
    long long FPixels = 0;     // all kept pixels
    long long FShowPixels = 0; // of them, those of the pictures on show
    std::uint64_t FClock = 0;
    std::uint64_t FShow = 0;
};
