#include "app/CheckPages.h"

#include "document/Directives.h"
#include "document/ImageLine.h"
#include "document/NullCanvas.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"

#include <algorithm>

namespace {

// Where the speech and the comment that are open began, as the painter's
// pieces go by; a page should end in narration.
class TOpenModes final : private TModeSink {
public:
    explicit TOpenModes(const TQKNFile& doc) : FModes(doc, FMode, FSavedMode) {}

    void Text(std::string_view s, int line) {
        FLine = line;
        FModes.Line(s, *this);
    }

    void End(std::string_view page, const TReport& report) const {
        const std::string where =
            " is not closed before the end of page \"" + std::string(page) + "\"";
        if (FMode == tmComment)
            report(FCommentLine, false, "comment opened here" + where);
        if ((FMode == tmComment ? FSavedMode : FMode) == tmSpeech)
            report(FSpeechLine, false, "speech opened here" + where);
    }

private:
    int Piece(std::string_view, bool) override { return 0; }
    void Switch(TModeSwitch change) override {
        if (change == TModeSwitch::EnterSpeech)
            FSpeechLine = FLine;
        else if (change == TModeSwitch::EnterComment)
            FCommentLine = FLine;
    }

    std::uint8_t FMode = tmNarration;
    std::uint8_t FSavedMode = tmNarration;
    TTextModes FModes;
    int FLine = 0;
    int FSpeechLine = 0;
    int FCommentLine = 0;
};

// The document draws on another canvas while one of these lives.
class TCanvasSwap {
public:
    TCanvasSwap(TQKNFile& doc, TCanvas& canvas) : FDoc(doc), FBefore(doc.Canvas()) {
        doc.SetCanvas(&canvas);
    }
    ~TCanvasSwap() { FDoc.SetCanvas(FBefore); }
    TCanvasSwap(const TCanvasSwap&) = delete;
    TCanvasSwap& operator=(const TCanvasSwap&) = delete;

private:
    TQKNFile& FDoc;
    TCanvas* FBefore;
};

// The error the drawing of the page meets, with its line; -1 without one.
int DrawingError(TQKNFile& doc, const TMarkerEntry& page, std::string& message) {
    doc.GotoMarker(page.Name);
    try {
        doc.DrawPage();
    } catch (const EInvalidGraphic& e) {
        // Picture errors name the file by its path, which is UTF-8.
        message = Utf8ToAnsi(e.Message());
        return doc.DrawingLine();
    } catch (const Exception& e) {
        message = e.Message();
        return doc.DrawingLine();
    }
    return -1;
}

// Walks one page as the painter does: titles, images, choice blocks (whose
// lines are passed over), and text. Image lines after the line the drawing
// stopped at are never drawn, yet the author will meet them next.
void CheckPage(TQKNFile& doc, int index, const TReport& report) {
    const TMarkerEntry& page = doc.Markers()[static_cast<std::size_t>(index)];
    const std::string unopened(doc.IsOpenable(index) ? std::string_view() : NeverOpened);
    std::string drawError;
    const std::uint8_t modeBefore = doc.TextMode();
    const int stop = unopened.empty() ? DrawingError(doc, page, drawError) : -1;
    if (stop >= 0)
        report(stop, true, drawError);
    // A drawing that began and ended in narration paired every quote and
    // parenthesis, and drew every picture: the walk below would find nothing.
    if (unopened.empty() && stop < 0 && modeBefore == tmNarration && doc.TextMode() == tmNarration)
        return;
    TOpenModes modes(doc);
    const std::string storyDir = ExtractFilePath(doc.FileName());
    WalkPage(doc, page, [&](int line, std::string_view s, TLineKind kind) {
        if (kind == TLineKind::Text)
            modes.Text(s, line);
        if (kind != TLineKind::Image || line == stop || (stop < 0 && unopened.empty()))
            return; // drawn without an error, or reported above
        if (const std::string error = CheckImageLine(s, storyDir); !error.empty())
            report(line, false,
                   error + (unopened.empty() ? " (not drawn yet: the drawing of this page stops "
                                               "at an earlier error)"
                                             : unopened));
    });
    modes.End(page.Name, report);
}

} // namespace

std::string CheckImageLine(std::string_view line, const std::string& storyDir) {
    // Everything the painter would do short of drawing: the picture is loaded
    // before its colour is read.
    try {
        TPicture picture;
        LoadImagePicture(ParseImageLine(line, storyDir), picture);
    } catch (const EInvalidGraphic& e) {
        // Picture errors name the file by its path, which is UTF-8.
        return Utf8ToAnsi(e.Message());
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

void CheckPages(TQKNFile& doc, const TReport& report) {
    TNullCanvas canvas;
    const TCanvasSwap swap(doc, canvas);
    for (int i = 0; i < doc.MarkerCount(); ++i)
        CheckPage(doc, i, report);
    if (doc.MarkerCount() > 0)
        doc.GotoMarker(doc.Markers().front().Name);
}
