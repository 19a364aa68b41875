#pragma once
// A story document: the lines of a .qkn file and what the parser derives from
// them. One class per format version; the versions share every algorithm and
// differ only in the traits below.

#include "document/Lines.h"
#include "document/PageLayout.h"
#include "document/QKNSwitch.h"
#include "document/Sections.h"
#include "document/TextModes.h"
#include "platform/Graphics.h"
#include "util/ArrayList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Malformed story files, script directives and image lines.
class EQKNFileError : public Exception {
    using Exception::Exception;
};

struct TDataHeader {
    std::string Author; // at most 30 characters
    float Version = 0;
    std::uint8_t FileMode = 0;
};

// What sets the format versions apart.
struct TVersionTraits {
    const char* ClassName;
    // The newest file version the class reads.
    float Version;
    // <UFONT> and <CONTROLS> sections, the saved-font slot and inline font codes.
    bool UserFonts;
    // Speech, comments and choice blocks save the canvas font and hand it back;
    // without this they fall back to fixed fonts.
    bool SavesFonts;
    // "§IMAGE " lines place pictures instead of being drawn as text.
    bool ImageLines;
    // Choice targets may carry %%OPEN, %%CLOSE and %%END directives.
    bool Scripts;
    // The reader carries the directive of a chosen choice out: it opens the
    // linked story, closes the story or ends the program.
    bool CarriesOutScripts;
};

// What one drawing of a page hands the next: the running text mode, the mode
// a comment returns to, and the font speech and comments hand back. A page
// drawn again after other pages can start in another state than the first
// time; whoever shows pages keeps it (save it before a drawing, give it back
// to show the same drawing again).
struct TTextState {
    std::uint8_t TextMode = tmNarration;
    std::uint8_t SavedTextMode = tmNarration;
    TFont SavedFont;
    bool operator==(const TTextState&) const = default;
};

// Pending script actions.
constexpr std::uint8_t saNone = 0;
constexpr std::uint8_t saOpen = 1;
constexpr std::uint8_t saClose = 2;
constexpr std::uint8_t saEnd = 3;

// What the key scan does with a choice when the choice's key is released on
// its page.
enum class TChoiceFate : std::uint8_t {
    NoKey,       // key character 0: no key selects it
    Jumps,       // its target names a marker: the scan ends there
    Stays,       // its target is "." (after any directive): the scan goes on
    Broken,      // its target names no marker: the scan leaves the block
    ScriptError, // its directive is refused: the scan ends with the error
    TakenBefore, // an earlier choice of the page jumps on the same key
    AfterBroken, // a broken choice of the block ended the block's scan first
    AfterError,  // a refused directive ended the scan first
};

struct TChoiceOutcome {
    int Block = 0;         // index of the choice block
    int Index = 0;         // index of the choice in its block
    unsigned char Key = 0; // ChoiceKey
    TChoiceFate Fate = TChoiceFate::NoKey;
    // For a choice the scan looked at: the target after its directive, the
    // directive's action and file, the marker it reaches (-1: none), and the
    // directive's error message.
    std::string Target;
    std::uint8_t Action = 0;
    std::string LinkedFile;
    int Marker = -1;
    std::string Error;
    // For a choice the scan never reached: the outcome (position in the
    // page's list) of the choice that took the key or cut the scan; else -1.
    int By = -1;
};

// What releasing one key on a page does, as SelectByKey carries it out. The
// positions are those of the page's key scan.
struct TKeyResult {
    unsigned char Key = 0;
    int Marker = -1;  // the page it jumps to; -1: the page stays
    int Decider = -1; // the last choice reached, whose directive is left behind
    int Failed = -1;  // the choice whose refused directive ends the scan with an error
    bool Recorded() const { return Decider >= 0; }
};

// A choice target with its script directive cut off: views into the target.
struct TScriptCut {
    std::uint8_t Action = 0;   // saNone without a directive
    std::string_view Target;   // what is looked up among the markers
    std::string_view FileName; // the name inside "<" ">" of %%OPEN
};

// One entry of the marker index: a page.
struct TMarkerEntry {
    int Line = 0;          // index of the marker line
    int PageLineCount = 0; // distance to the line that ends the page
    std::string_view Name; // text after the first "$$" (a view into the lines)
};

class TQKNFile {
public:
    virtual ~TQKNFile();
    TQKNFile(const TQKNFile&) = delete;
    TQKNFile& operator=(const TQKNFile&) = delete;

