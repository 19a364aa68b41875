// Errors say what went wrong by their kind, beside the message people read,
// so that code acting on an error never compares words.
#include "StoryText.h"

#include "document/ImageLine.h"
#include "document/LinkedStory.h"
#include "document/QKNFile.h"
#include "util/StringTokenizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action and hands back the kind of the Exception it raises. An action that raises
// nothing records a failure here and yields Other, which no row of the table below expects, so the
// comparison fails too. Exceptions of unrelated types pass through.
TErrorKind KindOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const Exception& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "nothing was raised";
    return TErrorKind::Other;
}

// Builds a story in memory with CR LF after each line and loads it as version 4. The head is the
// first line, so Load({"<BODY>"}, "XYZ") parses "XYZ\r\n<BODY>\r\n".
void Load(std::initializer_list<std::string_view> body, std::string head = "QKN") {
    std::string bytes = head + "\r\n";
    for (std::string_view l : body)
        bytes += std::string(l) + "\r\n";
    // The result is dropped at once, since only an exception matters; nothing is drawn, hence the
    // null canvas.
    CreateQKNFile(4, nullptr, TLines::FromBytes(bytes));
}

} // namespace

TEST(ErrorKinds, EachThrowSiteSaysWhatWentWrong) {
    const struct {
        const char* name;
        std::function<void()> act;
        TErrorKind kind;
    } cases[] = {
        {"integer", [] { StrToInt("12 "); }, TErrorKind::BadInteger},
        {"float", [] { StrToFloat("4.0"); }, TErrorKind::BadFloat},
        {"overflow", [] { ToSingle(1e300); }, TErrorKind::FloatOverflow},
        {"token", [] { TStringTokenizer("a/b", '/').Token(5); }, TErrorKind::InvalidToken},
        {"empty", [] { CreateQKNFile(4, nullptr, TLines::FromBytes("// only a comment\r\n")); },
         TErrorKind::EmptyStory},
        {"file type", [] { Load({"<BODY>"}, "XYZ"); }, TErrorKind::FileType},
        {"newer", [] { Load({"<BODY>"}, "QKN V9,0"); }, TErrorKind::VersionNewer},
        {"select",
         [] {
             Load({"<BODY>", "$$A", "\xA7SELECT ?", "text"});
         },
         TErrorKind::SelectBroken},
        {"font line",
         [] {
             // A bad font line has no kind of its own: it reports the same kind as the failed
             // StrToInt in the first row.
             Load({"<FONT>", "A/x//0"});
         },
         TErrorKind::BadInteger},
        {"image syntax", [] { ParseImageLine("\xA7IMAGE x", "."); }, TErrorKind::ImageSyntax},
        {"image missing", [] { ParseImageLine("\xA7IMAGE <no.bmp> [1/2]", "."); },
         TErrorKind::ImageMissing},
        {"linked story", [] { LinkedStoryPath("no-such-story.qkn", "."); },
         TErrorKind::LinkedFileMissing},
        {"script",
         [] {
             std::string target = "%%OPEN x";
             std::string file;
             TQKNFile::CutScript(target, file);
         },
         TErrorKind::ScriptDelimiters},
    };
    for (const auto& c : cases) {
        // Names the row in failures reported inside KindOf as well.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindOf(c.act), c.kind);
    }
}

// The kind rides beside the message; the message stays word for word.
TEST(ErrorKinds, KeepTheMessage) {
    try {
        StrToInt("x");
        // Reached only if StrToInt returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
        EXPECT_EQ(e.Kind(), TErrorKind::BadInteger);
    }
}
