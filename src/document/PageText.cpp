#include "document/PageText.h"

#include "document/Directives.h"
#include "document/QKNFile.h"

namespace {

// Inline font codes change the look, not the words: "§§" is a literal §,
// "§$" with its digits and "§%" vanish, a lone § before anything else too.
std::string WithoutCodes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool pending = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == SectionSign) {
            if (pending)
                out += c;
            pending = true;
        } else if (pending && c == '$') {
            while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')
                ++i;
            pending = false;
        } else if (pending && c == '%') {
            pending = false;
        } else {
            pending = false;
            out += c;
        }
    }
    return out;
}

class TPageTextWriter {
public:
    explicit TPageTextWriter(const TQKNFile& doc) : d(doc) {}

    std::string Run() {
        const TMarkerEntry& page = d.Markers()[static_cast<std::size_t>(d.CurrentMarker())];
        const int end = page.Line + page.PageLineCount;
        for (int line = page.Line + 1; line < end; ++line)
            line = Line(line);
        while (!FText.empty() && FText.back() == '\n')
            FText.pop_back();
        return FText;
    }

private:
    // Adds one line and returns the index of the last line it used.
    int Line(int line) {
        const std::string_view s = d.Lines()[line];
        switch (ClassifyLine(s, d.Traits().ImageLines)) {
        case TLineKind::Title:
            Add(Plain(s.substr(DirTitle.size())));
            break;
        case TLineKind::ChoiceBlock:
            return Choices(line);
        case TLineKind::Image:
        case TLineKind::ChoiceOrEnd:
            break; // no words of their own
        case TLineKind::Text:
            Add(Plain(s));
            break;
        }
        return line;
    }

    int Choices(int line) {
        const TQKNSwitch* block = d.SwitchAtLine(line);
        if (!block)
            return line;
        Add(Plain(block->FPrompt));
        for (int i = 0; i < block->ChoiceCount(); ++i) {
            std::string label = block->ChoiceText(i);
            const unsigned char key = block->ChoiceKey(i);
            if (block->ChoiceTarget(i) != "." && key != 0)
                label += " [" + std::string(1, static_cast<char>(key)) + "]";
            Add(label);
        }
        return line + std::max(block->ChoiceCount() - 1, 0);
    }

    std::string Plain(std::string_view s) const {
        return d.Traits().UserFonts ? WithoutCodes(s) : std::string(s);
    }

    void Add(const std::string& text) {
        const bool blank = text.find_first_not_of(" \t") == std::string::npos;
        if (blank) {
            if (!FText.empty() && !FText.ends_with("\n\n"))
                FText += '\n';
            return;
        }
        FText += text;
        FText += '\n';
    }

    const TQKNFile& d;
    std::string FText;
};

} // namespace

std::string PageText(const TQKNFile& doc) {
    if (doc.CurrentMarker() < 0 || doc.CurrentMarker() >= doc.MarkerCount())
        return std::string();
    return TPageTextWriter(doc).Run();
}
