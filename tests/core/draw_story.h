#pragma once
// Stories for the drawing tests. Every font of the story has its own size, so
// the recording canvas's metrics tell the fonts apart and a piece's font can
// be checked by name.

#include "RecordingCanvas.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drawtest {

// Sizes of the story fonts, which are also their widths per byte; a line is
// size + 4 pixels high on the recording canvas.
constexpr int kText = 10;
constexpr int kTitle = 20;
constexpr int kSpeech = 11;
constexpr int kPos = 12;
constexpr int kSelect = 13;
constexpr int kComment = 9;
constexpr int kUser1 = 15;
constexpr int kUser2 = 16;

inline int H(int size) {
    return size + 4;
}

struct TStoryOptions {
    int Version = 4;
    // The two CONTROLS lines, e.g. "useformatspeech=0"; none when both empty.
    std::string SpeechControl;
    std::string CommentControl;
    bool UserFonts = true;
};

// A complete story: header with fonts, user fonts and controls, then the
// body after a first marker line "$$Start".
inline std::string StoryBytes(const std::vector<std::string>& body, const TStoryOptions& o = {}) {
    std::string s = "QKN\r\n<FONT>\r\n";
    for (const char* spec : {"Text/10//000000", "Title/20/B/0000FF", "Speech/11/I/00FF00",
                             "Pos/12//FF0000", "Select/13/U/00FFFF", "Comment/9//808080"})
        s += std::string(spec) + "\r\n";
    if (o.UserFonts)
        s += "<UFONT>\r\nUser1/15//111111\r\nUser2/16//222222\r\n";
    if (!o.SpeechControl.empty() || !o.CommentControl.empty())
        s += "<CONTROLS>\r\n" + o.SpeechControl + "\r\n" + o.CommentControl + "\r\n";
    s += "<BODY>\r\n$$Start\r\n";
    for (const std::string& line : body)
        s += line + "\r\n";
    return s;
}

inline std::unique_ptr<TQKNFile> MakeDoc(TRecordingCanvas& canvas,
                                         const std::vector<std::string>& body,
                                         const TStoryOptions& o = {}) {
    return CreateQKNFile(o.Version, &canvas, TLines::FromBytes(StoryBytes(body, o)));
}

// A text piece as the tests spell it: the text, the font's name and where.
struct TPiece {
    std::string Text;
    std::string Font;
    int X = 0;
    int Y = 0;
    bool operator==(const TPiece&) const = default;
};

inline void PrintTo(const TPiece& p, std::ostream* os) {
    *os << "{\"" << p.Text << "\", " << p.Font << ", " << p.X << ", " << p.Y << "}";
}

// The pieces drawn, empty ones left out.
inline std::vector<TPiece> Pieces(const TRecordingCanvas& canvas) {
    std::vector<TPiece> out;
    for (const auto& t : canvas.Texts)
        if (!t.Text.empty())
            out.push_back({t.Text, t.Font.Name, t.X, t.Y});
    return out;
}

// Draws the whole current page from a clean recording.
inline std::vector<TPiece> DrawnPage(TQKNFile& doc, TRecordingCanvas& canvas) {
    canvas.Clear();
    doc.DrawPage();
    return Pieces(canvas);
}

// "§" as story files write it.
inline std::string S(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c == '@')
            out += '\xA7';
        else
            out += c;
    return out;
}

} // namespace drawtest
