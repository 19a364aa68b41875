#pragma once
// Where the viewer's settings file lies, and whether what lies there may be
// read and replaced. Only a regular file may: QSettings would wait forever in
// open() on a pipe, and its save puts a new file in place of whatever a link
// leads to, a device node included.

#include <QString>
#include <string>

// The viewer writes a few kilobytes; a larger file is someone else's.
inline constexpr long long MaxSettingsFileSize = 1024 * 1024;

// The folder QSettings keeps each user's files in (its default, or what
// QSettings::setPath chose), learnt without opening any file of ours.
QString UserSettingsFolder();
// The viewer's own file in that folder.
QString SettingsFilePath();

// Why the settings file may be neither read nor written, or an empty text
// when it may: nothing is there yet, or a regular file of at most
// MaxSettingsFileSize bytes, reached through links or not.
std::string SettingsFileProblem(const QString& path);
