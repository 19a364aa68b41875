// What a web book carries and where its reader finds it: each picture and
// linked story at the place the desktop finds it from the story, faces only
// as the stories use them, and nothing of a name able to leave its text.
#include "BmpFile.h"
#include "StoryText.h"
#include "app/ExportWeb.h"
#include "app/WebBook.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// One row of the path table: Folder is the book folder of the story that names the file, Written
// the name as the story spells it, Joined the expected book path.
struct TJoinCase {
    const char* Folder;
    const char* Written;
    const char* Joined;
};

class JoinBookPath : public testing::TestWithParam<TJoinCase> {};

// The fixture class bears the name of the function under test and hides it inside the test body,
// so the call needs the leading :: to reach the function.
TEST_P(JoinBookPath, TakesFoldersAsTheReaderDoes) {
    const TJoinCase& c = GetParam();
    EXPECT_EQ(::JoinBookPath(c.Folder, c.Written), c.Joined) << c.Folder << " + " << c.Written;
}

// Backslashes become slashes, letter case stays, and "." and empty parts drop out. A ".." removes
// the folder before it if there is one and is otherwise kept: "../up" with "..\..\x.bmp" loses
// "up" to the first and keeps the second, giving "../../x.bmp". At the root "/" there is nothing
// above, so ".." vanishes.
INSTANTIATE_TEST_SUITE_P(Names, JoinBookPath,
                         testing::Values(TJoinCase{"", "lantern.bmp", "lantern.bmp"},
                                         TJoinCase{"", "PICS\\Lantern.BMP", "PICS/Lantern.BMP"},
                                         TJoinCase{"sub", ".\\a//b.bmp", "sub/a/b.bmp"},
                                         TJoinCase{"sub", "..\\x.bmp", "x.bmp"},
                                         TJoinCase{"", "..\\x.bmp", "../x.bmp"},
                                         TJoinCase{"../up", "..\\..\\x.bmp", "../../x.bmp"},
                                         TJoinCase{"/", "/abs/./x.bmp", "/abs/x.bmp"},
                                         TJoinCase{"/", "/../x.bmp", "/x.bmp"}));

std::string VersionStory(const char* version, std::initializer_list<std::string_view> body) {
    std::string text = Crlf({version, "<FONT>", "Times New Roman/14//E0E0E0", "Arial/20/B/00FFFF",
                             "Times New Roman/14/I/FFE0A0", "Arial/13/B/00FF00",
                             "Courier New/14/BU/0080FF", "Times New Roman/12/I/A0A0A0", "<BODY>"});
    return text + Crlf(body);
}

std::string V3Story(std::initializer_list<std::string_view> body) {
    return VersionStory("QKN V3,0", body);
}

std::string V4Story(std::initializer_list<std::string_view> body) {
    return VersionStory("QKN V4,0", body);
}

// The defaulted comparison lets a test check a whole list of warnings at once, their order
// included.
struct TWarning {
    std::string File;
    int Line;
    std::string Message;
    bool operator==(const TWarning&) const = default;
};

struct TCollected {
    TBookContents Book;
    std::vector<TWarning> Warnings;
    std::map<std::string, std::string> Files; // book path -> disk path
};

// Runs the collector and keeps its warnings beside its result. The version given here is the
// reader's and may differ from the one in the story's header. An exception from CollectBook passes
// through to the test.
TCollected Collect(const std::string& story, int version) {
    TCollected c;
    // The callback runs while CollectBook is still working, before Book is assigned, so it touches
    // only Warnings.
    c.Book = CollectBook(story, version, [&c](const std::string& f, int l, const std::string& m) {
        c.Warnings.push_back({f, l, m});
    });
    for (const TBookFile& file : c.Book.Files)
        c.Files[file.BookPath] = file.DiskPath;
    return c;
}

} // namespace

// True only for exactly the expected files: equal counts and each expected path present. A surplus
// file fails no check in here and shows only in the result, so callers must test what is returned.
bool Carries(const TCollected& c, const std::map<std::string, std::string>& expected) {
    bool all = c.Files.size() == expected.size();
    for (const auto& [bookPath, disk] : expected) {
        // The lookup comes first because at() throws for an absent path. The disk paths are
        // compared as files, not as text, so another spelling of the same file passes.
        const bool there =
            c.Files.contains(bookPath) && std::filesystem::equivalent(c.Files.at(bookPath), disk);
        EXPECT_TRUE(there) << bookPath;
        all = all && there;
    }
    return all;
}

