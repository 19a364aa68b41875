// Picture files: opened and checked here, run-length bitmaps decoded here, the
// other formats by the backend's decoder. The format is taken from the file's
// content; the size from its header is checked before any pixel memory is
// allocated.
#include "platform/BmpHeader.h"
#include "platform/BmpRle.h"
#include "platform/Graphics.h"
#include "platform/PictureCache_p.h"
#include "platform/PictureDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsAcceptedFormat(const std::string& format) {
    return format == "bmp" || format == "png" || format == "jpeg" || format == "gif";
}

bool IsTooLarge(long long width, long long height) {
    return width > TPicture::MaxSide || height > TPicture::MaxSide ||
           width * height > TPicture::MaxPixels;
}

std::string TooLarge(const std::string& fileName, long long width, long long height) {
    return "Picture file " + QuotedName(fileName) + " is too large (" + std::to_string(width) +
           " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(TPicture::MaxSide) + " per side and " +
           std::to_string(TPicture::MaxPixels) + " in total)";
}

// A compressed picture can claim far more pixels than its bytes describe
// (a 1 KB run-length BMP of 16384 x 4096 blank pixels): decoding and
// converting it would cost seconds and hundreds of megabytes at every image
// line and repaint. Small pictures always pass; larger ones may claim at most
// this many pixels per byte of file, more than real pictures compress to.
constexpr long long FreePixels = 4LL * 1024 * 1024;
constexpr long long PixelsPerByte = 1024;

void CheckAmplification(const std::string& fileName, long long width, long long height,
                        long long fileSize) {
    const long long pixels = width * height;
    if (pixels > FreePixels && pixels > fileSize * PixelsPerByte)
        throw EInvalidGraphic("Picture file " + QuotedName(fileName) +
                              " is too large for its size (" + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels in " + std::to_string(fileSize) +
                              " bytes)");
}

void CheckSize(const std::string& fileName, long long width, long long height, long long fileSize) {
    if (IsTooLarge(width, height))
        throw EInvalidGraphic(TooLarge(fileName, width, height));
    CheckAmplification(fileName, width, height, fileSize);
}

