// Live preview: the open story is read again whenever its file changes.
#include "document/LoadProblem.h"
#include "ui/Announcer.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReloadBar.h"

#include <QFile>
#include <exception>

// A save that does not load leaves the story on show as it was, and says why
// in the bar above the page rather than in a box: saving half-done work is
// what authors do, and a box for each save would stack up.
void TMainForm::ReloadStory() {
    if (!CurrentFile())
        return;
    TSessionStep step = TSessionStep::Nothing;
    try {
        step = FSession.Reload();
    } catch (...) {
        ShowReloadProblem(ExceptionText(std::current_exception()));
        return;
    }
    ShowDocumentCaption();
    Follow(step);
}

// As the story check gives it: the file, the line and the message, so the
// author finds the place; the line only where the check finds the same error.
void TMainForm::ShowReloadProblem(const QString& message) {
    const std::string& file = CurrentFile()->FileName();
    QString where = QFile::decodeName(QByteArray::fromStdString(file));
    const std::optional<TLoadProblem> problem =
        FindLoadProblem(static_cast<int>(CurrentFile()->GetVersion()), file);
    if (problem && ExceptionText(std::make_exception_ptr(Exception(problem->Message))) == message)
        where += u':' + QString::number(problem->Line);
    ReloadBar->ShowProblem(where + QStringLiteral(": error: ") + message);
    Announcer->Announce(QStringLiteral("Reload problem"), ReloadBar->Text());
}
