/*
 * Keeps a run's settings in memory and brings changes to the file along one path. The constructor
 * reads the file into FValues and FBase alike. Setters go through SetValue, which notes the key in
 * FChanged and starts a single-shot timer; the timer and the destructor both end in Save. Save
 * takes the lock, then Write reads the file again, merges, replaces it and makes the result the
 * new base. FState gates all this: Off ignores changes, On saves them, Unsaved still takes them
 * into memory but writes no more.
 */
#include "ui/Settings.h"

#include "ui/SettingsFile.h"
#include "ui/SettingsMerge.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Soon enough that a crash loses little, seldom enough while pages turn.
constexpr int SaveDelayMs = 2000;
// Another window writes in milliseconds; a lock held longer is stale, or
// left by a run that hangs, and must not hang this one.
constexpr int LockWaitMs = 1000;

bool SettingsSwitchedOff() {
    // Unset, empty and exactly "0" leave the settings on; other text, "no" included, switches them
    // off.
    const char* value = std::getenv("QKN_VIEWER_NO_SETTINGS");
    return value && *value && std::strcmp(value, "0") != 0;
}

void Complain(const QString& path, const std::string& problem, const char* consequence) {
    std::fprintf(stderr, "qkn-viewer: %s: %s; %s\n", QFile::encodeName(path).constData(),
                 problem.c_str(), consequence);
}

} // namespace

std::vector<std::string> WithRecentStory(std::vector<std::string> recent, const std::string& path) {
    // Erased before it is inserted, so reopening a listed story only moves it to the front. With
    // ten listed, a new one pushes the last out.
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > MaxRecentStories)
        recent.resize(MaxRecentStories);
    return recent;
}

std::string CanonicalStoryPath(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string canonical = real;
        std::free(real);
        return canonical;
    }
    // realpath fails for a file that does not exist. The path is then only made absolute, with
    // links and ".." left in it: "a" in /home becomes "/home/a". If the current folder is unknown
    // too, it comes back as given.
    if (path.empty() || path.front() == '/')
        return path;
    char* folder = ::getcwd(nullptr, 0);
    const std::string absolute = folder ? std::string(folder) + '/' + path : path;
    std::free(folder);
    return absolute;
}

TViewerSettings::TViewerSettings() {
    if (SettingsSwitchedOff())
        return;
    FPath = SettingsFilePath();
    TSettingsRead read = ReadSettingsFile(FPath);
    if (!read.Problem.empty()) {
        Complain(FPath, read.Problem, "settings are neither read nor written this time");
        return;
    }
    // FBase stays as it was read while FValues changes, so that Merged can tell what this run
    // dropped from what it never had.
    FValues = FBase = std::move(read.Values);
    FState = TState::On;
    FStartedAt = QDateTime::currentMSecsSinceEpoch();
    FSaveSoon = std::make_unique<QTimer>();
    FSaveSoon->setSingleShot(true);
    FSaveSoon->setInterval(SaveDelayMs);
    // The timer belongs to this object, so its callback cannot outlive the captured pointer.
    QObject::connect(FSaveSoon.get(), &QTimer::timeout, [this] { SaveQuietly(); });
    // A file grown too large is brought within bounds at once.
    FRewrite = read.Oversized;
    if (FRewrite)
        FSaveSoon->start();
}

TViewerSettings::~TViewerSettings() {
    SaveQuietly();
}

void TViewerSettings::SetValue(const QString& key, const QVariant& value) {
    if (FState == TState::Off || (FValues.contains(key) && FValues.value(key) == value))
        return;
    FValues.insert(key, value);
    // An unsaved run keeps the value for its own getters, but needs no list of changes.
    if (FState != TState::On)
        return;
    FChanged.insert(key);
    // A running timer is not started again: a steady stream of changes is written about two
    // seconds after its first, not put off until it ends.
    if (!FSaveSoon->isActive())
        FSaveSoon->start();
}

void TViewerSettings::Save() {
    // There is no timer when the state is Off, and the destructor comes here then too.
    if (FSaveSoon)
        FSaveSoon->stop();
    if (FState != TState::On || (FChanged.isEmpty() && !FRewrite))
        return;
    // The lock keeps out other runs of this version, and of older ones,
    // which QSettings' own writer made take the same lock file.
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    // Held until this function returns, so that no other holder of the lock can write between the
    // reading and the replacing in Write.
    QLockFile lock(FPath + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            StopSaving(lock.fileName(), "still taken after " + std::to_string(LockWaitMs) + " ms");
        else
            StopSaving(lock.fileName(), "cannot be made");
        return;
    }
    Write();
}

// What is looked at here is what gets written, under the lock.
void TViewerSettings::Write() {
    const TSettingsRead file = ReadSettingsFile(FPath);
    if (!file.Problem.empty())
        return StopSaving(FPath, file.Problem);
    TSettingsValues merged = Merged(FBase, FValues, FChanged, file.Values);
    QByteArray text;
    if (const std::string problem = SettingsText(merged, text, FPath); !problem.empty())
        return StopSaving(FPath, problem);
    if (!ReplaceSettingsFile(FPath, text))
        return StopSaving(FPath, "cannot be written");
    // Done only once the file is replaced, so a failure leaves the values as they were. From here
    // on this run also sees what others wrote, without the resume pages SettingsText had to drop.
    FValues = FBase = merged;
    FChanged.clear();
    FRewrite = false;
}

