// What a reader of today expects of the window beyond the classic one: choosing
// with the mouse, Back and Forward, zoom and full screen, recent stories and
// resuming, the keys table and copying the page's words. At 100 % zoom and on
// a first start none of it changes the window's classic items or the page.
#include "document/PageText.h"
#include "ui/Announcer.h"
#include "ui/AnsiText.h"
#include "ui/EmptyHint.h"
#include "ui/ErrorGuard.h"
#include "ui/KeysForm.h"
#include "ui/MainForm.h"
#include "ui/NativePath.h"
#include "ui/PageAccess.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/RecentText.h"
#include "ui/ScreenFit.h"
#include "ui/Zoom.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <cmath>
#include <sys/stat.h>

void TMainForm::CreateReaderMenus() {
    File1->addSeparator();
    Recent1 = File1->addMenu(QStringLiteral("Recent &Stories"));

    Info1->addSeparator();
    Keys1 = AddItem(Info1, "&Keys", QKeySequence(Qt::Key_F1), &TMainForm::Keys1Click);
    CopyPageText1 =
        AddItem(Info1, "Copy Page &Text", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                &TMainForm::CopyPageText1Click);

    Navigation->addSeparator();
    Back1 =
        AddItem(Navigation, "Bac&k", QKeySequence(Qt::ALT | Qt::Key_Left), &TMainForm::Back1Click);
    Forward1 = AddItem(Navigation, "&Forward", QKeySequence(Qt::ALT | Qt::Key_Right),
                       &TMainForm::Forward1Click);
    Resume1 = AddItem(Navigation, "&Resume", QKeySequence(Qt::CTRL | Qt::Key_R),
                      &TMainForm::Resume1Click);

    View1 = new QMenu(QStringLiteral("&View"), this);
    MainMenu1->insertMenu(System1->menuAction(), View1);
    ZoomIn1 = AddItem(View1, "Zoom &In", {}, &TMainForm::ZoomIn1Click);
    ZoomIn1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = AddItem(View1, "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus),
                       &TMainForm::ZoomOut1Click);
    ActualSize1 = AddItem(View1, "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0),
                          &TMainForm::ActualSize1Click);
    View1->addSeparator();
    FullScreen1 =
        AddItem(View1, "&Full Screen", QKeySequence(Qt::Key_F11), &TMainForm::FullScreen1Click);
    FullScreen1->setCheckable(true);
    // Escape leaves full screen, as in every viewer; otherwise it stays a key
    // like any other, which a story may bind to a choice.
    LeaveFullScreen1 = new QAction(QStringLiteral("Leave Full Screen"), this);
    LeaveFullScreen1->setShortcut(QKeySequence(Qt::Key_Escape));
    LeaveFullScreen1->setEnabled(false);
    addAction(LeaveFullScreen1);
    connect(LeaveFullScreen1, &QAction::triggered, this, [this] {
        if (isFullScreen())
            Guard([this] { FullScreen1Click(); });
    });
}

void TMainForm::SetUpReader() {
    PageMouse = new TPageMouse(Image1, ScrollBox1->viewport());
    PageMouse->LabelAt = [this](QPoint at) -> const TChoiceLabel* {
        if (!CurrentFile())
            return nullptr;
        const double zoom = Image1->Zoom();
        return ChoiceLabelAt(CurrentFile()->Layout(), static_cast<int>(std::floor(at.x() / zoom)),
                             static_cast<int>(std::floor(at.y() / zoom)));
    };
    // Exactly what releasing the label's key does, scripts included; a click
    // and a screen reader's press alike.
    const auto choose = [this](const TChoiceLabel& label) {
        Guard([&] { FormKeyUp(static_cast<unsigned char>(label.Key), 0); });
    };
    PageMouse->OnChoose = choose;
    FShow->Access()->OnChoose = choose;
    PageMouse->OnBack = [this] { Guard([this] { Back1Click(); }); };
    PageMouse->OnForward = [this] { Guard([this] { Forward1Click(); }); };
    PageMouse->OnZoom = [this](int steps, QPoint at) {
        Guard([&] {
            int percent = ZoomPercent();
            for (; steps > 0; --steps)
                percent = ZoomStepIn(percent);
            for (; steps < 0; ++steps)
                percent = ZoomStepOut(percent);
            SetZoom(percent, at);
        });
    };
    EmptyHint = new TEmptyHint(ScrollBox1->viewport());

    Image1->SetZoom(ClampZoom(Settings.Zoom()) / 100.0);
    // Whatever was remembered, and however large the screen's scale makes
    // the design size, the window starts whole on the screen.
    RestoreOnScreen(this, Settings.Geometry());
    FullScreen1->setChecked(isFullScreen());
    const QString folder = Settings.OpenFolder();
    if (!folder.isEmpty())
        OpenDialog1.FileName = folder + QStringLiteral("/*.qkn");
    FillRecentMenu();
    UpdateReaderActions();
    SetUpAccess();
}