// A story in a folder of its own, with a picture in a sub-folder written in
// another case, one in a folder beside it and one gone.
TEST(WebBook, CarriesEachPictureWhereTheReaderFindsItFromTheStory) {
    TTempDir dir;
    const std::string story =
        dir.Write("s/story.qkn", V4Story({"$$Start", "\xA7IMAGE <PICS\\Tree.BMP> [0/0]",
                                          "\xA7IMAGE <..\\shared\\up.bmp> [0/0]",
                                          "\xA7IMAGE <gone.bmp> [0/0]", "The end."}));
    const std::string tree = dir.Write("s/pics/tree.bmp", drawtest::Bmp(2, 2));
    const std::string up = dir.Write("shared/up.bmp", drawtest::Bmp(2, 2));

    const TCollected c = Collect(story, 4);

    EXPECT_TRUE(Carries(
        c, {{"story/story.qkn", story}, {"story/PICS/Tree.BMP", tree}, {"shared/up.bmp", up}}));
    EXPECT_EQ(c.Book.StoryPath, "story/story.qkn");
    EXPECT_EQ(c.Book.Files.front().BookPath, "story/story.qkn");
    // Line 13 of the file: the header's nine lines, the marker and two pictures before it.
    EXPECT_EQ(c.Warnings, (std::vector<TWarning>{
                              {story, 13, "QKN-Image Import: Cannot find Image (gone.bmp)!"}}));
    // The header's six fonts come down to four faces: plain and italic Times, bold Arial and bold
    // Courier, whose underline asks for no face of its own.
    const std::set<TWebFace> faces = {{TWebFamily::Serif, false, false},
                                      {TWebFamily::Sans, true, false},
                                      {TWebFamily::Serif, false, true},
                                      {TWebFamily::Mono, true, false}};
    // Further faces in the book are allowed. std::includes needs both ranges sorted alike, which
    // the sets provide.
    EXPECT_TRUE(
        std::includes(c.Book.Faces.begin(), c.Book.Faces.end(), faces.begin(), faces.end()));
    EXPECT_FALSE(c.Book.Faces.contains({TWebFamily::Mono, false, false}));
}

// The 3.0 reader opens linked stories: one in a sub-folder that links back,
// and one beside the story's folder.
TEST(WebBook, CarriesEveryStoryTheLinksReachOnce) {
    TTempDir dir;
    const std::string story =
        dir.Write("s/story.qkn", V3Story({"$$Start", "\xA7SELECT Go?",
                                          "\xA7POS On ?= %%OPEN <SUB\\Next.qkn> . #o", "\xA7&"}));
    // The link back makes a circle, which must neither keep the search going nor add the first
    // story under a second path. From story/SUB, "..\..\out.qkn" climbs two folders to the book's
    // top.
    const std::string next = dir.Write(
        "s/sub/next.qkn",
        V3Story({"$$Next", "\xA7SELECT Where?", "\xA7POS Back ?= %%OPEN <..\\story.qkn> . #b",
                 "\xA7POS Out ?= %%OPEN <..\\..\\out.qkn> . #o", "\xA7&"}));
    const std::string out = dir.Write("out.qkn", V3Story({"$$Out", "Outside."}));

    const TCollected c = Collect(story, 3);

    EXPECT_TRUE(
        Carries(c, {{"story/story.qkn", story}, {"story/SUB/Next.qkn", next}, {"out.qkn", out}}));
    EXPECT_TRUE(c.Warnings.empty());
}

