// How the reader moves through the story: a key, a chosen label, Begin, Back,
// Forward and Resume, each shown the one way, and the view's own changes.
#include "session/StorySession.h"
#include "ui/EmptyHint.h"
#include "ui/MainForm.h"
#include "ui/PageKeys.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/ReadingAids.h"
#include "ui/Settings.h"
#include "ui/StoryView.h"
#include "ui/ViewerMenus.h"

#include <QScopeGuard>

// A new page is shown from its top left, whatever part of the old one was in
// view. A linked story that fails to load leaves no story.
void TStoryView::ReleaseKey(std::uint16_t key, TShiftState shift) {
    const TSessionStep step = FSession.ReleaseKey(key, shift, [this] { ShowNoDocument(); });
    Follow(step);
    // A choice that stays on its page changes nothing a screen reader hears.
    if (step == TSessionStep::SamePage && PageBindsKey(FSession, key))
        FAids->Announce(QStringLiteral("Still on this page"));
}

void TStoryView::Choose(const TChoiceLabel& label) {
    ReleaseKey(static_cast<unsigned char>(label.Key), 0);
}

// A screen reader hears nothing of a page that stays, so Begin says so.
void TStoryView::Begin() {
    const bool first = FSession.CurrentFile() && FSession.CurrentFile()->CurrentMarker() == 0;
    Follow(FSession.Begin());
    if (!FSession.CurrentFile())
        FAids->Announce(QStringLiteral("No story open"));
    else if (first)
        FAids->Announce(QStringLiteral("Already on the first page"));
}

void TStoryView::Back() {
    Follow(FSession.Back());
}

void TStoryView::Forward() {
    Follow(FSession.Forward());
}

void TStoryView::Resume() {
    Follow(FSession.Resume());
}

void TStoryView::ShowPage(TSessionStep step) {
    if (step == TSessionStep::NewPage)
        FSession.Stay();
    Follow(step);
}

// After every step of the session, also one whose drawing failed halfway:
// the pointer shows whether a choice is under it now, without waiting for
// the mouse, and what depends on the page follows it. Screen readers have
// learnt of the page already.
void TStoryView::Follow(TSessionStep step) {
    FollowStep(*this, step);
}

void TStoryView::ShowNoStory() {
    ShowNoDocument();
}

void TStoryView::EndProgram() {
    FWindow.close();
}

void TStoryView::LinkedStoryOpened() {
    StoryOpened(FSession.CurrentFile()->FileName());
    ShowDocumentCaption();
}

void TStoryView::ShowStep(TSessionStep step) {
    const auto shown = qScopeGuard([this] { PageShown(); });
    FShow->Show(step);
}

void TStoryView::PageShown() noexcept {
    try {
        if (const std::optional<std::string> page = FSession.ReadingPosition())
            FSettings.SetLastMarker(FStoryPath, *page);
        UpdateState();
        FMouse->Refresh();
        UpdateCaption();
    } catch (...) {
    }
}

void TStoryView::Resized() {
    const auto shown = qScopeGuard([this] {
        if (FSession.CurrentFile())
            PageShown();
    });
    FShow->Resized();
}

void TStoryView::Repaint() {
    const auto shown = qScopeGuard([this] { PageShown(); });
    FShow->Repaint();
}
