// What the window and the tools tell about a story that reads otherwise than
// it was written to: the reader its directives need, and its encoding.
#include "StoryText.h"
#include "document/QKNFile.h"
#include "document/StoryHints.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TQKNFile> Load(int version, std::string_view head,
                               std::initializer_list<std::string_view> body) {
    std::string bytes = std::string(head) + "\r\n<BODY>\r\n";
    for (const std::string_view line : body)
        bytes += std::string(line) + "\r\n";
    return CreateQKNFile(version, nullptr, TLines::FromBytes(bytes));
}

} // namespace

// The hint needs three things at once: a reader newer than the story, a 3,0 mark in the file and a
// directive in capitals. Each row without a hint lacks one of them.
TEST(StoryHints, AStoryForTheScriptReaderReadByTheNewOne) {
    const struct {
        const char* name;
        int reader;
        const char* head;
        const char* choice;
        bool hinted;
    } cases[] = {
        {"3.0 story with %%END, 4.0 reader", 4, "QKN V3,0", "\xA7POS End ?= %%END . #e", true},
        {"a refused %%OPEN is a directive too", 4, "QKN V3,0", "\xA7POS O ?= %%OPEN x #o", true},
        {"read by the 3.0 reader", 3, "QKN V3,0", "\xA7POS End ?= %%END . #e", false},
        {"no directive", 4, "QKN V3,0", "\xA7POS Go ?= A #g", false},
        {"lower-case words are no directive", 4, "QKN V3,0", "\xA7POS End ?= %%end . #e", false},
        {"a 4.0 story", 4, "QKN V4,0", "\xA7POS End ?= %%END . #e", false},
        {"no version mark", 4, "QKN", "\xA7POS End ?= %%END . #e", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = Load(c.reader, c.head, {"$$A", "\xA7SELECT ?", c.choice, "\xA7&"});
        EXPECT_EQ(!ScriptReaderHint(*doc).empty(), c.hinted);
    }
    EXPECT_EQ(Load(4, "QKN V3,0", {"$$A"})->FileVersion(), 3.0f);
    // A file without a mark reports version 0, so it does not pass for a 3.0 story and gets no
    // hint above.
    EXPECT_EQ(Load(4, "QKN", {"$$A"})->FileVersion(), 0.0f);
}

TEST(StoryHints, AStorySavedAsUtf8) {
    // C2 A7 is the block sign in UTF-8; read as Windows-1252 it becomes two characters.
    const auto utf8 = Load(4, "QKN", {"$$A", "\xC2\xA7TITLE Gate"});
    const std::optional<TEncodingHint> hint = FindEncodingHint(utf8->Lines());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Offset, utf8->Lines().Offset(3));
    EXPECT_EQ(hint->Message, "the file looks UTF-8 encoded; story files are Windows-1252");
    EXPECT_NE(hint->Advice.find("every \"\xA7\" is read as \"\xC2\xA7\""), std::string::npos);

    const auto accents = Load(4, "QKN", {"$$A", "Caf\xC3\xA9"});
    ASSERT_TRUE(FindEncodingHint(accents->Lines()));
    // Comparing with 0 asks that the advice begin with these words. Without a mangled block sign
    // it speaks of letters instead.
    EXPECT_EQ(FindEncodingHint(accents->Lines())->Advice.find("every letter beyond plain ASCII"),
              0u);
    // A7 and E9 stand alone here, without the bytes UTF-8 would need around them, so the text is
    // taken as Windows-1252.
    EXPECT_FALSE(FindEncodingHint(Load(4, "QKN", {"$$A", "\xA7TITLE Caf\xE9"})->Lines()));
}
