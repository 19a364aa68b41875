// The check leaves undrawn the pages whose drawing would find nothing: for
// each of them, drawing it all the same must meet no error and hand the next
// drawing narration; and a page with anything to find is drawn.
#include "RandomStory.h"
#include "StoryText.h"
#include "app/CheckPages.h"
#include "document/NullCanvas.h"
#include "document/QKNFile.h"
#include "session/ReaderStep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TQKNFile> Load(int version, const std::string& bytes) {
    return CreateQKNFile(version, nullptr, TLines::FromBytes(std::string(bytes)));
}

// Draws every openable page in the fresh state as the check draws it.
class TDrawer {
public:
    explicit TDrawer(TQKNFile& doc) : FDoc(doc), FFresh(doc.TextState()), FReader(&FCanvas) {
        doc.SetCanvas(&FCanvas);
        FReader.SetReaderVersion(static_cast<int>(doc.GetVersion()));
        FReader.Borrow(doc, {});
    }
    ~TDrawer() { FDoc.SetCanvas(nullptr); }
    TDrawer(const TDrawer&) = delete;
    TDrawer& operator=(const TDrawer&) = delete;

    const TTextState& Fresh() const { return FFresh; }
    // The drawing met nothing the check reports or follows.
    bool FindsNothing(int page) {
        const TReaderStep::TDrawing d = TReaderStep(FReader).Draw(page, FFresh);
        return !d.Failed && d.Exit.TextMode == tmNarration;
    }

private:
    TQKNFile& FDoc;
    const TTextState FFresh;
    TNullCanvas FCanvas;
    TStorySession FReader;
};

// Returns how many pages were left undrawn.
int ExpectUndrawnPagesFindNothing(TQKNFile& doc, const std::string& what) {
    TDrawer drawer(doc);
    int undrawn = 0;
    for (int page = 0; page < doc.MarkerCount(); ++page) {
        if (doc.IsOpenable(page) && DrawingFindsNothing(doc, page, drawer.Fresh())) {
            EXPECT_TRUE(drawer.FindsNothing(page)) << what << " page " << page;
            ++undrawn;
        }
    }
    return undrawn;
}

TEST(CheckPages, PagesLeftUndrawnWouldFindNothing) {
    int undrawn = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed)
        for (const int version : {3, 4}) {
            std::unique_ptr<TQKNFile> doc;
            try {
                doc = Load(version, RandomStory(seed));
            } catch (const Exception&) {
                continue; // refused stories are never drawn
            }
            undrawn += ExpectUndrawnPagesFindNothing(*doc, "seed " + std::to_string(seed));
        }
    EXPECT_GT(undrawn, 0);
}

// The stories the check's own tests report on, and the examples, in every
// version that reads them.
TEST(CheckPages, PagesLeftUndrawnInTheFixturesWouldFindNothing) {
    int undrawn = 0;
    for (const char* dir : {QKN_FIXTURES_DIR "/check", QKN_EXAMPLES_DIR})
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            if (file.path().extension() != ".qkn")
                continue;
            for (const int version : {1, 2, 3, 4}) {
                std::unique_ptr<TQKNFile> doc;
                try {
                    doc = CreateQKNFile(version, nullptr, file.path().string());
                } catch (const Exception&) {
                    continue;
                }
                undrawn += ExpectUndrawnPagesFindNothing(*doc, file.path().filename().string());
            }
        }
    EXPECT_GT(undrawn, 0);
}

// Each page holds one thing its drawing finds, and is drawn.
TEST(CheckPages, PagesWithSomethingToFindAreDrawn) {
    const std::string header =
        Crlf({"QKN V4,0", "<FONT>", "Arial/12//0", "Arial/12//0", "Arial/12//0", "Arial/12//0",
              "Arial/12//0", "Arial/12//0", "<UFONT>", "Arial/8//00FFFF", "<BODY>"});
    const struct {
        const char* What;
        std::string Page;
    } cases[] = {
        {"a picture", "\xA7IMAGE <missing.bmp> [0/0]"},
        {"a font number past the integers", "big \xA7$99999999999 font"},
        {"a speech left open", "\"She speaks"},
        {"a comment left open", "(an aside"},
        {"too much text", std::string(1200, 'x')},
    };
    for (const auto& c : cases) {
        auto doc = Load(4, header + Crlf({"$$A", c.Page, "$$B", "plain"}));
        doc->SetPageTextBudget(1000);
        TDrawer drawer(*doc);
        EXPECT_FALSE(DrawingFindsNothing(*doc, 0, drawer.Fresh())) << c.What;
        EXPECT_FALSE(drawer.FindsNothing(0)) << c.What;
        EXPECT_TRUE(DrawingFindsNothing(*doc, 1, drawer.Fresh())) << c.What;
    }
}

} // namespace
