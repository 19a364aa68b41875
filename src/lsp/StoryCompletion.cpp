/*
 * Turns a cursor offset into the words that could stand there. Complete finds the loaded line,
 * packs it with the cursor's column into a TCursor and branches on the section the line was read
 * in: font lines get face names, body lines get section codes or the parts of a choice. The
 * helpers decide from the cursor's place on the line and return an empty list when nothing fits.
 * The span an item replaces ends at the cursor, so text behind the cursor stays.
 */
#include "lsp/StoryCompletion.h"

#include "document/Directives.h"
#include "document/TextModes.h"
#include "platform/SysUtils.h"
#include "platform/WebFonts.h"
#include "session/KeyNames.h"
#include "util/CharUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The cursor on its loaded line.
struct TCursor {
    // A reference, and Text is a view: a cursor must not outlive the story view that Complete was
    // given.
    const TStoryView& View;
    int Line;
    std::string_view Text; // the whole loaded line
    // Start and Column add up to the offset Complete was asked for, so both must count bytes of
    // the same text.
    std::size_t Start;     // where it starts in the story's text
    std::size_t Column;    // bytes of the line before the cursor

    std::string_view Before() const { return Text.substr(0, Column); }
    std::size_t Offset() const { return Start + Column; }
    // The stretch from a column of the line up to the cursor.
    TTextSpan From(std::size_t column) const { return {Start + column, Offset()}; }
};

struct TWord {
    std::string_view Word;
    const char* Detail;
};

TCompletion Item(std::string_view word, std::string detail, TCompletionKind kind, TTextSpan span) {
    return {std::string(word), std::string(word), std::move(detail), kind, span};
}

// The items are alternatives for the same typed part, so they share one span. Item copies the
// word, so the list may be a temporary.
std::vector<TCompletion> Words(const std::vector<TWord>& words, TTextSpan span) {
    std::vector<TCompletion> out;
    for (const TWord& w : words)
        out.push_back(Item(w.Word, w.Detail, TCompletionKind::Directive, span));
    return out;
}

// After a section sign: at a line's start the line's own words, elsewhere in
// a text line the inline font codes.
std::vector<TCompletion> SectionWords(const TCursor& c, bool textLine) {
    // Only the last sign before the cursor counts, and a blank after it means its word is
    // finished.
    const std::string_view before = c.Before();
    const std::size_t sign = before.rfind(SectionSign);
    if (sign == std::string_view::npos || Contains(before.substr(sign), ' '))
        return {};
    const TVersionTraits& traits = c.View.Doc.Traits();
    std::vector<TWord> words;
    // At column 0 a partly typed word still gets the whole list, and the span from the sign on
    // replaces it. Further along the cursor must stand directly behind the sign: one more
    // character and nothing is offered.
    if (sign == 0) {
        words = {{DirTitle, "title line"},
                 {DirSelect, "choice prompt, opens a choice block"},
                 {DirPos, "choice: Text ?= Target #k"},
                 {DirBlockEnd, "ends the choice block"}};
        if (traits.ImageLines)
            words.push_back({DirImage, "picture: file, x, y"});
    } else if (!textLine || sign + 1 != before.size()) {
        return {};
    }
    // The font codes join the line's own words too. In a format without user fonts a sign inside
    // the text yields an empty list.
    if (traits.UserFonts) {
        words.push_back({CodeUserFont, "switch to user font n (\xA7$n)"});
        words.push_back({CodeTextFont, "back to the narration font"});
    }
    return Words(words, c.From(sign));
}

