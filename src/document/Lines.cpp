#include "document/Lines.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages carry file names in the program's own code page.
std::string Shown(const std::string& fileName) { return "\"" + Utf8ToAnsi(fileName) + "\""; }

class TFileHandle {
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

std::string ReadWholeFile(const std::string& fileName) {
    // Non-blocking open so that a FIFO without a writer cannot hang us; it is
    // refused below like every other file that is not a regular one.
    TFileHandle fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw EFOpenError("Cannot open file " + Shown(fileName) + ". It is not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > TLines::MaxFileSize)
        throw EInOutError("Cannot read file " + Shown(fileName) + ". The file is too large");

    std::string data;
    // One byte more for the blank that empty lines share, so splitting never
    // has to grow (and copy) the buffer.
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == data.size()) {
            // The file may have grown since it was measured.
            if (data.size() >= TLines::MaxFileSize)
                break;
            data.resize(std::min<std::size_t>(data.size() + 65536, TLines::MaxFileSize));
        }
        const ssize_t n = ::read(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError("Cannot read file " + Shown(fileName) + ". " +
                              std::strerror(errno));
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

} // namespace

void RaiseListIndexError(long long index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TLines TLines::LoadFromFile(const std::string& fileName) {
    return FromBytes(ReadWholeFile(fileName));
}

TLines TLines::FromBytes(std::string bytes) {
    if (bytes.size() > MaxFileSize)
        throw EInOutError("The story is too large");
    TLines lines;
    lines.FBuffer = std::move(bytes);
    lines.Split();
    return lines;
}

std::string_view TLines::Get(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return (*this)[index];
}

void TLines::Split() {
    // 0x1A ends the text; the one blank that stands for the second half of an
    // empty line lives after the end.
    const char* base = FBuffer.data();
    const void* eof = std::memchr(base, 0x1A, FBuffer.size());
    const std::size_t end = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - base)
                                : FBuffer.size();
    const auto blank = static_cast<std::uint32_t>(FBuffer.size());
    FBuffer.push_back(' ');
    base = FBuffer.data();

    const auto breaks = static_cast<std::size_t>(std::count(base, base + end, '\r'));
    FSpans.reserve(std::min(breaks + 1, MaxLines));
    std::size_t pos = 0;
    while (pos < end) {
        const void* cr = std::memchr(base + pos, '\r', end - pos);
        const std::size_t stop =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : end;
        const std::size_t length = stop - pos;
        // Lines beginning with "//" are comments and take no index.
        if (!(length >= 2 && base[pos] == '/' && base[pos + 1] == '/')) {
            FSpans.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(length)});
            if (length == 0)
                FSpans.push_back({blank, 1});
        }
        if (FSpans.size() > MaxLines)
            throw EInOutError("The story has too many lines (more than " +
                              std::to_string(MaxLines) + ")");
        if (!cr)
            break;
        pos = stop + 1;
        if (pos < end && base[pos] == '\n')
            ++pos;
    }
}
