#include "app/CheckPages.h"

#include "app/CheckEntryStates.h"

#include "document/Directives.h"
#include "document/ImageLine.h"
#include "document/NullCanvas.h"
#include "document/PagePainter.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"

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
            report({FCommentLine, false, "comment opened here" + where, TErrorKind::Other, {}});
        if ((FMode == tmComment ? FSavedMode : FMode) == tmSpeech)
            report({FSpeechLine, false, "speech opened here" + where, TErrorKind::Other, {}});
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

// Walks one page as the painter does, after its drawing in the fresh state
// (`drawn`). Image lines after the line the drawing stopped at are never
// drawn, yet the author will meet them next.
void WalkForWarnings(TQKNFile& doc, int index, const TReaderStep::TDrawing* drawn,
                     const TReport& report) {
    const TMarkerEntry& page = doc.Markers()[static_cast<std::size_t>(index)];
    const std::string unopened(drawn ? std::string_view() : NeverOpened);
    const int stop = drawn && drawn->Failed ? drawn->Line : -1;
    TOpenModes modes(doc);
    const std::string storyDir = ExtractFilePath(doc.FileName());
    WalkPage(doc, page, [&](int line, std::string_view s, TLineKind kind) {
        if (kind == TLineKind::Text)
            modes.Text(s, line);
        if (kind != TLineKind::Image || line == stop || (stop < 0 && unopened.empty()))
            return; // drawn without an error, or reported with the drawing
        if (TLineProblem p = CheckImageLine(s, storyDir); !p.Message.empty())
            report({line,
                    false,
                    p.Message + (unopened.empty() ? " (not drawn yet: the drawing of this page "
                                                    "stops at an earlier error)"
                                                  : unopened),
                    p.Kind,
                    {}});
    });
    modes.End(page.Name, report);
}

// Draws an openable page in the state a freshly opened story starts in and
// reports what the drawing and the walk find.
void CheckOpenablePage(TQKNFile& doc, TReaderStep& step, TEntryStates& states, int index,
                       const TReport& report, const TTextState& fresh) {
    if (DrawingFindsNothing(doc, index, fresh))
        return;
    const TReaderStep::TDrawing d = step.Draw(index, fresh);
    if (d.Failed) {
        report({d.Line, true, StoryMessage(d.Message, d.Kind), d.Kind, {}});
        states.Reported(d.Line, d.Message);
    }
    // A drawing that ended in narration paired every quote and parenthesis,
    // and drew every picture: the walk would find nothing.
    if (d.Failed || d.Exit.TextMode != tmNarration)
        WalkForWarnings(doc, index, &d, report);
    states.After(index, d.Exit);
}

} // namespace

bool DrawingFindsNothing(const TQKNFile& doc, int marker, const TTextState& fresh) {
    const TDrawingForecast forecast =
        ForecastDrawing(doc, doc.Markers()[static_cast<std::size_t>(marker)], fresh);
    return forecast.CannotFail && forecast.ExitMode == tmNarration;
}

std::string StoryMessage(std::string message, TErrorKind kind) {
    return kind == TErrorKind::PictureUnreadable ? Utf8ToAnsi(message) : message;
}

std::string StoryMessage(const Exception& e) {
    return StoryMessage(e.Message(), e.Kind());
}

TLineProblem CheckImageLine(std::string_view line, const std::string& storyDir) {
    // Everything the painter would do short of drawing: the picture is loaded
    // before its colour is read.
    try {
        TPicture picture;
        LoadImagePicture(ParseImageLine(line, storyDir), picture);
    } catch (const Exception& e) {
        return {StoryMessage(e), e.Kind()};
    }
    return {};
}

void CheckPages(TQKNFile& doc, const TReport& report) {
    TNullCanvas canvas;
    const TCanvasSwap swap(doc, canvas);
    const TTextState fresh = doc.TextState();
    // A reader of the story's version walks it, as the window's session would.
    TStorySession reader(&canvas);
    reader.SetReaderVersion(static_cast<int>(doc.GetVersion()));
    reader.Borrow(doc, {});
    TReaderStep step(reader);
    TEntryStates states(doc, step, fresh, report);
    for (int i = 0; i < doc.MarkerCount(); ++i) {
        if (doc.IsOpenable(i))
            CheckOpenablePage(doc, step, states, i, report, fresh);
        else
            WalkForWarnings(doc, i, nullptr, report);
    }
    states.Run();
    if (doc.MarkerCount() > 0)
        doc.GotoMarker(doc.Markers().front().Name);
    doc.SetTextState(fresh);
}
