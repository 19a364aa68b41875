/*
 * Joins the page's script to the reading session: requests from the page act on the session, and
 * the step that results is drawn on the canvas and sent back as words and choices. Requests that
 * change what is shown run under Guard, which turns an exception into a message on the page.
 * Showing a page has a fixed order: Fit sizes the canvas, Repaint draws, Publish tells the script.
 * Resizing an HTML canvas erases it, so a Fit without a Repaint after it would leave the page
 * blank.
 */
#include "web/WebReader.h"

#include "document/PageText.h"
#include "platform/Codepage.h"
#include "platform/ErrorText.h"
#include "platform/FillCanvas.h"
#include "platform/SysUtils.h"
#include "session/ReaderInfo.h"
#include "session/Zoom.h"
#include "web/BrowserKeys.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// The page's script shows what the reader hands it, always as text.
// clang-format off
EM_JS(void, qkn_js_story, (const char* name, const char* path, const char* pages), {
    Module.qknStoryOpened(UTF8ToString(name), UTF8ToString(path), UTF8ToString(pages));
});
// UTF8ToString copies each string during the call, so callers may pass the c_str() of a temporary.
EM_JS(void, qkn_js_page, (const char* name, const char* text, const char* address,
                          const char* position), {
    Module.qknShowPage(UTF8ToString(name), UTF8ToString(text), UTF8ToString(address),
                       UTF8ToString(position));
});
EM_JS(void, qkn_js_choice, (int index, int left, int top, int right, int bottom, const char* words,
                            const char* keys, int enabled), {
    Module.qknAddChoice(index, left, top, right, bottom, UTF8ToString(words), UTF8ToString(keys),
                        enabled !== 0);
});
EM_JS(void, qkn_js_message, (const char* caption, const char* text, int error), {
    Module.qknShowMessage(UTF8ToString(caption), UTF8ToString(text), error !== 0);
});
EM_JS(void, qkn_js_ended, (), {
    Module.qknEnded();
});
// clang-format on

TWebReader::TWebReader() : FSession(&FCanvas) {}

// Building the message can throw as well, and an exception that left this noexcept function would
// end the program; the inner catch therefore drops it.
template <class F> void TWebReader::Guard(F&& action) noexcept {
    try {
        action();
    } catch (...) {
        try {
            qkn_js_message(AppTitle, ExceptionMessage(std::current_exception()).c_str(), 1);
        } catch (...) {
        }
    }
}

void TWebReader::SetView(int width, int height, double ratio) {
    Guard([&] {
        // Compared before the new values are stored. Going from 800x600 to 700x650 redraws because
        // the height grew; a view that only shrinks is just remembered for the next Fit, while a
        // changed ratio counts in either direction.
        const bool grew = width > FViewWidth || height > FViewHeight || ratio != FRatio;
        FViewWidth = std::max(width, 0);
        FViewHeight = std::max(height, 0);
        FRatio = ratio;
        if (!grew)
            return;
        Redraw();
    });
}

void TWebReader::Redraw() {
    FSession.ViewGrew();
    if (!FSession.CurrentFile()) {
        ShowNoDocument();
        return;
    }
    // The destructor publishes even when Fit or Repaint throws, so the script still gets the
    // page's words before Guard shows the error.
    struct TPublish {
        TWebReader& Reader;
        ~TPublish() { Reader.Publish(); }
    } publish{*this};
    Fit();
    Repaint();
}

void TWebReader::SetZoom(int percent) {
    Guard([&] {
        FZoom = ClampZoom(percent);
        Redraw();
    });
}

void TWebReader::SetReadingColours(TReadingColours scheme) {
    Guard([&] {
        FCanvas.SetReadingColours(scheme);
        Redraw();
    });
}

void TWebReader::ShowFileInfo() {
    if (FSession.CurrentFile())
        Guard([&] { qkn_js_message("File Info", FileInfoText(FSession).c_str(), 0); });
}

void TWebReader::ShowProgramInfo() {
    Guard([&] { qkn_js_message("Programinformation", ProgramInfoText().c_str(), 0); });
}

void TWebReader::SetResumePage(const std::string& marker) {
    FSession.SetResumePage(Utf8ToAnsi(marker));
}

void TWebReader::Resume() {
    Guard([&] { Follow(FSession.Resume()); });
}

// Needs an open story, as doc is used without a test. The marker names go out as one string with a
// newline between them and none at the end.
void TWebReader::StoryOpened() {
    const TQKNFile* doc = FSession.CurrentFile();
    std::string pages;
    for (int i = 0; i < doc->MarkerCount(); ++i)
        pages += (i ? "\n" : "") + AnsiToUtf8(doc->MarkerName(i));
    qkn_js_story(FSession.CurrentFileName().c_str(), doc->FileName().c_str(), pages.c_str());
}

void TWebReader::Open(const std::string& path) {
    Guard([&] {
        try {
            FSession.Open(path, ExtractFileName(path));
        } catch (...) {
            // Blanks the canvas first, then passes the exception on so that Guard shows its
            // message.
            ShowNoDocument();
            throw;
        }
        StoryOpened();
        FSession.Stay();
        Follow(TSessionStep::NewPage);
    });
}

void TWebReader::SetReaderVersion(int version) {
    Guard([&] { FSession.SetReaderVersion(version); });
}

