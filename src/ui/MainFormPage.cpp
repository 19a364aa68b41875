// The page view, keys, script actions and navigation of the main window.
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"

#include <QLabel>
#include <QScopeGuard>
#include <algorithm>

int TMainForm::ViewWidth() const {
    return FShow->ViewWidth();
}
int TMainForm::ViewHeight() const {
    return FShow->ViewHeight();
}
int TMainForm::LastViewHeight() const {
    return FShow->LastViewHeight;
}
int TMainForm::LastViewWidth() const {
    return FShow->LastViewWidth;
}
int TMainForm::RepaintCount() const {
    return FShow->RepaintCount();
}
int TMainForm::DrawCount() const {
    return FShow->DrawCount();
}

void TMainForm::FitImageToPage() {
    FShow->Fit();
}

void TMainForm::RepaintPage() {
    const auto shown = qScopeGuard([this] { PageShown(); });
    FShow->Repaint();
}

// A new page a caller made current is drawn afresh; the same page shows as
// it was drawn.
void TMainForm::ShowPage(TSessionStep step) {
    if (step == TSessionStep::NewPage)
        FSession.Stay();
    Follow(step);
}

// After every step of the session, also one whose drawing failed halfway:
// the pointer shows whether a choice is under it now, without waiting for
// the mouse, and what depends on the page follows it. Screen readers have
// learnt of the page already.
void TMainForm::Follow(TSessionStep step) {
    switch (step) {
    case TSessionStep::Nothing:
        return;
    case TSessionStep::Closed:
        ShowNoDocument();
        return;
    case TSessionStep::Ended:
        close();
        return;
    case TSessionStep::Linked:
        StoryOpened(CurrentFile()->FileName());
        ShowDocumentCaption();
        break;
    default:
        break;
    }
    const auto shown = qScopeGuard([this] { PageShown(); });
    FShow->Show(step);
}

void TMainForm::PageShown() noexcept {
    try {
        if (const std::optional<std::string> page = FSession.ReadingPosition())
            Settings.SetLastMarker(StoryPath, *page);
        UpdateReaderActions();
        PageMouse->Refresh();
        UpdateCaption();
    } catch (...) {
    }
}

void TMainForm::FormResize() {
    const auto shown = qScopeGuard([this] {
        if (CurrentFile())
            PageShown();
    });
    FShow->Resized();
}

// A new page is shown from its top left, whatever part of the old one was in
// view. A linked story that fails to load leaves no story.
void TMainForm::FormKeyUp(std::uint16_t Key, TShiftState Shift) {
    const bool open = CurrentFile() != nullptr;
    TSessionStep step = TSessionStep::Nothing;
    try {
        step = FSession.ReleaseKey(Key, Shift);
    } catch (...) {
        if (open && !CurrentFile())
            ShowNoDocument();
        throw;
    }
    Follow(step);
}

void TMainForm::Begin1Click() {
    Follow(FSession.Begin());
}

void TMainForm::Goto1Click() {
    if (!CurrentFile())
        return;
    std::vector<std::string> names;
    names.reserve(std::size_t(std::max(0, CurrentFile()->MarkerCount())));
    for (int i = 0; i < CurrentFile()->MarkerCount(); ++i)
        names.push_back(CurrentFile()->MarkerName(i));
    NavForm->SetItems(std::move(names));
    TNavForm::SetCaption(NavForm->Label1, QStringLiteral("Current: ") +
                                              FromAnsi(CurrentFile()->CurrentMarkerName()));
    const int result = Dialogs().ShowModal(*NavForm);
    // The reader comes back to the page, whichever way the navigator closed.
    BackToThePage();
    if (result != mrOk) {
        Follow(FSession.Stay());
        return;
    }
    Follow(FSession.Goto(NavForm->Item(NavForm->ItemIndex())));
}
