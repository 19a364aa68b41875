#include "ui/Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <cstdlib>
#include <cstring>

namespace {

bool SettingsSwitchedOff() {
    const char* value = std::getenv("QKN_VIEWER_NO_SETTINGS");
    return value && *value && std::strcmp(value, "0") != 0;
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
    if (!SettingsSwitchedOff())
        FStore =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("qkn-viewer"), QStringLiteral("qkn-viewer"));
}

TViewerSettings::~TViewerSettings() = default;

QByteArray TViewerSettings::Geometry() const {
    return FStore ? FStore->value("Window/Geometry").toByteArray() : QByteArray();
}

void TViewerSettings::SetGeometry(const QByteArray& geometry) {
    if (FStore)
        FStore->setValue("Window/Geometry", geometry);
}

int TViewerSettings::Zoom() const {
    return FStore ? FStore->value("View/Zoom", 100).toInt() : 100;
}

void TViewerSettings::SetZoom(int percent) {
    if (FStore)
        FStore->setValue("View/Zoom", percent);
}

QString TViewerSettings::OpenFolder() const {
    return FStore ? FStore->value("Files/OpenFolder").toString() : QString();
}

void TViewerSettings::SetOpenFolder(const QString& folder) {
    if (FStore)
        FStore->setValue("Files/OpenFolder", folder);
}

QByteArray TViewerSettings::OpenDialogState() const {
    return FStore ? FStore->value("Files/OpenDialogState").toByteArray() : QByteArray();
}

void TViewerSettings::SetOpenDialogState(const QByteArray& state) {
    if (FStore)
        FStore->setValue("Files/OpenDialogState", state);
}

QStringList TViewerSettings::RecentStories() const {
    return FStore ? FStore->value("Files/Recent").toStringList() : QStringList();
}

void TViewerSettings::SetRecentStories(const QStringList& paths) {
    if (FStore)
        FStore->setValue("Files/Recent", paths);
}

std::string TViewerSettings::LastMarker(const QString& storyPath) const {
    if (!FStore)
        return {};
    return FStore->value(StoryKey(storyPath)).toByteArray().toStdString();
}

void TViewerSettings::SetLastMarker(const QString& storyPath, const std::string& marker) {
    if (FStore)
        FStore->setValue(StoryKey(storyPath), QByteArray::fromStdString(marker));
}
