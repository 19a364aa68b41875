#include "document/Lines.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages carry file names in the program's own code page.
std::string Shown(const std::string& fileName) {
    return "\"" + Utf8ToAnsi(fileName) + "\"";
}

class TFileHandle {
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// A big buffer is filled page by page, and each small page costs the kernel a
// fault: for a story of 100 MB the faults take longer than the reading. Huge
// pages, where the system grants them, cut their number 512-fold. Only a hint:
// nothing changes if it is refused.
void AdviseHugePages(const void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    if (bytes < 2 * Huge)
        return;
    const auto a = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t from = (a + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t to = (a + bytes) & ~(Huge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

std::string ReadWholeFile(const std::string& fileName) {
    // Non-blocking open so that a FIFO without a writer cannot hang us; it is
    // refused below like every other file that is not a regular one.
    TFileHandle fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". It is not a regular file");
    TFilesRead::Note(st.st_dev, st.st_ino);
    if (static_cast<std::uint64_t>(st.st_size) > TLines::MaxFileSize)
        throw EInOutError("Cannot read file " + Shown(fileName) + ". The file is too large",
                          TErrorKind::TooLarge);

    std::string data;
    // One byte more for the blank that empty lines share, so splitting never
    // has to grow (and copy) the buffer.
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    AdviseHugePages(data.data(), data.capacity());
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    auto readSome = [&](char* into, std::size_t room) -> std::size_t {
        for (;;) {
            const ssize_t n = ::read(fd.Get(), into, room);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw EInOutError("Cannot read file " + Shown(fileName) + ". " +
                                  std::strerror(errno));
        }
    };
    for (;;) {
        if (done == data.size()) {
            // The file may have grown since it was measured. Growing the
            // buffer would copy it into a new one twice its size, so first
            // make sure there is more to come: usually there is not.
            if (data.size() >= TLines::MaxFileSize)
                break;
            char probe[4096];
            const std::size_t more = readSome(probe, sizeof probe);
            if (more == 0)
                break;
            data.resize(std::min<std::size_t>(data.size() + 65536, TLines::MaxFileSize));
            const std::size_t kept = std::min(more, data.size() - done);
            std::memcpy(data.data() + done, probe, kept);
            done += kept;
            continue;
        }
        const std::size_t n = readSome(data.data() + done, data.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    data.resize(done);
    return data;
}

} // namespace

void RaiseListIndexError(long long index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TLines TLines::LoadFromFile(const std::string& fileName) {
    return FromBytes(ReadWholeFile(fileName));
}

TLines TLines::FromBytes(std::string bytes) {
    if (bytes.size() > MaxFileSize)
        throw EInOutError("The story is too large", TErrorKind::TooLarge);
    // The loader reserved room for the blank: no copy is made for it.
    bytes.push_back(' ');
    return FromSharedBytes(std::make_shared<const std::string>(std::move(bytes)));
}

TLines TLines::FromSharedBytes(std::shared_ptr<const std::string> bytesAndBlank) {
    if (!bytesAndBlank || bytesAndBlank->empty() || bytesAndBlank->back() != ' ')
        throw EInOutError("The story's text lacks the blank after it");
    if (bytesAndBlank->size() - 1 > MaxFileSize)
        throw EInOutError("The story is too large", TErrorKind::TooLarge);
    TLines lines;
    lines.FBuffer = std::move(bytesAndBlank);
    lines.FData = lines.FBuffer->data();
    lines.Split();
    return lines;
}

std::string_view TLines::Get(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return (*this)[index];
}

// Offsets grow with the lines but for the blank after each empty line, which
// counts as standing where its empty line does.
std::size_t TLines::StartOf(std::size_t i) const {
    return FSpans[i].Offset < FEnd || i == 0 ? FSpans[i].Offset : FSpans[i - 1].Offset;
}

int TLines::LineFrom(std::size_t offset) const {
    std::size_t lo = 0;
    std::size_t hi = FSpans.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t end =
            FSpans[mid].Offset < FEnd ? StartOf(mid) + FSpans[mid].Length : StartOf(mid);
        if (end < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

int TLines::LineAt(std::size_t offset) const {
    const int i = LineFrom(offset);
    return i < Count() && StartOf(static_cast<std::size_t>(i)) <= offset ? i : -1;
}

void TLines::Split() {
    // 0x1A ends the text; the one blank that stands for the second half of an
    // empty line lives after the end.
    const char* base = FData;
    const std::size_t size = FBuffer->size() - 1; // without the blank
    const void* eof = std::memchr(base, 0x1A, size);
    const std::size_t end =
        eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - base) : size;
    FEnd = end;
    // A file without a single carriage return was written with line feeds
    // alone (a Linux editor): read as it is, it would be one long line. Such a
    // file cannot mean a line feed to be text, so there a line feed ends the
    // line. Any carriage return keeps the classic rule.
    FLineFeedOnly = std::memchr(base, '\r', end) == nullptr && std::memchr(base, '\n', end);
    const char lineEnd = FLineFeedOnly ? '\n' : '\r';
    const auto blank = static_cast<std::uint32_t>(size);

    // Counting the lines first would cost a pass over the whole text. Room
    // for lines of 16 bytes on average is more than stories need; the part of
    // the reservation that stays unused is never touched, so it takes address
    // space rather than memory. Text of shorter lines just grows the list.
    FSpans.reserve(std::min(end / 16 + 16, MaxLines + 2));
    AdviseHugePages(FSpans.data(), FSpans.capacity() * sizeof(Span));
    std::size_t pos = 0;
    while (pos < end) {
        const void* cr = std::memchr(base + pos, lineEnd, end - pos);
        const std::size_t stop =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : end;
        const std::size_t length = stop - pos;
        // Lines beginning with "//" are comments and take no index.
        if (!(length >= 2 && base[pos] == '/' && base[pos + 1] == '/')) {
            FSpans.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(length)});
            if (length == 0)
                FSpans.push_back({blank, 1});
        }
        if (FSpans.size() > MaxLines)
            throw EInOutError("The story has too many lines (more than " +
                                  std::to_string(MaxLines) + ")",
                              TErrorKind::TooLarge);
        if (!cr)
            break;
        pos = stop + 1;
        if (!FLineFeedOnly && pos < end && base[pos] == '\n')
            ++pos;
    }
}

bool LooksUtf8(std::string_view text, std::size_t& firstMultiByte) {
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead byte: how many continuation bytes, and the smallest code point
        // (overlong forms are no UTF-8).
        std::size_t n = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= text.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (!multiByte)
            firstMultiByte = i;
        multiByte = true;
        i += n + 1;
    }
    return multiByte;
}
