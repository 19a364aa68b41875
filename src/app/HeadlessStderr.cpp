/*
 * Keeps the real stderr reachable through a duplicate descriptor while descriptor 2 is redirected,
 * with one shared stream linking the guard and ErrorStream().
 */
#include "app/HeadlessStderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

std::FILE* OwnStderr = nullptr;

constexpr bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

TQuietStderr::TQuietStderr() {
    // A nested guard keeps FSaved at -1, so its destructor leaves the outer guard's stream alone.
    if (SanitizerBuild() || OwnStderr)
        return;
    const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::FILE* own = saved >= 0 ? ::fdopen(saved, "w") : nullptr;
    if (own && null >= 0 && ::dup2(null, 2) == 2) {
        FSaved = saved;
        OwnStderr = own;
        // Line buffering delivers each message as its newline is written.
        std::setvbuf(own, nullptr, _IOLBF, 0);
    } else if (own) {
        std::fclose(own);
    } else if (saved >= 0) {
        ::close(saved);
    }
    if (null >= 0)
        ::close(null);
}

TQuietStderr::~TQuietStderr() {
    if (FSaved < 0)
        return;
    // Descriptor 2 is restored before fclose closes the descriptor it is copied from.
    std::fflush(OwnStderr);
    ::dup2(FSaved, 2);
    std::fclose(OwnStderr); // closes FSaved
    OwnStderr = nullptr;
}

std::FILE* ErrorStream() {
    return OwnStderr ? OwnStderr : stderr;
}
