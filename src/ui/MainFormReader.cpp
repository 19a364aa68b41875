// What a reader of today expects of the window beyond the classic one: choosing
// with the mouse, Back and Forward, zoom and full screen, recent stories and
// resuming, the keys table and copying the page's words. At 100 % zoom and on
// a first start none of it changes the window's classic items or the page.
#include "document/PageText.h"
#include "ui/AnsiText.h"
#include "ui/EmptyHint.h"
#include "ui/ErrorGuard.h"
#include "ui/FillCanvas.h"
#include "ui/KeysForm.h"
#include "ui/MainForm.h"
#include "ui/NativePath.h"
#include "ui/PageMouse.h"
#include "ui/PageView.h"
#include "ui/Zoom.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <cmath>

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
}

void TMainForm::SetUpReader() {
    PageMouse = new TPageMouse(Image1, ScrollBox1->viewport());
    PageMouse->LabelAt = [this](QPoint at) -> const TChoiceLabel* {
        if (!CurrentFile)
            return nullptr;
        const double zoom = Image1->Zoom();
        return ChoiceLabelAt(CurrentFile->Layout(), static_cast<int>(std::floor(at.x() / zoom)),
                             static_cast<int>(std::floor(at.y() / zoom)));
    };
    // Exactly what releasing the label's key does, scripts included.
    PageMouse->OnChoose = [this](const TChoiceLabel& label) {
        Guard([&] { FormKeyUp(static_cast<unsigned char>(label.Key), 0); });
    };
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
    const QByteArray geometry = Settings.Geometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    FullScreen1->setChecked(isFullScreen());
    const QString folder = Settings.OpenFolder();
    if (!folder.isEmpty())
        OpenDialog1.FileName = folder + QStringLiteral("/*.qkn");
    FillRecentMenu();
    UpdateReaderActions();
}

void TMainForm::SaveReaderState() {
    Settings.SetGeometry(saveGeometry());
}

void TMainForm::RememberOpenFolder() {
    Settings.SetOpenFolder(QFileInfo(OpenDialog1.FileName).absolutePath());
}

void TMainForm::StoryOpened(const std::string& fileName) {
    History.Clear();
    FShownMarker = -1;
    StoryPath = CanonicalStoryPath(QFile::decodeName(QByteArray::fromStdString(fileName)));
    FResumeMarker = Settings.LastMarker(StoryPath);
    Settings.SetRecentStories(WithRecentStory(Settings.RecentStories(), StoryPath));
    FillRecentMenu();
    UpdateReaderActions();
}

// Called for every drawing of a page: moves by key, click, Begin, Goto, Back,
// Forward and Resume all end here.
void TMainForm::PageShown() {
    const int marker = CurrentFile->CurrentMarker();
    History.Visit(marker);
    if (FShownMarker >= 0 && marker != FShownMarker && marker < CurrentFile->MarkerCount())
        Settings.SetLastMarker(StoryPath, CurrentFile->MarkerName(marker));
    FShownMarker = marker;
    UpdateReaderActions();
}

void TMainForm::UpdateReaderActions() {
    const bool open = CurrentFile != nullptr;
    EmptyHint->setVisible(!open);
    Back1->setEnabled(open && History.CanGoBack());
    Forward1->setEnabled(open && History.CanGoForward());
    Resume1->setEnabled(open && !FResumeMarker.empty());
    CopyPageText1->setEnabled(open);
    ZoomIn1->setEnabled(ZoomPercent() < MaxZoom);
    ZoomOut1->setEnabled(ZoomPercent() > MinZoom);
}

void TMainForm::FillRecentMenu() {
    Recent1->clear();
    const QStringList recent = Settings.RecentStories();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* item = Recent1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        connect(item, &QAction::triggered, this, [this, path] {
            // The menu is rebuilt while its item is still being handled.
            QMetaObject::invokeMethod(
                this, [this, path] { Guard([&] { OpenRecent(path); }); }, Qt::QueuedConnection);
        });
    }
    Recent1->menuAction()->setEnabled(!recent.isEmpty());
}

void TMainForm::OpenRecent(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QStringList recent = Settings.RecentStories();
        recent.removeAll(path);
        Settings.SetRecentStories(recent);
        FillRecentMenu();
        Dialogs().ShowMessage(this, TMessageKind::Error, QString::fromLatin1(AppTitle),
                              QStringLiteral("The story is gone and leaves Recent Stories: ") +
                                  path);
        return;
    }
    OpenFile(NativePath(path));
}

void TMainForm::ShowMarkerIndex(int marker) {
    // Only the first marker of a name can ever be current, so the name leads
    // back to exactly this page.
    CurrentFile->GotoMarker(CurrentFile->MarkerName(marker));
    FitImageToPage();
    RepaintPage();
}

void TMainForm::Back1Click() {
    if (!CurrentFile)
        return;
    if (const std::optional<int> marker = History.Back())
        ShowMarkerIndex(*marker);
}

void TMainForm::Forward1Click() {
    if (!CurrentFile)
        return;
    if (const std::optional<int> marker = History.Forward())
        ShowMarkerIndex(*marker);
}

void TMainForm::Resume1Click() {
    if (!CurrentFile || FResumeMarker.empty())
        return;
    CurrentFile->GotoMarker(FResumeMarker);
    FitImageToPage();
    RepaintPage();
}

int TMainForm::ZoomPercent() const {
    return static_cast<int>(std::lround(Image1->Zoom() * 100));
}

void TMainForm::SetZoom(int percent, std::optional<QPoint> anchor) {
    percent = ClampZoom(percent);
    if (percent != ZoomPercent()) {
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        const QWidget* view = ScrollBox1->viewport();
        const QPoint at = anchor.value_or(QPoint(view->width() / 2, view->height() / 2));
        // The page point under the anchor, in page pixels.
        const double old = Image1->Zoom();
        const double x = (h->value() + at.x()) / old;
        const double y = (v->value() + at.y()) / old;
        const bool hadPicture = Image1->HasPicture();
        Image1->SetZoom(percent / 100.0);
        {
            // The page is drawn once, where the view ends up.
            ++FHoldViewDraw;
            const auto release = qScopeGuard([this] { --FHoldViewDraw; });
            if (CurrentFile)
                FitImageToPage();
            else if (hadPicture)
                Image1->SetPageSize(Image1->ToPage(Image1->width()),
                                    Image1->ToPage(Image1->height()));
            const double zoom = Image1->Zoom();
            h->setValue(static_cast<int>(std::lround(x * zoom - at.x())));
            v->setValue(static_cast<int>(std::lround(y * zoom - at.y())));
        }
        if (CurrentFile) {
            RepaintPage();
        } else if (hadPicture) {
            // The closed page stays black over the whole view.
            SyncVisibleArea();
            FillCanvas(Image1->Canvas(), clBlack);
        }
        Settings.SetZoom(percent);
    }
    UpdateReaderActions();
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
}

void TMainForm::Keys1Click() {
    TKeysForm form(this);
    Dialogs().ShowModal(form);
}

std::string TMainForm::DrawnPageText() const {
    return CurrentFile ? PageText(*CurrentFile) : std::string();
}

void TMainForm::CopyPageText1Click() {
    if (!CurrentFile)
        return;
    QGuiApplication::clipboard()->setText(FromAnsi(DrawnPageText()));
}
