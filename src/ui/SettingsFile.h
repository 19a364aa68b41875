#pragma once
// Where the viewer's settings file lies, whether what lies there may be read
// and replaced, and reading and writing it. Only a regular file may: QSettings
// would wait forever in open() on a pipe, and its save puts a new file in
// place of whatever a link leads to, a device node included.

#include "ui/SettingsValues.h"

#include <QByteArray>
#include <QString>
#include <string>

// The viewer writes a few kilobytes and never more than this; a larger file
// is someone else's...
inline constexpr long long MaxSettingsFileSize = 1024 * 1024;
// ...unless it holds nothing but the viewer's keys: older versions let their
// file grow a little past the limit, and then stopped reading it. Such a file
// is read and written again within the limit.
inline constexpr long long MaxOversizedFileSize = 4 * MaxSettingsFileSize;

// The folder QSettings keeps each user's files in (its default, or what
// QSettings::setPath chose), learnt without opening any file of ours.
QString UserSettingsFolder();
// The viewer's own file in that folder.
QString SettingsFilePath();

// Why the settings file may be neither read nor written, or an empty text
// when it may: nothing is there yet, or a regular file of at most
// MaxOversizedFileSize bytes, reached through links or not.
std::string SettingsFileProblem(const QString& path);

struct TSettingsRead {
    TSettingsValues Values;
    // Why nothing may be read or written; empty when the values count.
    std::string Problem;
    // Larger than MaxSettingsFileSize: to be written again soon.
    bool Oversized = false;
};
TSettingsRead ReadSettingsFile(const QString& path);

// Sets `text` to what the file is to hold for the values, as QSettings
// writes it: only the MaxResumePages pages read last, and fewer while the
// text would exceed MaxSettingsFileSize, dropped from the values too. The
// problem when there is no such text, else an empty one. The text is made
// beside the file at `path`, and nothing of it stays there.
std::string SettingsText(TSettingsValues& values, QByteArray& text, const QString& path);

// Puts the text in the file's place in one step, through links: a reader
// finds the old file or the new one, never part of one.
bool ReplaceSettingsFile(const QString& path, const QByteArray& text);
