#include "StoryText.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>

namespace {
std::unique_ptr<TQKNFile> Load(const std::string& bytes) {
    return CreateQKNFile(4, nullptr, TLines::FromBytes(bytes));
}
} // namespace

TEST(Markers, EntriesAndPageLengths) {
    // Lines: 0 QKN, 1 <BODY>, 2 $$A, 3 a, 4 "$$<x>" (ends a page, no marker),
    // 5 b, 6 $$B, 7 "", 8 " ", 9 c
    auto doc = Load(Crlf({"QKN", "<BODY>", "$$A", "a", "$$<x>", "b", "$$B", "", "c"}));
    ASSERT_EQ(doc->MarkerCount(), 2);
    EXPECT_EQ(doc->MarkerEntry(0), "2:$$A");
    EXPECT_EQ(doc->MarkerLine("2:$$A"), 2);
    EXPECT_EQ(doc->PageLineCount("2:$$A"), 2);
    EXPECT_EQ(doc->Markers()[0].PageLineCount, 2);
    EXPECT_EQ(doc->PageLineCount("6:$$B"), 3); // runs to the last line
    EXPECT_EQ(doc->Markers()[1].PageLineCount, 3);

    auto last = Load(Crlf({"QKN", "<BODY>", "$$Only"}));
    EXPECT_EQ(last->Markers()[0].PageLineCount, 0);
}

TEST(Markers, NamesAndNavigation) {
    auto doc = Load(Story({"$$Forest", "$$forest", "$$Forest", "$$Hall ", "$$"}));
    EXPECT_EQ(doc->MarkerName(0), "Forest");
    EXPECT_EQ(doc->MarkerName(3), "Hall ");
    EXPECT_EQ(doc->CurrentMarkerName(), "Forest");
    doc->GotoMarker("forest");
    EXPECT_EQ(doc->CurrentMarker(), 1);
    doc->GotoMarker("Forest");
    EXPECT_EQ(doc->CurrentMarker(), 0); // the first of two
    doc->GotoMarker("Hall");
    EXPECT_EQ(doc->CurrentMarker(), 0); // no trimming: no match, no change
    doc->GotoMarker("");
    EXPECT_EQ(doc->CurrentMarker(), 4);
    EXPECT_EQ(doc->FindMarker("Hall "), 3);
    EXPECT_EQ(doc->FindMarker("nowhere"), -1);
}

// A page opens when it is the first of its name, compared exactly: case,
// blanks and names too long to keep beside the others all count.
TEST(Markers, OpenablePagesAreTheFirstOfTheirName) {
    const std::string longName(100, 'x');
    const std::string longOther = longName + "y";
    const std::string names[] = {"Forest", "forest", "Forest",  "Forest ", "",
                                 "",       longName, longOther, longName,  "FOREST"};
    std::string body = "QKN\r\n<BODY>\r\n";
    for (const std::string& name : names)
        body += "$$" + name + "\r\ntext\r\n";
    auto doc = Load(body);
    ASSERT_EQ(doc->MarkerCount(), static_cast<int>(std::size(names)));
    for (int m = 0; m < doc->MarkerCount(); ++m) {
        int first = 0;
        while (names[first] != names[m])
            ++first;
        EXPECT_EQ(doc->FindMarker(names[m]), first) << m;
        EXPECT_EQ(doc->IsOpenable(m), first == m) << m;
    }
}

TEST(Markers, RangeErrors) {
    auto doc = Load(Story({"$$A"}));
    for (int bad : {-1, 1}) {
        try {
            doc->MarkerName(bad);
            FAIL();
        } catch (const EAccessViolation& e) {
            EXPECT_EQ(e.Message(), "Index out of Range");
        }
    }
    auto none = Load(Story({"text only"}));
    EXPECT_EQ(none->MarkerCount(), 0);
    EXPECT_THROW(none->MarkerName(0), EAccessViolation);
    EXPECT_THROW(none->CurrentMarkerName(), EListError);
    none->GotoMarker("A"); // no error
}

TEST(Document, FailedConstructionLeavesNothing) {
    // A parse error after fonts, markers and blocks were made must unwind them
    // all (the sanitizer build checks for leaks).
    EXPECT_THROW(Load(Crlf({"QKN", "<UFONT>", "A/1//0", "B/2//0", "<BODY>", "$$A", "\xA7SELECT x",
                            "\xA7POS a ?= A #a", "\xA7&", "<FONT>", "bad"})),
                 EAccessViolation);
}

TEST(Document, LoadsFromFileWithItsName) {
    TTempDir dir;
    const std::string path = dir.Write("story.qkn", Story({"$$A"}));
    auto doc = CreateQKNFile(2, nullptr, path);
    EXPECT_STREQ(doc->ClassName(), "TQKNFileV2");
    EXPECT_EQ(doc->FileName(), path);
    EXPECT_FLOAT_EQ(doc->GetVersion(), 2.0f);
    EXPECT_THROW(CreateQKNFile(4, nullptr, dir.Path() + "/missing.qkn"), EFOpenError);
}
