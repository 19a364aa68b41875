#pragma once
// What the viewer remembers between runs, in the one file it writes: the
// window, the zoom, the open dialog's folder, the recent stories and the last
// page of each story. With QKN_VIEWER_NO_SETTINGS=1 in the environment nothing
// is read or written (tests, kiosks).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QSettings;

inline constexpr int MaxRecentStories = 10;

// The list with the path first, no duplicates, at most MaxRecentStories long.
QStringList WithRecentStory(QStringList recent, const QString& path);
// The path by which a story is remembered: the same file under any name.
QString CanonicalStoryPath(const QString& path);

class TViewerSettings {
public:
    TViewerSettings();
    ~TViewerSettings();
    TViewerSettings(const TViewerSettings&) = delete;
    TViewerSettings& operator=(const TViewerSettings&) = delete;

    bool Enabled() const { return FStore != nullptr; }

    QByteArray Geometry() const;
    void SetGeometry(const QByteArray& geometry);
    // Percent; 100 when nothing was remembered.
    int Zoom() const;
    void SetZoom(int percent);
    // The folder the open dialog last chose from; empty when unknown.
    QString OpenFolder() const;
    void SetOpenFolder(const QString& folder);
    // What the open dialog keeps between runs (its view, sidebar, history).
    QByteArray OpenDialogState() const;
    void SetOpenDialogState(const QByteArray& state);
    QStringList RecentStories() const;
    void SetRecentStories(const QStringList& paths);
    // The marker name (Windows-1252) of the page last shown of a story, by
    // its canonical path; empty when unknown.
    std::string LastMarker(const QString& storyPath) const;
    void SetLastMarker(const QString& storyPath, const std::string& marker);

private:
    std::unique_ptr<QSettings> FStore;
};
