#include "app/StdoutWrite.h"

#include "app/HeadlessOutput.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

// Set once a failure on stdout has been thrown, and so reported by the run.
bool StdoutFailed = false;

const char* StreamName(std::FILE* out) {
    return out == stdout ? "standard output" : "output";
}

// errno of the failed call, or EIO when the stream only kept its error flag
// from an earlier call.
[[noreturn]] void Fail(std::FILE* out, int error) {
    if (out == stdout)
        StdoutFailed = true;
    throw EOutputError(StreamName(out), std::strerror(error != 0 ? error : EIO));
}

} // namespace

void WriteOutput(std::FILE* out, std::string_view text) {
    errno = 0;
    // glibc may take the text into its buffer after a failed flush and count
    // it written: the error flag tells, while errno still holds the reason.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out))
        Fail(out, errno);
}

void PrintOutput(std::FILE* out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    errno = 0;
    const int written = std::vfprintf(out, format, args);
    const int error = errno;
    va_end(args);
    if (written < 0 || std::ferror(out))
        Fail(out, error);
}

void FlushOutput(std::FILE* out) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out))
        Fail(out, errno);
}

int CloseStdout(int code) {
    errno = 0;
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool closed = std::fclose(stdout) == 0;
    const int error = errno;
    if (StdoutFailed || (closed && !failedBefore))
        return code;
    std::fprintf(stderr, "qkn-viewer: standard output: %s\n",
                 std::strerror(error != 0 ? error : EIO));
    return 1;
}
