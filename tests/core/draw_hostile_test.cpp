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
    doc->DrawPage();
    ASSERT_EQ(canvas.Texts.size(), 5u);
    EXPECT_EQ(canvas.Texts[1].Text.size(), big + 2);
    EXPECT_EQ(canvas.Texts[1].Font.Name, "Speech");
    EXPECT_EQ(canvas.Texts[2].X, 10 + kText + static_cast<int>(big + 2) * kSpeech);
    EXPECT_EQ(canvas.Texts[4].Text.size(), big + 1);
    EXPECT_EQ(doc->TextMode(), tmComment);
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