std::vector<TCompletion> FontFamilies(const TCursor& c) {
    // The face name ends at the first slash. Without one, find gives npos, larger than any column,
    // and the names are offered. In "Arial/12" they are offered up to column 5, not from column 6
    // on.
    if (c.Text.find('/') < c.Column)
        return {};
    const TQKNFile& doc = c.View.Doc;
    // The drawn faces must come first: the position in this list later picks each item's detail.
    std::vector<std::string> names(std::begin(DrawnFaces), std::end(DrawnFaces));
    auto add = [&names](const TFont& font) {
        // Compared in capitals, so a face spelt in another case is not listed twice; the first
        // spelling is kept.
        const std::string upper = UpperCase(font.Name);
        if (std::none_of(names.begin(), names.end(),
                         [&upper](const std::string& n) { return UpperCase(n) == upper; }))
            names.push_back(font.Name);
    };
    // Without a font section the six fonts keep the platform's default face,
    // which the story never named.
    const auto& runs = doc.SectionRuns();
    if (std::any_of(runs.begin(), runs.end(),
                    [](const TSectionRun& r) { return r.Section == TSection::Font && !r.Tag; }))
        for (const TFont* font : {&doc.TextFont(), &doc.TitleFont(), &doc.SpeechFont(),
                                  &doc.PosFont(), &doc.SelectFont(), &doc.CommentFont()})
            add(*font);
    for (int i = 0; i < doc.UserFonts().Count(); ++i)
        add(*doc.UserFonts().GetItem(i));
    std::vector<TCompletion> out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out.push_back(Item(
            names[i], i < std::size(DrawnFaces) ? "face the viewer draws" : "face the story names",
            TCompletionKind::Font, c.From(0)));
    return out;
}

std::vector<TCompletion> PageNames(const TQKNFile& doc, TTextSpan span) {
    std::vector<TCompletion> out;
    for (int m = 0; m < doc.MarkerCount(); ++m) {
        const TMarkerEntry& page = doc.Markers()[static_cast<std::size_t>(m)];
        if (!page.Name.empty() && doc.IsOpenable(m))
            out.push_back(
                Item(page.Name, std::string(PageTitle(doc, page)), TCompletionKind::Page, span));
    }
    return out;
}

std::vector<TCompletion> Scripts(TTextSpan span) {
    return Words({{"%%OPEN <", "open another story: %%OPEN <file> page"},
                  {ScriptClose, "close the story"},
                  {ScriptEnd, "end the program"}},
                 span);
}

