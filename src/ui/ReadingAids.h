#pragma once
// For readers who do not see the page well or at all: the page's colours
// brought to strong contrast, the page read aloud with the voice and speed
// the reader chose, and what the window tells a screen reader besides the
// page's own events. With the story's own colours and reading aloud off, the
// page is drawn exactly as ever.

#include "platform/ReadingColours.h"

#include <QString>
#include <memory>

class QWidget;
class TAnnouncer;
class TPageShow;
class TReadAloud;
class TSpeaker;
class TStorySession;
class TViewerMenus;
class TViewerSettings;

class TReadingAids {
public:
    // window: where the announcements are made; the page show draws the page
    // the aids apply to; the menus show their state.
    TReadingAids(QWidget* window, TViewerSettings& settings, const TStorySession& session,
                 TPageShow& show, TViewerMenus& menus);
    ~TReadingAids();
    TReadingAids(const TReadingAids&) = delete;
    TReadingAids& operator=(const TReadingAids&) = delete;

    // The page is drawn again in its new colours where the view stands.
    void SetReadingColours(TReadingColours scheme);
    TReadingColours ReadingColours() const;

    // Switched on (where the speaker can), it reads the page on show. The
    // first time, it starts the speaker and reads once that is ready.
    void SetReadAloud(bool on);
    bool ReadAloudOn() const;
    // Reads aloud through this speaker from now on (tests give one that records).
    void UseSpeaker(std::unique_ptr<TSpeaker> speaker);
    const TSpeaker& Speaker() const;
    // For what needs the engine's state, such as its voices: starts it (once).
    void StartSpeaker();
    // The speed (-1 to 1) and the voice; both remembered.
    void SetSpeechRate(double rate);
    void SetSpeechVoice(const QString& voice);

    // Tells a screen reader without moving the focus.
    void Announce(const QString& headline, const QString& detail = QString());
    TAnnouncer& Announcer() const { return *FAnnouncer; }
    // A new page is on show, or none: announced, and read aloud while that is on.
    void NewPageShown();

private:
    void SpeakerChanged();

    TViewerSettings& FSettings;
    const TStorySession& FSession;
    TPageShow& FShow;
    TViewerMenus& FMenus;
    TAnnouncer* FAnnouncer;
    std::unique_ptr<TReadAloud> FReadAloud;
    // Read Aloud was asked for before the speaker had started.
    bool FReadWhenReady = false;
};