// The open picture file; closed however the reading ends.
class TPictureFile {
public:
    explicit TPictureFile(const std::string& fileName) {
        if (!FileExists(fileName))
            throw EInvalidGraphic("Cannot open picture file " + QuotedName(fileName) +
                                  ": no such file");
        // Non-blocking: a few regular files never end a read (/proc/kmsg, for
        // root), and a story may name any file. Such a read fails instead.
        FFd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0)
            throw EInvalidGraphic("Cannot open picture file " + QuotedName(fileName) + ": " +
                                  std::strerror(errno));
        struct stat st {};
        FSize = ::fstat(FFd, &st) == 0 ? st.st_size : 0;
    }
    ~TPictureFile() { ::close(FFd); }
    TPictureFile(const TPictureFile&) = delete;
    TPictureFile& operator=(const TPictureFile&) = delete;

    int Fd() const { return FFd; }
    long long Size() const { return FSize; }
    // Up to `count` bytes from the start; fewer where the file ends or a read fails.
    std::string Read(long long count) const {
        std::string bytes(static_cast<std::size_t>(std::clamp(count, 0LL, FSize)), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::pread(FFd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    int FFd = -1;
    long long FSize = 0;
};

// The checks that need no decoding. Some decoders refuse absurd BMP headers
// without saying why, and accept a file that ends before its last rows,
// leaving them undefined; the header tells both, so look at it first.
void CheckHeader(const TPictureFile& file, std::string_view head, TPictureDecoder& decoder,
                 const std::string& fileName) {
    if (const auto bmp = ReadBmpHeader(head)) {
        if (IsTooLarge(bmp->AbsWidth(), bmp->AbsHeight()))
            throw EInvalidGraphic(TooLarge(fileName, bmp->AbsWidth(), bmp->AbsHeight()));
        if (file.Size() < bmp->DataOffset + bmp->RowBytes() * bmp->AbsHeight())
            throw EInvalidGraphic("Picture file " + QuotedName(fileName) + " is truncated");
        CheckAmplification(fileName, bmp->AbsWidth(), bmp->AbsHeight(), file.Size());
    }
    if (const auto size = decoder.HeaderSize())
        CheckSize(fileName, size->first, size->second, file.Size());
}

// No run-length code takes more than four bytes a pixel (a one-pixel jump),
// plus an end of line for each row: the rest of a file cannot matter.
TBitmap ReadRleBmp(const TPictureFile& file, std::string_view head, const std::string& fileName) {
    const auto bmp = ReadBmpHeader(head);
    const long long needed =
        bmp->DataOffset + 4 * (bmp->AbsWidth() * bmp->AbsHeight() + bmp->AbsHeight()) + 16;
    std::optional<TBitmap> bitmap = DecodeRleBmp(file.Read(needed));
    if (!bitmap)
        throw EInvalidGraphic("Cannot read picture file " + QuotedName(fileName) +
                              ": invalid run-length bitmap");
    return std::move(*bitmap);
}

// A bitmap file is drawn opaque: only an image line's transparent colour
// leaves pixels out, whatever alpha channel a newer header declares.
void DropAlpha(TBitmap& bitmap) {
    for (std::uint32_t& pixel : bitmap.Pixels)
        pixel |= 0xFF000000u;
}

TBitmap ReadPicture(const std::string& fileName, std::optional<TPicture::TFileStamp>& stamp) {
    const TPictureFile file(fileName);
    stamp = StampOfDescriptor(file.Fd());
    if (stamp)
        TFilesRead::Note(stamp->Device, stamp->Inode);
    const std::string head = file.Read(54);
    const std::unique_ptr<TPictureDecoder> decoder = OpenPictureDecoder(file.Fd(), fileName);
    const std::string format = decoder->Format();
    if (!IsAcceptedFormat(format))
        throw EInvalidGraphic("Picture file " + QuotedName(fileName) +
                              " is not a BMP, PNG, JPEG or GIF picture");
    CheckHeader(file, head, *decoder, fileName);
    // A header that understates its size still meets this limit: the largest
    // accepted picture, or what a small file may claim.
    const long long budget =
        std::min(TPicture::MaxPixels, std::max(FreePixels, file.Size() * PixelsPerByte));
    // Some headers (a GIF's screen and frame) understate what the decoder
    // makes of them; refuse before the costly conversion and copy.
    const auto check = [&](long long width, long long height) {
        CheckSize(fileName, width, height, file.Size());
    };
    TBitmap bitmap;
    if (IsRleBmp(head)) {
        bitmap = ReadRleBmp(file, head, fileName);
        check(bitmap.Width, bitmap.Height);
    } else {
        bitmap = decoder->Decode(budget, check);
    }
    if (format == "bmp")
        DropAlpha(bitmap);
    return bitmap;
}

} // namespace

TPicture::~TPicture() {
    if (!FKeep)
        return;
    try {
        TPictureCache::Instance().Put(FFileName, FStamp, FBitmap);
    } catch (...) { // out of memory: the picture is simply not kept
    }
}

void TPicture::LoadFromFile(const std::string& fileName) {
    if (FKeep)
        TPictureCache::Instance().Put(FFileName, FStamp, FBitmap);
    FKeep = false;
    FBitmap = TBitmap();
    if (const auto stamp = StampOfFile(fileName)) {
        TFilesRead::Note(stamp->Device, stamp->Inode);
        if (TPictureCache::Instance().Take(fileName, *stamp, FBitmap)) {
            FFileName = fileName, FStamp = *stamp, FKeep = true;
            return;
        }
    }
    std::optional<TFileStamp> stamp;
    FBitmap = ReadPicture(fileName, stamp);
    if (stamp && IsSettled(*stamp))
        FFileName = fileName, FStamp = *stamp, FKeep = true;
}
