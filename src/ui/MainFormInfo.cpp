// The information boxes and the navigator: the classic window's dialogs.
#include "session/ReaderInfo.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"
#include "ui/StoryView.h"

#include <QLabel>
#include <algorithm>

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
QString TMainForm::FileInfoText() const {
    return QString::fromStdString(::FileInfoText(FSession));
}

void TMainForm::Fileinfo1Click() {
    if (!CurrentFile())
        return;
    Dialogs().ShowMessage(this, TMessageKind::Information, QStringLiteral("File Info"),
                          FileInfoText());
}

QString TMainForm::ProgramInfoText() {
    return QString::fromStdString(::ProgramInfoText());
}

void TMainForm::Programinfo1Click() {
    Dialogs().ShowMessage(this, TMessageKind::Information, QStringLiteral("Programinformation"),
                          ProgramInfoText());
}

// Fills the navigator with the story's marker names, runs it modally and passes the outcome to the
// story view as a session step.
void TMainForm::Goto1Click() {
    if (!CurrentFile())
        return;
    std::vector<std::string> names;
    // A negative count cast to size_t would ask for a huge reserve; -1 becomes 0 here, and the
    // loop then adds nothing.
    names.reserve(std::size_t(std::max(0, CurrentFile()->MarkerCount())));
    for (int i = 0; i < CurrentFile()->MarkerCount(); ++i)
        names.push_back(CurrentFile()->MarkerName(i));
    // The same navigator serves every call, so its items and caption are set anew each time.
    TNavForm& nav = NavForm();
    nav.SetItems(std::move(names));
    TNavForm::SetCaption(nav.Label1, QStringLiteral("Current: ") +
                                         FromAnsi(CurrentFile()->CurrentMarkerName()));
    const int result = Dialogs().ShowModal(nav);
    // The reader comes back to the page, whichever way the navigator closed.
    FStory->BackToThePage();
    if (result != mrOk) {
        // Cancelling goes through Follow as well, with the step that Stay returns.
        FStory->Follow(FSession.Stay());
        return;
    }
    FStory->Follow(FSession.Goto(nav.Item(nav.ItemIndex())));
}
