// Writes a generated story file:
//   qkn_storygen (--pages N | --size BYTES) [--lines L] [--seed S] -o FILE
#include "StoryGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage() {
    std::fputs("usage: qkn_storygen (--pages N | --size BYTES) [--lines L] [--seed S] -o FILE\n",
               stderr);
    return 2;
}

// Accepts a whole number above zero with nothing after it: "12k" leaves end at the k and "" leaves
// it at text, so both are refused. Refusing zero lets main use 0 for an option that was not given.
bool ReadNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value > 0;
}

} // namespace

int main(int argc, char** argv) {
    TStoryShape shape;
    long long pages = 0;
    long long size = 0;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        long long value = 0;
        const char* next = argv[++i];
        if (arg == "-o") {
            out = next;
            continue;
        }
        if (!ReadNumber(next, value))
            return Usage();
        if (arg == "--pages")
            pages = value;
        else if (arg == "--size")
            size = value;
        else if (arg == "--lines")
            shape.LinesPerPage = static_cast<int>(value);
        else if (arg == "--seed")
            shape.Seed = static_cast<std::uint64_t>(value);
        else
            return Usage();
    }
    // The comparison is true when both or neither of pages and size were given, so exactly one is
    // required. The upper bound keeps the cast to int below in range.
    if (out.empty() || (pages > 0) == (size > 0) || pages > (1LL << 30))
        return Usage();
    shape.Pages = pages > 0 ? static_cast<int>(pages) : TStoryGenerator::PagesForSize(size, shape);

    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) {
        std::perror(out.c_str());
        return 1;
    }
    const long long written = TStoryGenerator(shape).Write(f);
    // fclose stands first so that the file is closed even after a failed write, and because
    // buffered bytes may meet a full disk only at that point.
    if (std::fclose(f) != 0 || written < 0) {
        std::perror(out.c_str());
        return 1;
    }
    std::printf("%s: %d pages, %lld bytes\n", out.c_str(), shape.Pages, written);
    return 0;
}
