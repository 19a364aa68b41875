// Picture files through Qt's image readers, which also work without a
// QGuiApplication (the core tools and fuzzers have none). The format is taken
// from the file's content; the size from its header is checked before any
// pixel memory is allocated.
#include "platform/BmpRle_p.h"
#include "platform/Graphics.h"
#include "platform/PictureCache_p.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

bool IsAcceptedFormat(const QByteArray& format) {
    return format == "bmp" || format == "png" || format == "jpeg" || format == "gif";
}

bool IsTooLarge(long long width, long long height) {
    return width > TPicture::MaxSide || height > TPicture::MaxSide ||
           width * height > TPicture::MaxPixels;
}

// What a BMP header claims: its size, and for uncompressed bitmaps where the
// pixel rows start and how long each is (0 when run-length data makes that
// unknown).
struct BmpLayout {
    long long Width = 0;
    long long Height = 0;
    long long DataOffset = 0;
    long long RowBytes = 0;
};

std::optional<BmpLayout> ParseBmpHeader(const QByteArray& head) {
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    const std::uint32_t infoSize = BmpLe(head, 14, 4);
    BmpLayout bmp;
    bmp.DataOffset = BmpLe(head, 10, 4);
    long long bits = 0;
    bool fixedSize = true;
    if (infoSize == 12) { // OS/2 core header
        bmp.Width = BmpLe(head, 18, 2), bmp.Height = BmpLe(head, 20, 2), bits = BmpLe(head, 24, 2);
    } else if (infoSize >= 40 && head.size() >= 34) {
        bmp.Width = std::llabs(static_cast<std::int32_t>(BmpLe(head, 18, 4)));
        bmp.Height = std::llabs(static_cast<std::int32_t>(BmpLe(head, 22, 4))); // < 0: top-down
        bits = BmpLe(head, 28, 2);
        const std::uint32_t compression = BmpLe(head, 30, 4);
        fixedSize = compression == 0 || compression == 3 || compression == 6;
    } else {
        return std::nullopt;
    }
    if (fixedSize)
        bmp.RowBytes = (bmp.Width * bits + 31) / 32 * 4;
    return bmp;
}

std::string TooLarge(const std::string& fileName, long long width, long long height) {
    return "Picture file " + Quoted(fileName) + " is too large (" + std::to_string(width) + " x " +
           std::to_string(height) + " pixels; at most " + std::to_string(TPicture::MaxSide) +
           " per side and " + std::to_string(TPicture::MaxPixels) + " in total)";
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
        throw EInvalidGraphic("Picture file " + Quoted(fileName) + " is too large for its size (" +
                              std::to_string(width) + " x " + std::to_string(height) +
                              " pixels in " + std::to_string(fileSize) + " bytes)");
}

// The checks that need no decoding. Qt's BMP reader refuses some absurd
// headers without saying why, and accepts a file that ends before its last
// rows, leaving them undefined; the header tells both, so look at it first.
void CheckHeader(QFile& file, const QByteArray& head, QImageReader& reader,
                 const std::string& fileName) {
    if (const auto bmp = ParseBmpHeader(head)) {
        if (IsTooLarge(bmp->Width, bmp->Height))
            throw EInvalidGraphic(TooLarge(fileName, bmp->Width, bmp->Height));
        if (file.size() < bmp->DataOffset + bmp->RowBytes * bmp->Height)
            throw EInvalidGraphic("Picture file " + Quoted(fileName) + " is truncated");
        CheckAmplification(fileName, bmp->Width, bmp->Height, file.size());
    }
    const QSize size = reader.size();
    if (size.isValid() && IsTooLarge(size.width(), size.height()))
        throw EInvalidGraphic(TooLarge(fileName, size.width(), size.height()));
    if (size.isValid())
        CheckAmplification(fileName, size.width(), size.height(), file.size());
}

