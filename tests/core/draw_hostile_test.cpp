// Hostile stories: drawing ends, never reads outside the lines, and huge
// lines are drawn in few pieces.

#include "draw_story.h"

#include <climits>

using namespace drawtest;

namespace {

TEST(HostileDrawing, FiftyMegabyteLines) {
    const std::size_t big = 50u << 20;
    std::vector<std::string> body(3);
    body[0] = "a\"" + std::string(big, 'x') + "\"b";
    body[1] = "(" + std::string(big, 'y');
    body[2] = "$$End";
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, body);
    body.clear();
    doc->SetPageTextBudget(1LL << 40); // the page's budget is not what this is about
    doc->DrawPage();
    ASSERT_EQ(canvas.Texts.size(), 5u);
    EXPECT_EQ(canvas.Texts[1].Text.size(), big + 2);
    EXPECT_EQ(canvas.Texts[1].Font.Name, "Speech");
    EXPECT_EQ(canvas.Texts[2].X, 10 + kText + static_cast<int>(big + 2) * kSpeech);
    EXPECT_EQ(canvas.Texts[4].Text.size(), big + 1);
    EXPECT_EQ(doc->TextMode(), tmComment);
}

// A page stops at its text budget, whatever its lines are: one huge line, many
// small ones, a choice block of many choices. What came before is drawn and
// laid out; the page's measures go no further than the drawing; every drawing
// has the whole budget again.
TEST(HostileDrawing, APageStopsAtItsTextBudget) {
    const std::string tooMuch = "Too much text on this page: the lines from here on are not drawn.";
    std::vector<std::string> choices{S("\xA7SELECT Pick")};
    for (int i = 0; i < 200; ++i)
        choices.push_back(S("\xA7POS a") + std::to_string(i) + "|$$Start");
    choices.push_back(S("\xA7&"));
    const struct {
        const char* Name;
        std::vector<std::string> Body;
    } pages[] = {
        {"one long line", {"before", std::string(5000, 'x'), "after"}},
        {"many lines",
         [] {
             std::vector<std::string> body{"before"};
             body.insert(body.end(), 5000, "");
             return body;
         }()},
        {"many choices",
         [&] {
             std::vector<std::string> body{"before"};
             body.insert(body.end(), choices.begin(), choices.end());
             return body;
         }()},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Name);
        TRecordingCanvas canvas;
        auto doc = MakeDoc(canvas, page.Body);
        doc->SetPageTextBudget(1000);
        for (int round = 0; round < 2; ++round) {
            canvas.Clear();
            try {
                doc->DrawPage();
                ADD_FAILURE() << "no error";
            } catch (const EQKNFileError& e) {
                EXPECT_EQ(e.Message(), tooMuch);
            }
            EXPECT_EQ(canvas.VisibleTexts().front(), "before");
            EXPECT_LE(doc->Layout().Text.size(), 1000u);
            EXPECT_TRUE(doc->Layout().Labels.empty());
        }
        // The bitmap is no taller than the lines the drawing reaches.
        EXPECT_LT(doc->PageHeight(), 1000 * H(kText));
        EXPECT_LT(doc->PageWidth(), 1000 * kText);
        EXPECT_NO_THROW(doc->PageExtent());
    }
    // Within the budget, nothing changes.
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"before", std::string(900, 'x'), "after", "$$End"});
    doc->SetPageTextBudget(1000);
    EXPECT_NO_THROW(doc->DrawPage());
    EXPECT_EQ(canvas.VisibleTexts().back(), "after");
}

// Choice blocks without choices, back to back and unclosed at the end, still
// let the page loop finish.
TEST(HostileDrawing, EmptyChoiceBlocksEnd) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(
        canvas, {S("\xA7SELECT A"), S("\xA7&"), S("\xA7SELECT B"), S("\xA7&"), S("\xA7SELECT C")});
    // The last prompt is the file's last line, which ends the page undrawn.
    doc->DrawPage();
    EXPECT_EQ(canvas.VisibleTexts(), (std::vector<std::string>{"A", "B"}));
}

// Overlong pages saturate their coordinates instead of overflowing.
TEST(HostileDrawing, CoordinatesSaturate) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"a", "b"});
    int line = doc->Markers()[0].Line + 1;
    canvas.Font = doc->TextFont();
    EXPECT_EQ(doc->DrawLine(line, {10, INT_MAX - 3}), INT_MAX);
}

} // namespace
