#pragma once
// The story as the browser page shows it: the session the window drives,
// drawn on the page's canvas, with the page's words and choices handed to
// the page's script as text and every error shown in the page's error box
// with the window's message. Every way the reader moves asks the session for
// the step and shows it as the window shows it.

#include "session/StorySession.h"
#include "web/WebCanvas.h"

#include <cstdint>
#include <string>

class TWebReader {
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
    void Back();
    void Forward();
    void Goto(const std::string& marker);
    // The page's name for the address (UTF-8), empty without a story.
    std::string PageAddress() const;

private:
    template <class F> void Guard(F&& action) noexcept;
    void Release(std::uint16_t code, TShiftState shift);
    void Follow(TSessionStep step);
    void Fit();
    void Repaint();
    void ShowNoDocument();
    // Hands the page's words and choices to the page's script.
    void Publish() noexcept;

    TWebCanvas FCanvas;
    TStorySession FSession;
    TPicturesOnShow FPictures;
    int FViewWidth = 0;
    int FViewHeight = 0;
    double FRatio = 1;
};
