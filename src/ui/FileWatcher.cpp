#include "ui/FileWatcher.h"

#include <QFileInfo>

TFileWatcher::TFileWatcher(QObject* parent) : QObject(parent) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleTime);
    connect(&FSettle, &QTimer::timeout, this, [this] { Settled(); });
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { FileChanged(); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FolderChanged(); });
}

void TFileWatcher::Watch(const QString& name) {
    const QString path = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    if (path == FPath) {
        WatchAgain();
        return;
    }
    FSettle.stop();
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    FPath = path;
    if (FPath.isEmpty())
        return;
    FWatcher.addPath(FPath);
    // The folder shows a file that comes back under the same name.
    FWatcher.addPath(QFileInfo(FPath).absolutePath());
}

void TFileWatcher::FileChanged() {
    WatchAgain();
    FSettle.start();
}

// Other files of the folder change too; only our file's return counts.
void TFileWatcher::FolderChanged() {
    if (FPath.isEmpty() || FWatcher.files().contains(FPath) || !QFileInfo::exists(FPath))
        return;
    WatchAgain();
    FSettle.start();
}

void TFileWatcher::WatchAgain() {
    if (!FPath.isEmpty() && !FWatcher.files().contains(FPath) && QFileInfo::exists(FPath))
        FWatcher.addPath(FPath);
}

void TFileWatcher::Settled() {
    WatchAgain();
    if (OnChange && !FPath.isEmpty())
        OnChange();
}
