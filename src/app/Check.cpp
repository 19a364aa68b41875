#include "app/Check.h"

#include "app/CheckStory.h"
#include "app/CheckText.h"
#include "app/CommandLine.h"
#include "app/StdoutWrite.h"
#include "document/Lines.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// An editor's buffer piped in: read to its end, and no further than the
// loader reads a story file, so that the size limit is the same.
TLines ReadStandardInput() {
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= TLines::MaxFileSize) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        bytes.append(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(stdin))
        throw EInOutError(std::string("standard input: ") + std::strerror(errno));
    return TLines::FromBytes(std::move(bytes));
}

// The story to check: a file, or "-" for standard input, which is named in
// the report as --stdin-name says, and whose pictures and linked stories are
// found beside that name.
std::vector<TFinding> CheckOne(const std::string& file, const TOptions& o) {
    if (file != StdinFile)
        return CheckStoryFile(file, o.FormatVersion);
    return CheckStoryLines(ReadStandardInput, o.StdinName.value_or(std::string()), o.FormatVersion);
}

void Print(const std::string& file, const TFinding& f) {
    PrintOutput(stdout, "%s:%d: %s: %s\n", file.c_str(), f.Line, f.Error ? "error" : "warning",
                AnsiToUtf8(OneLineText(f.Message)).c_str());
    if (!f.Hint.empty())
        PrintOutput(stdout, "%s:%d: note: %s\n", file.c_str(), f.Line,
                    AnsiToUtf8(OneLineText(f.Hint)).c_str());
}

} // namespace

int RunCheck(const TOptions& o) {
    long errors = 0;
    long warnings = 0;
    for (const std::string& file : o.Files) {
        const std::string shown = file == StdinFile ? o.StdinName.value_or(file) : file;
        for (const TFinding& f : CheckOne(file, o)) {
            Print(shown, f);
            (f.Error ? errors : warnings) += f.Count;
        }
    }
    // The summary is a contract with authors' scripts: keep its wording.
    PrintOutput(stdout, "%ld error(s), %ld warning(s) in %zu file(s)\n", errors, warnings,
                o.Files.size());
    FlushOutput(stdout);
    return errors > 0 ? 1 : 0;
}
