/*
 * Feeds byte streams to TMessageReader and lists what Next reports until the end, to show that one
 * bad message does not cost the ones after it. TStringSource plays the pipe and ReadAll turns each
 * result into a line of text, so a case is just an input and the list expected from it. The last
 * test covers the other direction, the header FrameMessage writes.
 */
#include "lsp/JsonRpc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands out its bytes a few at a time, as a pipe may.
class TStringSource final : public TByteSource {
public:
    TStringSource(std::string bytes, std::size_t step) : FBytes(std::move(bytes)), FStep(step) {}
    std::size_t Read(char* into, std::size_t room) override {
        // The smallest of the caller's room, the step and the bytes left decides. Ten bytes at
        // step 7 come as 7, then 3, then 0, and 0 is how the source says that it has ended.
        const std::size_t n = std::min({room, FStep, FBytes.size() - FAt});
        FBytes.copy(into, n, FAt);
        FAt += n;
        return n;
    }

private:
    std::string FBytes;
    std::size_t FStep;
    std::size_t FAt = 0;
};

// Every result until the end, with the body or the reason.
std::vector<std::string> ReadAll(const std::string& input, std::size_t step,
                                 std::size_t maxBody = TMessageReader::MaxBody) {
    TStringSource source(input, step);
    TMessageReader reader(source, maxBody);
    std::vector<std::string> got;
    std::string body;
    std::string why;
    // The loop leaves only on End, so the reader has to report End once the source gives no more
    // bytes.
    for (;;) {
        switch (reader.Next(body, why)) {
        case TMessageReader::TResult::Message:
            got.push_back("message " + body);
            break;
        case TMessageReader::TResult::Broken:
            got.push_back("broken: " + why);
            break;
        case TMessageReader::TResult::TooLarge:
            got.push_back("too large");
            break;
        case TMessageReader::TResult::End:
            return got;
        }
    }
}

struct TFramingCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Expected;
};

class Framing : public testing::TestWithParam<TFramingCase> {};

TEST_P(Framing, FindsEachMessageWhateverComesBetween) {
    // One byte at a time and in big reads alike.
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20})
        EXPECT_EQ(ReadAll(GetParam().Input, step), GetParam().Expected) << "step " << step;
}

// Ten characters over the header limit, with no line break inside.
const std::string Long(TMessageReader::MaxHeader + 10, 'x');
// Beyond the reader's own buffer and the first room it makes for a body.
const std::string Big(3'000'000, 'b');

// After a broken header the next message must still be found. In HeaderTooLong the good
// Content-Length line follows the long line with no empty line between, so skipping on to the next
// empty line would lose that message. A body cut short gives no result at all, only the end:
// BigBodyCutShort announces 3000001 bytes and has 3000000. BigBody needs several reads even at the
// largest step, which is 1048576 bytes.
INSTANTIATE_TEST_SUITE_P(
    Lsp, Framing,
    testing::Values(TFramingCase{"TwoMessages",
                                 "Content-Length: 2\r\n\r\n{}Content-Length: 4\r\n\r\nnull",
                                 {"message {}", "message null"}},
                    TFramingCase{"OtherHeadersAndAnyCase",
                                 "content-length:  3 \r\nContent-Type: application/vscode-jsonrpc; "
                                 "charset=utf-8\r\n\r\n[1]",
                                 {"message [1]"}},
                    TFramingCase{"LineFeedsAlone", "Content-Length: 2\n\n{}", {"message {}"}},
                    TFramingCase{"NoLength",
                                 "Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}",
                                 {"broken: the header has no Content-Length", "message {}"}},
                    TFramingCase{"LengthNoNumber",
                                 "Content-Length: -5\r\n\r\nContent-Length: 1\r\n\r\n1",
                                 {"broken: the Content-Length is no number", "message 1"}},
                    TFramingCase{"HeaderTooLong",
                                 Long + "\r\nContent-Length: 1\r\n\r\n1",
                                 {"broken: the header is too long", "message 1"}},
                    TFramingCase{"BodyCutShort", "Content-Length: 10\r\n\r\n{}", {}},
                    TFramingCase{"BigBody",
                                 "Content-Length: 3000000\r\n\r\n" + Big +
                                     "Content-Length: 1\r\n\r\n1",
                                 {"message " + Big, "message 1"}},
                    TFramingCase{"BigBodyCutShort", "Content-Length: 3000001\r\n\r\n" + Big, {}},
                    TFramingCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Lsp, ABodyBeyondTheLimitIsSkippedUnread) {
    // The body is 100 bytes and the limit passed below is 50. The reader must still move past all
    // 100, or it would look for the next header among the x's.
    const std::string input =
        "Content-Length: 100\r\n\r\n" + std::string(100, 'x') + "Content-Length: 2\r\n\r\n{}";
    EXPECT_EQ(ReadAll(input, 7, 50), (std::vector<std::string>{"too large", "message {}"}));
}

TEST(Lsp, AFramedMessageCarriesItsLengthInBytes) {
    // The section sign takes two bytes in UTF-8, so with its quotes the body has three characters
    // but a length of 4.
    EXPECT_EQ(FrameMessage("\"\xC2\xA7\""), "Content-Length: 4\r\n\r\n\"\xC2\xA7\"");
}

} // namespace
