/*
 * Turns system notices and a regular look at one path into a single OnChange call once the file
 * has gone quiet. A notice for the file itself starts the settle timer whatever its stamp says; a
 * folder notice or a look does so only when the stamp differs from the last one. Both routes end
 * in Settled, which takes a fresh stamp before it calls OnChange. An empty FPath means nothing is
 * watched.
 */
#include "ui/FileWatcher.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace {

TFileWatcher::TStamp StampOf(const std::string& path) {
    TFileWatcher::TStamp stamp;
    struct stat st {};
    // A failed lookup leaves only the error set, so a file that stays missing gives equal stamps
    // and is reported once, not at every look.
    if (::stat(path.c_str(), &st) != 0) {
        stamp.Error = errno;
        return stamp;
    }
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.Seconds = st.st_mtim.tv_sec;
    stamp.Nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

std::string Absolute(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return name;
    // Given no buffer, getcwd allocates one with malloc, hence free as the deleter. If it fails,
    // the name stays relative.
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) + "/" + name : name;
}

QString Decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

TFileWatcher::TFileWatcher(QObject* parent) : QObject(parent) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleTime);
    FLook.setInterval(LookTime);
    connect(&FSettle, &QTimer::timeout, this, [this] { Settled(); });
    connect(&FLook, &QTimer::timeout, this, [this] { Look(); });
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Look(); });
}

void TFileWatcher::Watch(const std::string& name) {
    const std::string path = Absolute(name);
    // The same name again keeps the old stamp and a running settle timer, so a change already
    // noticed is still reported.
    if (path == FPath && !path.empty()) {
        WatchAgain();
        return;
    }
    FSettle.stop();
    FPath = path;
    FStamp = FPath.empty() ? TStamp() : StampOf(FPath);
    WatchAgain();
    if (FPath.empty())
        FLook.stop();
    else
        FLook.start();
}

void TFileWatcher::WatchAgain() {
    // A notice follows the file rather than its name, so after a rename over it the old watches
    // are dropped and set anew.
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    if (FPath.empty())
        return;
    // A name Qt cannot spell is left to the looks.
    const QString file = Decoded(FPath);
    if (QFile::encodeName(file).toStdString() != FPath)
        return;
    QStringList paths{QFileInfo(file).absolutePath()};
    if (QFileInfo::exists(file))
        paths.append(file);
    const QString target = QFileInfo(file).canonicalFilePath();
    if (!target.isEmpty() && QFileInfo(target).absolutePath() != paths.front())
        paths.append(QFileInfo(target).absolutePath());
    FWatcher.addPaths(paths);
}

// The file itself changed, perhaps in place with the same size and time.
void TFileWatcher::Noticed() {
    FStamp = StampOf(FPath);
    WatchAgain();
    // Starting again restarts the wait: notices at 0 and 150 ms give one report at 350 ms.
    FSettle.start();
}

// The folder changed, or a second went by: only another file under the
// name, or none, counts.
void TFileWatcher::Look() {
    if (FPath.empty())
        return;
    const TStamp now = StampOf(FPath);
    if (now == FStamp)
        return;
    FStamp = now;
    WatchAgain();
    FSettle.start();
}

void TFileWatcher::Settled() {
    if (FPath.empty())
        return;
    FStamp = StampOf(FPath);
    WatchAgain();
    if (OnChange)
        OnChange();
}
