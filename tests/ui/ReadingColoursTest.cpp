// The page's colours for low-vision readers: with the story's own the window
// shows exactly what --render draws; the other two bring every text to strong
// contrast on black or white, and are remembered.
#include "platform/ReadingColours.h"
#include "RunViewer.h"
#include "SettingsTestSupport.h"
#include "qt/BitmapCanvas.h"

#include <QImage>

namespace {

const std::string Forest = QKN_EXAMPLES_DIR "/forest.qkn";

QImage Shown(TImage& image) {
    const TBitmapCanvas& c = image.Canvas();
    return QImage(c.Bits(), c.DeviceWidth(), c.DeviceHeight(), c.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(TTempDir& dir, QSize size, const std::vector<std::string>& extra = {}) {
    const std::string out = dir.Path() + "/page.png";
    std::vector<std::string> args = {
        "--render", "--size", std::to_string(size.width()) + "x" + std::to_string(size.height()),
        "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Forest);
    const TRunResult r = RunViewer(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

int PixelsOf(const QImage& page, TColor colour) {
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += (page.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

} // namespace

TEST_F(UiTest, AtActualSizeTheWindowShowsWhatTheRenderDraws) {
    Start({Forest});
    QApplication::processEvents();
    ASSERT_EQ(View().ZoomPercent(), 100);
    const QImage window = Shown(*Form->Image1);
    const QImage render = Rendered(Dir, window.size());
    ASSERT_EQ(render.size(), window.size());
    EXPECT_TRUE(render == window);
    // After a round through the other colours the page is the same again.
    View().Aids().SetReadingColours(TReadingColours::DarkOnWhite);
    View().Aids().SetReadingColours(TReadingColours::LightOnBlack);
    View().Aids().SetReadingColours(TReadingColours::Story);
    EXPECT_TRUE(Shown(*Form->Image1) == window);
}

TEST_F(UiTest, ReadingColoursBringEveryTextToContrastOnTheirPage) {
    Start({Forest});
    QApplication::processEvents();
    const QImage story = Shown(*Form->Image1);
    const struct {
        QAction* Item;
        TColor Background;
    } schemes[] = {{Menus().LightOnBlack1, clBlack}, {Menus().DarkOnWhite1, clWhite}};
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.Item->text().toStdString());
        scheme.Item->trigger();
        EXPECT_TRUE(scheme.Item->isChecked());
        const QImage page = Shown(*Form->Image1);
        ASSERT_EQ(page.size(), story.size());
        EXPECT_EQ(page.pixel(2, 2) & 0xFFFFFF, scheme.Background == clBlack ? 0u : 0xFFFFFFu);
        // Every font of the page is drawn in its colour for the scheme, which
        // has the contrast; the glyphs' cores show it whole.
        const TReadingColours reading = Form->Image1->ReadingColours();
        for (const TFont& font : Form->CurrentFile()->Layout().Fonts) {
            const TColor ink = ReadingTextColour(reading, font.Color);
            EXPECT_GE(ContrastRatio(ink, scheme.Background), ReadingContrast) << font.Name;
            EXPECT_GT(PixelsOf(page, ink), 20) << font.Name << " " << std::hex << font.Color;
        }
    }
    // The document's fonts keep the story's colours: only the pixels change.
    EXPECT_EQ(Form->CurrentFile()->TextFont().Color, TColor(0xE0E0E0));
    Menus().StoryColours1->trigger();
    EXPECT_TRUE(Shown(*Form->Image1) == story);
}

TEST_F(SettingsTest, TheReadingColoursAreRemembered) {
    Start({Forest});
    EXPECT_TRUE(Menus().StoryColours1->isChecked());
    Menus().DarkOnWhite1->trigger();
    Form->close();
    Form.reset();
    Start({Forest});
    QApplication::processEvents();
    EXPECT_TRUE(Menus().DarkOnWhite1->isChecked());
    EXPECT_EQ(Shown(*Form->Image1).pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
}
