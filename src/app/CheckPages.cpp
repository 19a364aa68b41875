#include "app/CheckPages.h"

#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"

#include <algorithm>

namespace {

constexpr std::string_view kTitle = "\xA7"
                                    "TITLE ";
constexpr std::string_view kImage = "\xA7"
                                    "IMAGE ";
constexpr std::string_view kSelect = "\xA7"
                                     "SELECT ";
constexpr std::string_view kPos = "\xA7"
                                  "POS ";
constexpr std::string_view kBlockEnd = "\xA7&";

// The text strictly between the first `open` and the first `close`; empty
// when `close` comes first.
std::string_view Between(std::string_view s, char open, char close) {
    const std::size_t a = s.find(open);
    const std::size_t b = s.find(close);
    if (a == std::string_view::npos || b == std::string_view::npos || b < a)
        return {};
    return s.substr(a + 1, b - a - 1);
}

bool PositionReads(std::string_view position) {
    const std::size_t slash = position.find('/');
    int x = 0, y = 0;
    return slash != std::string_view::npos && TryStrToInt(position.substr(0, slash), x) &&
           TryStrToInt(position.substr(slash + 1, 10), y);
}

// Quotes and parentheses pair up across the lines of a page the way the
// painter pairs them; a page should end in narration.
class TSpeechTracker {
public:
    TSpeechTracker(bool speech, bool comments) : FSpeech(speech), FComments(comments) {}

    void Text(std::string_view s, int line) {
        if (FMode != tmComment && FSpeech && s.find('"') != std::string_view::npos) {
            for (char c : s)
                if (c == '"')
                    ToggleSpeech(line);
        } else if (FComments && s.find(FMode != tmComment ? '(' : ')') != std::string_view::npos) {
            for (char c : s)
                Comment(c, line);
        }
    }

    void End(std::string_view page, const TReport& report) const {
        const std::string where =
            " is not closed before the end of page \"" + std::string(page) + "\"";
        if (FMode == tmComment)
            report(FCommentLine, false, "comment opened here" + where);
        if ((FMode == tmComment ? FSavedMode : FMode) == tmSpeech)
            report(FSpeechLine, false, "speech opened here" + where);
    }

private:
    void ToggleSpeech(int line) {
        if (FMode == tmSpeech) {
            FMode = tmNarration;
        } else {
            FMode = tmSpeech;
            FSpeechLine = line;
        }
    }
    void Comment(char c, int line) {
        if (c == '(' && FMode != tmComment) {
            FSavedMode = FMode;
            FMode = tmComment;
            FCommentLine = line;
        } else if (c == ')' && FMode == tmComment) {
            FMode = FSavedMode;
        }
    }

    bool FSpeech;
    bool FComments;
    std::uint8_t FMode = tmNarration;
    std::uint8_t FSavedMode = tmNarration;
    int FSpeechLine = 0;
    int FCommentLine = 0;
};

// Walks one page as the painter does: titles, images, choice blocks (whose
// lines are passed over), and text.
void CheckPage(const TQKNFile& doc, const TMarkerEntry& page, const TReport& report) {
    const TVersionTraits& traits = doc.Traits();
    TSpeechTracker speech(!traits.UserFonts || doc.UseFormatSpeech(),
                          !traits.UserFonts || doc.UseFormatComment());
    const std::string storyDir = ExtractFilePath(doc.FileName());
    const long long end = static_cast<long long>(page.Line) + page.PageLineCount;
    for (int line = page.Line + 1; line < end && line < doc.Lines().Count(); ++line) {
        const std::string_view s = doc.Lines()[line];
        if (s.starts_with(kTitle))
            continue;
        if (traits.ImageLines && s.starts_with(kImage)) {
            if (const std::string error = CheckImageLine(s, storyDir); !error.empty())
                report(line, true, error);
        } else if (s.starts_with(kSelect)) {
            if (const TQKNSwitch* block = doc.SwitchAtLine(line); block && block->ChoiceCount() > 0)
                line += block->ChoiceCount() - 1;
        } else if (!s.starts_with(kPos) && !s.starts_with(kBlockEnd)) {
            speech.Text(s, line);
        }
    }
    speech.End(page.Name, report);
}

} // namespace

std::string CheckImageLine(std::string_view line, const std::string& storyDir) {
    const std::string_view rest = line.substr(std::min(kImage.size(), line.size()));
    if (!std::ranges::all_of(std::string_view("<>[]/"),
                             [rest](char c) { return rest.find(c) != std::string_view::npos; }))
        return "QKN-Image Import: Invalid \xA7"
               "IMAGE Syntax!";
    const std::string name(Between(rest, '<', '>'));
    const std::string path = ResolveStoryPath(name, storyDir);
    if (path.empty())
        return "QKN-Image Import: Cannot find Image (" + name + ")!";
    if (!PositionReads(Between(rest, '[', ']')))
        return "QKN-Image Import: Invalid Position or Numberic Format!";
    // The picture is loaded before its colour is read, as the painter does.
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        if (const std::size_t dollar = rest.find('$'); dollar != std::string_view::npos)
            StringToColor(rest.substr(dollar, 7));
    } catch (const EInvalidGraphic& e) {
        // Picture errors name the file by its path, which is UTF-8.
        return Utf8ToAnsi(e.Message());
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

void CheckPages(const TQKNFile& doc, const TReport& report) {
    for (const TMarkerEntry& page : doc.Markers())
        CheckPage(doc, page, report);
}
