/*
 * Joins the reader's settings, the page on show, the speaker and the menus. A change of setting is
 * stored, applied to the image or speaker, and then shown in the menus. A speaker may become ready
 * long after it was asked to start, so a request made before that waits in FReadWhenReady until
 * SpeakerChanged answers it.
 */
#include "ui/ReadingAids.h"

#include "session/StorySession.h"
#include "ui/Announcer.h"
#include "ui/EmptyHint.h"
#include "ui/PageAccess.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReadAloud.h"
#include "ui/Settings.h"
#include "ui/ViewerMenus.h"

#include <QScopeGuard>
#include <utility>

TReadingAids::TReadingAids(QWidget* window, TViewerSettings& settings, const TStorySession& session,
                           TPageShow& show, TViewerMenus& menus)
    : FSettings(settings), FSession(session), FShow(show), FMenus(menus),
      FAnnouncer(new TAnnouncer(window)) {
    show.Image()->SetReadingColours(settings.ReadingColours());
    // The first call creates FReadAloud, which the other methods use without a null check.
    UseSpeaker(MakeSystemSpeaker());
}

TReadingAids::~TReadingAids() {
    // Nothing reads aloud, or updates a menu, for a window that is going.
    FReadAloud->Speaker().OnAvailabilityChanged = nullptr;
}

TReadingColours TReadingAids::ReadingColours() const {
    return FShow.Image()->ReadingColours();
}

void TReadingAids::SetReadingColours(TReadingColours scheme) {
    // Runs on the early return too, so the menus are brought up to date even when the chosen
    // scheme was already in use.
    const auto checked = qScopeGuard([this] { FMenus.UpdateActions(); });
    if (scheme == ReadingColours())
        return;
    FSettings.SetReadingColours(scheme);
    FShow.Image()->SetReadingColours(scheme);
    // Without a story there is no page to draw, but a bitmap that exists is blackened again under
    // the new scheme; without one there is nothing to refresh.
    if (FSession.CurrentFile())
        FShow.Show(TSessionStep::SamePage);
    else if (FShow.Image()->HasPicture())
        FShow.ShowNone();
}

bool TReadingAids::ReadAloudOn() const {
    return FReadAloud->On();
}

void TReadingAids::SetReadAloud(bool on) {
    TSpeaker& speaker = FReadAloud->Speaker();
    // Worked out before Start(), which may change what Started() answers. Switching off also
    // clears it, so a speaker that gets ready later stays silent.
    FReadWhenReady = on && !speaker.Started();
    if (on)
        speaker.Start();
    // While the speaker is not yet available this leaves reading off, and SpeakerChanged switches
    // it on later.
    FReadAloud->SetOn(on && speaker.Available(), FSession);
    FMenus.UpdateActions();
}

// Leaves FReadWhenReady alone, so starting the engine for its voices does not by itself make it
// read.
void TReadingAids::StartSpeaker() {
    if (FReadAloud->Speaker().Started())
        return;
    FReadAloud->Speaker().Start();
    FMenus.UpdateActions();
}

const TSpeaker& TReadingAids::Speaker() const {
    return std::as_const(*FReadAloud).Speaker();
}

void TReadingAids::UseSpeaker(std::unique_ptr<TSpeaker> speaker) {
    // The old speaker is silenced before it is replaced, and reading stays off with the new one
    // until asked for again.
    if (FReadAloud)
        FReadAloud->SetOn(false, FSession);
    FReadWhenReady = false;
    speaker->OnAvailabilityChanged = [this] { SpeakerChanged(); };
    speaker->SetRate(FSettings.SpeechRate());
    if (!FSettings.SpeechVoice().isEmpty())
        speaker->SetVoice(FSettings.SpeechVoice());
    if (FReadAloud)
        FReadAloud->SetSpeaker(std::move(speaker));
    else
        FReadAloud = std::make_unique<TReadAloud>(std::move(speaker));
    FMenus.FillVoices();
}

// A speaker that fails for good falls silent. One that Read Aloud waited for
// reads the page once ready; until then the reader, who may have asked by
// the key alone, hears why not.
void TReadingAids::SpeakerChanged() {
    const TSpeaker& speaker = FReadAloud->Speaker();
    if (FReadWhenReady && speaker.Available()) {
        FReadWhenReady = false;
        FReadAloud->SetOn(true, FSession);
    } else if (FReadWhenReady) {
        // The flag stays set, so a speaker that becomes available after this announcement still
        // reads the page.
        Announce(QStringLiteral("Read Aloud is unavailable"), speaker.UnavailableReason());
    } else if (!speaker.Available() && FReadAloud->On()) {
        FReadAloud->SetOn(false, FSession);
    }
    FMenus.FillVoices();
}

void TReadingAids::SetSpeechRate(double rate) {
    FSettings.SetSpeechRate(rate);
    FReadAloud->Speaker().SetRate(rate);
    FMenus.UpdateActions();
}

void TReadingAids::SetSpeechVoice(const QString& voice) {
    FSettings.SetSpeechVoice(voice);
    FReadAloud->Speaker().SetVoice(voice);
    FMenus.UpdateActions();
}

void TReadingAids::Announce(const QString& headline, const QString& detail) {
    FAnnouncer->Announce(headline, detail);
}

// Read as a sighted reader sees it: the page's name, then its words and its
// choices with their keys, without the title again.
void TReadingAids::NewPageShown() {
    const TQKNFile* doc = FSession.CurrentFile();
    const QString name = FShow.Access()->Name();
    QString detail = doc ? SpokenPage(FSession) : QString::fromLatin1(EmptyHintText);
    // With the name "Cave", the detail "Cave\nYou wake." becomes "You wake."; the line break in
    // the test keeps "Caveman" whole, and the extra one removed is that break.
    if (detail == name)
        detail.clear();
    else if (detail.startsWith(name + u'\n'))
        detail.remove(0, name.size() + 1);
    Announce(name, detail);
    FReadAloud->NewPage(FSession);
}
