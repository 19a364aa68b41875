#pragma once
// Scripts read a headless mode's stderr as `qkn-viewer: FILE: MESSAGE` lines,
// but libraries write there on their own (libpng's "libpng error: ...",
// fontconfig's complaints). While a TQuietStderr lives, descriptor 2 leads to
// /dev/null and only what goes through ErrorStream() reaches the real stderr.
// Sanitizer builds leave stderr alone so that their reports stay visible.

#include <cstdio>

class TQuietStderr {
public:
    TQuietStderr();
    ~TQuietStderr();
    TQuietStderr(const TQuietStderr&) = delete;
    TQuietStderr& operator=(const TQuietStderr&) = delete;

private:
    int FSaved = -1;
};

// Where the program's own error lines go: the real stderr.
std::FILE* ErrorStream();