void TViewerSettings::StopSaving(const QString& path, const std::string& problem) {
    // Save returns early in this state, which is why the complaint appears once.
    FState = TState::Unsaved;
    Complain(path, problem, "settings are not written this time");
}

// Called from the destructor and from a timer callback, neither of which may let an exception out.
void TViewerSettings::SaveQuietly() noexcept {
    try {
        Save();
    } catch (...) {
        // Nothing to be done about settings that could not be saved.
    }
}

QByteArray TViewerSettings::Geometry() const {
    return Value(SettingsKey::Geometry).toByteArray();
}

void TViewerSettings::SetGeometry(const QByteArray& geometry) {
    SetValue(SettingsKey::Geometry, geometry);
}

int TViewerSettings::Zoom() const {
    const QVariant zoom = Value(SettingsKey::Zoom);
    return zoom.isValid() ? zoom.toInt() : 100;
}

void TViewerSettings::SetZoom(int percent) {
    SetValue(SettingsKey::Zoom, percent);
}

// Stored as 0 (the story's own), 1 (light on black) or 2 (dark on white).
TReadingColours TViewerSettings::ReadingColours() const {
    bool ok = false;
    const int scheme = Value(SettingsKey::ReadingColours).toInt(&ok);
    // The range is checked before the cast, so a stored 3, a missing key or text that is no number
    // gives Story.
    return ok && scheme >= 0 && scheme <= 2 ? static_cast<TReadingColours>(scheme)
                                            : TReadingColours::Story;
}

void TViewerSettings::SetReadingColours(TReadingColours scheme) {
    SetValue(SettingsKey::ReadingColours, static_cast<int>(scheme));
}

double TViewerSettings::SpeechRate() const {
    bool ok = false;
    const double rate = Value(SettingsKey::SpeechRate).toDouble(&ok);
    // A NaN fails both comparisons and so gives 0 as well.
    return ok && rate >= -1 && rate <= 1 ? rate : 0;
}

void TViewerSettings::SetSpeechRate(double rate) {
    SetValue(SettingsKey::SpeechRate, rate);
}

QString TViewerSettings::SpeechVoice() const {
    return Value(SettingsKey::SpeechVoice).toString();
}

void TViewerSettings::SetSpeechVoice(const QString& voice) {
    SetValue(SettingsKey::SpeechVoice, voice);
}

QString TViewerSettings::OpenFolder() const {
    return Value(SettingsKey::OpenFolder).toString();
}

void TViewerSettings::SetOpenFolder(const QString& folder) {
    SetValue(SettingsKey::OpenFolder, folder);
}

QByteArray TViewerSettings::OpenDialogState() const {
    return Value(SettingsKey::OpenDialogState).toByteArray();
}

void TViewerSettings::SetOpenDialogState(const QByteArray& state) {
    SetValue(SettingsKey::OpenDialogState, state);
}

std::vector<std::string> TViewerSettings::RecentStories() const {
    return RecentFrom(Value(SettingsKey::Recent));
}

void TViewerSettings::SetRecentStories(const std::vector<std::string>& paths) {
    SetValue(SettingsKey::Recent, RecentValue(paths));
}

// Two windows' lists are merged by when their stories were read.
void TViewerSettings::StoryOpened(const std::string& storyPath) {
    SetRecentStories(WithRecentStory(RecentStories(), storyPath));
    // The known marker is stored again with a new time, so opening a story does not lose its page;
    // a story not seen before gets an empty marker.
    MarkRead(storyPath, ResumePageFrom(Value(ResumeKey(storyPath))).Marker);
}

std::string TViewerSettings::LastMarker(const std::string& storyPath) const {
    return ResumePageFrom(Value(ResumeKey(storyPath))).Marker.toStdString();
}

// The same page shown again counts once a run: the first time makes the
// story one read last.
void TViewerSettings::SetLastMarker(const std::string& storyPath, const std::string& marker) {
    const QString key = ResumeKey(storyPath);
    const TResumePage known = ResumePageFrom(Value(key));
    // MarkRead stores the current time, so without this test showing the same page again would
    // count as a change and cause another write. An entry from an earlier run is older than
    // FStartedAt and passes on to be marked once.
    if (FValues.contains(key) && known.Marker == QByteArray::fromStdString(marker) &&
        known.Used >= FStartedAt)
        return;
    MarkRead(storyPath, QByteArray::fromStdString(marker));
}

void TViewerSettings::MarkRead(const std::string& storyPath, const QByteArray& marker) {
    SetValue(ResumeKey(storyPath), ResumeValue({marker, QDateTime::currentMSecsSinceEpoch()}));
}
