#pragma once
// The lines of a story file. The file is read in one go into a single buffer
// and the lines are views into it: no copy per line, no line-length limit.
// Each line costs about three bytes of index (where it starts, from the start
// of its run of lines, and up to a limit how long it is), so a big story takes
// little more memory than its text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How big a story may be on this machine, so that a hostile file cannot
// exhaust its memory: the text, and the text and the index of its lines
// together (an empty line takes two entries of the index).
struct TLineLimits {
    std::uint64_t FileBytes = 0;
    std::uint64_t MemoryBytes = 0;

    // The limits for a machine with that much physical memory.
    static TLineLimits ForMemory(std::uint64_t physicalBytes);
    static TLineLimits ForThisMachine();
    // The most lines kept for a text of that size.
    std::size_t MaxLinesFor(std::uint64_t textBytes) const;
};

class TLines {
public:
    TLines() = default;

    // Reads a story file. Only regular files are read; anything else, or a file
    // that cannot be opened or read, raises EFOpenError / EInOutError.
    static TLines LoadFromFile(const std::string& fileName,
                               const TLineLimits& limits = TLineLimits::ForThisMachine());
    // The same line rules applied to bytes already in memory.
    static TLines FromBytes(std::string bytes,
                            const TLineLimits& limits = TLineLimits::ForThisMachine());
    // The same over bytes an owner shares and keeps unchanged while the lines
    // live (an editor's text, checked while the editor holds it): their last
    // byte is the blank that empty lines share, not part of the file.
    static TLines FromSharedBytes(std::shared_ptr<const std::string> bytesAndBlank,
                                  const TLineLimits& limits = TLineLimits::ForThisMachine());

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // Unchecked.
    std::string_view operator[](int index) const {
        const auto i = static_cast<std::size_t>(index);
        return std::string_view(FData + LineOffset(i), Length(i));
    }
    // Raises EListError for an index outside the list.
    std::string_view Get(int index) const;

    // Where a line starts in the file's text, for tools that number lines as
    // an editor does. The blank that stands for the second half of an empty
    // line sits after the text.
    std::size_t Offset(int index) const { return LineOffset(static_cast<std::size_t>(index)); }
    // Where a line stands in the text: its offset, and for the blank of an
    // empty line, the empty line's.
    std::size_t StartOf(std::size_t index) const;
    // The line whose text holds the byte at that offset of the text, or ends
    // there; -1 where the loader kept no line (a comment line).
    int LineAt(std::size_t offset) const;
    // The first line that holds the byte at that offset or starts after it;
    // Count() when none does.
    int LineFrom(std::size_t offset) const;
    // The file's text as read, up to the end mark.
    std::string_view Text() const { return std::string_view(FData, FEnd); }
    // Every byte of the file, the end mark and what follows it included: what
    // an editor shows.
    std::string_view Bytes() const {
        return FBuffer ? std::string_view(FData, FBuffer->size() - 1) : std::string_view();
    }
    // The file holds no carriage return: a line feed ends its lines.
    bool LineFeedOnly() const { return FLineFeedOnly; }

    // The largest story file read on any machine (its offsets fit the index)
    // and the most lines kept (their numbers fit an int).
    static constexpr std::uint64_t MaxFileSize = 2ULL * 1024 * 1024 * 1024;
    static constexpr std::size_t MaxLines = 1ULL << 30;
    // What the index takes per line, with room for its runs and long lines.
    static constexpr std::size_t BytesPerLine = 4;

private:
    class TIndex;
    // A length of this much or more is kept aside, with the lines as long.
    static constexpr std::uint8_t LongLine = 0xFF;

    std::size_t Length(std::size_t index) const {
        const std::uint8_t n = FLengths[index];
        return n != LongLine ? n : LongLength(index);
    }
    std::size_t LongLength(std::size_t index) const;

    // Lines come in runs of 64. A run's lines stand where the run starts plus
    // their delta, the blank of an empty line has a delta of its own, and a
    // run that spans more than a delta reaches keeps its lines' offsets whole.
    static constexpr std::size_t Run = 64;
    static constexpr std::uint16_t BlankDelta = 0xFFFF;
    static constexpr std::uint32_t WholeRun = 0x80000000U;
    std::size_t LineOffset(std::size_t index) const {
        const std::uint32_t start = FRunStarts[index / Run];
        if (start & WholeRun) [[unlikely]]
            return FWholeOffsets[(start & ~WholeRun) * Run + index % Run];
        const std::uint16_t delta = FDeltas[index];
        return delta != BlankDelta ? start + delta : FBlank;
    }
    void Split(const TLineLimits& limits);

    // The file's bytes and one blank after them, shared by copies of the
    // lines; FData points at them.
    std::shared_ptr<const std::string> FBuffer;
    const char* FData = "";
    // The index of the lines, shared by copies too; the arrays below point
    // into it.
    std::shared_ptr<const TIndex> FIndex;
    const std::uint32_t* FRunStarts = nullptr;
    const std::uint16_t* FDeltas = nullptr;
    const std::uint32_t* FWholeOffsets = nullptr;
    const std::uint8_t* FLengths = nullptr;
    std::size_t FBlank = 0;
    int FCount = 0;
    std::size_t FEnd = 0;
    bool FLineFeedOnly = false;
};

// The text is valid UTF-8 and holds multi-byte sequences: a story saved in
// the wrong encoding ("\xC3\x82\xC2\xA7" where the section sign belongs). Sets
// where the first multi-byte sequence starts.
bool LooksUtf8(std::string_view text, std::size_t& firstMultiByte);

// The list's own index error, as a list of strings reports it.
[[noreturn]] void RaiseListIndexError(long long index);
