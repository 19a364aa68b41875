#pragma once
// JSON-RPC messages as the Language Server Protocol frames them: a header of
// "Name: value" lines ending in an empty line, "Content-Length" among them,
// then that many bytes of JSON. Whatever arrives, the reader keeps its memory
// bounded and finds the next message.

#include <cstddef>
#include <string>
#include <string_view>

// Where the bytes come from: standard input, or a test's string.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `room` bytes; 0 at the end of the input.
    virtual std::size_t Read(char* into, std::size_t room) = 0;
};

class TMessageReader {
public:
    explicit TMessageReader(TByteSource& source, std::size_t maxBody = MaxBody)
        : FSource(source), FMaxBody(maxBody) {}

    enum class TResult {
        Message,  // `body` holds one message's JSON
        Broken,   // a header without a length that can be read: `why` says what; skipped
        TooLarge, // a body beyond MaxBody: skipped unread
        End,      // the input ended
    };
    TResult Next(std::string& body, std::string& why);

    // A header is a few short lines; a body holds at most a whole story as
    // JSON text, every character escaped.
    static constexpr std::size_t MaxHeader = 8 * 1024;
    static constexpr std::size_t MaxBody = std::size_t{1} << 31;

private:
    bool Fill(); // false at the end of the input
    bool ReadHeader(std::string& header);
    bool DropLine(std::string& header);
    bool ReadBody(std::string& body, std::size_t length);
    bool Skip(std::size_t length);

    TByteSource& FSource;
    std::size_t FMaxBody;
    std::string FBuffer; // read but not yet taken: FBuffer[FAt, size)
    std::size_t FAt = 0;
};

// Zero bytes after a body, which the JSON parser may read past its end: the
// reader keeps room for them.
inline constexpr std::size_t MessagePadding = 4;

// One framed message, ready to write.
std::string FrameMessage(std::string_view json);
