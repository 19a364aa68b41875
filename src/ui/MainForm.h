#pragma once
// The viewer's main window: menus, the page view, the one open story and the
// handlers that act on it.

#include "document/QKNFile.h"
#include "session/StorySession.h"
#include "ui/Dialogs.h"
#include "ui/KeyMap.h"
#include "ui/Settings.h"

#include <QIcon>
#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class TAnnouncer;
class TEmptyHint;
class TImage;
class TFileWatcher;
class TPageMouse;
class TKeyReleases;
class TNavForm;
class TPageShow;
class TReadAloud;
class TReloadBar;
class TSpeaker;
class TScrollBox;

// The program's icon, as the desktop file names it.
QIcon ViewerIcon();

class TMainForm : public QMainWindow {
public:
    // args: the positional command-line arguments, native paths.
    explicit TMainForm(const std::vector<std::string>& args, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The open story, or none, as the session holds it.
    TQKNFile* CurrentFile() { return FSession.CurrentFile(); }
    const TQKNFile* CurrentFile() const { return FSession.CurrentFile(); }
    // The name, without folder, of the story last opened; only File Info reads it.
    QString CurrentFileName() const { return QString::fromStdString(FSession.CurrentFileName()); }

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* N1;
    QAction* Close1;
    QAction* Quit1;
    QMenu* Info1;
    QAction* Fileinfo1;
    QAction* Programinfo1;
    QMenu* Navigation;
    QAction* Begin1;
    QAction* N2;
    QAction* Goto1;
    QMenu* System1;
    QActionGroup* VersionGroup;
    QAction* V1;
    QAction* V2;
    QAction* V3;
    QAction* V4;

    TScrollBox* ScrollBox1;
    TImage* Image1;
    TOpenDialog OpenDialog1;
    TNavForm* NavForm;

    // Handlers. They raise on failure; the menu, key and resize connections run
    // them inside the error guard.
    void FormCreate(const std::vector<std::string>& args);
    void Open1Click();
    void Close1Click();
    void Quit1Click();
    void Fileinfo1Click();
    void Programinfo1Click();
    void Begin1Click();
    void Goto1Click();
    void V1Click();
    void V2Click();
    void V3Click();
    void V4Click();
    void FormKeyUp(std::uint16_t Key, TShiftState Shift);
    void FormResize();
    void FormClose();

    // Sizes the image and its bitmap to the view, or larger where the page needs it.
    void FitImageToPage();
    // Clears the bitmap to black and draws the current page on it.
    void RepaintPage();
    // The one way to show the page: fits, places the view and draws once.
    void ShowPage(TSessionStep step);
    // Opens a story as the Open command does once a file is chosen.
    void OpenFile(const std::string& fileName); // native bytes
    // Reads the open story again after it changed on disk, with the same
    // reader, and stays on the page of the same name. A story that no longer
    // loads stays as it was; its error is shown once.
    void ReloadStory();

    // The format version, 1 to 4, that reads the next story.
    int SelectedVersion() const;
    // View extents of the page view.
    int ViewWidth() const;
    int ViewHeight() const;
    // The view extents the last resize with a story open left behind.
    int LastViewHeight() const;
    int LastViewWidth() const;
    // How often the page has been cleared and drawn in full, and how often
    // the story drew at all (parts scrolled into view included).
    int RepaintCount() const;
    int DrawCount() const;
    // The texts of the two information boxes.
    QString FileInfoText() const;
    static QString ProgramInfoText();

    // What a reader of today expects beyond the classic window: the mouse,
    // history, zoom and what is remembered between runs (MainFormReader.cpp).
    QMenu* View1;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* ActualSize1;
    QAction* FullScreen1 = nullptr;
    QAction* LeaveFullScreen1 = nullptr;
    QAction* Back1;
    QAction* Forward1;
    QAction* Resume1;
    QMenu* Recent1;
    QAction* Keys1;
    QAction* CopyPageText1;
    TViewerSettings Settings;
    TPageMouse* PageMouse = nullptr;
    TEmptyHint* EmptyHint = nullptr;
    // Why the last reload of the open story failed; hidden when it succeeded.
    TReloadBar* ReloadBar = nullptr;

    // For readers who do not see the page well or at all (MainFormAccess.cpp):
    // the page's colours, and reading the page aloud.
    QMenu* ReadingColours1;
    QActionGroup* ReadingColoursGroup;
    QAction* StoryColours1;
    QAction* LightOnBlack1;
    QAction* DarkOnWhite1;
    void SetReadingColours(TReadingColours scheme);
    TReadingColours ReadingColoursScheme() const;
    QAction* ReadAloud1;
    QMenu* ReadingVoice1;
    QMenu* ReadingSpeed1;
    QActionGroup* ReadingSpeedGroup;
    std::unique_ptr<TReadAloud> ReadAloud;
    // What the window tells a screen reader besides the page's own events.
    TAnnouncer* Announcer = nullptr;
    void ReadAloud1Click();
    // Reads aloud through this speaker from now on (tests give one that records).
    void UseSpeaker(std::unique_ptr<TSpeaker> speaker);
    // The speed (-1 to 1) and the voice; both remembered.
    void SetSpeechRate(double rate);
    void SetSpeechVoice(const QString& voice);

    void Back1Click();
    void Forward1Click();
    void Resume1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void ActualSize1Click();
    void FullScreen1Click();
    void Keys1Click();
    void CopyPageText1Click();
    void OpenRecent(const std::string& path); // native bytes
    // The zoom in percent; changing it keeps the page point at anchor (a
    // point of the view) where it is; without one, the page's left and top
    // edges where they are in view, else the view's centre.
    int ZoomPercent() const;
    void SetZoom(int percent, std::optional<QPoint> anchor = std::nullopt);
    // The page's words as drawn, Windows-1252; empty without a story.
    std::string DrawnPageText() const;
    // The canonical native path of the open story, empty when none or unknown.
    std::string StoryPath;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut,
                     void (TMainForm::*handler)());
    void OpenStory(const std::string& fileName, const QString& shownName);
    void ShowNoDocument();
    void ShowDocumentCaption();
    void UpdateCaption();
    // Shows what a step of the session left, and what depends on the page.
    void Follow(TSessionStep step);

    void CreateReaderMenus();
    void SetUpReader();
    void CreateAccessMenus();
    void SetUpAccess();
    void UpdateSpeechItems();
    void NewPageShown();
    // After a dialog: the reader is back on the page.
    void BackToThePage();
    void SaveReaderState();
    void StoryOpened(const std::string& fileName);
    // After every showing of the page, also one that failed.
    void PageShown() noexcept;
    QPoint KeyboardZoomAnchor() const;
    void UpdateReaderActions();
    void FillRecentMenu();
    void RememberOpenFolder();
    void ShowReloadProblem(const QString& message);

    // The open story, its pages and keys; the window shows what it draws.
    TStorySession FSession;
    TPageShow* FShow = nullptr;

    // Which key releases are choices: pressed here, and not a held key's repeat.
    TKeyReleases* FKeys = nullptr;
    TFileWatcher* FWatcher = nullptr;
};
