#pragma once
// The story as the browser page shows it: the session the window drives,
// drawn on the page's canvas, with the page's words and choices handed to
// the page's script as text and every error shown in the page's error box
// with the window's message. Every way the reader moves asks the session for
// the step and shows it as the window shows it.

#include "platform/ReadingColours.h"
#include "session/StepFront.h"
#include "session/StorySession.h"
#include "web/WebCanvas.h"

#include <cstdint>
#include <string>

class TWebReader final : private TStepFront {
public:
    TWebReader();

    // The view's size in CSS pixels and the screen's pixel ratio; a view
    // that grew shows the page drawn anew.
    void SetView(int width, int height, double ratio);
    // A story in the page's file system; an error leaves no story open.
    void Open(const std::string& path);
    void SetReaderVersion(int version);
    int ReaderVersion() const { return FSession.ReaderVersion(); }
    // A key released over the page, as the browser names it.
    void ReleaseKey(const std::string& key, bool keypad, bool shift, bool alt, bool ctrl);
    // Exactly what releasing the label's key does.
    void Choose(int label);
    void Begin();
    // Back and Forward are the browser's: each page is an entry of its
    // history, which comes back here as a Goto.
    void Goto(const std::string& marker);
    // Where the reader left this story last time (UTF-8; empty: nowhere), as
    // the page's storage remembers it, and going there.
    void SetResumePage(const std::string& marker);
    void Resume();
    // The zoom in percent, in the window's steps.
    int ZoomPercent() const { return FZoom; }
    void SetZoom(int percent);
    void SetReadingColours(TReadingColours scheme);
    void ShowFileInfo();
    void ShowProgramInfo();

private:
    template <class F> void Guard(F&& action) noexcept;
    void Release(std::uint16_t code, TShiftState shift);
    void Follow(TSessionStep step);
    void ShowNoStory() override;
    void EndProgram() override;
    void LinkedStoryOpened() override;
    void ShowStep(TSessionStep step) override;
    void Fit();
    void Repaint();
    void ShowNoDocument();
    // Hands the story's name and page list to the page's script.
    void StoryOpened();
    // Hands the page's words, choices, address and the reading position.
    void Publish() noexcept;
    // The page drawn anew, as after a change of the view.
    void Redraw();
    // The page's name for the address (UTF-8), empty without a story.
    std::string PageAddress() const;

    TWebCanvas FCanvas;
    TStorySession FSession;
    TPicturesOnShow FPictures;
    int FViewWidth = 0;
    int FViewHeight = 0;
    double FRatio = 1;
    int FZoom = 100;
};
