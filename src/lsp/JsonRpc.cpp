/*
 * Cuts a stream of bytes into messages by their Content-Length, and frames outgoing ones the same
 * way. Next drives the reading: ReadHeader finds the empty line, ContentLength parses the number,
 * and ReadBody or Skip takes that many bytes. The reading steps share FBuffer and FAt: what lies
 * before FAt is taken, what follows waits for the next step, so a read that brings more than one
 * message loses nothing.
 */
#include "lsp/JsonRpc.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t Chunk = 64 * 1024;

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
    // Setting bit 0x20 folds ASCII capitals into small letters, 'C' (0x43) into 'c' (0x63); the
    // '-' has that bit already.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

// The body's length from the header's lines, or why there is none.
bool ContentLength(std::string_view header, std::size_t& length, std::string& why) {
    bool found = false;
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        const std::string_view line = header.substr(0, end);
        // The last line has no '\n', since ReadHeader cuts the header before its empty line; then
        // everything left is removed and the loop ends.
        header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            !SameLetters(TrimBlanks(line.substr(0, colon)), "Content-Length"))
            continue;
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        const auto [end2, error] =
            std::from_chars(value.data(), value.data() + value.size(), length);
        // Parsing must use up the whole value: "12x" stops early, an empty value has no digits,
        // and a number too big for size_t sets the error.
        if (error != std::errc() || end2 != value.data() + value.size()) {
            why = "the Content-Length is no number";
            return false;
        }
        found = true;
    }
    if (!found)
        why = "the header has no Content-Length";
    return found;
}

} // namespace

bool TMessageReader::Fill() {
    // All is taken, so the buffer starts over instead of growing behind FAt.
    if (FAt > 0 && FAt == FBuffer.size()) {
        FBuffer.clear();
        FAt = 0;
    }
    const std::size_t had = FBuffer.size();
    FBuffer.resize(had + Chunk);
    const std::size_t n = FSource.Read(FBuffer.data() + had, Chunk);
    FBuffer.resize(had + n);
    return n > 0;
}

bool TMessageReader::ReadHeader(std::string& header) {
    header.clear();
    for (;;) {
        const std::string_view rest(FBuffer.data() + FAt, FBuffer.size() - FAt);
        // The empty line may be "\r\n" or, from lax clients, a bare "\n".
        std::size_t end = rest.find("\r\n\r\n");
        std::size_t skip = 4;
        // npos is the largest value, so a missing "\n\n" loses this comparison and the earlier of
        // two endings wins.
        if (const std::size_t lf = rest.find("\n\n"); lf < end) {
            end = lf;
            skip = 2;
        }
        // An ending beyond MaxHeader means `rest` is longer than that too, so such a header falls
        // through to the drop below.
        if (end != std::string_view::npos && end <= MaxHeader) {
            header.assign(rest.substr(0, end));
            FAt += end + skip;
            return true;
        }
        if (rest.size() > MaxHeader) {
            // No header is this long: drop it up to a line break, where the
            // next header may begin.
            FAt += MaxHeader;
            return DropLine(header);
        }
        if (FAt > 0) {
            // Moves the unread rest to the front, so that a growing header keeps the buffer within
            // MaxHeader plus one Chunk.
            FBuffer.erase(0, FAt);
            FAt = 0;
        }
        if (!Fill())
            return false;
    }
}

bool TMessageReader::DropLine(std::string& header) {
    for (;;) {
        const std::size_t lf = FBuffer.find('\n', FAt);
        if (lf != std::string::npos) {
            FAt = lf + 1;
            // A single zero byte is the sign by which Next knows a dropped header.
            header = std::string(1, '\0');
            return true;
        }
        FBuffer.clear();
        FAt = 0;
        if (!Fill())
            return false;
    }
}

bool TMessageReader::ReadBody(std::string& body, std::size_t length) {
    body.clear();
    body.reserve(length + MessagePadding);
    const std::size_t buffered = std::min(length, FBuffer.size() - FAt);
    body.append(FBuffer, FAt, buffered);
    FAt += buffered;
    if (buffered == length)
        return true;
    // The body wanted more than was buffered, so all of it has been taken and clearing loses
    // nothing.
    FBuffer.clear();
    FAt = 0;
    // A big body goes straight into its string, without the buffer. Its room
    // grows with what has come, so each byte is cleared once, and a length
    // the input does not hold costs at most twice what came.
    for (std::size_t filled = body.size(); filled < length;) {
        // With nothing buffered the room goes 1 MiB, 2 MiB, 4 MiB and so on, up to `length`.
        if (filled == body.size())
            body.resize(std::min(length, filled + std::max(filled, Chunk * 16)));
        const std::size_t n = FSource.Read(body.data() + filled, body.size() - filled);
        if (n == 0) {
            body.resize(filled);
            return false;
        }
        filled += n;
    }
    return true;
}

bool TMessageReader::Skip(std::size_t length) {
    for (;;) {
        // Passing the body through the buffer piece by piece means a huge one needs no more room
        // than a Chunk at a time.
        const std::size_t take = std::min(length, FBuffer.size() - FAt);
        FAt += take;
        length -= take;
        if (length == 0)
            return true;
        if (!Fill())
            return false;
    }
}

TMessageReader::TResult TMessageReader::Next(std::string& body, std::string& why) {
    std::string header;
    if (!ReadHeader(header))
        return TResult::End;
    if (header.size() == 1 && header[0] == '\0') {
        why = "the header is too long";
        return TResult::Broken;
    }
    std::size_t length = 0;
    if (!ContentLength(header, length, why))
        return TResult::Broken;
    // Skipping the body puts the reader at the next header; if the input ends on the way, the
    // result is End.
    if (length > FMaxBody)
        return Skip(length) ? TResult::TooLarge : TResult::End;
    return ReadBody(body, length) ? TResult::Message : TResult::End;
}

std::string FrameMessage(std::string_view json) {
    // The length counts bytes of UTF-8, not characters: an "é" adds two.
    std::string framed = "Content-Length: " + std::to_string(json.size());
    framed += "\r\n\r\n";
    framed += json;
    return framed;
}
