#include "document/Lines.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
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

std::string ReadWholeFile(const std::string& fileName, std::uint64_t maxSize) {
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
    if (static_cast<std::uint64_t>(st.st_size) > maxSize)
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
            if (data.size() >= maxSize)
                break;
            char probe[4096];
            const std::size_t more = readSome(probe, sizeof probe);
            if (more == 0)
                break;
            data.resize(std::min<std::size_t>(data.size() + 65536, maxSize));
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

// An array of plain values that grows by realloc: large blocks then move by
// remapping their pages rather than by copying them, so growing never holds
// the old and the new array at once, and the final trim to the lines found
// frees the unused tail in place.
template <typename T> class TGrowingArray {
public:
    TGrowingArray() = default;
    TGrowingArray(const TGrowingArray&) = delete;
    TGrowingArray& operator=(const TGrowingArray&) = delete;
    ~TGrowingArray() { std::free(FData); }

    const T* Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    void Reserve(std::size_t count) {
        if (count > FCapacity)
            Resize(count);
    }
    void Push(T value) {
        if (FSize == FCapacity)
            Resize(FCapacity + FCapacity / 2 + 1024);
        FData[FSize++] = value;
    }
    void Trim() {
        if (FSize < FCapacity)
            Resize(std::max<std::size_t>(FSize, 1));
    }

private:
    void Resize(std::size_t count) {
        void* grown = std::realloc(FData, count * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        FData = static_cast<T*>(grown);
        FCapacity = count;
        AdviseHugePages(FData, FCapacity * sizeof(T));
    }

    T* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

} // namespace

// Where each line starts and how long it is. The lines longer than a length
// entry holds are kept aside, by line, and found through the first of them in
// each run of lines: a search among a few at most.
class TLines::TIndex {
public:
    explicit TIndex(std::size_t blank) : Blank(blank) {}

    const std::size_t Blank;
    TGrowingArray<std::uint32_t> RunStarts;
    TGrowingArray<std::uint16_t> Deltas;
    TGrowingArray<std::uint8_t> Lengths;
    std::vector<std::uint32_t> WholeOffsets;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> LongLines;
    std::vector<std::uint32_t> FirstLongInRun; // per run and one past the last

    void Reserve(std::size_t lines) {
        RunStarts.Reserve(lines / Run + 1);
        Deltas.Reserve(lines);
        Lengths.Reserve(lines);
    }

    void Add(std::size_t offset, std::size_t length) {
        if (FPending == 0)
            FRunStart = offset != Blank ? offset : FLastStart;
        FRun[FPending++] = static_cast<std::uint32_t>(offset);
        if (offset != Blank)
            FLastStart = offset;
        if (FPending == Run)
            EndRun();
        if (length >= LongLine) {
            LongLines.emplace_back(static_cast<std::uint32_t>(Lengths.Size()),
                                   static_cast<std::uint32_t>(length));
            length = LongLine;
        }
        Lengths.Push(static_cast<std::uint8_t>(length));
    }

    void Finish() {
        if (FPending > 0)
            EndRun();
        RunStarts.Trim();
        Deltas.Trim();
        Lengths.Trim();
        WholeOffsets.shrink_to_fit();
        LongLines.shrink_to_fit();
        FirstLongInRun.resize(Lengths.Size() / Run + 2);
        std::size_t k = 0;
        for (std::size_t run = 0; run < FirstLongInRun.size(); ++run) {
            while (k < LongLines.size() && LongLines[k].first < run * Run)
                ++k;
            FirstLongInRun[run] = static_cast<std::uint32_t>(k);
        }
    }

    std::size_t LongLength(std::size_t index) const {
        const auto first = LongLines.begin() + FirstLongInRun[index / Run];
        const auto last = LongLines.begin() + FirstLongInRun[index / Run + 1];
        return std::lower_bound(first, last, index,
                                [](const auto& line, std::size_t i) { return line.first < i; })
            ->second;
    }

private:
    // A run starts where its first line does (or, for the blank, its empty
    // line): no later line of the run stands before it.
    void EndRun() {
        const std::uint32_t* const run = FRun;
        const std::uint32_t* const end = FRun + FPending;
        const bool near = std::all_of(run, end, [&](std::uint32_t offset) {
            return offset == Blank || offset - FRunStart < BlankDelta;
        });
        if (near) {
            RunStarts.Push(static_cast<std::uint32_t>(FRunStart));
            for (const std::uint32_t* p = run; p != end; ++p)
                Deltas.Push(*p == Blank ? BlankDelta : static_cast<std::uint16_t>(*p - FRunStart));
        } else {
            RunStarts.Push(WholeRun | static_cast<std::uint32_t>(WholeOffsets.size() / Run));
            WholeOffsets.insert(WholeOffsets.end(), run, end);
            WholeOffsets.resize(WholeOffsets.size() + (Run - FPending));
            for (const std::uint32_t* p = run; p != end; ++p)
                Deltas.Push(0);
        }
        FPending = 0;
    }

    std::uint32_t FRun[Run] = {};
    std::size_t FPending = 0;
    std::size_t FRunStart = 0;
    std::size_t FLastStart = 0;
};

TLineLimits TLineLimits::ForMemory(std::uint64_t physicalBytes) {
    // A quarter stays for the program, the pictures and the system.
    const std::uint64_t usable = physicalBytes / 4 * 3;
    return {std::min(TLines::MaxFileSize, usable), usable};
}

TLineLimits TLineLimits::ForThisMachine() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return {TLines::MaxFileSize, TLines::MaxFileSize * 2};
    return ForMemory(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

std::size_t TLineLimits::MaxLinesFor(std::uint64_t textBytes) const {
    const std::uint64_t left = MemoryBytes > textBytes ? MemoryBytes - textBytes : 0;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(TLines::MaxLines, left / TLines::BytesPerLine));
}

void RaiseListIndexError(long long index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TLines TLines::LoadFromFile(const std::string& fileName, const TLineLimits& limits) {
    return FromBytes(ReadWholeFile(fileName, limits.FileBytes), limits);
}

TLines TLines::FromBytes(std::string bytes, const TLineLimits& limits) {
    if (bytes.size() > limits.FileBytes)
        throw EInOutError("The story is too large", TErrorKind::TooLarge);
    // The loader reserved room for the blank: no copy is made for it.
    bytes.push_back(' ');
    return FromSharedBytes(std::make_shared<const std::string>(std::move(bytes)), limits);
}

TLines TLines::FromSharedBytes(std::shared_ptr<const std::string> bytesAndBlank,
                               const TLineLimits& limits) {
    if (!bytesAndBlank || bytesAndBlank->empty() || bytesAndBlank->back() != ' ')
        throw EInOutError("The story's text lacks the blank after it");
    if (bytesAndBlank->size() - 1 > limits.FileBytes)
        throw EInOutError("The story is too large", TErrorKind::TooLarge);
    TLines lines;
    lines.FBuffer = std::move(bytesAndBlank);
    lines.FData = lines.FBuffer->data();
    lines.Split(limits);
    return lines;
}

std::size_t TLines::LongLength(std::size_t index) const {
    return FIndex->LongLength(index);
}

std::string_view TLines::Get(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return (*this)[index];
}

// Offsets grow with the lines but for the blank after each empty line, which
// counts as standing where its empty line does.
std::size_t TLines::StartOf(std::size_t i) const {
    const std::size_t offset = LineOffset(i);
    return offset < FEnd || i == 0 ? offset : LineOffset(i - 1);
}

int TLines::LineFrom(std::size_t offset) const {
    std::size_t lo = 0;
    std::size_t hi = static_cast<std::size_t>(FCount);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t end = LineOffset(mid) < FEnd ? StartOf(mid) + Length(mid) : StartOf(mid);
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

void TLines::Split(const TLineLimits& limits) {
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
    const std::size_t maxLines = limits.MaxLinesFor(size);

    auto index = std::make_shared<TIndex>(size);
    // Counting the lines first would cost a pass over the whole text: the
    // index starts with room for lines of 64 bytes, as stories mostly have,
    // grows without copying and is trimmed to the lines at the end.
    index->Reserve(std::min(end / 64 + 16, maxLines + 2));
    std::size_t pos = 0;
    while (pos < end) {
        const void* cr = std::memchr(base + pos, lineEnd, end - pos);
        const std::size_t stop =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : end;
        const std::size_t length = stop - pos;
        // Lines beginning with "//" are comments and take no index.
        if (!(length >= 2 && base[pos] == '/' && base[pos + 1] == '/')) {
            index->Add(pos, length);
            if (length == 0)
                index->Add(size, 1);
        }
        if (index->Lengths.Size() > maxLines)
            throw EInOutError("The story has too many lines (more than " +
                                  std::to_string(maxLines) + ")",
                              TErrorKind::TooLarge);
        if (!cr)
            break;
        pos = stop + 1;
        if (!FLineFeedOnly && pos < end && base[pos] == '\n')
            ++pos;
    }
    index->Finish();
    FRunStarts = index->RunStarts.Data();
    FDeltas = index->Deltas.Data();
    FWholeOffsets = index->WholeOffsets.data();
    FLengths = index->Lengths.Data();
    FBlank = size;
    FCount = static_cast<int>(index->Lengths.Size());
    FIndex = std::move(index);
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