TEST(WebBook, WarnsOfLinkedStoriesItCannotCarry) {
    TTempDir dir;
    const std::string story = dir.Write(
        "story.qkn", V3Story({"$$Start", "\xA7SELECT Go?", "\xA7POS Gone ?= %%OPEN <gone.qkn> . #g",
                              "\xA7POS Broken ?= %%OPEN <broken.qkn> . #b", "\xA7&"}));
    dir.Write("broken.qkn", "not a story\r\n");

    const TCollected three = Collect(story, 3);
    // Stops the test here on a wrong count, since the lines below index both warnings.
    ASSERT_EQ(three.Warnings.size(), 2u);
    EXPECT_EQ(three.Warnings[0],
              (TWarning{story, 12, "QKN-Skript: Linked File (gone.qkn) cannot be found!"}));
    EXPECT_EQ(three.Warnings[1].Line, 13);
    // The story that does not load goes in: the book shows its error as the window does.
    EXPECT_TRUE(three.Files.contains("broken.qkn"));

    const TCollected four = Collect(story, 4);
    EXPECT_EQ(four.Files.size(), 1u);
    EXPECT_EQ(four.Warnings,
              (std::vector<TWarning>{{story, 12,
                                      "linked stories are opened only by the version 3.0 reader "
                                      "(--format-version 3); the book carries none"}}));
}

// Unlike a broken linked story, which is only warned of, a broken first story ends the collecting
// with an exception.
TEST(WebBook, AStoryThatDoesNotLoadMakesNoBook) {
    TTempDir dir;
    const std::string story = dir.Write("broken.qkn", "not a story\r\n");
    EXPECT_THROW(Collect(story, 4), Exception);
}

namespace {

// A small reader page with the parts the book maker works on: a title, face rules each marked by a
// comment on its line, and an empty data block.
const std::string Reader = "<title>QKN-Viewer V4.0</title>\n"
                           "/* qkn-face qkn-sans normal normal */ @font-face { sans }\n"
                           "/* qkn-face qkn-sans bold normal */ @font-face { sans bold }\n"
                           "/* qkn-face qkn-serif normal italic */ @font-face { serif italic }\n"
                           "<script type=\"application/json\" id=\"qkn-book\"></script>\n";

// Stands in for reading the disk, so a book can be made from paths that do not exist.
std::string Bytes(const std::string& path) {
    return "bytes of " + path;
}

} // namespace

TEST(WebBook, KeepsOnlyTheFacesUsedAndNamesStayText) {
    TBookContents book;
    // Put into the data block unescaped, this name would close the script element early and start
    // another.
    book.StoryPath = "a</script><script>alert(1)</script>.qkn";
    book.Title = "Ann & <Bob>";
    book.Files = {{book.StoryPath, "story"}};
    book.Faces = {{TWebFamily::Serif, false, true}};

    const std::string page = MakeWebBook(Reader, book, 3, Bytes);

    EXPECT_NE(page.find("serif italic"), std::string::npos);
    EXPECT_EQ(page.find("@font-face { sans"), std::string::npos);
    EXPECT_NE(page.find("<title>QKN-Viewer V4.0 Ann &amp; &lt;Bob&gt;</title>"), std::string::npos);
    // 14 is the length of the text searched for, so data begins just after the tag's closing
    // bracket.
    const std::size_t data = page.find("id=\"qkn-book\">") + 14;
    const std::string json = page.substr(data, page.find("</script>", data) - data);
    // Without any "<" in the data, no closing tag can form there, whatever a file is called.
    EXPECT_EQ(json.find('<'), std::string::npos) << json;
    EXPECT_NE(json.find("\"version\":3"), std::string::npos);
    // Base64 of "bytes of story", what Bytes returns for the disk path "story".
    EXPECT_NE(json.find("\"data\":\"Ynl0ZXMgb2Ygc3Rvcnk=\""), std::string::npos) << json;
}

TEST(WebBook, RefusesAPageThatIsNoWebReader) {
    EXPECT_THROW(MakeWebBook("<html></html>", TBookContents{}, 4, Bytes), Exception);
}

// Both places are reached from the parent of the program's folder, /usr for /usr/bin, and the
// installed one must come first.
TEST(WebBook, LooksForTheReaderInstalledOrBuiltBesideTheProgram) {
    EXPECT_EQ(WebReaderPlaces("/usr/bin"),
              (std::vector<std::string>{"/usr/share/qkn-viewer/qkn-reader.html",
                                        "/usr/build-web/qkn-reader.html"}));
}
