// Opening, closing and reading the story again; the client area and caption.
#include "ui/StoryView.h"

#include "document/LoadProblem.h"
#include "session/Zoom.h"
#include "ui/Announcer.h"
#include "ui/AnsiText.h"
#include "ui/Dialogs.h"
#include "ui/EmptyHint.h"
#include "ui/ErrorGuard.h"
#include "ui/FileWatcher.h"
#include "ui/KeyReleases.h"
#include "ui/MainForm.h"
#include "ui/NativePath.h"
#include "ui/PageAccess.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReadingAids.h"
#include "ui/ReloadBar.h"
#include "ui/Settings.h"
#include "ui/StoryNotices.h"
#include "ui/ViewerMenus.h"

#include <QFile>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <utility>

TStoryView::TStoryView(TMainForm& window, TStorySession& session, TViewerSettings& settings,
                       TViewerMenus& menus)
    : FWindow(window), FSession(session), FSettings(settings), FMenus(menus) {
    CreateClient();
    TImage* image = FShow->Image();
    QWidget* viewport = FShow->Box()->viewport();
    FShow->Box()->OnResize = [this](bool again) {
        if (again)
            Quietly([this] { Resized(); });
        else
            Guard([this] { Resized(); });
    };
    FMouse = new TPageMouse(image, viewport, *this);
    FEmptyHint = new TEmptyHint(viewport);
    image->SetZoom(ClampZoom(settings.Zoom()) / 100.0);
    FAids = std::make_unique<TReadingAids>(&window, settings, session, *FShow, menus);
    FWatcher = new TFileWatcher(this);
    FWatcher->OnChange = [this] { Guard([this] { Reload(); }); };
    FKeys = new TKeyReleases(window, *this);
    UpdateState();
}

// The window takes its client area down first.
TStoryView::~TStoryView() = default;

void TStoryView::CreateClient() {
    auto* client = new QWidget(&FWindow);
    client->setObjectName(QStringLiteral("Client"));
    client->setAccessibleName(QStringLiteral("Story"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FReloadBar = new TReloadBar(client);
    FShow = new TPageShow(client, FSession, *this);
    column->addWidget(FReloadBar);
    FNotices = std::make_unique<TStoryNotices>(client, column);
    column->addWidget(FShow->Box(), 1);
    FWindow.setCentralWidget(client);
    FShow->Image()->setFocus();
}

// The one way the window opens a story: the session builds it on the page's
// canvas, then the window follows it.
void TStoryView::OpenStory(const std::string& fileName, const QString& shownName) {
    FSession.SetCanvas(&FShow->Image()->Canvas());
    FSession.Open(fileName, shownName.toStdString());
    StoryOpened(fileName);
    ShowDocumentCaption();
}

void TStoryView::OpenFile(const std::string& fileName) {
    try {
        OpenStory(fileName, DisplayFileName(fileName));
    } catch (...) {
        ShowNoDocument();
        throw;
    }
    ShowPage(TSessionStep::NewPage);
}

void TStoryView::OpenRecent(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::vector<std::string> recent = FSettings.RecentStories();
        std::erase(recent, path);
        FSettings.SetRecentStories(recent);
        FMenus.FillRecent(recent);
        Dialogs().ShowMessage(&FWindow, TMessageKind::Error, QString::fromLatin1(AppTitle),
                              QStringLiteral("The story is gone and leaves Recent Stories: ") +
                                  DisplayPath(path));
        return;
    }
    OpenFile(path);
}

// Ctrl+C closes at once, and is easily pressed by mistake: the story and its
// page are kept for Reopen Closed Story.
void TStoryView::Close() {
    if (const TQKNFile* doc = FSession.CurrentFile()) {
        const int marker = doc->CurrentMarker();
        const bool page = marker >= 0 && marker < doc->MarkerCount();
        FClosed = TClosedStory{doc->FileName(), page ? doc->MarkerName(marker) : std::string()};
    }
    FSession.Close();
    ShowNoDocument();
}

// Opened as Open opens it, then shown on its page; what a screen reader
// hears of the page says that it is the story reopened.
void TStoryView::ReopenClosed() {
    if (!FClosed)
        return;
    const TClosedStory closed = *std::exchange(FClosed, std::nullopt);
    try {
        OpenStory(closed.FileName, DisplayFileName(closed.FileName));
    } catch (...) {
        Close();
        throw;
    }
    if (!closed.Page.empty())
        FSession.Goto(closed.Page);
    ShowPage(TSessionStep::NewPage);
    const TAnnouncer& said = FAids->Announcer();
    FAids->Announce(
        QStringLiteral("Reopened %1, %2").arg(FWindow.CurrentFileName(), said.accessibleName()),
        said.accessibleDescription());
}

// Shown for every story that opens: the reader may resume where they left it,
// and it heads Recent Stories.
void TStoryView::StoryOpened(const std::string& fileName) {
    // A story that opens, however it opens, takes the closed one's place.
    FClosed.reset();
    FShow->Access()->Forget();
    FStoryPath = CanonicalStoryPath(fileName);
    FSession.SetResumePage(FSettings.LastMarker(FStoryPath));
    FSettings.StoryOpened(FStoryPath);
    FMenus.FillRecent(FSettings.RecentStories());
    UpdateState();
}

// The story's file is watched from then on, and what went wrong reading it
// before is past.
void TStoryView::ShowDocumentCaption() {
    UpdateCaption();
    FReloadBar->Clear();
    FNotices->Show(FSession.CurrentFile());
    FWatcher->Watch(FSession.CurrentFile()->FileName());
}

void TStoryView::ShowNoDocument() {
    UpdateCaption();
    FWatcher->Stop();
    FReloadBar->Clear();
    FNotices->Show(nullptr);
    FShow->ShowNone();
    UpdateState();
}

// The story's title after the program's; a zoom other than actual size at the end.
void TStoryView::UpdateCaption() {
    QString caption = QString::fromLatin1(AppTitle);
    if (FSession.CurrentFile())
        caption += u' ' + FromAnsi(FSession.CurrentFile()->Title());
    if (ZoomPercent() != 100)
        caption += QStringLiteral(" (%1 %)").arg(ZoomPercent());
    FWindow.setWindowTitle(caption);
}

void TStoryView::UpdateState() {
    FEmptyHint->setVisible(!FSession.CurrentFile());
    FMenus.UpdateActions();
}

// A save that does not load leaves the story on show as it was, and says why
// in the bar above the page rather than in a box: saving half-done work is
// what authors do, and a box for each save would stack up.
void TStoryView::Reload() {
    if (!FSession.CurrentFile())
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
void TStoryView::ShowReloadProblem(const QString& message) {
    const std::string& file = FSession.CurrentFile()->FileName();
    QString where = QFile::decodeName(QByteArray::fromStdString(file));
    const std::optional<TLoadProblem> problem =
        FindLoadProblem(static_cast<int>(FSession.CurrentFile()->GetVersion()), file);
    if (problem && ExceptionText(std::make_exception_ptr(Exception(problem->Message))) == message)
        where += u':' + QString::number(problem->Line);
    FReloadBar->ShowProblem(where + QStringLiteral(": error: ") + message);
    FAids->Announce(QStringLiteral("Reload problem"), FReloadBar->Text());
}
