#include "ui/ViewerMenus.h"

#include "session/StorySession.h"
#include "session/Zoom.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NativePath.h"
#include "ui/ReadingAids.h"
#include "ui/RecentText.h"
#include "ui/StoryView.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

// The order of the Create calls is the order of the menus in the bar. UpdateActions() comes last
// because it needs the version group from CreateSystem(); with no story view yet, it only checks
// the version item.
TViewerMenus::TViewerMenus(TMainForm& form, TStorySession& session)
    : QObject(&form), FForm(form), FSession(session) {
    MainMenu1 = form.menuBar();
    MainMenu1->setAccessibleName(QStringLiteral("Main menu"));
    CreateFileAndInfo();
    CreateNavigation();
    CreateView();
    CreateSystem();
    UpdateActions();
}

// Leaves the item unconnected, for work that belongs to the story view: ConnectReader() or
// ConnectReadingAids() wires it later.
QAction* TViewerMenus::AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setShortcut(shortcut);
    return item;
}

// The handler is a plain function pointer, so the lambdas passed here cannot capture anything; the
// form reaches them as their argument.
QAction* TViewerMenus::AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut,
                               void (*handler)(TMainForm&)) {
    QAction* item = AddItem(menu, caption, shortcut);
    connect(item, &QAction::triggered, &FForm, [this, handler] { Guard([&] { handler(FForm); }); });
    return item;
}