    // The five operations, the same algorithm in every version.
    virtual void Parse();
    virtual int DrawLine(int& line, TPoint p);
    virtual float GetVersion() const { return FTraits.Version; }
    virtual void DrawPage();
    virtual bool SelectByKey(std::uint16_t key);
    // The key scan of a page, every key at once (or only `key`), in the order
    // the scan visits the choices. Changes nothing: SelectByKey acts on it,
    // and the tools read it.
    std::vector<TChoiceOutcome> ScanKeys(int marker, int key = -1) const;
    // The same into `out`, whose room is kept for the next page's scan.
    void ScanKeysInto(std::vector<TChoiceOutcome>& out, int marker, int key = -1) const;
    // Every key of a scan, in the order of first appearance: what its release
    // does. Keyless choices are left out.
    static std::vector<TKeyResult> ResolveKeys(const std::vector<TChoiceOutcome>& scan);
    static void ResolveKeysInto(std::vector<TKeyResult>& out,
                                const std::vector<TChoiceOutcome>& scan);

    // Marker index.
    int MarkerLine(std::string_view entry) const;
    int PageLineCount(std::string_view entry) const;
    int MarkerCount() const { return static_cast<int>(FMarkers.size()); }
    std::string MarkerName(int index) const; // EAccessViolation "Index out of Range"
    std::string CurrentMarkerName() const;   // the list's index error without markers
    void GotoMarker(std::string_view name);
    // "20:$$Start": the line index, a colon and the marker line.
    std::string MarkerEntry(int index) const;
    // First marker of that name, or -1.
    int FindMarker(std::string_view name) const;
    // A reader can open the page: it is the first marker of its name, and
    // keys, Goto and history all find pages by name.
    bool IsOpenable(int marker) const { return FOpenable[static_cast<std::size_t>(marker)]; }

    // Page measures for sizing the page bitmap.
    int PageHeight();
    int PageWidth();
    // The size the page bitmap needs so that everything the page draws can be
    // seen: at least PageWidth x PageHeight, more where the drawing reaches
    // further. Leaves the drawing state (text modes, saved font) as it was.
    TPageSize PageExtent();
    // Where the last DrawPage put its labels and words, and how far it
    // reached (measured with the document's canvas in its current state).
    const TPageLayout& Layout() const;
    // The same layout as drawn: its words, title, labels and fonts are
    // complete, while runs drawn where no bitmap keeps them may still wait
    // for their place and width (Width -1), which Layout() takes in.
    const TPageLayout& LaidOut() const { return FLayout; }
    // The line the last DrawPage was drawing when it ended, failed or not.
    int DrawingLine() const { return FDrawingLine; }
    // Picture pixels one drawing of a page may decode and draw; the pictures
    // after that raise EQKNFileError and the page stays as drawn so far.
    long long PicturePixelBudget() const { return FPicturePixelBudget; }
    void SetPicturePixelBudget(long long pixels) { FPicturePixelBudget = pixels; }
    // Bytes of story text (each line with its line break) one drawing of a
    // page may lay out; the lines after that raise EQKNFileError, and
    // measuring the page stops there too.
    long long PageTextBudget() const { return FPageTextBudget; }
    void SetPageTextBudget(long long bytes) { FPageTextBudget = bytes; }

    // Applies 'Name/Size/Styles/Colour' to the font.
    static void ParseFontSpec(TFont& font, std::string_view spec);
    // The colour field of a specification (a view into it), or nothing.
    static std::optional<std::string_view> FontSpecColour(std::string_view spec);
    // The parser read the line as a font specification (<FONT> and <UFONT>).
    bool IsFontSpecLine(int line) const {
        const TSectionRun read = LineRead(line);
        return !read.Tag && (read.Section == TSection::Font || read.Section == TSection::UFont);
    }
    // Draws narration with inline font codes; returns the width drawn.
    int TextOutFormatted(std::string_view text, TPoint p);
    // Cuts a script directive off a choice target (versions 3.0 and 4.0).
    void ParseScript(std::string& target, std::string& fileName);
    // The same without the document: returns the action (saNone without one).
    static std::uint8_t CutScript(std::string& target, std::string& fileName);
    // The same as views into the target, for tools that point at its parts.
    static TScriptCut CutScriptView(std::string_view target);

