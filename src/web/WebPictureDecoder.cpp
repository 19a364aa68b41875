// Picture formats in the browser: BMP by our own reader, PNG, JPEG and GIF
// (its first frame) by stb_image. The whole file is read once; pictures
// live in the in-memory file system.
#include "platform/BmpHeader.h"
#include "platform/BmpPixels.h"
#include "platform/PictureDecoder.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Reads by explicit offset, so the descriptor's own position neither matters nor moves. A read
// error ends the loop as the end of the file does and returns the bytes read so far.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// Judges by the leading bytes, not by the file's name. An empty answer does not stop decoding:
// whatever is not "bmp" is handed to stb_image.
std::string FormatOf(std::string_view b) {
    if (b.starts_with("BM"))
        return "bmp";
    if (b.starts_with("\x89PNG\r\n\x1A\n"))
        return "png";
    if (b.starts_with("\xFF\xD8\xFF"))
        return "jpeg";
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a"))
        return "gif";
    return {};
}

// Lets unique_ptr give the pixels back through stb_image's own release function, also when an
// exception leaves DecodeStb.
struct TStbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Keeps the whole file in memory from construction on, so the header can be asked for before or
// after decoding, and repeatedly, without touching the descriptor again.
class TWebPictureDecoder final : public TPictureDecoder {
public:
    TWebPictureDecoder(int fd, const std::string& fileName)
        : FFileName(fileName), FBytes(ReadAll(fd)), FFormat(FormatOf(FBytes)) {}

    std::string Format() override { return FFormat; }

    std::optional<std::pair<long long, long long>> HeaderSize() override {
        if (FFormat == "bmp") {
            const auto bmp = ReadBmpHeader(FBytes);
            if (!bmp)
                return std::nullopt;
            return std::pair<long long, long long>(bmp->AbsWidth(), bmp->AbsHeight());
        }
        int w = 0, h = 0, channels = 0;
        // stb_image takes the length as an int, so the size is tested before Length() narrows it.
        if (FBytes.size() > INT_MAX || !stbi_info_from_memory(Data(), Length(), &w, &h, &channels))
            return std::nullopt;
        return std::pair<long long, long long>(w, h);
    }

    TBitmap Decode(long long pixelBudget,
                   const std::function<void(long long, long long)>& check) override {
        // The budget is held against the header's size before any pixels are decoded: 5000 by 4000
        // needs a budget of at least 20,000,000. A header that yields no size skips this test and
        // goes on to the decoder.
        if (const auto size = HeaderSize(); size && size->first * size->second > pixelBudget)
            Fail("out of memory");
        if (FFormat == "bmp") {
            std::optional<TBitmap> bitmap = DecodeFixedBmp(FBytes);
            if (!bitmap)
                Fail("unsupported or damaged BMP file");
            check(bitmap->Width, bitmap->Height);
            return std::move(*bitmap);
        }
        return DecodeStb(check);
    }

private:
    const stbi_uc* Data() const { return reinterpret_cast<const stbi_uc*>(FBytes.data()); }
    int Length() const { return static_cast<int>(FBytes.size()); }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw EInvalidGraphic("Cannot read picture file " + QuotedName(FFileName) + ": " + reason);
    }

    TBitmap DecodeStb(const std::function<void(long long, long long)>& check) const {
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for four bytes a pixel whatever the file holds, which the loop below
        // relies on; channels only receives the file's own count.
        const std::unique_ptr<stbi_uc, TStbFree> rgba(
            FBytes.size() > INT_MAX
                ? nullptr
                : stbi_load_from_memory(Data(), Length(), &w, &h, &channels, 4));
        if (!rgba)
            Fail(stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
        // Called before the second, equally large pixel buffer is allocated.
        check(w, h);
        TBitmap bitmap;
        bitmap.Width = w;
        bitmap.Height = h;
        bitmap.Pixels.resize(static_cast<std::size_t>(w) * h);
        const stbi_uc* p = rgba.get();
        for (std::uint32_t& pixel : bitmap.Pixels) {
            // Reorders the bytes R, G, B, A into 0xAARRGGBB: 11 22 33 FF becomes 0xFF112233.
            pixel = static_cast<std::uint32_t>(p[3]) << 24 |
                    static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                    p[2];
            p += 4;
        }
        return bitmap;
    }

    std::string FFileName;
    // Must stay declared before FFormat, because members are initialised in this order and the
    // format is read from these bytes.
    std::string FBytes;
    std::string FFormat;
};

} // namespace

// The browser's decoders are compiled in: nothing to load.
void PreparePictureDecoders() {}

// The file is read to its end before this returns; the descriptor is not kept, nor closed here.
std::unique_ptr<TPictureDecoder> OpenPictureDecoder(int fd, const std::string& fileName) {
    return std::make_unique<TWebPictureDecoder>(fd, fileName);
}
