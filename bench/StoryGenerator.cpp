/*
 * Builds stories as Windows-1252 bytes: a header, numbered pages and an end mark. Each page starts
 * its own random generator from the seed and its index, and the title, the text and one choice
 * target draw from it in turn. The order of the draws is therefore part of the output: one draw
 * more or less changes what follows on the page. Story and Write join the same pieces, in memory
 * or in chunks, while PagesForSize generates sample pages to turn a byte count into a page count.
 */
#include "StoryGenerator.h"

#include "SplitMix.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Must stay a view of a whole literal: Page and Footer append its data() as a NUL-terminated
// string.
constexpr std::string_view Eol = "\r\n";
constexpr std::string_view Section = "\xA7";

using TRandom = TSplitMix;

// Story words, a few with Windows-1252 letters so that the code page
// conversion does real work. None holds a character the format gives a
// meaning in running text ("<", ">", "#", "§").
constexpr std::array<std::string_view, 64> Words = {"the",
                                                    "a",
                                                    "forest",
                                                    "lantern",
                                                    "old",
                                                    "path",
                                                    "light",
                                                    "dark",
                                                    "trees",
                                                    "wind",
                                                    "quiet",
                                                    "door",
                                                    "stone",
                                                    "river",
                                                    "bridge",
                                                    "night",
                                                    "morning",
                                                    "small",
                                                    "village",
                                                    "road",
                                                    "\xE9t\xE9",
                                                    "caf\xE9",
                                                    "na\xEFve",
                                                    "fa\xE7"
                                                    "ade",
                                                    "stands",
                                                    "waits",
                                                    "turns",
                                                    "falls",
                                                    "whispers",
                                                    "looks",
                                                    "walks",
                                                    "opens",
                                                    "under",
                                                    "between",
                                                    "over",
                                                    "beside",
                                                    "towards",
                                                    "behind",
                                                    "into",
                                                    "across",
                                                    "and",
                                                    "but",
                                                    "while",
                                                    "then",
                                                    "slowly",
                                                    "suddenly",
                                                    "again",
                                                    "still",
                                                    "hook",
                                                    "matches",
                                                    "flame",
                                                    "crowd",
                                                    "meadow",
                                                    "fence",
                                                    "gate",
                                                    "sign",
                                                    "cold",
                                                    "bright",
                                                    "empty",
                                                    "bent",
                                                    "golden",
                                                    "grey",
                                                    "long",
                                                    "far"};

constexpr std::array<std::string_view, 8> Speakers = {
    "she says",   "he asks",        "the woman calls", "the lantern whispers",
    "you answer", "someone shouts", "the boy replies", "the voice sighs"};

// Appends to a string and draws from a generator that it does not own; both must outlive it. Page
// also appends to the same string directly, between calls.
class TPageWriter {
public:
    TPageWriter(std::string& out, TRandom& random) : FOut(out), FRandom(random) {}

    // Puts single spaces between the words and none at either end, so callers add their own
    // spacing and punctuation.
    void Words(int count) {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                FOut += ' ';
            // The method hides the word list of the same name, hence the leading "::".
            FOut += ::Words[static_cast<std::size_t>(FRandom.Below(::Words.size()))];
        }
    }
    void Line() { FOut += Eol; }

    void Narration() {
        Words(11 + FRandom.Below(6));
        FOut += '.';
        Line();
    }
    // Opens and closes its quotes within one line, unlike LongSpeech.
    void Speech() {
        Words(3 + FRandom.Below(3));
        FOut += ", \"";
        Words(5 + FRandom.Below(4));
        FOut += ",\" ";
        FOut += Speakers[static_cast<std::size_t>(FRandom.Below(Speakers.size()))];
        FOut += '.';
        Line();
    }
    void Comment() {
        Words(4 + FRandom.Below(4));
        FOut += " (";
        Words(4 + FRandom.Below(4));
        FOut += ") ";
        Words(3 + FRandom.Below(3));
        FOut += '.';
        Line();
    }
    void UserFonts() {
        Words(3 + FRandom.Below(3));
        FOut += " ";
        FOut += Section;
        // The numbers refer to the two fonts that Header lists under <UFONT>, counted from 1. No
        // word starts with a digit, so the number ends where the text begins, as in "$2old path".
        FOut += FRandom.Below(2) == 0 ? "$1" : "$2";
        Words(2 + FRandom.Below(2));
        FOut += Section;
        FOut += "% ";
        Words(3 + FRandom.Below(3));
        FOut += ", ";
        FOut += Section;
        // This code is followed by a word instead of a number.
        FOut += "$";
        Words(1);
        FOut += Section;
        FOut += "% ";
        Words(2);
        FOut += '.';
        Line();
    }
    // A speech that opens in one line and closes in the next.
    void LongSpeech() {
        Words(3 + FRandom.Below(3));
        FOut += ": \"";
        Words(7 + FRandom.Below(4));
        // The quote is still open at this line break. WriteText has to count this call as two
        // lines.
        Line();
        Words(6 + FRandom.Below(4));
        FOut += ",\" ";
        FOut += Speakers[static_cast<std::size_t>(FRandom.Below(Speakers.size()))];
        FOut += '.';
        Line();
    }
    void Empty() { Line(); }

