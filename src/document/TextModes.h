#pragma once
// How a text line splits into narration, speech in double quotes and comments
// in parentheses, and where each of them opens and closes. The painter draws
// the pieces; the story check follows the same pieces to say where a speech
// or comment is left open. The running mode carries over from line to line.

#include "document/Directives.h"

#include <cstdint>
#include <functional>
#include <string_view>

class TQKNFile;
struct TMarkerEntry;

// Running text modes of the renderer.
constexpr std::uint8_t tmSpeech = 0;
constexpr std::uint8_t tmNarration = 2;
constexpr std::uint8_t tmComment = 3;

// Where the running mode changes, between two pieces of a line.
enum class TModeSwitch : std::uint8_t { EnterSpeech, LeaveSpeech, EnterComment, LeaveComment };

// Receives the pieces of a line in order.
class TModeSink {
public:
    // A piece in the running mode, left of the pieces after it; returns its
    // width, which is not needed (and may be 0) without `measure`.
    virtual int Piece(std::string_view text, bool measure) = 0;
    // The mode has just changed; the mode variables already hold the new one.
    virtual void Switch(TModeSwitch change) = 0;

protected:
    ~TModeSink() = default;
};

class TTextModes {
public:
    // `mode` and `saved` (the mode a comment returns to) are the running
    // state, changed as the lines go by.
    TTextModes(const TQKNFile& doc, std::uint8_t& mode, std::uint8_t& saved);

    // Splits one text line (not a title, image or choice line).
    void Line(std::string_view s, TModeSink& sink);

private:
    void SplitSpeech(std::string_view s, TModeSink& sink);
    void ScanComments(std::string_view s, TModeSink& sink);

    bool FSpeech;   // quotes open speeches
    bool FComments; // parentheses open comments
    std::uint8_t& FMode;
    std::uint8_t& FSaved;
};

// The line a page's walk goes on with after `line`: a choice block passes over
// its choices but the last, which then draws nothing, like its end line.
int NextPageLine(const TQKNFile& doc, int line, TLineKind kind);

// Every line of the page in the order the painter meets them, with its kind.
// The walk ends early once `visit` returns true; the result says if it did.
bool WalkPageUntil(
    const TQKNFile& doc, const TMarkerEntry& page,
    const std::function<bool(int line, std::string_view text, TLineKind kind)>& visit);
void WalkPage(const TQKNFile& doc, const TMarkerEntry& page,
              const std::function<void(int line, std::string_view text, TLineKind kind)>& visit);

// The text of the first title line the painter meets on the page (without
// its "\xA7TITLE "), which heads the page as drawn; empty when it has none.
std::string_view PageTitle(const TQKNFile& doc, const TMarkerEntry& page);
