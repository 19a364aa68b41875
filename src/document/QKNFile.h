#pragma once
// A story document: the lines of a .qkn file and what the parser derives from
// them. One class per format version; the versions share every algorithm and
// differ only in the traits below.

#include "document/Lines.h"
#include "document/PageLayout.h"
#include "document/QKNSwitch.h"
#include "platform/Graphics.h"
#include "util/ArrayList.h"

#include <cstdint>
#include <memory>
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
};

// Running text modes of the renderer.
constexpr std::uint8_t tmSpeech = 0;
constexpr std::uint8_t tmNarration = 2;
constexpr std::uint8_t tmComment = 3;

// Pending script actions.
constexpr std::uint8_t saNone = 0;
constexpr std::uint8_t saOpen = 1;
constexpr std::uint8_t saClose = 2;
constexpr std::uint8_t saEnd = 3;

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

    // Page measures for sizing the page bitmap.
    int PageHeight();
    int PageWidth();
    // The size the page bitmap needs so that everything the page draws can be
    // seen: at least PageWidth x PageHeight, more where the drawing reaches
    // further. Leaves the drawing state (text modes, saved font) as it was.
    TPageSize PageExtent();
    // Where the last DrawPage put its labels and words.
    const TPageLayout& Layout() const { return FLayout; }
    // Picture pixels one drawing of a page may decode and draw; the pictures
    // after that raise EQKNFileError and the page stays as drawn so far.
    long long PicturePixelBudget() const { return FPicturePixelBudget; }
    void SetPicturePixelBudget(long long pixels) { FPicturePixelBudget = pixels; }

    // Applies 'Name/Size/Styles/Colour' to the font.
    static void ParseFontSpec(TFont& font, std::string_view spec);
    // Draws narration with inline font codes; returns the width drawn.
    int TextOutFormatted(std::string_view text, TPoint p);
    // Cuts a script directive off a choice target (versions 3.0 and 4.0).
    void ParseScript(std::string& target, std::string& fileName);

    // Read access for the shell and the tools.
    const TVersionTraits& Traits() const { return FTraits; }
    const char* ClassName() const { return FTraits.ClassName; }
    const std::string& FileName() const { return FFileName; }
    const TLines& Lines() const { return FLines; }
    const std::vector<TMarkerEntry>& Markers() const { return FMarkers; }
    const std::vector<std::unique_ptr<TQKNSwitch>>& Switches() const { return FSwitches; }
    const TDataHeader& DataHeader() const { return FDataHeader; }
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
    std::uint8_t ScriptAction() const { return FScriptAction; }
    const std::string& LinkedFile() const { return FLinkedFile; }
    TCanvas* Canvas() const { return FCanvas; }

    // The first block of the current page's blocks and one past the last.
    std::pair<int, int> SwitchesOfMarker(int marker) const;
    // The block whose prompt stands at that line, or null.
    const TQKNSwitch* SwitchAtLine(int line) const;

protected:
    // Loads the file and parses it; a document exists complete or not at all.
    TQKNFile(TCanvas* canvas, const std::string& fileName, const TVersionTraits& traits);
    // Parses lines already loaded (tests, fuzzing, tools).
    TQKNFile(TCanvas* canvas, TLines lines, const TVersionTraits& traits);

private:
    friend class TQKNParser;
    friend class TPagePainter;
    class TDrawingState;

    const TMarkerEntry& CurrentEntry() const; // the list's index error without markers
    int MeasurePage(bool height);
    void BuildIndexes();

    TVersionTraits FTraits;
    std::string FFileName;

    TLines FLines;
    std::vector<TMarkerEntry> FMarkers;
    std::vector<int> FMarkersByName; // marker indices ordered by name, then index
    TCanvas* FCanvas;                // not owned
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
    std::vector<std::unique_ptr<TQKNSwitch>> FSwitches;
    std::string FTitle;

    // Versions 2.0 to 4.0.
    TArrayList<TFont> FUserFonts;
    bool FUseFormatSpeech = true;
    bool FUseFormatComment = true;
    TFont FSavedFont;
    // Versions 3.0 and 4.0.
    std::uint8_t FScriptAction = saNone;
    std::string FLinkedFile;

    TPageLayout FLayout;
    long long FPicturePixelBudget = 64LL * 1024 * 1024;
};

// The four format versions, 1.0 to 4.0.
inline constexpr TVersionTraits VersionTraits[4] = {
    {"TQKNFileV1", 1.0f, false, false, false, false},
    {"TQKNFileV2", 2.0f, true, true, false, false},
    {"TQKNFileV3", 3.0f, true, true, false, true},
    {"TQKNFileV4", 4.0f, true, true, true, true},
};

template <int V> class TQKNFileVersion final : public TQKNFile {
    static_assert(V >= 1 && V <= 4);

public:
    TQKNFileVersion(TCanvas* canvas, const std::string& fileName)
        : TQKNFile(canvas, fileName, VersionTraits[V - 1]) {}
    TQKNFileVersion(TCanvas* canvas, TLines lines)
        : TQKNFile(canvas, std::move(lines), VersionTraits[V - 1]) {}
};

using TQKNFileV1 = TQKNFileVersion<1>;
using TQKNFileV2 = TQKNFileVersion<2>;
using TQKNFileV3 = TQKNFileVersion<3>;
using TQKNFileV4 = TQKNFileVersion<4>;

// Builds the document class of format version 1 to 4.
std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, const std::string& fileName);
std::unique_ptr<TQKNFile> CreateQKNFile(int version, TCanvas* canvas, TLines lines);
