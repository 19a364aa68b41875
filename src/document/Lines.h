#pragma once
// The lines of a story file. The file is read in one go into a single buffer
// and the lines are views into it: no copy per line, no line-length limit.

#include <cstdint>
#include <memory>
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
    // The same over bytes an owner shares and keeps unchanged while the lines
    // live (an editor's text, checked while the editor holds it): their last
    // byte is the blank that empty lines share, not part of the file.
    static TLines FromSharedBytes(std::shared_ptr<const std::string> bytesAndBlank);

    int Count() const { return static_cast<int>(FSpans.size()); }
    bool Empty() const { return FSpans.empty(); }
    // Unchecked.
    std::string_view operator[](int index) const {
        const Span& s = FSpans[static_cast<std::size_t>(index)];
        return std::string_view(FData + s.Offset, s.Length);
    }
    // Raises EListError for an index outside the list.
    std::string_view Get(int index) const;

    // Where a line starts in the file's text, for tools that number lines as
    // an editor does. The blank that stands for the second half of an empty
    // line sits after the text.
    std::size_t Offset(int index) const { return FSpans[static_cast<std::size_t>(index)].Offset; }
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

    // The file's bytes and one blank after them, shared by copies of the
    // lines; FData points at them.
    std::shared_ptr<const std::string> FBuffer;
    const char* FData = "";
    std::vector<Span> FSpans;
    std::size_t FEnd = 0;
    bool FLineFeedOnly = false;
};

// The text is valid UTF-8 and holds multi-byte sequences: a story saved in
// the wrong encoding ("\xC3\x82\xC2\xA7" where the section sign belongs). Sets
// where the first multi-byte sequence starts.
bool LooksUtf8(std::string_view text, std::size_t& firstMultiByte);

// The list's own index error, as a list of strings reports it.
[[noreturn]] void RaiseListIndexError(long long index);