private:
    std::string& FOut;
    TRandom& FRandom;
};

// Writes exactly `lines` lines. It takes at least four to show all four kinds, which the
// constructor of TStoryGenerator ensures.
void WriteText(TPageWriter& w, TRandom& random, int lines) {
    // The four kinds every page must show come first, in a shuffled order.
    std::array<int, 4> first = {0, 1, 2, 3};
    // A Fisher-Yates shuffle: i runs 3, 2, 1 and each time swaps with a place up to and including
    // i, so a kind may also stay where it is.
    for (int i = 3; i > 0; --i)
        std::swap(first[static_cast<std::size_t>(i)],
                  first[static_cast<std::size_t>(random.Below(i + 1))]);
    for (int i = 0; i < lines; ++i) {
        // From the fifth line on the kind is drawn. 1 and 8 both give speech, and 0, 4, 5 and 6
        // all end in narration, which makes these two more frequent than the rest.
        int kind = i < 4 ? first[static_cast<std::size_t>(i)] : random.Below(10);
        if (kind == 9 && i + 1 >= lines)
            kind = 0; // no room for the second line of a long speech
        switch (kind) {
        case 1:
            w.Speech();
            break;
        case 2:
            w.Comment();
            break;
        case 3:
            w.UserFonts();
            break;
        case 7:
            w.Empty();
            break;
        case 8:
            w.Speech();
            break;
        case 9:
            w.LongSpeech();
            ++i;
            break;
        default:
            w.Narration();
            break;
        }
    }
}

// Writes one choice line, such as "POS Walk on ?= p1 #n" after the section sign. `key` must be a
// capital letter from A to Z.
void WriteChoice(std::string& out, std::string_view text, const std::string& target, char key) {
    out += Section;
    out += "POS ";
    out += text;
    out += " ?= ";
    out += target;
    out += " #";
    // The story holds the key in lower case: 'N' - 'A' + 'a' is 'n'.
    out += static_cast<char>(key - 'A' + 'a');
    out += Eol;
}

} // namespace

TStoryGenerator::TStoryGenerator(TStoryShape shape) : FShape(shape) {
    // Page takes remainders by the page count, so zero must not get through.
    FShape.Pages = std::max(1, FShape.Pages);
    // Fewer than four lines could not hold the four kinds WriteText puts first.
    FShape.LinesPerPage = std::max(4, FShape.LinesPerPage);
}

// Numbers start at 0 and are not padded, so names grow from "p0" to "p99999" and page sizes with
// them.
std::string TStoryGenerator::PageName(int index) {
    std::string name(1, 'p');
    name += std::to_string(index);
    return name;
}

std::string TStoryGenerator::Header() const {
    std::string h;
    auto line = [&h](std::string_view s) {
        h += s;
        h += Eol;
    };
    line("QKN V4,0");
    line("// A generated story for the benchmarks: " + std::to_string(FShape.Pages) +
         " pages, seed " + std::to_string(FShape.Seed) + ".");
    line("<DATA>");
    line("qkn-viewer benchmarks");
    line("4,0");
    line("0");
    line("<FONT>");
    line("Times New Roman/12//E0E0E0");
    line("Arial/18/B/00FFFF");
    line("Times New Roman/12/I/FFE0A0");
    line("Arial/12/B/00FF00");
    line("Arial/12/BU/0080FF");
    line("Times New Roman/10/I/A0A0A0");
    line("<TITLE>");
    line("A Thousand Lanterns (" + std::to_string(FShape.Pages) + " pages)");
    line("<CONTROLS>");
    line("useformatspeech=1");
    line("useformatcomment=1");
    // UserFonts refers to these entries by position; removing one leaves its "$2" without a font.
    line("<UFONT>");
    line("Courier New/12/B/40C0FF");
    line("Times New Roman/14/BI/FF80FF");
    line("<BODY>");
    return h;
}

