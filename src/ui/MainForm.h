#pragma once
// The viewer's main window: the classic shell of menus, page view and open
// dialog with its handlers. What the window does beyond the classic viewer
// lives in the objects it owns: the menus, and the story view with its page
// show, keys, mouse and reading aids.

#include "document/QKNFile.h"
#include "session/StorySession.h"
#include "ui/Dialogs.h"
#include "ui/KeyMap.h"
#include "ui/Settings.h"
#include "ui/ViewerIcon.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class TImage;
class TMainFormProbe;
class TNavForm;
class TScrollBox;
class TStoryView;
class TViewerMenus;

class TMainForm : public QMainWindow {
    // What the window remembers, the open story, and the menus, in the order
    // they are made: the components below point into them.
    TViewerSettings FSettings;
    TStorySession FSession;
    std::unique_ptr<TViewerMenus> FMenus;

public:
    // args: the positional command-line arguments, native paths.
    explicit TMainForm(const std::vector<std::string>& args, QWidget* parent = nullptr);
    // readerVersion: the System menu's version at start, 1 to 4; it reads the
    // story named in args too.
    TMainForm(const std::vector<std::string>& args, int readerVersion, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The open story, or none, as the session holds it.
    TQKNFile* CurrentFile() { return FSession.CurrentFile(); }
    const TQKNFile* CurrentFile() const { return FSession.CurrentFile(); }
    // The name, without folder, of the story last opened; only File Info reads it.
    QString CurrentFileName() const { return QString::fromStdString(FSession.CurrentFileName()); }

    QMenuBar* const MainMenu1;
    QMenu* const File1;
    QAction* const Open1;
    QAction* const N1;
    QAction* const Close1;
    QAction* const Quit1;
    QMenu* const Info1;
    QAction* const Fileinfo1;
    QAction* const Programinfo1;
    QMenu* const Navigation;
    QAction* const Begin1;
    QAction* const N2;
    QAction* const Goto1;
    QMenu* const System1;
    QAction* const V1;
    QAction* const V2;
    QAction* const V3;
    QAction* const V4;

private:
    std::unique_ptr<TStoryView> FStory;

public:
    TScrollBox* const ScrollBox1;
    TImage* const Image1;
    TOpenDialog OpenDialog1;
    // The navigator, hidden until Goto shows it. Made on first use: its
    // fonts and layout would only delay the first page.
    TNavForm& NavForm();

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
    void ReopenClosed1Click();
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

    // The texts of the two information boxes.
    QString FileInfoText() const;
    static QString ProgramInfoText();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The tests' one way in to what the window owns.
    friend class TMainFormProbe;
    void SelectVersion(int version);
    // The story on show read again by the 3.0 reader, which carries its
    // directives out.
    void ReadWithScriptReader();
    void RememberOpenFolder();

    // The icon is asked for at the first show only.
    bool FIconAsked = false;
    TNavForm* FNavForm = nullptr;
};