    // Read access for the shell and the tools.
    const TVersionTraits& Traits() const { return FTraits; }
    const char* ClassName() const { return FTraits.ClassName; }
    const std::string& FileName() const { return FFileName; }
    const TLines& Lines() const { return FLines; }
    const std::vector<TMarkerEntry>& Markers() const { return FMarkers; }
    const std::vector<std::unique_ptr<TQKNSwitch>>& Switches() const { return FSwitches; }
    const TDataHeader& DataHeader() const { return FDataHeader; }
    // The format version the identification line names; 0 without a version
    // mark (or when the line could not be read).
    float FileVersion() const { return FFileVersion; }
    const std::string& Title() const { return FTitle; }
    const TFont& TextFont() const { return FTextFont; }
    const TFont& SpeechFont() const { return FSpeechFont; }
    const TFont& TitleFont() const { return FTitleFont; }
    const TFont& PosFont() const { return FPosFont; }
    const TFont& SelectFont() const { return FSelectFont; }
    const TFont& CommentFont() const { return FCommentFont; }
    const TArrayList<TFont>& UserFonts() const { return FUserFonts; }
    bool UseFormatSpeech() const { return FUseFormatSpeech; }
    bool UseFormatComment() const { return FUseFormatComment; }
    int CurrentMarker() const { return FCurrentMarker; }
    std::uint8_t TextMode() const { return FTextMode; }
    std::uint8_t SavedTextMode() const { return FSavedTextMode; }
    const TFont& SavedFont() const { return FSavedFont; }
    // The drawing state as a value, and setting it for the next drawing.
    TTextState TextState() const { return {FTextMode, FSavedTextMode, FSavedFont}; }
    void SetTextState(const TTextState& state) {
        FTextMode = state.TextMode;
        FSavedTextMode = state.SavedTextMode;
        FSavedFont = state.SavedFont;
    }
    std::uint8_t ScriptAction() const { return FScriptAction; }
    const std::string& LinkedFile() const { return FLinkedFile; }
    TCanvas* Canvas() const { return FCanvas; }
    // The canvas the pages are drawn on from now on (not owned); the tools
    // draw a canvas-less document on a canvas of their own.
    void SetCanvas(TCanvas* canvas) { FCanvas = canvas; }

    // The first block of the current page's blocks and one past the last.
    std::pair<int, int> SwitchesOfMarker(int marker) const;
    // The block whose prompt stands at that line, or null.
    const TQKNSwitch* SwitchAtLine(int line) const;
    // The block holding a choice at that line and the choice's index in it;
    // null (and -1) for a line that is no choice.
    std::pair<const TQKNSwitch*, int> ChoiceAtLine(int line) const;
    // How the parser read a line: its section, or the tag line it was; a
    // line it read in no section (or never reached) gives a run of none.
    TSectionRun LineRead(int line) const;
    // The stretches of lines in the order the parser read them.
    const std::vector<TSectionRun>& SectionRuns() const { return FSectionRuns; }

protected:
    // Loads the file and parses it; a document exists complete or not at all.
    TQKNFile(TCanvas* canvas, const std::string& fileName, const TVersionTraits& traits);
    // Parses lines already loaded (tests, fuzzing, tools).
    TQKNFile(TCanvas* canvas, TLines lines, const TVersionTraits& traits,
             TParseObserver* observer = nullptr);
    // Parses lines read from the file of that name (or standing for it) with
    // an observer (the story check).
    TQKNFile(TLines lines, const std::string& fileName, const TVersionTraits& traits,
             TParseObserver& observer);

private:
    friend class TQKNParser;
    friend class TPagePainter;
    class TDrawingState;

    const TMarkerEntry& CurrentEntry() const; // the list's index error without markers
    int MeasurePage(bool height);
    TPageSize MeasureExtent();
    // Takes in the widths of the runs drawn without them above that row.
    void TakeInWidths(int until) const;
    void BuildIndexes();
    void BuildMarkerTable();
    void PoolMarkerNames();

    TVersionTraits FTraits;
    std::string FFileName;
    TParseObserver* FObserver = nullptr; // only while parsing

