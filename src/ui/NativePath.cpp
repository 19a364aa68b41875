/*
 * Turns paths from Qt into the bytes the file system uses, and back into text for display. A path
 * is tried as Qt encodes it, and its folder is searched only when that names no file, since
 * decoding can lose bytes that encoding cannot restore.
 */
#include "ui/NativePath.h"

#include "platform/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <dirent.h>
#include <memory>

namespace {

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of the folder whose decoded name is `name`, or an empty string.
std::string FindEntry(const std::string& folder, const QString& name) {
    const std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get()))
        if (QFile::decodeName(entry->d_name) == name)
            return entry->d_name;
    return {};
}

} // namespace

std::string NativePath(const QString& path) {
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (path.isEmpty() || FileExists(encoded))
        return encoded;
    const QFileInfo info(path);
    const std::string folder = QFile::encodeName(info.absolutePath()).toStdString();
    const std::string entry = FindEntry(folder, info.fileName());
    // With no match the plain encoding goes back, so a file not yet made keeps its name.
    return entry.empty() ? encoded : (folder == "/" ? folder : folder + "/") + entry;
}

std::string NativePath(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing: %E9 becomes the one byte
    // 0xE9.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QString DisplayPath(const std::string& nativePath) {
    return QFile::decodeName(QByteArray::fromStdString(nativePath));
}

QString DisplayFileName(const std::string& nativePath) {
    const QString path = DisplayPath(nativePath);
    return path.mid(path.lastIndexOf(u'/') + 1);
}
