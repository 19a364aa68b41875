#include "RunViewer.h"
#include "StoryText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so can't be used in a
// function that returns one. If parsing fails, the failure is recorded and an empty object comes
// back, so the caller's field checks go on without crashing.
QJsonObject Json(const TRunResult& r) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.Out;
    return doc.object();
}

const std::string Example = std::string(QKN_EXAMPLES_DIR) + "/forest.qkn";

} // namespace

// Field values below are tied to the text of the example story; editing that story can break this
// test and KeysPlayThroughTheStory.
TEST(Dump, PrintsTheExampleStory) {
    const TRunResult r = RunViewer({"--dump", Example});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    const QJsonObject o = Json(r);
    EXPECT_EQ(o["class"].toString(), "TQKNFileV4");
    EXPECT_EQ(o["title"].toString(), "The Lantern Forest");
    EXPECT_EQ(o["header"]["version"].toDouble(), 4.0);
    EXPECT_EQ(o["fonts"]["title"]["style"].toString(), "B");
    EXPECT_EQ(o["fonts"]["select"]["style"].toString(), "BU");
    EXPECT_EQ(o["fonts"]["title"]["color"].toInteger(), 0x00FFFF);
    EXPECT_EQ(o["user_fonts"].toArray().size(), 2);
    EXPECT_TRUE(o["use_format_speech"].toBool());
    EXPECT_EQ(o["markers"][0]["name"].toString(), "Start");
    EXPECT_EQ(o["current_marker"].toInt(), 0);
    EXPECT_EQ(o["script_action"].toInt(), 0);
    const QJsonObject choice = o["switches"][0]["choices"][0].toObject();
    EXPECT_EQ(choice["target"].toString(), "Path");
    // The key is dumped as a number, the code of the capital letter: 70 for F.
    EXPECT_EQ(choice["key"].toInt(), 'F');
    // Windows-1252 arrives as Unicode: the directive character is a section sign.
    EXPECT_TRUE(o["lines"].toArray().contains(QString::fromUtf8("\u00a7&")));
}

TEST(Dump, FieldsFollowTheVersionClass) {
    TTempDir dir;
    const std::string path = dir.Write("s.qkn", Story({"$$A", "caf\xE9"}));
    const QJsonObject v1 = Json(RunViewer({"--dump", "--format-version", "1", path}));
    EXPECT_EQ(v1["class"].toString(), "TQKNFileV1");
    // Asks contains() and not toBool() or toInt(), which give false or 0 for an absent field as
    // well and so couldn't show that it is left out.
    EXPECT_FALSE(v1.contains("user_fonts"));
    EXPECT_FALSE(v1.contains("script_action"));
    // The list holds the loaded lines from the top of the file: two opening lines, $$A at index 2,
    // then this one. The byte 0xE9 has become the letter it stands for in Windows-1252.
    EXPECT_EQ(v1["lines"][3].toString(), QString::fromUtf8("caf\u00e9"));
    const QJsonObject v2 = Json(RunViewer({"--dump", "--format-version", "2", path}));
    EXPECT_TRUE(v2.contains("use_format_comment"));
    EXPECT_FALSE(v2.contains("linked_file"));
}

TEST(Dump, KeysPlayThroughTheStory) {
    // The keys are pressed in order, each on the page the one before led to. The result is an
    // index into the markers, counted from 0.
    const TRunResult r = RunViewer({"--dump", "--keys", "a,f,2", Example});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Start -a-> Woman -f-> Path -2-> Matches
    EXPECT_EQ(Json(r)["current_marker"].toInt(), 3);

    TTempDir dir;
    // The first choice has a directive and a marker: key 1 must move to B, index 1, and also
    // record the script action and the file name. No n.qkn is written, so the dump has to succeed
    // without opening it.
    const std::string path =
        dir.Write("s.qkn", Story({"$$A", "\xA7SELECT ?", "\xA7POS x ?= %%OPEN <n.qkn> B #1",
                                  "\xA7POS y ?= B #0x61", "\xA7&", "$$B"}));
    const QJsonObject o = Json(RunViewer({"--dump", "--keys", "1", path}));
    EXPECT_EQ(o["current_marker"].toInt(), 1);
    EXPECT_EQ(o["script_action"].toInt(), 1);
    EXPECT_EQ(o["linked_file"].toString(), "n.qkn");
    // "0x61" is the keypad's 1 as a number; the key character '0' of "#0x61" is another key.
    EXPECT_EQ(Json(RunViewer({"--dump", "--keys", "0x61", path}))["current_marker"].toInt(), 0);
}

TEST(Dump, ErrorsAndUsage) {
    TTempDir dir;
    // The stories are written while this array is built, so dir must be declared before it.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // a part of stderr
    } cases[] = {
        {{"--dump", dir.Write("bad.qkn", "nope\r\n")}, 1, "bad.qkn: Invalid File Type!\n"},
        {{"--dump", "--format-version", "3", Example},
         1,
         "forest.qkn: Version incompartible! QKN-File is newer than viewer!\n"},
        {{"--dump", dir.Path() + "/missing.qkn"}, 1, "missing.qkn"},
        {{"--dump", dir.Path()}, 1, "not a regular file"},
        {{"--dump", "--keys", "1",
          dir.Write("script.qkn",
                    Story({"$$A", "\xA7SELECT ?", "\xA7POS x ?= %%OPEN n #1", "\xA7&"}))},
         1,
         "QKN-Script Error: Filename-Delimeters invalid!"},
        {{"--dump"}, 2, "no story file given"},
        {{"--dump", "--format-version", "5", Example}, 2, "--format-version"},
        {{"--dump", "--keys", "ab", Example}, 2, "not a key"},
        {{"--dump", "--bogus", Example}, 2, "bogus"},
        {{"--dump", Example, Example}, 2, "exactly one"},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunViewer(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err;
        EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
        // A failed load or play prints no partial JSON, and its message starts with the program
        // name. For exit code 2 only the part of the message in the table is checked.
        if (c.exitCode == 1) {
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(r.Err.rfind("qkn-viewer: ", 0), 0u) << r.Err;
        }
    }
}

