#pragma once
// One reader's session with a story, for every front end: the window, the
// command-line tools and whatever else shows pages. It holds the open story,
// turns keys, Begin and Goto into pages, keeps the history and decides which
// drawing state each drawing of a page starts from. Plain C++: it draws on
// the canvas it is given and knows nothing of windows.

#include "document/PageText.h"
#include "document/QKNFile.h"
#include "session/History.h"
#include "session/KeyNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What an operation of the session leaves for its front end to show.
enum class TSessionStep {
    Nothing,  // nothing to show: no story, a modifier held, nothing changed
    NewPage,  // another page: shown from its top left
    SamePage, // the page on show, drawn again where the view stands
    Linked,   // a linked story replaced the story: drawn, fitted and drawn again
    Closed,   // the story is closed: the page turns black
    Ended,    // the story is closed and the program ends
};

// One drawing of a page: which page, and the drawing state it started from
// and left behind (also when it failed halfway).
struct TPageDrawing {
    int Marker = -1;
    TTextState Start;
    TTextState End;
    bool Failed = false;
    // The line it failed on; nothing from there on was drawn.
    int FailedLine = -1;
};

// Frees the session's story unless the session borrowed it.
struct TStoryOwner {
    bool Owns = true;
    void operator()(TQKNFile* file) const {
        if (Owns)
            delete file;
    }
};

class TStorySession {
public:
    // Stories are built on this canvas (not owned; may be null for tools that
    // never draw).
    explicit TStorySession(TCanvas* canvas = nullptr);
    ~TStorySession();
    TStorySession(const TStorySession&) = delete;
    TStorySession& operator=(const TStorySession&) = delete;

    // The document slot. The name is the file name without its folder, as
    // File Info shows it (UTF-8); closing keeps it.
    const TQKNFile* CurrentFile() const { return FFile.get(); }
    TQKNFile* CurrentFile() { return FFile.get(); }
    const std::string& CurrentFileName() const { return FFileName; }
    // The format version, 1 to 4, whose reader reads the next story. Version 3
    // also carries script directives out.
    int ReaderVersion() const { return FReaderVersion; }
    // The canvas stories are drawn on from now on, the open one included.
    void SetCanvas(TCanvas* canvas);
    void SetReaderVersion(int version);

    // Empties the slot, then builds the story with the selected reader; on
    // failure the slot stays empty and the error passes on. `shownName` is
    // the name File Info shows (UTF-8).
    void Open(const std::string& fileName, const std::string& shownName);
    // Takes over a story built elsewhere (tests, tools, a browser's upload).
    void Adopt(std::unique_ptr<TQKNFile> file, const std::string& shownName);
    // Reads a story its caller keeps (a tool walking it), for as long as the
    // session holds it; the caller's story outlives the session.
    void Borrow(TQKNFile& file, const std::string& shownName);
    void Close();
    // Reads the open story again with the same reader and stays on the page
    // of the same name. Built beside the story on show, which stays as it was
    // when the new one fails (the error passes on). Text that reads the same
    // is shown as it was; changed text is drawn afresh on its page.
    TSessionStep Reload();

    // The key release of the reader: the choice scan, then, while version 3
    // reads stories, the script action.
    TSessionStep ReleaseKey(std::uint16_t key, TShiftState shift = 0);
    // The same for a front end: when the release fails and leaves no story
    // open (a linked story that does not load), `storyLost` runs before the
    // error passes on, so that the front end shows no story.
    TSessionStep ReleaseKey(std::uint16_t key, TShiftState shift,
                            const std::function<void()>& storyLost);
    // The choice scan alone. True when the reader then carries a directive out
    // (ReleaseKey would open, close or end), which CarryOut() does.
    bool ChooseByKey(std::uint16_t key);
    TSessionStep CarryOut();
    // The reader carries this directive out (opens, closes, ends) instead of
    // leaving it recorded.
    bool CarriesOut(std::uint8_t action) const;
    // Opens the story a %%OPEN names, found beside the story at `fromFile`, in
    // place of the story on show: drawn, fitted and drawn again.
    TSessionStep OpenLinked(const std::string& name, const std::string& fromFile);
    TSessionStep Begin();
    // The first marker of that name; an unknown name stays on the page.
    TSessionStep Goto(const std::string& marker);
    // The page on show drawn afresh: Goto's dialog cancelled, or a page a
    // front end made current itself.
    TSessionStep Stay();
    // A reader reaching the page in that drawing state (a tool walking the
    // ways readers go): the next drawing is new and starts from it.
    TSessionStep Enter(int marker, const TTextState& entry);
    TSessionStep Back();
    TSessionStep Forward();
    // Where the reader left this story last time, as the front end remembers
    // it; empty: nowhere.
    void SetResumePage(const std::string& marker) { FResumePage = marker; }
    const std::string& ResumePage() const { return FResumePage; }
    TSessionStep Resume();
    const TPageHistory& History() const { return FHistory; }
    // The page on show once the reader has moved on from the page the story
    // opened on; none before. This is what a front end remembers for Resume.
    std::optional<std::string> ReadingPosition() const;

    // The view grew: the page is drawn afresh at the next DrawPage.
    void ViewGrew();
    // Measures the current page (the size its bitmap needs); the drawing state
    // stays as it was.
    TPageSize PageExtent();
    // Clears the canvas to black and draws the current page. After a story
    // opened, a key, Begin, Goto or a grown view it is a new drawing, which
    // starts from the state the last one left; any other drawing shows the
    // same drawing again: it starts from the state the last new drawing
    // started from, leaves the state as that drawing left it, and is silent
    // about an error that drawing already reported.
    void DrawPage();
    // Draws the page again as it was drawn last, silently (a part of the page
    // scrolled into view).
    void DrawAgain() noexcept;
    // The last new drawing of the current story; none before the first.
    const std::optional<TPageDrawing>& LastDrawing() const { return FLast; }
    // How many new drawings a front end owes the session: 0 means the next
    // DrawPage shows the same drawing again.
    int DrawingsDue() const { return FDue; }
    // The last drawing of the page on show failed halfway: the page is drawn
    // only down to the line that failed.
    bool DrawingStopped() const;
    // The choices of the page on show below the line its drawing stopped at:
    // not drawn, yet their keys choose them as ever. Empty while the page is
    // drawn to its end.
    std::vector<TChoiceReading> ChoicesNotDrawn() const;

private:
    using TFilePtr = std::unique_ptr<TQKNFile, TStoryOwner>;

    std::unique_ptr<TQKNFile> Build(int version, const std::string& fileName) const;
    void Adopted();
    TSessionStep Moved();
    TSessionStep ShowMarker(const std::string& marker);
    // Black, with a clear brush for the text the page draws.
    void ClearCanvas();
    void DrawNew();
    void DrawSame(bool silent);

    TCanvas* FCanvas;
    TFilePtr FFile;
    std::string FFileName;
    int FReaderVersion = 4;
    TPageHistory FHistory;
    std::string FResumePage;
    // The page the story opened on, until the reader moves on from it.
    std::optional<std::string> FOpeningPage;
    bool FMovedOn = false;
    std::optional<TPageDrawing> FLast;
    int FDue = 0;
};
