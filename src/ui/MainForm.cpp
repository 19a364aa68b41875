#include "ui/MainForm.h"

#include "platform/SysUtils.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/FileWatcher.h"
#include "ui/KeyReleases.h"
#include "ui/NativePath.h"
#include "ui/NavForm.h"
#include "ui/PageAccess.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReadAloud.h"
#include "ui/ReloadBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The name part of a native path.
QString NativeFileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The one local story file being dragged, as the system spells its name, or an
// empty string.
std::string DraggedStory(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const std::string path = NativePath(data->urls().constFirst());
    return QFileInfo(DisplayPath(path)).suffix().compare(u"qkn", Qt::CaseInsensitive) == 0
               ? path
               : std::string();
}

} // namespace

QIcon ViewerIcon() {
    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/qkn-viewer-%1.png").arg(size), QSize(size, size));
    return icon;
}

TMainForm::TMainForm(const std::vector<std::string>& args, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(AppTitle));
    setWindowIcon(ViewerIcon());
    CreateMenus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setAccessibleName(QStringLiteral("Story"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ReloadBar = new TReloadBar(client);
    FShow = new TPageShow(client, FSession);
    ScrollBox1 = FShow->Box();
    Image1 = FShow->Image();
    column->addWidget(ReloadBar);
    column->addWidget(ScrollBox1, 1);
    setCentralWidget(client);
    Image1->setFocus();

    // The scroll box gets its design size of 688 x 426 below the menu.
    resize(688, 426 + MainMenu1->sizeHint().height());
    move(229, 122);

    // Starts in the home folder, showing the story files there.
    OpenDialog1.FileName = QDir::homePath() + QStringLiteral("/*.qkn");
    SetUpReader();

    ScrollBox1->OnResize = [this] { Guard([this] { FormResize(); }); };
    setAcceptDrops(true);
    FWatcher = new TFileWatcher(this);
    FWatcher->OnChange = [this] { Guard([this] { ReloadStory(); }); };
    FKeys = new TKeyReleases(this);
    FKeys->OnRelease = [this](std::uint16_t code, TShiftState shift) {
        Guard([&] { FormKeyUp(code, shift); });
    };
    // Key releases reach the window whichever of its widgets has the focus.
    qApp->installEventFilter(this);

    try {
        FormCreate(args);
    } catch (...) {
        // Shown once the window is on the screen, over it rather than
        // somewhere on the screen before it.
        const std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            this, [this, error] { ReportException(error, this); }, Qt::QueuedConnection);
    }
    NavForm = new TNavForm(this);
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    // Nothing reads aloud for a window that is going.
    FShow->Access()->OnNewPage = nullptr;
    if (ReadAloud)
        ReadAloud->Speaker().OnAvailabilityChanged = nullptr;
    ScrollBox1->OnResize = nullptr;
    // The story draws on the image's canvas: it goes first.
    FSession.Close();
}

QAction* TMainForm::AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut,
                            void (TMainForm::*handler)()) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
    return item;
}