void TViewerMenus::CreateFileAndInfo() {
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    Open1 = AddItem(File1, "&Open", QKeySequence(Qt::CTRL | Qt::Key_O),
                    [](TMainForm& f) { f.Open1Click(); });
    N1 = File1->addSeparator();
    Close1 = AddItem(File1, "&Close", QKeySequence(Qt::CTRL | Qt::Key_C),
                     [](TMainForm& f) { f.Close1Click(); });
    Quit1 = AddItem(File1, "&Quit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
                    [](TMainForm& f) { f.Quit1Click(); });
    // The keys every desktop application closes and quits with, beside the
    // classic ones; the menu still shows the classic ones.
    Close1->setShortcuts({Close1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W)});
    Quit1->setShortcuts({Quit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    File1->addSeparator();
    Recent1 = File1->addMenu(QStringLiteral("Recent &Stories"));
    // Ctrl+C closes at once; this brings the story back onto its page.
    ReopenClosed1 =
        AddItem(File1, "&Reopen Closed Story", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                [](TMainForm& f) { f.ReopenClosed1Click(); });

    Info1 = MainMenu1->addMenu(QStringLiteral("&Info"));
    Fileinfo1 = AddItem(Info1, "&Fileinfo", QKeySequence(Qt::CTRL | Qt::Key_I),
                        [](TMainForm& f) { f.Fileinfo1Click(); });
    Programinfo1 = AddItem(Info1, "&Programinfo", QKeySequence(Qt::CTRL | Qt::Key_A),
                           [](TMainForm& f) { f.Programinfo1Click(); });
    Info1->addSeparator();
    Keys1 = AddItem(Info1, "&Keys", QKeySequence(Qt::Key_F1));
    CopyPageText1 =
        AddItem(Info1, "Copy Page &Text", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
}

void TViewerMenus::CreateNavigation() {
    Navigation = MainMenu1->addMenu(QStringLiteral("&Navigation"));
    Begin1 = AddItem(Navigation, "&Begin", QKeySequence(Qt::CTRL | Qt::Key_B),
                     [](TMainForm& f) { f.Begin1Click(); });
    N2 = Navigation->addSeparator();
    Goto1 = AddItem(Navigation, "&Goto...", QKeySequence(Qt::CTRL | Qt::Key_G),
                    [](TMainForm& f) { f.Goto1Click(); });
    Navigation->addSeparator();
    Back1 = AddItem(Navigation, "Bac&k", QKeySequence(Qt::ALT | Qt::Key_Left));
    Forward1 = AddItem(Navigation, "&Forward", QKeySequence(Qt::ALT | Qt::Key_Right));
    Resume1 = AddItem(Navigation, "&Resume", QKeySequence(Qt::CTRL | Qt::Key_R));
}

void TViewerMenus::CreateView() {
    View1 = MainMenu1->addMenu(QStringLiteral("&View"));
    ZoomIn1 = AddItem(View1, "Zoom &In", {});
    // Ctrl+= spares the reader the Shift key on keyboards where plus is typed as Shift and equals.
    ZoomIn1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = AddItem(View1, "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ActualSize1 = AddItem(View1, "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0));
    View1->addSeparator();
    FullScreen1 = AddItem(View1, "&Full Screen", QKeySequence(Qt::Key_F11));
    FullScreen1->setCheckable(true);
    // Escape leaves full screen, as in every viewer; otherwise it stays a key
    // like any other, which a story may bind to a choice.
    LeaveFullScreen1 = new QAction(QStringLiteral("Leave Full Screen"), &FForm);
    LeaveFullScreen1->setShortcut(QKeySequence(Qt::Key_Escape));
    LeaveFullScreen1->setEnabled(false);
    // In no menu, so the form has to hold the action for its shortcut to work at all.
    FForm.addAction(LeaveFullScreen1);
    CreateReadingAids();
}

void TViewerMenus::CreateSystem() {
    System1 = MainMenu1->addMenu(QStringLiteral("&System"));
    VersionGroup = new QActionGroup(this);
    VersionGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    V1 = AddItem(System1, "Version &1.0", {}, [](TMainForm& f) { f.V1Click(); });
    V2 = AddItem(System1, "Version &2.0", {}, [](TMainForm& f) { f.V2Click(); });
    V3 = AddItem(System1, "Version &3.0", {}, [](TMainForm& f) { f.V3Click(); });
    V4 = AddItem(System1, "Version &4.0", {}, [](TMainForm& f) { f.V4Click(); });
    // Counts along with the loop: each connection captures its own number, so V1 gets 1 and V4
    // gets 4. UpdateActions() relies on the same order when it looks an item up by version minus
    // one.
    int version = 0;
    for (QAction* item : {V1, V2, V3, V4}) {
        item->setCheckable(true);
        VersionGroup->addAction(item);
        // The session reads the next story with the version checked, however
        // the check came about.
        connect(item, &QAction::toggled, this, [this, v = ++version](bool checked) {
            // Going from version 4 to 2 toggles two items, the one losing its check as well; only
            // the newly checked one may set the version.
            if (checked)
                FSession.SetReaderVersion(v);
        });
    }
}

// To be called once, as a second call would connect the items twice. FStory is set first because
// the wiring of the reading aids already uses it. The last UpdateActions() is needed after
// SayWhyUnavailable(), whose shortcuts start out disabled.
void TViewerMenus::Connect(TStoryView& story) {
    FStory = &story;
    ConnectReader();
    ConnectReadingAids();
    SayWhyUnavailable();
    UpdateActions();
}

// The key of an item that cannot be used does nothing, and a screen reader
// hears nothing: while the item is disabled, its keys say why.
void TViewerMenus::SayWhyUnavailable() {
    // NeedsStory marks the items whose own reason would mislead with no story open. Ctrl+R then
    // says "No story open", and "No earlier run to resume" only when there is a story. The zoom
    // reasons hold either way.
    struct TReason {
        QAction* Item;
        const char* Why;
        bool NeedsStory;
    };
    const TReason reasons[] = {
        {Back1, "No earlier page", true},
        {Forward1, "No later page", true},
        {Resume1, "No earlier run to resume", true},
        {CopyPageText1, "No page to copy", true},
        {ZoomIn1, "Zoom at its largest", false},
        {ZoomOut1, "Zoom at its smallest", false},
        {ReopenClosed1, "No closed story to reopen", false},
        // Its reason is the speech engine's, kept in the item's tooltip.
        {ReadAloud1, nullptr, false},
    };
    for (const TReason& reason : reasons) {
        for (const QKeySequence& keys : reason.Item->shortcuts()) {
            auto* key = new QShortcut(keys, &FForm);
            key->setEnabled(false);
            connect(key, &QShortcut::activated, this, [this, reason] {
                const bool none = reason.NeedsStory && !FSession.CurrentFile();
                // The tooltip is read when the key is pressed, not when it is connected, so it
                // gives the engine's latest reason.
                if (!reason.Why)
                    FStory->Aids().Announce(QStringLiteral("Read Aloud is unavailable"),
                                            reason.Item->toolTip());
                else
                    FStory->Aids().Announce(none ? QStringLiteral("No story open")
                                                 : QString::fromLatin1(reason.Why));
            });
            FUnavailableKeys.push_back({reason.Item, key});
        }
    }
}

void TViewerMenus::ConnectReader() {
    // Each item runs its work on the story view inside the error guard.
    const auto to = [this](QAction* item, void (*work)(TStoryView&)) {
        connect(item, &QAction::triggered, this, [this, work] { Guard([&] { work(*FStory); }); });
    };
    to(Keys1, [](TStoryView& s) { s.ShowKeys(); });
    to(CopyPageText1, [](TStoryView& s) { s.CopyPageText(); });
    to(Back1, [](TStoryView& s) { s.Back(); });
    to(Forward1, [](TStoryView& s) { s.Forward(); });
    to(Resume1, [](TStoryView& s) { s.Resume(); });
    to(ZoomIn1, [](TStoryView& s) { s.ZoomIn(); });
    to(ZoomOut1, [](TStoryView& s) { s.ZoomOut(); });
    to(ActualSize1, [](TStoryView& s) { s.ActualSize(); });
    to(FullScreen1, [](TStoryView& s) { s.ToggleFullScreen(); });
    // ToggleFullScreen() flips the state, so without this test Escape could enter full screen
    // instead of leaving it.
    connect(LeaveFullScreen1, &QAction::triggered, this, [this] {
        if (FForm.isFullScreen())
            Guard([this] { FStory->ToggleFullScreen(); });
    });
}

void TViewerMenus::UpdateActions() {
    // The reader version must lie between 1 and 4, or the index falls outside the group. If the
    // check moves, the toggled handler hands the session the number it already has.
    VersionGroup->actions().at(FSession.ReaderVersion() - 1)->setChecked(true);
    if (!FStory)
        return;
    const bool open = FSession.CurrentFile() != nullptr;
    const TPageHistory& history = FSession.History();
    Back1->setEnabled(open && history.CanGoBack());
    Forward1->setEnabled(open && history.CanGoForward());
    Resume1->setEnabled(open && !FSession.ResumePage().empty());
    CopyPageText1->setEnabled(open);
    // Zooming in ends at MaxZoom and zooming out at MinZoom; at either limit the item is disabled
    // and its keys announce the limit.
    const int zoom = FStory->ZoomPercent();
    ZoomIn1->setEnabled(zoom < MaxZoom);
    ZoomOut1->setEnabled(zoom > MinZoom);
    // Clicking the item flips its check by itself; this sets it back to what the window really is.
    FullScreen1->setChecked(FForm.isFullScreen());
    LeaveFullScreen1->setEnabled(FForm.isFullScreen());
    Recent1->menuAction()->setEnabled(!Recent1->actions().isEmpty());
    ReopenClosed1->setEnabled(FStory && FStory->HasClosedStory());
    UpdateReadingAids();
    for (const TUnavailableKey& key : FUnavailableKeys)
        key.Key->setEnabled(!key.Item->isEnabled());
}

// Clearing deletes the old items together with their connections, so the list can be filled again
// at any time.
void TViewerMenus::FillRecent(const std::vector<std::string>& paths) {
    Recent1->clear();
    for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
        // A copy for the handler, because the caller's list may be gone by the time the item is
        // clicked. The shown text is only a label; the story is opened by this path.
        const std::string path = paths[static_cast<std::size_t>(i)];
        QAction* item = Recent1->addAction(RecentItemText(i, DisplayPath(path)));
        connect(item, &QAction::triggered, this, [this, path] {
            // The menu is rebuilt while its item is still being handled.
            QMetaObject::invokeMethod(
                this, [this, path] { Guard([&] { FStory->OpenRecent(path); }); },
                Qt::QueuedConnection);
        });
    }
    // Recent Stories is disabled while it has no items, so a changed list may change that.
    UpdateActions();
}
