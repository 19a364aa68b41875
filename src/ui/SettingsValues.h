#pragma once
// The values of the settings file as QSettings gives them: the keys the
// viewer writes, the recent stories, the page to resume each story on with
// the time it was last read, and how what older versions wrote is read.

#include <QHash>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

using TSettingsValues = QHash<QString, QVariant>;

inline constexpr int MaxRecentStories = 10;
// Resume pages kept, of the stories read last: enough for years of reading,
// few enough that the file stays a small fraction of its limit.
inline constexpr qsizetype MaxResumePages = 500;

namespace SettingsKey {
inline const QString Geometry = QStringLiteral("Window/Geometry");
inline const QString Zoom = QStringLiteral("View/Zoom");
inline const QString ReadingColours = QStringLiteral("View/ReadingColours");
inline const QString SpeechRate = QStringLiteral("Speech/Rate");
inline const QString SpeechVoice = QStringLiteral("Speech/Voice");
inline const QString OpenFolder = QStringLiteral("Files/OpenFolder");
inline const QString OpenDialogState = QStringLiteral("Files/OpenDialogState");
inline const QString Recent = QStringLiteral("Files/Recent");
} // namespace SettingsKey

// Native paths, newest first, no duplicates, at most MaxRecentStories: what
// counts of a list, whatever the file holds.
std::vector<std::string> RecentFrom(const QVariant& value);
QVariant RecentValue(const std::vector<std::string>& paths);

struct TResumePage {
    QByteArray Marker; // Windows-1252
    qint64 Used = 0;   // milliseconds since 1970; 0 when unknown
};

// The key of a story's resume page, by its canonical native path.
QString ResumeKey(const std::string& storyPath);
bool IsResumeKey(const QString& key);
TResumePage ResumePageFrom(const QVariant& value);
QVariant ResumeValue(const TResumePage& page);
qsizetype ResumePageCount(const TSettingsValues& values);
// Drops all but the `count` pages used last.
void KeepNewestResumePages(TSettingsValues& values, qsizetype count);

// The values as this version keeps them, from a file any version wrote.
TSettingsValues Normalized(TSettingsValues values);
// Whether every key is one the viewer writes.
bool OnlyViewerKeys(const TSettingsValues& values);