void TMainForm::SaveReaderState() {
    Settings.SetGeometry(saveGeometry());
    Settings.Save();
}

void TMainForm::RememberOpenFolder() {
    Settings.SetOpenFolder(QFileInfo(OpenDialog1.FileName).absolutePath());
}

void TMainForm::StoryOpened(const std::string& fileName) {
    FShow->Access()->Forget();
    StoryPath = CanonicalStoryPath(fileName);
    FSession.SetResumePage(Settings.LastMarker(StoryPath));
    Settings.SetRecentStories(WithRecentStory(Settings.RecentStories(), StoryPath));
    FillRecentMenu();
    UpdateReaderActions();
}

void TMainForm::UpdateReaderActions() {
    const bool open = CurrentFile() != nullptr;
    const TPageHistory& history = FSession.History();
    EmptyHint->setVisible(!open);
    Back1->setEnabled(open && history.CanGoBack());
    Forward1->setEnabled(open && history.CanGoForward());
    Resume1->setEnabled(open && !FSession.ResumePage().empty());
    CopyPageText1->setEnabled(open);
    ZoomIn1->setEnabled(ZoomPercent() < MaxZoom);
    ZoomOut1->setEnabled(ZoomPercent() > MinZoom);
}

void TMainForm::FillRecentMenu() {
    Recent1->clear();
    const std::vector<std::string> recent = Settings.RecentStories();
    for (int i = 0; i < static_cast<int>(recent.size()); ++i) {
        const std::string path = recent[static_cast<std::size_t>(i)];
        QAction* item = Recent1->addAction(RecentItemText(i, DisplayPath(path)));
        connect(item, &QAction::triggered, this, [this, path] {
            // The menu is rebuilt while its item is still being handled.
            QMetaObject::invokeMethod(
                this, [this, path] { Guard([&] { OpenRecent(path); }); }, Qt::QueuedConnection);
        });
    }
    Recent1->menuAction()->setEnabled(!recent.empty());
}

void TMainForm::OpenRecent(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::vector<std::string> recent = Settings.RecentStories();
        std::erase(recent, path);
        Settings.SetRecentStories(recent);
        FillRecentMenu();
        Dialogs().ShowMessage(this, TMessageKind::Error, QString::fromLatin1(AppTitle),
                              QStringLiteral("The story is gone and leaves Recent Stories: ") +
                                  DisplayPath(path));
        return;
    }
    OpenFile(path);
}

void TMainForm::Back1Click() {
    Follow(FSession.Back());
}

void TMainForm::Forward1Click() {
    Follow(FSession.Forward());
}

void TMainForm::Resume1Click() {
    Follow(FSession.Resume());
}

int TMainForm::ZoomPercent() const {
    return static_cast<int>(std::lround(Image1->Zoom() * 100));
}

void TMainForm::SetZoom(int percent, std::optional<QPoint> anchor) {
    const auto updated = qScopeGuard([this] {
        UpdateReaderActions();
        PageMouse->Refresh();
        UpdateCaption();
    });
    percent = ClampZoom(percent);
    if (percent == ZoomPercent())
        return;
    // Remembered before the page is drawn: a page that fails to draw at the
    // new zoom still leaves the reader's choice.
    Settings.SetZoom(percent);
    FShow->Zoom(percent, anchor.value_or(KeyboardZoomAnchor()));
    Announcer->Announce(QStringLiteral("Zoom %1 %").arg(percent));
}

// Zooming from the page's left edge keeps the start of every line in view,
// and from its top the first line; elsewhere the view's centre stays put.
QPoint TMainForm::KeyboardZoomAnchor() const {
    const QWidget* view = ScrollBox1->viewport();
    const int x = ScrollBox1->horizontalScrollBar()->value() == 0 ? 0 : view->width() / 2;
    const int y = ScrollBox1->verticalScrollBar()->value() == 0 ? 0 : view->height() / 2;
    return {x, y};
}

void TMainForm::ZoomIn1Click() {
    SetZoom(ZoomStepIn(ZoomPercent()));
}

void TMainForm::ZoomOut1Click() {
    SetZoom(ZoomStepOut(ZoomPercent()));
}

void TMainForm::ActualSize1Click() {
    SetZoom(100);
}

void TMainForm::FullScreen1Click() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    FullScreen1->setChecked(windowState() & Qt::WindowFullScreen);
    LeaveFullScreen1->setEnabled(windowState() & Qt::WindowFullScreen);
}

void TMainForm::Keys1Click() {
    TKeysForm form(this);
    Dialogs().ShowModal(form);
}

std::string TMainForm::DrawnPageText() const {
    return CurrentFile() ? PageText(*CurrentFile()) : std::string();
}

void TMainForm::CopyPageText1Click() {
    if (!CurrentFile())
        return;
    QGuiApplication::clipboard()->setText(FromAnsi(DrawnPageText()));
    Announcer->Announce(QStringLiteral("Copied the page's words"));
}
