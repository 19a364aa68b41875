#include "ui/Settings.h"

#include "ui/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString RecentKey = QStringLiteral("Files/Recent");
// Soon enough that a crash loses little, seldom enough while pages turn.
constexpr int SaveDelayMs = 2000;

bool SettingsSwitchedOff() {
    const char* value = std::getenv("QKN_VIEWER_NO_SETTINGS");
    return value && *value && std::strcmp(value, "0") != 0;
}

void Complain(const QString& path, const std::string& problem, const char* consequence) {
    std::fprintf(stderr, "qkn-viewer: %s: %s; %s\n", QFile::encodeName(path).constData(),
                 problem.c_str(), consequence);
}

// Paths hold slashes, which QSettings would read as groups.
QString StoryKey(const QString& storyPath) {
    return QStringLiteral("LastPage/") + QString::fromLatin1(QUrl::toPercentEncoding(storyPath));
}

} // namespace

QStringList WithRecentStory(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MaxRecentStories)
        recent.removeLast();
    return recent;
}

QString CanonicalStoryPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

TViewerSettings::TViewerSettings() {
    if (SettingsSwitchedOff())
        return;
    FPath = SettingsFilePath();
    const std::string problem = SettingsFileProblem(FPath);
    if (!problem.empty()) {
        Complain(FPath, problem, "settings are neither read nor written this time");
        return;
    }
    Load();
    FState = TState::On;
    FSaveSoon = std::make_unique<QTimer>();
    FSaveSoon->setSingleShot(true);
    FSaveSoon->setInterval(SaveDelayMs);
    QObject::connect(FSaveSoon.get(), &QTimer::timeout, [this] { SaveQuietly(); });
}

TViewerSettings::~TViewerSettings() {
    SaveQuietly();
}

void TViewerSettings::Load() {
    const QSettings file(FPath, QSettings::NativeFormat);
    for (const QString& key : file.allKeys())
        FValues.insert(key, file.value(key));
}

void TViewerSettings::SetValue(const QString& key, const QVariant& value) {
    if (FState == TState::Off || (FValues.contains(key) && FValues.value(key) == value))
        return;
    FValues.insert(key, value);
    if (FState != TState::On)
        return;
    FChanged.insert(key);
    if (!FSaveSoon->isActive())
        FSaveSoon->start();
}

void TViewerSettings::Save() {
    if (FSaveSoon)
        FSaveSoon->stop();
    if (FState != TState::On || FChanged.isEmpty())
        return;
    // QSettings writes only in sync() below, so what is looked at here is
    // what gets written.
    const std::string problem = SettingsFileProblem(FPath);
    if (!problem.empty()) {
        FState = TState::Unsaved;
        Complain(FPath, problem, "settings are not written this time");
        return;
    }
    QSettings file(FPath, QSettings::NativeFormat);
    for (const QString& key : std::as_const(FChanged))
        file.setValue(key, FValues.value(key));
    FChanged.clear();
    file.sync();
    if (file.status() == QSettings::AccessError) {
        FState = TState::Unsaved;
        Complain(FPath, "cannot be written", "settings are not written this time");
    }
}

void TViewerSettings::SaveQuietly() noexcept {
    try {
        Save();
    } catch (...) {
        // Nothing to be done about settings that could not be saved.
    }
}

QByteArray TViewerSettings::Geometry() const {
    return Value(QStringLiteral("Window/Geometry")).toByteArray();
}

void TViewerSettings::SetGeometry(const QByteArray& geometry) {
    SetValue(QStringLiteral("Window/Geometry"), geometry);
}

int TViewerSettings::Zoom() const {
    const QVariant zoom = Value(QStringLiteral("View/Zoom"));
    return zoom.isValid() ? zoom.toInt() : 100;
}

void TViewerSettings::SetZoom(int percent) {
    SetValue(QStringLiteral("View/Zoom"), percent);
}

QString TViewerSettings::OpenFolder() const {
    return Value(QStringLiteral("Files/OpenFolder")).toString();
}

void TViewerSettings::SetOpenFolder(const QString& folder) {
    SetValue(QStringLiteral("Files/OpenFolder"), folder);
}

QByteArray TViewerSettings::OpenDialogState() const {
    return Value(QStringLiteral("Files/OpenDialogState")).toByteArray();
}

void TViewerSettings::SetOpenDialogState(const QByteArray& state) {
    SetValue(QStringLiteral("Files/OpenDialogState"), state);
}

QStringList TViewerSettings::RecentStories() const {
    return Value(RecentKey).toStringList();
}

void TViewerSettings::SetRecentStories(const QStringList& paths) {
    SetValue(RecentKey, paths);
}

std::string TViewerSettings::LastMarker(const QString& storyPath) const {
    return Value(StoryKey(storyPath)).toByteArray().toStdString();
}

void TViewerSettings::SetLastMarker(const QString& storyPath, const std::string& marker) {
    SetValue(StoryKey(storyPath), QByteArray::fromStdString(marker));
}
