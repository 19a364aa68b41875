#pragma once
// What the headless modes print is read by scripts: a write that fails (a
// full disk, a closed descriptor) must fail the run with the system's reason,
// never pass as success with the output cut short.

#include <cstdio>
#include <string_view>

// Writes all of the text or throws EOutputError("standard output" or
// "output", the system's reason). Buffered: a failure may surface on a later
// write or on FlushOutput.
void WriteOutput(std::FILE* out, std::string_view text);

// printf into `out`, checked as WriteOutput is.
[[gnu::format(printf, 2, 3)]] void PrintOutput(std::FILE* out, const char* format, ...);

// Hands the buffered text to the system; throws as WriteOutput does.
void FlushOutput(std::FILE* out);

// The last step of the program: closes stdout, where a late write error (or
// one from a write nobody checked) shows. On failure it says so on stderr as
// "qkn-viewer: standard output: REASON" and returns 1; otherwise `code`.
int CloseStdout(int code);
