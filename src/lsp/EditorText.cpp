/*
 * Turns the editor's UTF-8 into Windows-1252 bytes and translates places between the two. Replace
 * makes one byte of each character, so a byte offset also counts characters, and keeps the code
 * points that did not fit in a list sorted by offset. TPlaces reads the bytes together with that
 * list to learn how many UTF-16 or UTF-8 units a character takes in the editor, and adds these up
 * along a line in both directions.
 */
#include "lsp/EditorText.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

int Utf8Units(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

bool ByOffset(const TUnmappable& u, std::size_t offset) {
    return u.Offset < offset;
}

// Where the run of ASCII that starts at `from` ends: eight bytes at a time,
// since most of a story is ASCII and stays byte for byte what it was.
std::size_t AsciiRunEnd(std::string_view utf8, std::size_t from) {
    // A byte outside ASCII has its top bit set, so one AND tests eight bytes. The second loop
    // finds the exact byte and covers a tail shorter than a word.
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    std::size_t at = from;
    for (std::uint64_t word = 0; at + sizeof word <= utf8.size(); at += sizeof word) {
        std::memcpy(&word, utf8.data() + at, sizeof word);
        if (word & HighBits)
            break;
    }
    while (at < utf8.size() && static_cast<unsigned char>(utf8[at]) < 0x80)
        ++at;
    return at;
}

} // namespace

void TEditorText::Replace(TTextSpan span, std::string_view utf8) {
    if (!FBytes)
        FBytes = std::make_shared<std::string>(1, ' ');
    else if (FBytes.use_count() > 1)
        FBytes = std::make_shared<std::string>(*FBytes); // a check still reads the old text
    else
        // The last check that read these bytes let them go: what it read
        // comes before what is written now.
        std::atomic_thread_fence(std::memory_order_acquire);
    std::string& all = *FBytes;
    const std::size_t size = all.size() - 1; // without the blank
    // End is cut first and Begin then against it, so a reversed or overlong span shrinks to an
    // insertion: {9, 4} in six bytes becomes {4, 4}.
    span.End = std::min(span.End, size);
    span.Begin = std::min(span.Begin, span.End);
    std::string bytes;
    std::vector<TUnmappable> unmappable;
    bytes.reserve(utf8.size() + 1); // and the blank, when it is the whole text
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::size_t end = AsciiRunEnd(utf8, i); end > i) {
            bytes.append(utf8, i, end - i);
            i = end;
            continue;
        }
        const char32_t cp = NextUtf8CodePoint(utf8, i);
        char c = 0;
        // The offset is taken before the byte is appended and counts from span.Begin, so it is
        // already right for the finished text.
        if (!UnicodeToAnsiChar(cp, c))
            unmappable.push_back({span.Begin + bytes.size(), cp});
        bytes += c;
    }
    const auto first =
        std::lower_bound(FUnmappable.begin(), FUnmappable.end(), span.Begin, ByOffset);
    const auto last = std::lower_bound(first, FUnmappable.end(), span.End, ByOffset);
    // Signed, because a shorter text moves what follows to the left: two bytes in place of five
    // give -3.
    const long long shift =
        static_cast<long long>(bytes.size()) - static_cast<long long>(span.End - span.Begin);
    // Must come before the erase below, which invalidates `last`.
    for (auto it = last; it != FUnmappable.end(); ++it)
        it->Offset = static_cast<std::size_t>(static_cast<long long>(it->Offset) + shift);
    const auto at = FUnmappable.erase(first, last);
    FUnmappable.insert(at, unmappable.begin(), unmappable.end());
    if (span.Begin == 0 && span.End == size) {
        bytes.push_back(' ');
        all = std::move(bytes);
    } else {
        all.replace(span.Begin, span.End - span.Begin, bytes);
    }
}

std::shared_ptr<const std::string> TEditorText::Shared() const {
    if (!FBytes)
        return std::make_shared<const std::string>(1, ' ');
    return FBytes;
}

int TPlaces::Units(std::size_t offset) const {
    const auto c = static_cast<unsigned char>(FText[offset]);
    char32_t cp = AnsiCharToUnicode(c);
    // A '?' may be the editor's own or stand for a lost character; an entry at exactly this offset
    // tells which.
    if (c == '?') {
        const auto it = std::lower_bound(FUnmappable.begin(), FUnmappable.end(), offset, ByOffset);
        if (it != FUnmappable.end() && it->Offset == offset)
            cp = it->Code;
    }
    if (FEncoding == TPositionEncoding::Utf8)
        return Utf8Units(cp);
    return cp >= 0x10000 ? 2 : 1;
}

std::size_t TPlaces::OffsetOf(TEditorPosition p) const {
    if (p.Line < 0)
        return 0;
    if (p.Line >= FLines.Count())
        return FText.size();
    const std::size_t end = FLines.LineEnd(p.Line + 1);
    std::size_t at = FLines.LineStart(p.Line + 1);
    // A place inside a character moves on to its end: Character 1 in one of two units stops after
    // it.
    for (int units = 0; at < end && units < p.Character; ++at)
        units += Units(at);
    return at;
}

TEditorPosition TPlaces::PositionOf(std::size_t offset) const {
    offset = std::min(offset, FText.size());
    const int line = FLines.AtOffset(offset);
    const std::size_t end = std::min(offset, FLines.LineEnd(line));
    int units = 0;
    for (std::size_t at = FLines.LineStart(line); at < end; ++at)
        units += Units(at);
    return {line - 1, units};
}

std::string EditorWords(std::string_view ansi) {
    return AnsiToUtf8(ansi);
}

std::string EditorWordsBack(std::string_view utf8) {
    return Utf8ToAnsi(utf8);
}
