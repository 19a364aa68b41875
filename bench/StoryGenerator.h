#pragma once
// Large, valid, reproducible stories for the benchmarks. Every page has a
// title, narration, speech, comments, user-font codes and a choice block;
// its content depends only on the seed and the page number, so any page can
// be produced on its own and the same arguments always give the same bytes.

#include <cstdint>
#include <cstdio>
#include <string>

struct TStoryShape {
    int Pages = 1000;
    // Text lines per page besides the title and the choice block.
    int LinesPerPage = 10;
    std::uint64_t Seed = 1;
};

class TStoryGenerator {
public:
    explicit TStoryGenerator(TStoryShape shape);

    // Header up to and including "<BODY>".
    std::string Header() const;
    // Page `index`: its marker line, title, text and choice block.
    std::string Page(int index) const;
    std::string Footer() const;

    // The whole story in memory.
    std::string Story() const;
    // Writes the story; returns the number of bytes written, or -1.
    long long Write(std::FILE* out) const;

    // The marker name of a page, "p" and its number.
    static std::string PageName(int index);
    // Keys of the choices every page carries, as a reader presses them.
    static constexpr char NextKey = 'N';   // to the next page
    static constexpr char BackKey = 'B';   // to the previous page
    static constexpr char FollowKey = 'F'; // to a page anywhere in the story
    static constexpr char LookKey = 'L';   // back to the same page (the fourth choice)
    static constexpr char WaitKey = 'W';   // leads nowhere (the last choice)

    // About how many pages of this shape fill `bytes`.
    static int PagesForSize(long long bytes, TStoryShape shape);

private:
    TStoryShape FShape;
};
