#pragma once
// Watches the open story file so that an author sees each save at once.
// Editors save in steps (truncate, write, rename a new copy over the old),
// so the change is reported once the file has been quiet for a moment.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TFileWatcher : public QObject {
public:
    // How long the file must be left alone before its change is reported.
    static constexpr int SettleTime = 200;

    explicit TFileWatcher(QObject* parent = nullptr);

    // Called once per burst of changes, from the event loop.
    std::function<void()> OnChange;

    // Watches this file instead of any other; an empty path watches nothing.
    void Watch(const QString& path);
    void Stop() { Watch(QString()); }
    const QString& Path() const { return FPath; }

private:
    void FileChanged();
    void FolderChanged();
    void Settled();
    // An editor that replaces the file leaves the old one watched, or none:
    // the new file at the same path is watched again.
    void WatchAgain();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FPath;
};
