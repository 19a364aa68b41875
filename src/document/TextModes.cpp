#include "document/TextModes.h"

#include "document/QKNFile.h"

TTextModes::TTextModes(const TQKNFile& doc, std::uint8_t& mode, std::uint8_t& saved)
    : FSpeech(!doc.Traits().UserFonts || doc.UseFormatSpeech()),
      FComments(!doc.Traits().UserFonts || doc.UseFormatComment()), FMode(mode), FSaved(saved) {}

void TTextModes::Line(std::string_view s, TModeSink& sink) {
    if (FMode != tmComment && FSpeech && Contains(s, '"'))
        SplitSpeech(s, sink);
    else if (FComments && Contains(s, FMode != tmComment ? '(' : ')'))
        ScanComments(s, sink);
    else
        sink.Piece(s, false);
}

// The tokens between quotes are views into the line; while a speech runs, a
// token is widened over the quotes around it, which stand right beside it.
void TTextModes::SplitSpeech(std::string_view s, TModeSink& sink) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t quote = s.find('"', start);
        const bool last = quote == std::string_view::npos;
        std::size_t from = start;
        std::size_t to = last ? s.size() : quote;
        if (FMode == tmSpeech) {
            if (last) {
                if (from > 0)
                    --from; // the speech runs on past the line's end
            } else if (start == 0) {
                ++to; // the line began inside a speech that closes here
            } else {
                --from;
                ++to;
            }
        }
        // Nothing follows the last piece, so its width is not needed.
        sink.Piece(s.substr(from, to - from), !last);
        if (last)
            return;
        const bool entering = FMode != tmSpeech;
        FMode = entering ? tmSpeech : tmNarration;
        sink.Switch(entering ? TModeSwitch::EnterSpeech : TModeSwitch::LeaveSpeech);
        start = quote + 1;
    }
}

// The buffer of the scan is always the stretch of the line from `start` to
// the current character, so it is kept as a view.
void TTextModes::ScanComments(std::string_view s, TModeSink& sink) {
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const bool inComment = FMode == tmComment;
        i = s.find(inComment ? ')' : '(', i);
        if (i == std::string_view::npos)
            break;
        if (!inComment) {
            sink.Piece(s.substr(start, i - start), true);
            FSaved = FMode;
            FMode = tmComment;
            sink.Switch(TModeSwitch::EnterComment);
            start = i; // the buffer becomes "("
        } else {
            sink.Piece(s.substr(start, i + 1 - start), true);
            start = i + 1;
            FMode = FSaved;
            sink.Switch(TModeSwitch::LeaveComment);
        }
    }
    if (start < s.size())
        sink.Piece(s.substr(start), false);
}

int NextPageLine(const TQKNFile& doc, int line, TLineKind kind) {
    if (kind == TLineKind::ChoiceBlock)
        if (const TQKNSwitch* block = doc.SwitchAtLine(line); block && block->ChoiceCount() > 0)
            return line + block->ChoiceCount();
    return line + 1;
}

bool WalkPageUntil(
    const TQKNFile& doc, const TMarkerEntry& page,
    const std::function<bool(int line, std::string_view text, TLineKind kind)>& visit) {
    const long long end = static_cast<long long>(page.Line) + page.PageLineCount;
    const bool images = doc.Traits().ImageLines;
    for (int line = page.Line + 1; line < end && line < doc.Lines().Count();) {
        const std::string_view s = doc.Lines()[line];
        const TLineKind kind = ClassifyLine(s, images);
        if (visit(line, s, kind))
            return true;
        line = NextPageLine(doc, line, kind);
    }
    return false;
}

void WalkPage(const TQKNFile& doc, const TMarkerEntry& page,
              const std::function<void(int line, std::string_view text, TLineKind kind)>& visit) {
    WalkPageUntil(doc, page, [&visit](int line, std::string_view s, TLineKind kind) {
        visit(line, s, kind);
        return false;
    });
}

std::string_view PageTitle(const TQKNFile& doc, const TMarkerEntry& page) {
    std::string_view title;
    WalkPageUntil(doc, page, [&title](int, std::string_view s, TLineKind kind) {
        if (kind == TLineKind::Title)
            title = s.substr(DirTitle.size());
        return kind == TLineKind::Title;
    });
    return title;
}
