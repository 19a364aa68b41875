#include "app/HeadlessOutput.h"

#include "platform/SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& file, int error) {
    throw EOutputError(file, std::strerror(error));
}

// A symbolic link is written through to the file it names, as editors do.
std::string ResolveLink(const std::string& output) {
    struct stat st {};
    if (::lstat(output.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return output;
    char* real = ::realpath(output.c_str(), nullptr);
    if (!real)
        return output; // a dangling link is replaced like a missing file
    std::string target(real);
    std::free(real);
    return target;
}

// New files get the mode the user's umask allows, as open(O_CREAT) would.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Owns the temporary file until it is renamed into place.
class TTempOutput {
public:
    explicit TTempOutput(const std::string& output)
        : FName(FolderOf(output) + "/.qkn-viewer-XXXXXX") {
        FFd = ::mkstemp(FName.data());
        if (FFd < 0)
            Fail(output, errno);
    }
    ~TTempOutput() {
        if (FFd >= 0)
            ::close(FFd);
        if (!FName.empty())
            ::unlink(FName.c_str());
    }
    TTempOutput(const TTempOutput&) = delete;
    TTempOutput& operator=(const TTempOutput&) = delete;

    int Fd() const { return FFd; }
    // Closes the file (a late write error shows here) and moves it into place.
    bool Commit(const std::string& output) {
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0 || ::rename(FName.c_str(), output.c_str()) != 0)
            return false;
        FName.clear();
        return true;
    }

private:
    std::string FName;
    int FFd = -1;
};

} // namespace

EOutputError::EOutputError(std::string file, const std::string& message)
    : std::runtime_error(message), FFile(std::move(file)) {}

void CheckOutputPath(const std::string& output, const std::string& story) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0)
        return; // a new file (or a folder that the write will report)
    if (S_ISDIR(out.st_mode))
        Fail(output, EISDIR);
    if (!S_ISREG(out.st_mode))
        throw EOutputError(output, "not a regular file");
    struct stat in {};
    if (::stat(story.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw EOutputError(output, "is the story file itself");
}

void WriteOutputFile(const std::string& output, const char* data, std::size_t size) {
    const std::string target = ResolveLink(output);
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    TTempOutput temp(target);
    if (::fchmod(temp.Fd(), mode) != 0 || !WriteAll(temp.Fd(), data, size) || !temp.Commit(target))
        Fail(output, errno);
}