// In a choice's target: a directive word being written, else the page it
// goes to (after any directive the typed part already holds).
std::vector<TCompletion> TargetWords(const TCursor& c, std::size_t targetColumn) {
    const std::string_view typed = c.Text.substr(targetColumn, c.Column - targetColumn);
    const TQKNFile& doc = c.View.Doc;
    if (doc.Traits().Scripts) {
        // A directive is still being written when only capitals, or nothing, follow the last "%%":
        // "%%OP" and a bare "%%" both get the list, while the blank in "%%OPEN <" rules it out.
        const std::size_t word = typed.rfind("%%");
        if (word != std::string_view::npos &&
            std::all_of(typed.begin() + static_cast<std::ptrdiff_t>(word + 2), typed.end(),
                        [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            return Scripts(c.From(targetColumn + word));
        // CutScript takes the directive off rest. The span below is measured back from the cursor
        // by the length of rest, which is right only if rest is the tail of what was typed;
        // otherwise rest is emptied and the page name goes in at the cursor.
        std::string rest(typed);
        std::string file;
        try {
            if (TQKNFile::CutScript(rest, file) != saNone && !typed.ends_with(rest))
                rest.clear();
        } catch (const EQKNFileError&) {
            return {}; // still inside the file name
        }
        return PageNames(doc, c.From(c.Column - rest.size()));
    }
    return PageNames(doc, c.From(targetColumn));
}

// Key characters in the order they are offered: letters, digits, the rest.
const std::array<unsigned char, 256>& KeyOrder() {
    // Built once, on the first call. Capitals are left out because FreeKeys folds the small
    // letters itself, and the slots past the last key stay 0, which it skips.
    static const std::array<unsigned char, 256> order = [] {
        std::array<unsigned char, 256> o{};
        std::size_t n = 0;
        for (int ch = 'a'; ch <= 'z'; ++ch)
            o[n++] = static_cast<unsigned char>(ch);
        for (int ch = '0'; ch <= '9'; ++ch)
            o[n++] = static_cast<unsigned char>(ch);
        for (int ch = 0x21; ch <= 0xFF; ++ch)
            if (!IsDigit(static_cast<char>(ch)) && !(ch >= 'a' && ch <= 'z') &&
                !(ch >= 'A' && ch <= 'Z'))
                o[n++] = static_cast<unsigned char>(ch);
        return o;
    }();
    return order;
}

std::vector<TCompletion> FreeKeys(const TQKNSwitch& block, int index, TTextSpan span) {
    std::array<bool, 256> taken{};
    // The choice under the cursor does not block its own key, so its present key can stay on
    // offer.
    for (int i = 0; i < block.ChoiceCount(); ++i)
        if (i != index)
            taken[block.ChoiceKey(i)] = true;
    std::vector<TCompletion> out;
    for (const unsigned char ch : KeyOrder()) {
        // Both lookups use the capital form, while the item inserts the small letter. A character
        // that no key reports is skipped.
        const auto code = static_cast<unsigned char>(UpCaseAscii(static_cast<char>(ch)));
        if (ch == 0 || taken[code] || KeysReporting(code).empty())
            continue;
        const std::string key(1, static_cast<char>(ch));
        out.push_back(
            Item(key, KeyDescription(static_cast<char>(code)), TCompletionKind::Key, span));
    }
    return out;
}

std::vector<TCompletion> ChoiceWords(const TCursor& c, const TQKNSwitch& block, int index) {
    // The choice is the line without its first five characters.
    constexpr std::size_t Cut = DirPos.size();
    // The column below is unsigned: without this test a cursor within the first five characters
    // would wrap to a huge number.
    if (c.Column < Cut)
        return {};
    const std::string_view choice = c.Text.substr(Cut);
    const std::size_t at = c.Column - Cut;
    // In "Go ?= Cave #k" the separator is at 2, the target starts at 6 and the key mark is at 10.
    // A cursor from 6 to 10 gets target words; at 13, behind the k, the free keys replace that one
    // character.
    const std::size_t separator = choice.find(" ?= ");
    if (separator == std::string_view::npos || at < separator + 4)
        return {};
    const std::size_t target = separator + 4;
    const std::size_t keyMark = choice.find(" #", target);
    if (keyMark == std::string_view::npos || at <= keyMark)
        return TargetWords(c, Cut + target);
    // The key is the character after the choice's first "#".
    if (choice.find('#') != keyMark + 1 || at > keyMark + 3)
        return {};
    return FreeKeys(block, index, c.From(Cut + keyMark + 2));
}

std::vector<TCompletion> BodyWords(const TCursor& c) {
    const TQKNFile& doc = c.View.Doc;
    const auto [block, index] = doc.ChoiceAtLine(c.Line);
    const bool textLine = !block && !c.Text.starts_with(MarkerPrefix) &&
                          ClassifyLine(c.Text, doc.Traits().ImageLines) == TLineKind::Text;
    // Section words go first, since a choice line may still be at its opening directive. Only an
    // empty answer lets the choice's target and key be looked at.
    if (std::vector<TCompletion> words = SectionWords(c, textLine); !words.empty())
        return words;
    return block ? ChoiceWords(c, *block, index) : std::vector<TCompletion>();
}

} // namespace

std::vector<TCompletion> Complete(const TStoryView& v, std::size_t offset) {
    if (offset > v.Text.size())
        return {};
    // Unlike LoadedLineAt this does not step back to an earlier line: a cursor on no loaded line
    // gets nothing.
    const int line = v.Doc.Lines().LineAt(offset);
    if (line < 0)
        return {};
    const std::size_t start = LineStart(v, line);
    const TCursor c{v, line, v.Doc.Lines()[line], start, offset - start};
    const TSectionRun read = v.Doc.LineRead(line);
    // A tag line is turned away before the switch, so that its section does not bring up words
    // meant for the lines below it.
    if (read.Tag)
        return {};
    switch (read.Section) {
    case TSection::Font:
    case TSection::UFont:
        return FontFamilies(c);
    case TSection::Body:
        return BodyWords(c);
    default:
        return {};
    }
}
