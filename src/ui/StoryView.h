#pragma once
// The open story as the window shows it. It owns what the window added to the
// classic viewer: the page show, the keys, the mouse on the page, the reading
// aids, the file watch and the reload bar. Every way the reader moves (a key,
// a click, a screen reader's press, a menu) asks the session for the step and
// shows it here, with what depends on the page.

#include "document/PageLayout.h"
#include "session/StepFront.h"
#include "session/StorySession.h"
#include "ui/KeyMap.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TEmptyHint;
class TFileWatcher;
class TKeyReleases;
class TMainForm;
class TPageMouse;
class TPageShow;
class TReadingAids;
class TReloadBar;
class TStoryNotices;
class TViewerMenus;
class TViewerSettings;

class TStoryView : public QObject, private TStepFront {
public:
    // Builds the window's client area below the menus.
    TStoryView(TMainForm& window, TStorySession& session, TViewerSettings& settings,
               TViewerMenus& menus);
    ~TStoryView() override;

    const TStorySession& Session() const { return FSession; }
    TPageShow& Show() const { return *FShow; }
    TReadingAids& Aids() const { return *FAids; }
    TReloadBar* ReloadBar() const { return FReloadBar; }
    TStoryNotices& Notices() const { return *FNotices; }
    TEmptyHint* EmptyHint() const { return FEmptyHint; }

    // Opens a story; raises what reading it raises, and the window shows no
    // story then, as after Close.
    void OpenStory(const std::string& fileName, const QString& shownName); // native bytes
    // Opens a story as the Open command does once a file is chosen.
    void OpenFile(const std::string& fileName);
    // A recent story that is gone leaves the list, with a message.
    void OpenRecent(const std::string& path);
    // Closes the story, which Reopen Closed Story can bring back onto its page
    // until it does or another story opens.
    void Close();
    bool HasClosedStory() const { return FClosed.has_value(); }
    // Opens the story closed last, on the page it was on, and says so.
    void ReopenClosed();
    // Reads the open story again after it changed on disk, with the same
    // reader, and stays on the page of the same name. A story that no longer
    // loads stays as it was, and the bar above the page says why.
    void Reload();
    // The canonical native path of the open story, empty when none or unknown.
    const std::string& StoryPath() const { return FStoryPath; }

    // A key released in the window, as the reader's choice.
    void ReleaseKey(std::uint16_t key, TShiftState shift);
    // Exactly what releasing the label's key does, scripts included.
    void Choose(const TChoiceLabel& label);
    void Begin();
    void Back();
    void Forward();
    void Resume();
    // Shows what a step of the session left, and what depends on the page.
    void Follow(TSessionStep step);
    // A new page a caller made current is drawn afresh; the same page shows
    // as it was drawn.
    void ShowPage(TSessionStep step);
    // The view changed size.
    void Resized();
    // Clears the bitmap to black and draws the current page on it.
    void Repaint();

    // The zoom in percent; changing it keeps the page point at anchor (a
    // point of the view) where it is; without one, the page's left and top
    // edges where they are in view, else the view's centre.
    int ZoomPercent() const;
    void SetZoom(int percent, std::optional<QPoint> anchor = std::nullopt);
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    // Steps (+ in, - out) of the wheel, keeping the view point at in place.
    void ZoomBy(int steps, QPoint at);
    void ToggleFullScreen();
    void ShowKeys();
    void CopyPageText();
    // The page's words as drawn, Windows-1252; empty without a story.
    std::string DrawnPageText() const;
    // After a dialog: the reader is back on the page.
    void BackToThePage();

private:
    // What each step of the session shows in the window.
    void ShowNoStory() override;
    void EndProgram() override;
    void LinkedStoryOpened() override;
    void ShowStep(TSessionStep step) override;
    void CreateClient();
    void StoryOpened(const std::string& fileName);
    void ShowDocumentCaption();
    void ShowNoDocument();
    void UpdateCaption();
    void UpdateState();
    // After every showing of the page, also one that failed.
    void PageShown() noexcept;
    QPoint KeyboardZoomAnchor() const;
    void ShowReloadProblem(const QString& message);

    TMainForm& FWindow;
    TStorySession& FSession;
    TViewerSettings& FSettings;
    TViewerMenus& FMenus;
    TReloadBar* FReloadBar = nullptr;
    std::unique_ptr<TStoryNotices> FNotices;
    TPageShow* FShow = nullptr;
    TPageMouse* FMouse = nullptr;
    TEmptyHint* FEmptyHint = nullptr;
    std::unique_ptr<TReadingAids> FAids;
    TFileWatcher* FWatcher = nullptr;
    // Which key releases are choices: pressed in the window, and not a held
    // key's repeat.
    TKeyReleases* FKeys = nullptr;
    std::string FStoryPath;
    struct TClosedStory {
        std::string FileName; // native bytes
        std::string Page;     // the marker's name; empty: the first page
    };
    std::optional<TClosedStory> FClosed;
};
