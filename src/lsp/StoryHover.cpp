/*
 * Builds the Markdown shown for the word under the pointer. Hover asks PlaceAt what stands at the
 * offset and hands the place to the builder for its kind: a page summary, a key or a colour. The
 * builders trust the marker, block and choice numbers that PlaceAt filled in for that kind. Story
 * text goes through Escaped before it is joined to the markup.
 */
#include "lsp/StoryHover.h"

#include "document/Directives.h"
#include "document/TextModes.h"
#include "lsp/StoryPlace.h"
#include "lsp/StorySymbols.h"
#include "platform/SysUtils.h"
#include "session/KeyNames.h"

#include <cstdio>

namespace {

constexpr int kTextLines = 6;
// Counted over all blocks of the page together, not per block.
constexpr int kChoices = 12;

// Story text as Markdown shows it, not as Markdown reads it.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Checked byte by byte, which fits Windows-1252, where a character is one byte: "a_b" grows
    // from three bytes to four.
    for (const char c : text) {
        if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// The first lines of the page that the reader draws as text.
std::string PageText(const TStoryView& v, int marker) {
    std::string out;
    int shown = 0;
    // The page's lines as the painter walks them, past its choice blocks.
    WalkPageUntil(v.Doc, v.Doc.Markers()[static_cast<std::size_t>(marker)],
                  [&](int, std::string_view text, TLineKind kind) {
                      // Blank lines and lines of other kinds are passed over without counting
                      // towards the limit.
                      if (kind == TLineKind::Text && !TrimView(text).empty()) {
                          // The empty quote line keeps Markdown from joining this line and the
                          // next into one paragraph.
                          out += "> " + Escaped(text) + "\n>\n";
                          ++shown;
                      }
                      return shown == kTextLines;
                  });
    return out;
}

std::string PageChoices(const TStoryView& v, int marker) {
    std::string out;
    int shown = 0;
    const auto [first, last] = v.Doc.SwitchesOfMarker(marker);
    for (int b = first; b < last; ++b) {
        const TQKNSwitch& block = *v.Doc.Switches()[static_cast<std::size_t>(b)];
        for (int c = 0; c < block.ChoiceCount(); ++c, ++shown) {
            // Tested before a choice is added: a page with exactly twelve shows no dots, a
            // thirteenth adds them and ends the list.
            if (shown == kChoices)
                return out + "- ...\n";
            out += "- " + Escaped(TrimView(block.ChoiceTextView(c))) + " -> " +
                   Escaped(TrimView(block.ChoiceTargetView(c))) + " (" +
                   KeyDescription(static_cast<char>(block.ChoiceKey(c))) + ")\n";
        }
    }
    return out;
}

std::string PageHover(const TStoryView& v, const TStoryPlace& p) {
    // A negative marker means no page was found. The "." is looked at only here, so a page that
    // was found is shown whatever its name.
    if (p.Marker < 0) {
        if (p.Kind == TPlaceKind::Target && TrimView(p.Word) == ".")
            return "The target \".\" stays on this page.";
        return "No page is named \"" + Escaped(p.Word) + "\".";
    }
    std::string out = "**Page " + Escaped(v.Doc.MarkerName(p.Marker)) + "**";
    if (const std::string title = PageTitle(v, p.Marker); !title.empty())
        out += ": " + Escaped(title);
    out += "\n\n" + PageText(v, p.Marker);
    if (const std::string choices = PageChoices(v, p.Marker); !choices.empty())
        out += "\nChoices:\n\n" + choices;
    return out;
}

std::string KeyHover(const TStoryView& v, const TStoryPlace& p) {
    // Block and Choice are both set here, as ChoicePlace fills them in for a place of kind Key.
    const TQKNSwitch& block = *v.Doc.Switches()[static_cast<std::size_t>(p.Block)];
    const unsigned char key = block.ChoiceKey(p.Choice);
    if (KeysReporting(key).empty())
        return "No key selects this choice.";
    return "Releasing the " + KeyDescription(static_cast<char>(key)) + " selects this choice.";
}

// Font specifications write the colour without "$", image lines with it;
// both are read as the number 0x00BBGGRR.
std::string ColourHover(const TStoryPlace& p) {
    // The sign is added only where it is missing, so both spellings reach StringToColor alike; the
    // refusal below still quotes the word as written.
    const std::string text = p.Word.starts_with('$') ? p.Word : "$" + p.Word;
    TColor c = 0;
    try {
        c = StringToColor(text);
    } catch (const Exception&) {
        // Appended, not chained: GCC 12 warns falsely on "x" + s + "y" here.
        std::string refused = "\"";
        refused += Escaped(p.Word);
        refused += "\" is no colour: the reader refuses it.";
        return refused;
    }
    // The lowest byte is red: "FF8000" gives red 0, green 128 and blue 255, shown as #0080FF.
    const unsigned red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Colour: red %u, green %u, blue %u (#%02X%02X%02X as red, green, blue).\n\n"
                  "The story writes blue first: BBGGRR.",
                  red, green, blue, red, green, blue);
    return buf;
}

} // namespace

std::optional<THover> Hover(const TStoryView& v, std::size_t offset) {
    const TStoryPlace p = PlaceAt(v, offset);
    // Page names and targets share a builder because both carry their page in Marker. Linked
    // stories and pictures have places too, but fall to the default and show nothing.
    switch (p.Kind) {
    case TPlaceKind::PageName:
    case TPlaceKind::Target:
        return THover{PageHover(v, p), p.Span};
    case TPlaceKind::Key:
        return THover{KeyHover(v, p), p.Span};
    case TPlaceKind::Colour:
        return THover{ColourHover(p), p.Span};
    default:
        return std::nullopt;
    }
}