void TMainForm::CreateMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setAccessibleName(QStringLiteral("Main menu"));
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    Open1 = AddItem(File1, "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm::Open1Click);
    N1 = File1->addSeparator();
    Close1 = AddItem(File1, "&Close", QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm::Close1Click);
    Quit1 = AddItem(File1, "&Quit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
                    &TMainForm::Quit1Click);
    // The keys every desktop application closes and quits with, beside the
    // classic ones; the menu still shows the classic ones.
    Close1->setShortcuts({Close1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W)});
    Quit1->setShortcuts({Quit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    Info1 = MainMenu1->addMenu(QStringLiteral("Info"));
    Fileinfo1 =
        AddItem(Info1, "&Fileinfo", QKeySequence(Qt::CTRL | Qt::Key_I), &TMainForm::Fileinfo1Click);
    Programinfo1 = AddItem(Info1, "&Programinfo", QKeySequence(Qt::CTRL | Qt::Key_A),
                           &TMainForm::Programinfo1Click);

    Navigation = MainMenu1->addMenu(QStringLiteral("&Navigation"));
    Begin1 =
        AddItem(Navigation, "&Begin", QKeySequence(Qt::CTRL | Qt::Key_B), &TMainForm::Begin1Click);
    N2 = Navigation->addSeparator();
    Goto1 =
        AddItem(Navigation, "&Goto...", QKeySequence(Qt::CTRL | Qt::Key_G), &TMainForm::Goto1Click);

    System1 = MainMenu1->addMenu(QStringLiteral("&System"));
    VersionGroup = new QActionGroup(this);
    VersionGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    V1 = AddItem(System1, "Version &1.0", {}, &TMainForm::V1Click);
    V2 = AddItem(System1, "Version &2.0", {}, &TMainForm::V2Click);
    V3 = AddItem(System1, "Version &3.0", {}, &TMainForm::V3Click);
    V4 = AddItem(System1, "Version 4.0", {}, &TMainForm::V4Click);
    int version = 0;
    for (QAction* item : {V1, V2, V3, V4}) {
        item->setCheckable(true);
        VersionGroup->addAction(item);
        // The session reads the next story with the version checked, however
        // the check came about.
        connect(item, &QAction::toggled, this, [this, v = ++version](bool checked) {
            if (checked)
                FSession.SetReaderVersion(v);
        });
    }
    V4->setChecked(true);
    CreateReaderMenus();
    CreateAccessMenus();
}

int TMainForm::SelectedVersion() const {
    if (V1->isChecked())
        return 1;
    if (V2->isChecked())
        return 2;
    if (V3->isChecked())
        return 3;
    return 4;
}

void TMainForm::V1Click() {
    V1->setChecked(true);
}
void TMainForm::V2Click() {
    V2->setChecked(true);
}
void TMainForm::V3Click() {
    V3->setChecked(true);
}
void TMainForm::V4Click() {
    V4->setChecked(true);
}

// The one way the window opens a story: the session builds it on the page's
// canvas, then the window follows it.
void TMainForm::OpenStory(const std::string& fileName, const QString& shownName) {
    FSession.SetCanvas(&Image1->Canvas());
    FSession.Open(fileName, shownName.toStdString());
    StoryOpened(fileName);
    ShowDocumentCaption();
}

// Shown for every story that opens; the story's file is watched from then on,
// and what went wrong reading it before is past.
void TMainForm::ShowDocumentCaption() {
    UpdateCaption();
    ReloadBar->Clear();
    FWatcher->Watch(CurrentFile()->FileName());
}

// The story's title after the program's; a zoom other than actual size at the end.
void TMainForm::UpdateCaption() {
    QString caption = QString::fromLatin1(AppTitle);
    if (CurrentFile())
        caption += u' ' + FromAnsi(CurrentFile()->Title());
    if (ZoomPercent() != 100)
        caption += QStringLiteral(" (%1 %)").arg(ZoomPercent());
    setWindowTitle(caption);
}

void TMainForm::ShowNoDocument() {
    UpdateCaption();
    FWatcher->Stop();
    ReloadBar->Clear();
    FShow->ShowNone();
    UpdateReaderActions();
}

void TMainForm::FormCreate(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return;
    OpenStory(args.front(),
              NativeFileName(QFile::decodeName(QByteArray::fromStdString(args.front()))));
}

void TMainForm::Open1Click() {
    // The next story is most often beside the one being read, however that
    // one was opened.
    if (CurrentFile())
        OpenDialog1.FileName = DisplayPath(CurrentFile()->FileName());
    OpenDialog1.State = Settings.OpenDialogState();
    const bool chosen = OpenDialog1.Execute(this);
    // A file dialog closed from its completion list can leave no window active.
    BackToThePage();
    Settings.SetOpenDialogState(OpenDialog1.State);
    if (!chosen)
        return;
    RememberOpenFolder();
    OpenFile(NativePath(OpenDialog1.FileName));
}

void TMainForm::OpenFile(const std::string& fileName) {
    try {
        OpenStory(fileName, NativeFileName(DisplayPath(fileName)));
    } catch (...) {
        ShowNoDocument();
        throw;
    }
    ShowPage(TSessionStep::NewPage);
}

void TMainForm::Close1Click() {
    FSession.Close();
    ShowNoDocument();
}

void TMainForm::Quit1Click() {
    FSession.Close();
    close();
}

void TMainForm::FormClose() {
    FSession.Close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    Guard([this] { FormClose(); });
    SaveReaderState();
    event->accept();
}

QString TMainForm::FileInfoText() const {
    const TDataHeader& header = CurrentFile()->DataHeader();
    return QStringLiteral("Fileinfo: ") + CurrentFileName() + u'\r' + u'\r' +
           QStringLiteral("Author: ") + FromAnsi(header.Author) + u'\r' +
           QStringLiteral("Version: ") + QString::fromStdString(FloatToStr(header.Version)) +
           u'\r' + QStringLiteral("Filemode: ") + QString::fromStdString(IntToStr(header.FileMode));
}

void TMainForm::Fileinfo1Click() {
    if (!CurrentFile())
        return;
    Dialogs().ShowMessage(this, TMessageKind::Information, QStringLiteral("File Info"),
                          FileInfoText());
}

QString TMainForm::ProgramInfoText() {
    const QStringList lines = {
        QString::fromLatin1(AppTitle),
        QStringLiteral("by the qkn-viewer developers"),
        QString(),
        QStringLiteral("Bases on QKN-Technology"),
        QStringLiteral("You may use and pass on this program freely,"),
        QStringLiteral("as long as it stays unchanged and free of charge."),
        QString(),
        QStringLiteral("Enjoy your stories! The qkn-viewer developers"),
    };
    return lines.join(u'\r');
}

void TMainForm::Programinfo1Click() {
    Dialogs().ShowMessage(this, TMessageKind::Information, QStringLiteral("Programinformation"),
                          ProgramInfoText());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Windows reports a held key's release once; Qt repeats it, flagged or not.
    if (key->isAutoRepeat())
        return false;
    const std::uint16_t code = VirtualKeyOf(key->key(), key->modifiers());
    if (code == 0)
        return false;
    if (type == QEvent::KeyPress) {
        FKeys->Press(code, key->timestamp());
        return false;
    }
    FKeys->Release(code, ShiftStateOf(key->key(), key->modifiers()), key->timestamp());
    // Handled once, by the window, rather than again by every parent.
    return true;
}

void TMainForm::changeEvent(QEvent* event) {
    // Keys held while another window takes over are released there.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && FKeys)
        FKeys->Clear();
    // The window manager may change the state too.
    if (event->type() == QEvent::WindowStateChange && FullScreen1) {
        FullScreen1->setChecked(isFullScreen());
        LeaveFullScreen1->setEnabled(isFullScreen());
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedStory(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::string story = DraggedStory(event->mimeData());
    if (story.empty())
        return;
    event->acceptProposedAction();
    // Opened after the drop has finished, so an error box does not hold up the
    // program the file came from.
    QMetaObject::invokeMethod(
        this, [this, story] { Guard([&] { OpenFile(story); }); }, Qt::QueuedConnection);
}