// No run-length code takes more than four bytes a pixel (a one-pixel jump),
// plus an end of line for each row: the rest of a file cannot matter.
QImage ReadRleBmp(QFile& file, const QByteArray& head, const std::string& fileName) {
    const auto bmp = ParseBmpHeader(head);
    const long long needed = bmp->DataOffset + 4 * (bmp->Width * bmp->Height + bmp->Height) + 16;
    const std::optional<QImage> image =
        file.seek(0) ? DecodeRleBmp(file.read(std::min(file.size(), needed))) : std::nullopt;
    if (!image)
        throw EInvalidGraphic("Cannot read picture file " + Quoted(fileName) +
                              ": invalid run-length bitmap");
    return *image;
}

// A bitmap file is drawn opaque: only an image line's transparent colour
// leaves pixels out, whatever alpha channel a newer header declares.
void DropAlpha(QImage& image) {
    if (!image.hasAlphaChannel())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

QImage ReadImage(const std::string& fileName, std::optional<TPicture::TFileStamp>& stamp) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(fileName));
    if (!QFileInfo(path).isFile())
        throw EInvalidGraphic("Cannot open picture file " + Quoted(fileName) + ": no such file");
    // Non-blocking: a few regular files never end a read (/proc/kmsg, for
    // root), and a story may name any file. Such a read fails instead.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EInvalidGraphic("Cannot open picture file " + Quoted(fileName) + ": " +
                              std::strerror(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EInvalidGraphic("Cannot open picture file " + Quoted(fileName) + ": " +
                              file.errorString().toStdString());
    }
    stamp = StampOfDescriptor(fd);
    if (stamp)
        TFilesRead::Note(stamp->Device, stamp->Inode);
    // Taken before the reader moves through the file.
    const QByteArray head = file.peek(54);
    QImageReader reader(&file);
    const QByteArray format = reader.format();
    if (!IsAcceptedFormat(format))
        throw EInvalidGraphic("Picture file " + Quoted(fileName) +
                              " is not a BMP, PNG, JPEG or GIF picture");
    CheckHeader(file, head, reader, fileName);
    // A header that understates its size still meets this limit (in MiB, at
    // four bytes a pixel): the largest accepted picture, or what a small file
    // may claim.
    const long long budget =
        std::min(TPicture::MaxPixels, std::max(FreePixels, file.size() * PixelsPerByte));
    reader.setAllocationLimit(static_cast<int>(budget * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (IsRleBmp(head)) {
        image = ReadRleBmp(file, head, fileName);
    } else if (!reader.read(&image) || image.isNull()) {
        throw EInvalidGraphic("Cannot read picture file " + Quoted(fileName) + ": " +
                              reader.errorString().toStdString());
    }
    if (format == "bmp")
        DropAlpha(image);
    if (IsTooLarge(image.width(), image.height()))
        throw EInvalidGraphic(TooLarge(fileName, image.width(), image.height()));
    // Some headers (a GIF's screen and frame) understate what the decoder
    // makes of them; refuse before the costly conversion and copy.
    CheckAmplification(fileName, image.width(), image.height(), file.size());
    return image;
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
    const QImage image = ReadImage(fileName, stamp).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw EInvalidGraphic("Cannot read picture file " + Quoted(fileName) + ": out of memory");
    TBitmap bitmap;
    bitmap.Width = image.width();
    bitmap.Height = image.height();
    bitmap.Pixels.resize(static_cast<std::size_t>(bitmap.Width) * bitmap.Height);
    for (int y = 0; y < bitmap.Height; ++y)
        std::memcpy(bitmap.Pixels.data() + static_cast<std::size_t>(y) * bitmap.Width,
                    image.constScanLine(y), static_cast<std::size_t>(bitmap.Width) * 4);
    FBitmap = std::move(bitmap);
    if (stamp && IsSettled(*stamp))
        FFileName = fileName, FStamp = *stamp, FKeep = true;
}