std::string TStoryGenerator::Page(int index) const {
    // The multiplication keeps the pages of neighbouring seeds apart. With a plain sum, page 1 of
    // seed 1 would equal page 0 of seed 2. Overflow simply wraps, as the type is unsigned.
    TRandom random(FShape.Seed * 0x100000001B3ULL + static_cast<std::uint64_t>(index));
    std::string out;
    // Only an estimate to save reallocations, 1400 bytes for ten lines; a longer page still fits.
    out.reserve(static_cast<std::size_t>(FShape.LinesPerPage) * 100 + 400);
    const int pages = FShape.Pages;
    // Every tenth page has a comment line ahead of its marker: page 20 begins with "// Part 3".
    if (index % 10 == 0)
        out += "// Part " + std::to_string(index / 10 + 1) + Eol.data();
    out += "$$" + PageName(index);
    out += Eol;
    out += Section;
    out += "TITLE Chapter " + std::to_string(index + 1) + ": the ";
    TPageWriter w(out, random);
    w.Words(2);
    out += Eol;
    WriteText(w, random, FShape.LinesPerPage);

    out += Section;
    out += "SELECT What do you do?";
    out += Eol;
    // The pages form a ring. With 3 pages, page 2 leads on to (2 + 1) % 3 = 0, and page 0 leads
    // back to (0 + 3 - 1) % 3 = 2; adding the count first avoids a negative remainder.
    WriteChoice(out, "Walk on", PageName((index + 1) % pages), NextKey);
    WriteChoice(out, "Go back", PageName((index + pages - 1) % pages), BackKey);
    // Drawn after the text, so the page count affects only choice targets: page 5 reads the same
    // in a story of 100 or 1000 pages.
    WriteChoice(out, "Follow the stranger", PageName(random.Below(pages)), FollowKey);
    WriteChoice(out, "Look around once more", PageName(index), LookKey);
    WriteChoice(out, "Wait here", ".", WaitKey);
    out += Section;
    out += "&";
    out += Eol;
    return out;
}

std::string TStoryGenerator::Footer() const {
    return std::string("<END>") + Eol.data();
}

std::string TStoryGenerator::Story() const {
    std::string s = Header();
    for (int i = 0; i < FShape.Pages; ++i)
        s += Page(i);
    s += Footer();
    return s;
}

// Gives the same bytes as Story but holds only about 1 MiB and a page at a time. The stream stays
// open and is not flushed, so an error in its last buffered bytes may only show when the caller
// closes it.
long long TStoryGenerator::Write(std::FILE* out) const {
    long long total = 0;
    std::string chunk = Header();
    // A short write counts as failure, and Write then gives up with -1, leaving a partial story in
    // the stream.
    auto flush = [&] {
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size())
            return false;
        total += static_cast<long long>(chunk.size());
        chunk.clear();
        return true;
    };
    for (int i = 0; i < FShape.Pages; ++i) {
        chunk += Page(i);
        if (chunk.size() >= (1u << 20) && !flush())
            return -1;
    }
    chunk += Footer();
    // The flush runs before `total` is read, so the last chunk is included.
    return flush() ? total : -1;
}

// Works on its own copy of the shape, whose page count it replaces in each round.
int TStoryGenerator::PagesForSize(long long bytes, TStoryShape shape) {
    // Page sizes vary a little, and with the number of pages (the digits of
    // page names); two rounds of sampling pages across the story settle it.
    constexpr int Samples = 1000;
    // A flat 600 bytes are set aside before pages are counted; a smaller request leaves 0 and ends
    // up as one page.
    const long long body = std::max<long long>(0, bytes - 600);
    long long pages = Samples;
    for (int round = 0; round < 2; ++round) {
        shape.Pages = static_cast<int>(std::clamp<long long>(pages, 1, 1LL << 30));
        const TStoryGenerator sample(shape);
        long long sampleBytes = 0;
        // Spreads the samples evenly: of 50,000 pages it takes 0, 50, 100 and so on to 49,950.
        // Below 1000 pages some are sampled repeatedly. The product can exceed an int, hence the
        // wider type.
        for (int k = 0; k < Samples; ++k)
            sampleBytes += static_cast<long long>(
                sample.Page(static_cast<int>(static_cast<long long>(k) * shape.Pages / Samples))
                    .size());
        // Divides the body by the average page, multiplying first to keep precision: 10,000,000
        // bytes with samples totalling 1,000,000 give 10,000 pages. The second round samples with
        // names as long as that count needs.
        pages = std::max<long long>(1, body * Samples / sampleBytes);
    }
    return static_cast<int>(std::min<long long>(pages, 1LL << 30));
}
