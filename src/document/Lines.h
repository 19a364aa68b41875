#pragma once
// The lines of a story file. The file is read in one go into a single buffer
// and the lines are views into it: no copy per line, no line-length limit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TLines {
public:
    TLines() = default;

    // Reads a story file. Only regular files are read; anything else, or a file
    // that cannot be opened or read, raises EFOpenError / EInOutError.
    static TLines LoadFromFile(const std::string& fileName);
    // The same line rules applied to bytes already in memory.
    static TLines FromBytes(std::string bytes);

    int Count() const { return static_cast<int>(FSpans.size()); }
    bool Empty() const { return FSpans.empty(); }
    // Unchecked.
    std::string_view operator[](int index) const {
        const Span& s = FSpans[static_cast<std::size_t>(index)];
        return std::string_view(FBuffer.data() + s.Offset, s.Length);
    }
    // Raises EListError for an index outside the list.
    std::string_view Get(int index) const;

    // Limits that keep a hostile file from exhausting memory: the largest story
    // file read and the most lines kept (an empty line takes two).
    static constexpr std::uint64_t MaxFileSize = 256ULL * 1024 * 1024;
    static constexpr std::size_t MaxLines = 32ULL * 1024 * 1024;

private:
    struct Span {
        std::uint32_t Offset;
        std::uint32_t Length;
    };
    void Split();

    std::string FBuffer;
    std::vector<Span> FSpans;
};

// The list's own index error, as a list of strings reports it.
[[noreturn]] void RaiseListIndexError(long long index);
