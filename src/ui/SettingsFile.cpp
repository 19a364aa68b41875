#include "ui/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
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

std::string TooLarge() {
    return "larger than " + std::to_string(MaxSettingsFileSize) + " bytes";
}

// QSettings' own text for the values, written in a folder of its own beside
// the settings file and gone at once: the viewer writes nowhere else.
std::optional<QByteArray> IniText(const TSettingsValues& values, const QString& besidePath) {
    if (values.isEmpty())
        return QByteArray("");
    const QTemporaryDir folder(besidePath + QStringLiteral(".XXXXXX"));
    if (!folder.isValid())
        return std::nullopt;
    const QString name = folder.filePath(QStringLiteral("qkn-viewer.conf"));
    {
        QSettings file(name, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        if (file.status() != QSettings::NoError)
            return std::nullopt;
    }
    QFile written(name);
    if (!written.open(QIODevice::ReadOnly))
        return std::nullopt;
    return written.readAll();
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
    if (st.st_size > MaxOversizedFileSize)
        return TooLarge();
    return {};
}

TSettingsRead ReadSettingsFile(const QString& path) {
    TSettingsRead read;
    read.Problem = SettingsFileProblem(path);
    if (!read.Problem.empty())
        return read;
    const QSettings file(path, QSettings::NativeFormat);
    for (const QString& key : file.allKeys())
        read.Values.insert(key, file.value(key));
    read.Values = Normalized(std::move(read.Values));
    read.Oversized = QFileInfo(path).size() > MaxSettingsFileSize;
    if (read.Oversized && !OnlyViewerKeys(read.Values)) {
        read.Problem = TooLarge();
        read.Values.clear();
    }
    return read;
}

std::string SettingsText(TSettingsValues& values, QByteArray& text, const QString& path) {
    KeepNewestResumePages(values, MaxResumePages);
    for (;;) {
        const std::optional<QByteArray> ini = IniText(values, path);
        if (!ini)
            return "cannot be written";
        if (ini->size() <= MaxSettingsFileSize) {
            text = *ini;
            return {};
        }
        const qsizetype pages = ResumePageCount(values);
        if (pages == 0)
            return "would be " + TooLarge();
        // In proportion, which the pages' share of the text makes a guess.
        KeepNewestResumePages(
            values, std::min<qsizetype>(pages - 1, pages * MaxSettingsFileSize / ini->size()));
    }
}

bool ReplaceSettingsFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