    TLines FLines;
    std::vector<TMarkerEntry> FMarkers;
    // The first marker of each name in an open-addressing table (hash, index;
    // -1: empty): a lookup reads one or two slots and one name instead of
    // names spread over the story's text.
    std::vector<std::pair<std::uint32_t, int>> FMarkerTable;
    // Per marker: the first of its name, as the table found it.
    std::vector<bool> FOpenable;
    // Short marker names side by side, for the lookups to compare against
    // (longer ones stay in the lines); the markers' names view into it.
    std::string FMarkerNames;
    std::vector<int> FFirstSwitch; // per marker and one past: its first block
    // The prompt line of each block, side by side for the searches by line.
    std::vector<int> FSwitchLines;
    TCanvas* FCanvas; // not owned
    TFont FTextFont;
    TFont FSpeechFont;
    TFont FTitleFont;
    TFont FPosFont;
    TFont FSelectFont;
    TFont FCommentFont;
    std::uint8_t FTextMode = tmNarration;
    std::uint8_t FSavedTextMode = tmNarration;
    int FCurrentMarker = 0;
    TDataHeader FDataHeader;
    float FFileVersion = 0;
    std::vector<std::unique_ptr<TQKNSwitch>> FSwitches;
    std::vector<TSectionRun> FSectionRuns;
    std::string FTitle;

    // Versions 2.0 to 4.0.
    TArrayList<TFont> FUserFonts;
    bool FUseFormatSpeech = true;
    bool FUseFormatComment = true;
    TFont FSavedFont;
    // Versions 3.0 and 4.0.
    std::uint8_t FScriptAction = saNone;
    std::string FLinkedFile;

    // Takes in the widths of runs drawn without them when asked.
    mutable TPageLayout FLayout;
    // The extents of the pages measured last, by what decides them: a page
    // read again (a choice back to it, the way back) is not measured again.
    // The canvas counts by its measure stamp, which a new canvas at an old
    // one's address does not share and which changes with its measures.
    struct TExtentMemo {
        int Marker = -1;
        TTextState State;
        std::uint64_t CanvasStamp = 0;
        long long TextBudget = 0;
        long long PictureBudget = 0;
        TPageSize Size;
        bool operator==(const TExtentMemo& o) const {
            return Marker == o.Marker && State == o.State && CanvasStamp == o.CanvasStamp &&
                   TextBudget == o.TextBudget && PictureBudget == o.PictureBudget;
        }
    };
    std::vector<TExtentMemo> FExtents;
    long long FPicturePixelBudget = 64LL * 1024 * 1024;
    // Far beyond any page a reader scrolls through (the page bitmap ends at
    // 32767 pixels, some two thousand lines), and a drawing of it takes a
    // fraction of a second.
    long long FPageTextBudget = 1024LL * 1024;
    int FDrawingLine = 0;
};

// The four format versions, 1.0 to 4.0.
inline constexpr TVersionTraits VersionTraits[4] = {
    {"TQKNFileV1", 1.0f, false, false, false, false, false},
    {"TQKNFileV2", 2.0f, true, true, false, false, false},
    {"TQKNFileV3", 3.0f, true, true, false, true, true},
    {"TQKNFileV4", 4.0f, true, true, true, true, false},
};

template <int V> class TQKNFileVersion final : public TQKNFile {
    static_assert(V >= 1 && V <= 4);

public:
    TQKNFileVersion(TCanvas* canvas, const std::string& fileName)
        : TQKNFile(canvas, fileName, VersionTraits[V - 1]) {}
    TQKNFileVersion(TCanvas* canvas, TLines lines)
        : TQKNFile(canvas, std::move(lines), VersionTraits[V - 1]) {}
    TQKNFileVersion(TLines lines, const std::string& fileName, TParseObserver& observer)
        : TQKNFile(std::move(lines), fileName, VersionTraits[V - 1], observer) {}
};

using TQKNFileV1 = TQKNFileVersion<1>;
using TQKNFileV2 = TQKNFileVersion<2>;
using TQKNFileV3 = TQKNFileVersion<3>;
using TQKNFileV4 = TQKNFileVersion<4>;

// Builds the document class of format version 1 to 4.
std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, const std::string& fileName);
std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, TLines lines);
// Without a canvas, for the tools: the observer follows the parse and may let
// it go on past errors.
std::unique_ptr<TQKNFile> CreateQKNFile(int version, const std::string& fileName,
                                        TParseObserver& observer);
// The same for lines read elsewhere (standard input) that stand for the file
// of that name: its pictures and linked stories are looked for beside it.
std::unique_ptr<TQKNFile> CreateQKNFile(int version, TLines lines, const std::string& fileName,
                                        TParseObserver& observer);
