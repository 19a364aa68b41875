#include "ui/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const NotRegular = "not a regular file";

// A QSettings object reads its files as it is made and names them only after.
// This one's names lie below the settings file itself, where nothing can be
// unless that name is a folder.
QString ProbeFileName() {
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                          QStringLiteral("qkn-viewer/qkn-viewer.conf/probe"),
                          QStringLiteral("probe"));
    return probe.fileName();
}

QString Parent(const QString& path) {
    return QFileInfo(path).path();
}

std::string ErrorText(int error) {
    return error == ENOENT || error == ELOOP ? NotRegular : std::strerror(error);
}

} // namespace

QString SettingsFilePath() {
    return Parent(Parent(ProbeFileName()));
}

QString UserSettingsFolder() {
    return Parent(Parent(SettingsFilePath()));
}

std::string SettingsFileProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    // Looked at before it is opened: opening a device may do something.
    if (::stat(name.constData(), &st) != 0)
        return ErrorText(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ErrorText(errno);
    const int statted = ::fstat(fd, &st);
    ::close(fd);
    if (statted != 0 || !S_ISREG(st.st_mode))
        return NotRegular;
    if (st.st_size > MaxSettingsFileSize)
        return "larger than " + std::to_string(MaxSettingsFileSize) + " bytes";
    return {};
}
