/*
 * Holds one story and decides how each drawing of it starts. Operations that change the page or
 * its text raise FDue, and DrawPage then makes a new drawing, which records its start and end
 * state in FLast and its page in the history. With nothing due and the same marker current,
 * DrawPage replays FLast instead, so repaints do not move the drawing state on. Opening, adopting
 * and borrowing all close the old story first and finish in Adopted, which resets what belongs to
 * one story.
 */
#include "session/StorySession.h"

#include "document/LinkedStory.h"
#include "document/LoadProblem.h"
#include "document/PathResolver.h"
#include "platform/Codepage.h"
#include "platform/FillCanvas.h"
#include "platform/SysUtils.h"

#include <exception>

namespace {

// A story the reader could not read on: it has no page to stay on.
class ENoPages : public Exception {
    using Exception::Exception;
};

bool SameText(const TLines& a, const TLines& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Gives the drawing state back when the scope ends, however it ends.
class TStateKeeper {
public:
    // Holds a copy of the state, so the destructor puts back this one whatever the drawing did to
    // the file's own.
    TStateKeeper(TQKNFile& file, const TTextState& state) : FFile(file), FState(state) {}
    ~TStateKeeper() { FFile.SetTextState(FState); }
    TStateKeeper(const TStateKeeper&) = delete;
    TStateKeeper& operator=(const TStateKeeper&) = delete;

private:
    TQKNFile& FFile;
    TTextState FState;
};

} // namespace

TStorySession::TStorySession(TCanvas* canvas) : FCanvas(canvas) {}

// The story draws on a canvas that may go before the session: it goes first.
TStorySession::~TStorySession() = default;

void TStorySession::SetReaderVersion(int version) {
    if (version < 1 || version > 4)
        throw EAccessViolation("Index out of Range");
    FReaderVersion = version;
}

void TStorySession::SetCanvas(TCanvas* canvas) {
    FCanvas = canvas;
    if (FFile)
        FFile->SetCanvas(canvas);
}

// The one way a story is built: completely or not at all.
std::unique_ptr<TQKNFile> TStorySession::Build(int version, const std::string& fileName) const {
    return CreateQKNFile(version, FCanvas, fileName);
}

void TStorySession::Open(const std::string& fileName, const std::string& shownName) {
    // The old story goes before the new one is built, so a failed Build leaves the slot empty.
    Close();
    FFile = TFilePtr(Build(FReaderVersion, fileName).release());
    FFileName = shownName;
    Adopted();
}

void TStorySession::Adopt(std::unique_ptr<TQKNFile> file, const std::string& shownName) {
    Close();
    FFile = TFilePtr(file.release());
    FFileName = shownName;
    Adopted();
}

void TStorySession::Borrow(TQKNFile& file, const std::string& shownName) {
    Close();
    // The deleter travels with the pointer: with Owns false, closing lets go of the story without
    // deleting it.
    FFile = TFilePtr(&file, TStoryOwner{false});
    FFileName = shownName;
    Adopted();
}

// A new story starts a history of its own and owes its first drawing.
void TStorySession::Adopted() {
    FHistory.Clear();
    // A front end has to call SetResumePage after opening, as a marker set earlier is lost here.
    FResumePage.clear();
    FOpeningPage.reset();
    FMovedOn = false;
    FLast.reset();
    FDue = 1;
}

void TStorySession::Close() {
    FFile.reset();
    FLast.reset();
    FDue = 0;
}

TSessionStep TStorySession::Reload() {
    if (!FFile)
        return TSessionStep::Nothing;
    // Copied, since the story that holds the name is replaced below.
    const std::string page = FFile->MarkerCount() > 0 ? FFile->CurrentMarkerName() : "";
    std::unique_ptr<TQKNFile> fresh =
        Build(static_cast<int>(FFile->GetVersion()), FFile->FileName());
    // Checked before the swap, so the story on show survives a file without pages.
    if (fresh->MarkerCount() == 0)
        throw ENoPages(NoPagesMessage);
    const bool sameText = SameText(fresh->Lines(), FFile->Lines());
    // The old pointer goes with its own deleter: a borrowed story is left to its caller, and the
    // fresh one is owned.
    FFile = TFilePtr(fresh.release());
    // Has to follow the swap, as the lambda asks the new story for its markers.
    FHistory.Retain([this](const std::string& name) { return FFile->FindMarker(name) >= 0; });
    const bool samePage = FFile->FindMarker(page) >= 0;
    if (!samePage)
        return Moved();
    FFile->GotoMarker(page);
    // Changed text is drawn anew, entered as the page was entered before.
    if (FLast)
        FFile->SetTextState(FLast->Start);
    // With the same text and an earlier drawing nothing more is due, so the next DrawPage can
    // replay that drawing.
    if (!sameText || !FLast)
        FDue = std::max(FDue, 1);
    return TSessionStep::SamePage;
}

TSessionStep TStorySession::ReleaseKey(std::uint16_t key, TShiftState shift) {
    if (!FFile || shift != 0)
        return TSessionStep::Nothing;
    // Taken before the scan, which may move the current marker.
    const int before = FFile->CurrentMarker();
    // Returns at once, because CarryOut may have closed or replaced the story the line below would
    // ask.
    if (ChooseByKey(key))
        return CarryOut();
    return FFile->CurrentMarker() != before ? TSessionStep::NewPage : TSessionStep::SamePage;
}

TSessionStep TStorySession::ReleaseKey(std::uint16_t key, TShiftState shift,
                                       const std::function<void()>& storyLost) {
    const bool open = FFile != nullptr;
    try {
        return ReleaseKey(key, shift);
    } catch (...) {
        // Opening a linked story empties the slot before building. An empty slot that was full
        // before therefore means the story is lost, while other errors leave it in place.
        if (open && !FFile)
            storyLost();
        throw;
    }
}

bool TStorySession::ChooseByKey(std::uint16_t key) {
    FFile->SelectByKey(key);
    // The reader version can be changed while a story is open, so it need not match that story.
    // The check comes after the scan, so the choice is already made when it throws.
    if (FReaderVersion == 3 && !dynamic_cast<TQKNFileV3*>(FFile.get()))
        throw EAccessViolation("System Error! QKN-File (V3.0) is corrupt!");
    FDue = std::max(FDue, 1);
    return CarriesOut(FFile->ScriptAction());
}

// While the 3.0 reader is chosen, the shell carries the directive out.
bool TStorySession::CarriesOut(std::uint8_t action) const {
    return FReaderVersion == 3 && (action == saOpen || action == saClose || action == saEnd);
}

TSessionStep TStorySession::CarryOut() {
    switch (FFile->ScriptAction()) {
    case saOpen:
        return OpenLinked(FFile->LinkedFile(), FFile->FileName());
    case saClose:
        Close();
        return TSessionStep::Closed;
    case saEnd:
        Close();
        return TSessionStep::Ended;
    default:
        return TSessionStep::Nothing;
    }
}

// Drawn once before the fit and once after it, as a linked story always was.
TSessionStep TStorySession::OpenLinked(const std::string& name, const std::string& fromFile) {
    // The path and the shown name are worked out before Open closes the old story, to which both
    // arguments may belong.
    const std::string path = LinkedStoryPath(name, ExtractFilePath(fromFile));
    Open(path, AnsiToUtf8(StoryFileName(name)));
    // Has to follow Open, which sets one drawing due.
    FDue = 2;
    return TSessionStep::Linked;
}

TSessionStep TStorySession::Moved() {
    // The maximum keeps the two drawings a linked story is owed from being cut to one.
    FDue = std::max(FDue, 1);
    return TSessionStep::NewPage;
}

TSessionStep TStorySession::Begin() {
    if (!FFile)
        return TSessionStep::Nothing;
    FFile->GotoMarker(FFile->MarkerName(0));
    return Moved();
}

TSessionStep TStorySession::Goto(const std::string& marker) {
    return FFile ? ShowMarker(marker) : TSessionStep::Nothing;
}

TSessionStep TStorySession::Enter(int marker, const TTextState& entry) {
    if (!FFile)
        return TSessionStep::Nothing;
    // Going by name means that the index of a repeated marker leads to the first of that name. The
    // state is set last, so the drawing starts from exactly entry.
    FFile->GotoMarker(FFile->MarkerName(marker));
    FFile->SetTextState(entry);
    return Moved();
}

TSessionStep TStorySession::Stay() {
    if (!FFile)
        return TSessionStep::Nothing;
    FDue = std::max(FDue, 1);
    return TSessionStep::SamePage;
}

// Only the first marker of a name can ever be current, so the name leads
// back to exactly the page seen.
TSessionStep TStorySession::ShowMarker(const std::string& marker) {
    FFile->GotoMarker(marker);
    return Moved();
}

TSessionStep TStorySession::Back() {
    if (!FFile)
        return TSessionStep::Nothing;
    // The cursor has moved already when the page is drawn. The Visit in DrawNew then finds the
    // page current and leaves the pages ahead alone.
    const std::optional<std::string> page = FHistory.Back();
    return page ? ShowMarker(*page) : TSessionStep::Nothing;
}

TSessionStep TStorySession::Forward() {
    if (!FFile)
        return TSessionStep::Nothing;
    const std::optional<std::string> page = FHistory.Forward();
    return page ? ShowMarker(*page) : TSessionStep::Nothing;
}

TSessionStep TStorySession::Resume() {
    if (!FFile || FResumePage.empty())
        return TSessionStep::Nothing;
    return ShowMarker(FResumePage);
}

std::optional<std::string> TStorySession::ReadingPosition() const {
    if (!FMovedOn)
        return std::nullopt;
    return FHistory.Current();
}

void TStorySession::ViewGrew() {
    if (FFile)
        FDue = std::max(FDue, 1);
}

// The document's measure leaves the drawing state as it was.
TPageSize TStorySession::PageExtent() {
    return FFile->PageExtent();
}

void TStorySession::ClearCanvas() {
    if (FCanvas) {
        FCanvas->Brush.Style = TBrushStyle::bsClear;
        FillCanvas(*FCanvas, clBlack);
    }
}

void TStorySession::DrawPage() {
    ClearCanvas();
    if (!FFile)
        return;
    // A page made current behind the session's back is a new page too.
    if (FDue > 0 || !FLast || FLast->Marker != FFile->CurrentMarker())
        DrawNew();
    else
        DrawSame(FLast->Failed);
}

void TStorySession::DrawAgain() noexcept {
    try {
        // Clearing stands inside the try too, since an exception leaving a noexcept function would
        // end the program.
        ClearCanvas();
        if (FFile && FLast)
            DrawSame(true);
    } catch (...) {
    }
}

void TStorySession::DrawNew() {
    // Taken off before drawing, so a page that fails counts as drawn and is not reported again at
    // each repaint.
    FDue = std::max(FDue - 1, 0);
    TPageDrawing& drawing = FLast.emplace();
    drawing.Marker = FFile->CurrentMarker();
    drawing.Start = FFile->TextState();
    drawing.End = drawing.Start;
    const int marker = drawing.Marker;
    if (marker >= 0 && marker < FFile->MarkerCount()) {
        const std::string page = FFile->MarkerName(marker);
        // A story opened on A sets the flag when B is drawn; going back to A does not clear it.
        if (FOpeningPage && page != *FOpeningPage)
            FMovedOn = true;
        if (!FOpeningPage)
            FOpeningPage = page;
        FHistory.Visit(page);
    }
    try {
        FFile->DrawPage();
    } catch (...) {
        // Recorded before the error passes on: DrawSame, DrawingStopped and ChoicesNotDrawn work
        // from these values.
        FLast->Failed = true;
        FLast->FailedLine = FFile->DrawingLine();
        FLast->End = FFile->TextState();
        throw;
    }
    FLast->End = FFile->TextState();
}

void TStorySession::DrawSame(bool silent) {
    FFile->SetTextState(FLast->Start);
    // Built after the start state is set. On leaving, also by an exception, it restores the end
    // state, so ten repaints leave the same state as one drawing.
    const TStateKeeper keep(*FFile, FLast->End);
    try {
        FFile->DrawPage();
    } catch (...) {
        if (!silent)
            throw;
    }
}

bool TStorySession::DrawingStopped() const {
    return FFile && FLast && FLast->Failed && FLast->Marker == FFile->CurrentMarker();
}

std::vector<TChoiceReading> TStorySession::ChoicesNotDrawn() const {
    std::vector<TChoiceReading> choices;
    if (!DrawingStopped())
        return choices;
    // Blocks run from first up to but not including last.
    const auto [first, last] = FFile->SwitchesOfMarker(FLast->Marker);
    for (int b = first; b < last; ++b) {
        // A block fails before it draws any of its labels.
        const TQKNSwitch& block = *FFile->Switches()[static_cast<std::size_t>(b)];
        if (block.FLine < FLast->FailedLine)
            continue;
        for (int i = 0; i < block.ChoiceCount(); ++i)
            choices.push_back({std::string(TrimView(block.ChoiceTextView(i))),
                               static_cast<char>(block.ChoiceKey(i))});
    }
    return choices;
}