void TWebReader::ReleaseKey(const std::string& key, bool keypad, bool shift, bool alt, bool ctrl) {
    Guard([&] {
        // A key without a code is dropped here and never reaches the session.
        if (const std::uint16_t code = VirtualKeyOfBrowserKey(key, keypad))
            Release(code, ShiftStateOfBrowserKey(key, shift, alt, ctrl));
    });
}

void TWebReader::Choose(int label) {
    Guard([&] {
        const TQKNFile* doc = FSession.CurrentFile();
        // The label is the index Publish sent with the choice, tested again because the layout may
        // have changed since. A label whose key is 0 does nothing. The key is widened as unsigned:
        // a signed char 0xE4 would otherwise become 0xFFE4.
        if (doc && label >= 0 && label < static_cast<int>(doc->Layout().Labels.size()))
            if (const char key = doc->Layout().Labels[static_cast<std::size_t>(label)].Key)
                Release(static_cast<unsigned char>(key), 0);
    });
}

// A linked story that fails to load leaves no story.
void TWebReader::Release(std::uint16_t code, TShiftState shift) {
    Follow(FSession.ReleaseKey(code, shift, [this] { ShowNoDocument(); }));
}

void TWebReader::Begin() {
    Guard([&] { Follow(FSession.Begin()); });
}
void TWebReader::Goto(const std::string& marker) {
    Guard([&] {
        const TQKNFile* doc = FSession.CurrentFile();
        // An unknown marker leaves the reader on the present page, without a message.
        if (doc && doc->FindMarker(Utf8ToAnsi(marker)) >= 0)
            Follow(FSession.Goto(Utf8ToAnsi(marker)));
    });
}

std::string TWebReader::PageAddress() const {
    const TQKNFile* doc = FSession.CurrentFile();
    // Empty when there is no story or its current marker lies outside the marker list.
    if (!doc || doc->CurrentMarker() < 0 || doc->CurrentMarker() >= doc->MarkerCount())
        return {};
    return AnsiToUtf8(doc->MarkerName(doc->CurrentMarker()));
}

// As the window shows a step: a linked story is drawn, fitted and drawn
// again; whatever happens, the page's words follow the drawing.
void TWebReader::Follow(TSessionStep step) {
    FollowStep(*this, step);
}

void TWebReader::ShowNoStory() {
    ShowNoDocument();
}

void TWebReader::EndProgram() {
    ShowNoDocument();
    qkn_js_ended();
}

void TWebReader::LinkedStoryOpened() {
    StoryOpened();
}

void TWebReader::ShowStep(TSessionStep step) {
    // Declared ahead of both drawings, so a linked story's words go out once, after the second
    // drawing or after a failure.
    struct TPublish {
        TWebReader& Reader;
        ~TPublish() { Reader.Publish(); }
    } publish{*this};
    if (step == TSessionStep::Linked)
        Repaint();
    Fit();
    Repaint();
}

// Sized as the window sizes its page: the view, grown to cover everything
// the page draws.
void TWebReader::Fit() {
    const TPageSize extent = FSession.PageExtent();
    // The view is in screen pixels, the canvas in page pixels. At 150 percent a view 800 wide
    // covers 800 / 1.5, rounded up to 534, so no strip stays uncovered; a page 600 wide still gets
    // 600.
    const double zoom = FZoom / 100.0;
    FCanvas.SetSize(std::max(extent.Width, static_cast<int>(std::ceil(FViewWidth / zoom))),
                    std::max(extent.Height, static_cast<int>(std::ceil(FViewHeight / zoom))),
                    FRatio, zoom);
}

void TWebReader::Repaint() {
    FPictures.NewDrawing();
    // Ends the drawing on every way out, so each NewDrawing is matched by a Drawn even if DrawPage
    // throws.
    struct TDrawn {
        TPicturesOnShow& Pictures;
        ~TDrawn() { Pictures.Drawn(); }
    } drawn{FPictures};
    FSession.DrawPage();
}

void TWebReader::ShowNoDocument() {
    // With no page to enlarge, the zoom is 1 and the view's size is taken as it is.
    FCanvas.SetSize(FViewWidth, FViewHeight, FRatio, 1);
    FCanvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(FCanvas, clBlack);
    Publish();
}

// Runs from destructors, possibly while another exception is on its way; a second one escaping
// there would end the program, so a failure here is dropped.
void TWebReader::Publish() noexcept {
    try {
        const TQKNFile* doc = FSession.CurrentFile();
        const std::optional<std::string> position = FSession.ReadingPosition();
        // The page goes out ahead of its choices. Without a story the text is empty and no choices
        // follow.
        qkn_js_page(AnsiToUtf8(PageName(doc)).c_str(),
                    doc ? AnsiToUtf8(PageText(*doc)).c_str() : "", PageAddress().c_str(),
                    position ? AnsiToUtf8(*position).c_str() : "");
        if (!doc)
            return;
        const TPageLayout& layout = doc->Layout();
        for (std::size_t i = 0; i < layout.Labels.size(); ++i) {
            const TChoiceLabel& label = layout.Labels[i];
            const TRect& r = label.Rect;
            // The index is what Choose expects back. A label without a key is still sent, but
            // marked as not enabled.
            qkn_js_choice(static_cast<int>(i), r.Left, r.Top, r.Right, r.Bottom,
                          AnsiToUtf8(ChoiceWords(layout, label)).c_str(),
                          KeyDescription(label.Key).c_str(), label.Key != 0);
        }
    } catch (...) {
    }
}
