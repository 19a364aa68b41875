#pragma once
// Every menu of the window and every item in it, built once when the window
// is made. Which items can be used and which are checked is decided in one
// place, UpdateActions(), from what the story view and its reading aids know;
// whatever changes that calls it.

#include <QObject>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QShortcut;
class TMainForm;
class TStorySession;
class TStoryView;

class TViewerMenus : public QObject {
public:
    // Builds the window's menu bar. The classic items call the window's own
    // handlers; the version items choose the session's reader.
    TViewerMenus(TMainForm& form, TStorySession& session);

    // The items added since the classic window go to the story view and its
    // reading aids, which UpdateActions() asks from then on.
    void Connect(TStoryView& story);
    void UpdateActions();
    // Recent Stories lists these stories (native paths), newest first.
    void FillRecent(const std::vector<std::string>& paths);
    // Reading Voice lists the voices of the speaker in use.
    void FillVoices();

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* N1;
    QAction* Close1;
    QAction* Quit1;
    QMenu* Recent1;
    QAction* ReopenClosed1;
    QMenu* Info1;
    QAction* Fileinfo1;
    QAction* Programinfo1;
    QAction* Keys1;
    QAction* CopyPageText1;
    QMenu* Navigation;
    QAction* Begin1;
    QAction* N2;
    QAction* Goto1;
    QAction* Back1;
    QAction* Forward1;
    QAction* Resume1;
    QMenu* View1;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* ActualSize1;
    QAction* FullScreen1;
    QAction* LeaveFullScreen1;
    QMenu* ReadingColours1;
    QActionGroup* ReadingColoursGroup;
    QAction* StoryColours1;
    QAction* LightOnBlack1;
    QAction* DarkOnWhite1;
    QAction* ReadAloud1;
    QMenu* ReadingVoice1;
    QMenu* ReadingSpeed1;
    QActionGroup* ReadingSpeedGroup;
    QMenu* System1;
    QActionGroup* VersionGroup;
    QAction* V1;
    QAction* V2;
    QAction* V3;
    QAction* V4;

private:
    QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut,
                     void (*handler)(TMainForm&));
    QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut);
    void CreateFileAndInfo();
    void CreateNavigation();
    void CreateView();
    void CreateReadingAids();
    void CreateSystem();
    void ConnectReader();
    void ConnectReadingAids();
    void UpdateReadingAids();
    void SayWhyUnavailable();

    TMainForm& FForm;
    TStorySession& FSession;
    TStoryView* FStory = nullptr;
    // The keys of an item, answering while the item cannot be used.
    struct TUnavailableKey {
        QAction* Item;
        QShortcut* Key;
    };
    std::vector<TUnavailableKey> FUnavailableKeys;
};
