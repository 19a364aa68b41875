#pragma once
// What the viewer remembers between runs, in the one file it writes: the
// window, the zoom, the open dialog's folder, the recent stories and the last
// page of the stories read last. With QKN_VIEWER_NO_SETTINGS=1 in the
// environment nothing is read or written (tests, kiosks), and the same holds
// for a run whose settings file is not a regular file or is too large.
//
// Changes are kept here and written in one step, soon after they are made
// and at the end: only that step looks at the file's place again right
// before writing, so nothing is ever written through a link to a device, a
// pipe or a folder. It holds the file's lock meanwhile, waiting a moment at
// most, and takes in what other windows wrote since this one read.

#include "platform/ReadingColours.h"
#include "ui/SettingsValues.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class QTimer;

// The list with the path first, no duplicates, at most MaxRecentStories long.
std::vector<std::string> WithRecentStory(std::vector<std::string> recent, const std::string& path);
// The path by which a story is remembered: the same file under any name.
// Native bytes in and out.
std::string CanonicalStoryPath(const std::string& path);

class TViewerSettings {
public:
    TViewerSettings();
    // Writes what is still unwritten.
    ~TViewerSettings();
    TViewerSettings(const TViewerSettings&) = delete;
    TViewerSettings& operator=(const TViewerSettings&) = delete;

    // False when nothing is read or written this run.
    bool Enabled() const { return FState != TState::Off; }

    QByteArray Geometry() const;
    void SetGeometry(const QByteArray& geometry);
    // Percent; 100 when nothing was remembered.
    int Zoom() const;
    void SetZoom(int percent);
    // The page's colours: the story's own (0, also for anything unknown),
    // light on black (1) or dark on white (2).
    TReadingColours ReadingColours() const;
    void SetReadingColours(TReadingColours scheme);
    // Reading aloud: the speed (-1 to 1, 0 when unknown) and the voice's
    // name (empty: the engine's default).
    double SpeechRate() const;
    void SetSpeechRate(double rate);
    QString SpeechVoice() const;
    void SetSpeechVoice(const QString& voice);
    // The folder the open dialog last chose from; empty when unknown.
    QString OpenFolder() const;
    void SetOpenFolder(const QString& folder);
    // What the open dialog keeps between runs (its view, sidebar, history).
    QByteArray OpenDialogState() const;
    void SetOpenDialogState(const QByteArray& state);
    // Native paths, newest first, at most MaxRecentStories.
    std::vector<std::string> RecentStories() const;
    void SetRecentStories(const std::vector<std::string>& paths);
    // Puts the story (its canonical native path) first in the list, and
    // marks it as read now.
    void StoryOpened(const std::string& storyPath);
    // The marker name (Windows-1252) of the page last shown of a story, by
    // its canonical native path; empty when unknown. Setting it marks the
    // story as read now.
    std::string LastMarker(const std::string& storyPath) const;
    void SetLastMarker(const std::string& storyPath, const std::string& marker);

    // Writes the changes not yet written, with what another run wrote since.
    // When the settings file's place holds anything but a regular file by
    // now, or its lock stays taken, nothing is written for the rest of the
    // run, and stderr says so once.
    void Save();

private:
    enum class TState { Off, On, Unsaved };

    QVariant Value(const QString& key) const { return FValues.value(key); }
    void SetValue(const QString& key, const QVariant& value);
    void MarkRead(const std::string& storyPath, const QByteArray& marker);
    void Write();
    void StopSaving(const QString& path, const std::string& problem);
    void SaveQuietly() noexcept;

    TState FState = TState::Off;
    QString FPath;
    // What this run holds, and what the file held when it was last read or
    // written.
    TSettingsValues FValues;
    TSettingsValues FBase;
    QSet<QString> FChanged;
    // The file is to be written even without changes.
    bool FRewrite = false;
    qint64 FStartedAt = 0;
    std::unique_ptr<QTimer> FSaveSoon;
};