TEST(Dump, HelpAndVersionNeedNoDisplay) {
    const TRunResult help = RunViewer({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("--dump"), std::string::npos);
    const TRunResult version = RunViewer({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    // The same release number as the package and the manual page carry.
    EXPECT_EQ(version.Out, "qkn-viewer " QKN_VERSION " (QKN-Viewer V4.0)\n");
}

// Scripts compare the dump byte for byte: control characters are escaped with
// lower-case hex digits, DEL and the undefined code-page bytes pass as text, an
// empty list opens a line of its own, and a float prints in its shortest form.
TEST(Dump, KeepsItsExactTextShapes) {
    TTempDir dir;
    // Has no line beginning with "$$", which gives the empty marker list checked below.
    const std::string story = dir.Write(
        "s.qkn", Crlf({"QKN", "<DATA>", "a\x1B\x0B\x7F\x81", "0,1", "0", "<BODY>", "x\x01\t\"\\"}));
    const TRunResult r = RunViewer({"--dump", "--format-version", "1", story});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Searches the raw output, because parsing would turn an escape and the plain character into
    // the same string. The byte 0x81 becomes U+0081, which is C2 81 in UTF-8.
    EXPECT_NE(r.Out.find("\"author\": \"a\\u001b\\u000b\x7F\xC2\x81\""), std::string::npos)
        << r.Out;
    // The version is kept in single precision: "0,1" becomes the nearest float, and that value
    // widened to a double prints as 0.10000000149011612, not 0.1.
    EXPECT_NE(r.Out.find("\"version\": 0.10000000149011612\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("        \"x\\u0001\\t\\\"\\\\\"\n    ],"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("    \"markers\": [\n    ],\n"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.back(), '\n');
    // The closing brace and one line feed are the last two characters, so no blank line may
    // follow.
    EXPECT_EQ(r.Out.rfind("}\n"), r.Out.size() - 2);
}

// Every class of byte in story text, each at the start, inside and at the
// end of plain runs long and short: the dump shows the same sequence for it
// wherever it stands.
TEST(Dump, EscapesEveryKindOfByteWhereverItStands) {
    const struct {
        const char* Byte;
        const char* Json;
    } kinds[] = {
        {"\x01", "\\u0001"},  {"\x08", "\\b"},          {"\t", "\\t"},        {"\n", "\\n"},
        {"\x0C", "\\f"},      {"\x1F", "\\u001f"},      {"\"", "\\\""},       {"\\", "\\\\"},
        {"\x7F", "\x7F"},     {"\x80", "\xE2\x82\xAC"}, {"\x81", "\xC2\x81"}, {"\x9F", "\xC5\xB8"},
        {"\xA7", "\xC2\xA7"}, {"\xE9", "\xC3\xA9"},     {"\xFF", "\xC3\xBF"},
    };
    TTempDir dir;
    for (const auto& k : kinds) {
        const std::string b = k.Byte;
        const std::string j = k.Json;
        // A lone line feed stays inside its line; every other byte too.
        const std::string line = b + "abcdefghij" + b + "xy" + b + b + "0123456" + b;
        const std::string shown = j + "abcdefghij" + j + "xy" + j + j + "0123456" + j;
        const TRunResult r =
            RunViewer({"--dump", dir.Write("s.qkn", Crlf({"QKN", "<BODY>", line}))});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_NE(r.Out.find("        \"" + shown + "\"\n"), std::string::npos) << k.Json;
    }
}

// A line far longer than any buffer of the dump comes out whole.
TEST(Dump, WritesALongLineWhole) {
    std::string line;
    std::string shown;
    for (int i = 0; i < 30000; ++i) {
        line += "ab\"c\xE9";
        shown += "ab\\\"c\xC3\xA9";
    }
    TTempDir dir;
    const TRunResult r = RunViewer({"--dump", dir.Write("s.qkn", Crlf({"QKN", "<BODY>", line}))});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("        \"" + shown + "\"\n"), std::string::npos);
}

// A story saved as UTF-8 still dumps, with a hint on stderr that says why its
// section signs mean nothing; a Windows-1252 story gets none.
TEST(Dump, HintsAtAStorySavedAsUtf8) {
    TTempDir dir;
    // C2 A7 is the section sign in UTF-8, but two characters in Windows-1252, so the TITLE line no
    // longer begins with the directive character. The hint does not change the exit code.
    const TRunResult utf8 = RunViewer(
        {"--dump", dir.Write("u.qkn", Crlf({"QKN", "<BODY>", "$$A", "\xC2\xA7TITLE x"}))});
    EXPECT_EQ(utf8.ExitCode, 0);
    EXPECT_NE(utf8.Err.find("u.qkn: hint: the file looks UTF-8 encoded; story files are "
                            "Windows-1252"),
              std::string::npos)
        << utf8.Err;
    // This run goes through --graph, and its stderr has to be empty altogether.
    const TRunResult ansi =
        RunViewer({"--graph", dir.Write("a.qkn", Crlf({"QKN", "<BODY>", "$$A", "\xA7TITLE x"}))});
    EXPECT_EQ(ansi.Err, "");
}
