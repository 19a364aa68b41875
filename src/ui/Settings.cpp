#include "ui/Settings.h"

#include "ui/SettingsFile.h"

#include <QFile>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

// Paths hold slashes, which QSettings would read as groups. A name in UTF-8
// gets the key it had when paths were kept as text.
QString StoryKey(const std::string& storyPath) {
    return QStringLiteral("LastPage/") +
           QString::fromLatin1(QByteArray::fromStdString(storyPath).toPercentEncoding());
}

// Entries of old were text; now they are the system's bytes. Anything else,
// and what no path can be, is passed over.
std::string RecentEntry(const QVariant& item) {
    QByteArray path;
    if (item.typeId() == QMetaType::QByteArray)
        path = item.toByteArray();
    else if (item.typeId() == QMetaType::QString)
        path = QFile::encodeName(item.toString());
    if (!path.startsWith('/') || path.contains('\0') || path.size() >= PATH_MAX)
        return {};
    return path.toStdString();
}

// QSettings gives back a list of one as that one entry.
std::vector<std::string> RecentFrom(const QVariant& value) {
    const int type = value.typeId();
    const bool many = type == QMetaType::QVariantList || type == QMetaType::QStringList;
    const QVariantList items = many ? value.toList() : QVariantList{value};
    std::vector<std::string> recent;
    for (const QVariant& item : items) {
        const std::string path = RecentEntry(item);
        if (!path.empty() && std::find(recent.begin(), recent.end(), path) == recent.end())
            recent.push_back(path);
        if (recent.size() == MaxRecentStories)
            break;
    }
    return recent;
}

QVariant RecentValue(const std::vector<std::string>& paths) {
    QVariantList list;
    for (const std::string& path : paths)
        list.append(QByteArray::fromStdString(path));
    return list;
}

} // namespace

std::vector<std::string> WithRecentStory(std::vector<std::string> recent, const std::string& path) {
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
    // Only the newest entries count, however many the file holds.
    if (FValues.contains(RecentKey))
        FValues.insert(RecentKey, RecentValue(RecentFrom(FValues.value(RecentKey))));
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

// Stored as 0 (the story's own), 1 (light on black) or 2 (dark on white).
TReadingColours TViewerSettings::ReadingColours() const {
    bool ok = false;
    const int scheme = Value(QStringLiteral("View/ReadingColours")).toInt(&ok);
    return ok && scheme >= 0 && scheme <= 2 ? static_cast<TReadingColours>(scheme)
                                            : TReadingColours::Story;
}

void TViewerSettings::SetReadingColours(TReadingColours scheme) {
    SetValue(QStringLiteral("View/ReadingColours"), static_cast<int>(scheme));
}

double TViewerSettings::SpeechRate() const {
    bool ok = false;
    const double rate = Value(QStringLiteral("Speech/Rate")).toDouble(&ok);
    return ok && rate >= -1 && rate <= 1 ? rate : 0;
}

void TViewerSettings::SetSpeechRate(double rate) {
    SetValue(QStringLiteral("Speech/Rate"), rate);
}

QString TViewerSettings::SpeechVoice() const {
    return Value(QStringLiteral("Speech/Voice")).toString();
}

void TViewerSettings::SetSpeechVoice(const QString& voice) {
    SetValue(QStringLiteral("Speech/Voice"), voice);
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

std::vector<std::string> TViewerSettings::RecentStories() const {
    return RecentFrom(Value(RecentKey));
}

void TViewerSettings::SetRecentStories(const std::vector<std::string>& paths) {
    SetValue(RecentKey, RecentValue(paths));
}

std::string TViewerSettings::LastMarker(const std::string& storyPath) const {
    return Value(StoryKey(storyPath)).toByteArray().toStdString();
}

void TViewerSettings::SetLastMarker(const std::string& storyPath, const std::string& marker) {
    SetValue(StoryKey(storyPath), QByteArray::fromStdString(marker));
}
