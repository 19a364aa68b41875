// Sizing the page image to the view and the page, and when the page is redrawn.
#include "RecordingCanvas.h"
#include "RunViewer.h"
#include "UiTestSupport.h"
#include "document/QKNFile.h"
#include "platform/FillCanvas.h"
#include "qt/BitmapCanvas.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

namespace {

std::string Lines(int count, std::string_view line) {
    std::string s = Crlf({"QKN", "<BODY>", "$$Start"});
    for (int i = 0; i < count; ++i)
        s += std::string(line) + "\r\n";
    return s + "<END>\r\n";
}

// The colour of a pixel of the page bitmap, as 0xAARRGGBB.
std::uint32_t Pixel(TImage& image, int x, int y) {
    TBitmapCanvas& c = image.Canvas();
    const double ratio = c.DevicePixelRatio();
    const auto* row = c.Bits() + c.BytesPerLine() * int(y * ratio);
    return reinterpret_cast<const std::uint32_t*>(row)[int(x * ratio)];
}

// The whole page drawn afresh at the view's density, as the window drew it
// before it kept only the part in view.
QImage WholePage(const TMainForm& form, const std::string& path) {
    const TBitmapCanvas& shown = form.Image1->Canvas();
    TBitmapCanvas canvas;
    canvas.SetDevicePixelRatio(shown.DevicePixelRatio());
    canvas.SetSize(shown.Width(), shown.Height());
    canvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(canvas, clBlack);
    const auto file =
        CreateQKNFile(static_cast<int>(form.CurrentFile()->GetVersion()), &canvas, path);
    file->GotoMarker(form.CurrentFile()->CurrentMarkerName());
    file->DrawPage();
    return QImage(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(), canvas.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_RGB32);
}

QImage Shown(TImage& image) {
    const TBitmapCanvas& c = image.Canvas();
    return QImage(c.Bits(), c.DeviceWidth(), c.DeviceHeight(), c.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_RGB32);
}

// The page as the tools render it at that size.
QImage Rendered(TTempDir& dir, const std::string& story, const std::string& page, QSize size) {
    const std::string out = dir.Path() + "/" + page + ".png";
    const TRunResult r = RunViewer(
        {"--render", "--page", page, "--size",
         std::to_string(size.width()) + "x" + std::to_string(size.height()), "-o", out, story});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

// Two pages taller than the view that lead to each other with N: a long one
// of wide lines and one two thirds as long of narrow ones, so the shorter
// page's bitmap takes the memory the longer one's drew on.
std::string TallAndShorter() {
    std::string s = Crlf({"QKN V4,0", "<BODY>", "$$Long"});
    for (int i = 0; i < 60; ++i)
        s += "WWWWWWWWWWWWWWWWWWWWWWWW line " + std::to_string(i) + "\r\n";
    s += Crlf({"\xA7SELECT On", "\xA7POS Shorter ?= Short #n", "\xA7&", "$$Short"});
    for (int i = 0; i < 40; ++i)
        s += "i " + std::to_string(i) + "\r\n";
    s += Crlf({"\xA7SELECT On", "\xA7POS Longer ?= Long #n", "\xA7&", "<END>"});
    return s;
}

} // namespace

TEST_F(UiTest, TheWindowStartsWithItsDesignSizes) {
    Start();
    EXPECT_EQ(Form->ScrollBox1->size(), QSize(688, 426));
    EXPECT_EQ(Form->Image1->geometry(), QRect(0, 0, 684, 422));
    EXPECT_FALSE(Form->Image1->HasPicture());
    EXPECT_FALSE(Form->ScrollBox1->widgetResizable());
    EXPECT_EQ(View().Show().ViewWidth(), 684);
    EXPECT_EQ(View().Show().ViewHeight(), 422);
}

TEST_F(UiTest, FitSizesImageAndBitmapToViewOrPage) {
    struct Row {
        const char* Name;
        int Lines;
        int LineLength;
        bool Taller;
        bool Wider;
    };
    const Row rows[] = {{"short", 3, 10, false, false},
                        {"tall", 200, 10, true, false},
                        {"wide", 3, 400, false, true},
                        {"both", 200, 400, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Start({Write("p.qkn", Lines(row.Lines, std::string(row.LineLength, 'W')))});
        ASSERT_TRUE(Form->CurrentFile());
        const int h = Form->CurrentFile()->PageHeight();
        const int w = Form->CurrentFile()->PageWidth();
        ASSERT_EQ(h > 422, row.Taller);
        ASSERT_EQ(w > 684, row.Wider);
        // The bitmap covers everything drawn, the left margin of the widest
        // line included, which the page's own measure leaves out.
        const TPageSize extent = Form->CurrentFile()->PageExtent();
        QCoreApplication::processEvents(); // let Qt place its scroll bars
        QScrollArea& box = *Form->ScrollBox1;
        const QSize visible = box.viewport()->size();
        // What the window worked out before Qt placed its bars agrees with Qt.
        EXPECT_EQ(View().Show().ViewHeight(), visible.height());
        EXPECT_EQ(View().Show().ViewWidth(), box.width() - 4);

        // The view's size, or the page's where it needs more; the view width
        // counts the room of a vertical bar, so a tall page scrolls sideways too.
        const QSize image = Form->Image1->size();
        EXPECT_EQ(image.width(), row.Wider ? extent.Width : 684);
        EXPECT_EQ(image.height(), row.Taller ? extent.Height : visible.height());
        EXPECT_EQ(Form->Image1->BitmapWidth(), image.width());
        EXPECT_EQ(Form->Image1->BitmapHeight(), image.height());
        EXPECT_EQ(box.verticalScrollBar()->isVisible(), row.Taller);
        EXPECT_EQ(box.horizontalScrollBar()->isVisible(), row.Taller || row.Wider);
        EXPECT_EQ(visible.height(),
                  (row.Taller || row.Wider) ? 422 - box.horizontalScrollBar()->height() : 422);
    }
}

TEST_F(UiTest, ShrinkingTheWindowLeavesNoUncoveredStrip) {
    Start({Write("p.qkn", Lines(3, "short"))});
    for (QSize delta : {QSize(-40, -30), QSize(25, 10), QSize(-3, 60), QSize(-100, -100)}) {
        Form->resize(Form->size() + delta);
        // The refit runs from the event loop, and Qt places its bars after it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QSize visible = Form->ScrollBox1->viewport()->size();
        EXPECT_EQ(Form->Image1->size(), QSize(Form->ScrollBox1->width() - 4, visible.height()));
        EXPECT_EQ(visible.width(), Form->ScrollBox1->width() - 4);
        EXPECT_FALSE(Form->ScrollBox1->verticalScrollBar()->isVisible());
        EXPECT_FALSE(Form->ScrollBox1->horizontalScrollBar()->isVisible());
    }
}

TEST_F(UiTest, ResizeRepaintsOnlyWhenTheViewGrew) {
    Start({Write("p.qkn", Lines(3, "short"))});
    ASSERT_TRUE(Form->CurrentFile());
    // The first size notification with a story open draws it.
    EXPECT_EQ(View().Show().RepaintCount(), 1);
    EXPECT_EQ(View().Show().LastViewWidth, View().Show().ViewWidth());
    EXPECT_EQ(View().Show().LastViewHeight, View().Show().ViewHeight());

    const QSize size = Form->size();
    struct Step {
        QSize Size;
        bool Repaints;
    };
    const Step steps[] = {
        {size + QSize(1, 0), true},  {size + QSize(1, 1), true}, {size, false},
        {size - QSize(5, 5), false}, {size - QSize(5, 4), true}, {size - QSize(5, 4), false},
        {size - QSize(6, 3), true},
    };
    for (const Step& step : steps) {
        const int before = View().Show().RepaintCount();
        Form->resize(step.Size);
        QCoreApplication::processEvents();
        EXPECT_EQ(View().Show().RepaintCount() - before, step.Repaints ? 1 : 0)
            << step.Size.width() << "x" << step.Size.height();
        EXPECT_EQ(Form->Image1->size(),
                  QSize(View().Show().ViewWidth(), View().Show().ViewHeight()));
    }
}

TEST_F(UiTest, ResizeWithoutAStoryRemembersNothing) {
    Start({Write("p.qkn", Lines(3, "short"))});
    const int lastW = View().Show().LastViewWidth;
    Form->Close1->trigger();
    const QSize image = Form->Image1->size();
    Form->resize(Form->size() + QSize(30, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(View().Show().LastViewWidth, lastW);
    EXPECT_EQ(Form->Image1->size(), image);

    // The next resize with a story compares with the values from before.
    const int repaints = View().Show().RepaintCount();
    OpenThroughMenu(Write("q.qkn", Lines(3, "short")));
    EXPECT_EQ(View().Show().RepaintCount(), repaints + 1); // Open draws
    Form->resize(Form->size() - QSize(1, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(View().Show().RepaintCount(), repaints + 2); // still larger than remembered
}

TEST_F(UiTest, ClosingBlackensTheBitmapAndKeepsItsSize) {
    Start({Write("p.qkn", Crlf({"QKN", "<FONT>", "Arial/40//FFFFFF", "Arial/12//FFFFFF",
                                "Arial/12//FFFFFF", "Arial/12//FFFFFF", "Arial/12//FFFFFF",
                                "Arial/12//FFFFFF", "<BODY>", "$$Start", "WWWWWWWW", "<END>"}))});
    ASSERT_TRUE(Form->CurrentFile());
    const QSize bitmap(Form->Image1->BitmapWidth(), Form->Image1->BitmapHeight());
    bool drewText = false;
    for (int x = 0; x < 200 && !drewText; ++x)
        for (int y = 0; y < 80 && !drewText; ++y)
            drewText = Pixel(*Form->Image1, x, y) != 0xFF000000u;
    EXPECT_TRUE(drewText);

    Form->Close1->trigger();
    for (int x = 0; x < 200; x += 3)
        for (int y = 0; y < 80; y += 3)
            ASSERT_EQ(Pixel(*Form->Image1, x, y), 0xFF000000u) << x << "," << y;
    EXPECT_EQ(QSize(Form->Image1->BitmapWidth(), Form->Image1->BitmapHeight()), bitmap);
}

TEST_F(UiTest, CloseWithoutAStoryGivesTheImageItsBitmap) {
    Start();
    Form->Close1->trigger();
    EXPECT_TRUE(Form->Image1->HasPicture());
    EXPECT_EQ(Form->Image1->BitmapWidth(), 684);
    EXPECT_EQ(Form->Image1->BitmapHeight(), 422);
    EXPECT_EQ(Pixel(*Form->Image1, 683, 421), 0xFF000000u);
}

// Zoomed in, the bitmap holds only the part of the page in view; what the
// view shows is the whole page's drawing at that place, wherever it scrolls.
TEST_F(UiTest, ZoomedInViewShowsTheWholePageDrawingWhereverItScrolls) {
    std::string story = Crlf({"QKN V4,0", "<BODY>", "$$Start"});
    for (int i = 0; i < 40; ++i)
        story += "Line " + std::to_string(i) + " of a page wider than the view, " +
                 std::string(std::size_t(i % 7) * 9, 'W') + "\r\n";
    story += Crlf({"\xA7SELECT Which way?", "\xA7POS North ?= Start #n", "\xA7POS East ?= Start #e",
                   "\xA7&", "<END>"});
    const std::string path = Write("wide.qkn", story);
    Start({path});
    ASSERT_TRUE(Form->CurrentFile());
    View().SetZoom(400);
    QCoreApplication::processEvents();
    const QImage page = WholePage(*Form, path);
    QScrollBar* h = Form->ScrollBox1->horizontalScrollBar();
    QScrollBar* v = Form->ScrollBox1->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    ASSERT_GT(v->maximum(), 0);
    struct Row {
        const char* Name;
        int X, Y; // in thousandths of the scroll range
    };
    const Row rows[] = {{"top left", 0, 0},
                        {"middle", 500, 500},
                        {"odd place", 333, 71},
                        {"bottom right", 1000, 1000},
                        {"back to the top", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        h->setValue(h->maximum() * row.X / 1000);
        v->setValue(v->maximum() * row.Y / 1000);
        QCoreApplication::processEvents();
        QWidget* view = Form->ScrollBox1->viewport();
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(h->value(), v->value(), shown.width(), shown.height());
        ASSERT_TRUE(page.rect().contains(at));
        EXPECT_TRUE(shown == page.copy(at));
        // Only the part in view is kept.
        const TBitmapCanvas& c = Form->Image1->Canvas();
        EXPECT_LE(static_cast<long long>(c.DeviceWidth()) * c.DeviceHeight(),
                  static_cast<long long>(Form->ScrollBox1->width()) * Form->ScrollBox1->height());
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// A new page is drawn on a bitmap that is not cleared or copied first: what
// the window shows must still be the page alone, as the tools render it.
TEST_F(UiTest, KeysBetweenATallAndAShorterPageShowWhatTheRenderDraws) {
    const std::string path = Write("tall.qkn", TallAndShorter());
    Start({path});
    ASSERT_TRUE(Form->CurrentFile());
    for (const char* page : {"Short", "Long", "Short", "Long"}) {
        SCOPED_TRACE(page);
        QTest::keyClick(Form->ScrollBox1, Qt::Key_N);
        QCoreApplication::processEvents();
        ASSERT_EQ(Form->CurrentFile()->CurrentMarkerName(), page);
        const QImage window = Shown(*Form->Image1);
        ASSERT_GT(window.height(), View().Show().ViewHeight());
        const QImage render = Rendered(Dir, path, page, window.size());
        ASSERT_EQ(render.size(), window.size());
        EXPECT_TRUE(render == window);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// A smaller window draws nothing anew: the bitmap keeps what it showed.
TEST_F(UiTest, ShrinkingTheWindowKeepsTheDrawing) {
    Start({Write("p.qkn", Lines(12, "Some words of the page"))});
    ASSERT_TRUE(Form->CurrentFile());
    QCoreApplication::processEvents();
    const QImage before = Shown(*Form->Image1);
    const int repaints = View().Show().RepaintCount();
    Form->resize(Form->size() - QSize(40, 30));
    QCoreApplication::processEvents();
    ASSERT_EQ(View().Show().RepaintCount(), repaints);
    const QImage after = Shown(*Form->Image1);
    ASSERT_LT(after.height(), before.height());
    ASSERT_LT(after.width(), before.width());
    EXPECT_TRUE(after == before.copy(after.rect()));
}

TEST(FillCanvasTest, FillsTheClipRectSolidlyAndRestoresPenAndBrush) {
    TRecordingCanvas canvas(120, 80);
    canvas.Brush = {clRed, TBrushStyle::bsClear};
    canvas.Pen = {clBlue, TPenStyle::psSolid};
    FillCanvas(canvas, clBlack);
    ASSERT_EQ(canvas.Rects.size(), 1u);
    const auto& r = canvas.Rects[0];
    EXPECT_EQ(r.Rect.Right, 120);
    EXPECT_EQ(r.Rect.Bottom, 80);
    EXPECT_EQ(r.Rect.Left, 0);
    EXPECT_EQ(r.Rect.Top, 0);
    EXPECT_EQ(r.Brush.Style, TBrushStyle::bsSolid);
    EXPECT_EQ(r.Brush.Color, clBlack);
    EXPECT_EQ(r.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsClear);
    EXPECT_EQ(canvas.Pen.Color, clBlue);
    EXPECT_EQ(canvas.Pen.Style, TPenStyle::psSolid);
}
