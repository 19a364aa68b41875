// Loads one story and exits, for measuring the peak memory of a load from
// outside (/usr/bin/time -v):
//   qkn_loadpeak ours FILE        the document, as the viewer loads it
//   qkn_loadpeak reference FILE   the file split into one string per line
//   qkn_loadpeak none             nothing: the program's own footprint
#include "document/QKNFile.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

std::size_t ReferenceLines(const char* fileName) {
    std::FILE* f = std::fopen(fileName, "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::string data(static_cast<std::size_t>(size), '\0');
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    std::vector<std::string> lines;
    const char* p = data.data();
    const char* const end = p + data.size();
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        lines.emplace_back(p, cr ? cr : end);
        if (!cr)
            break;
        p = cr + 1 + (cr + 1 < end && cr[1] == '\n');
    }
    return lines.size();
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "none" && argc == 2) {
            std::printf("nothing loaded\n");
            return 0;
        }
        if (mode == "reference" && argc == 3) {
            std::printf("%zu lines\n", ReferenceLines(argv[2]));
            return 0;
        }
        if (mode == "ours" && argc == 3) {
            const auto doc = CreateQKNFile(4, nullptr, argv[2]);
            std::printf("%d lines, %d pages, %zu choice blocks\n", doc->Lines().Count(),
                        doc->MarkerCount(), doc->Switches().size());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qkn_loadpeak: %s\n", e.what());
        return 1;
    }
    std::fputs("usage: qkn_loadpeak (ours FILE | reference FILE | none)\n", stderr);
    return 2;
}
