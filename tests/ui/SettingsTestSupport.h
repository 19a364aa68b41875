#pragma once
// The window with its settings switched on, kept in a temporary folder, and
// a story to walk through.

#include "EnvVar.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QStringList>
#include <string>

// Start -f-> Forest -h-> Hall; every page leads back by b.
inline std::string WalkStory() {
    return Crlf({
        "QKN V4,0",
        "<BODY>",
        "$$Start",
        "The road forks.",
        "\xA7SELECT Where to?",
        "\xA7POS Into the forest ?= Forest #f",
        "\xA7POS To the hall ?= Hall #h",
        "\xA7&",
        "$$Forest",
        "Trees everywhere.",
        "\xA7SELECT Where to?",
        "\xA7POS On to the hall ?= Hall #h",
        "\xA7POS Back ?= Start #b",
        "\xA7&",
        "$$Hall",
        "A quiet hall.",
        "\xA7SELECT Where to?",
        "\xA7POS Back ?= Start #b",
        "\xA7&",
        "<END>",
    });
}

// Points the settings at a temporary folder and switches them on.
class SettingsTest : public UiTest {
protected:
    TTempDir SettingsDir;
    TEnvVar SettingsOn{"QKN_VIEWER_NO_SETTINGS", nullptr};
    std::string SettingsFolder;

    void SetUp() override { PointSettingsAt(SettingsDir.Path()); }
    // Keeps the settings in another folder from now on.
    void PointSettingsAt(const std::string& folder) {
        SettingsFolder = folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(folder));
    }
    // Where the viewer keeps its settings.
    std::string SettingsFile() const { return SettingsFolder + "/qkn-viewer/qkn-viewer.conf"; }
    // Writes values into the settings file as the viewer would.
    void Remember(const QString& key, const QVariant& value) const {
        QSettings file(Q(SettingsFile()), QSettings::IniFormat);
        file.setValue(key, value);
    }
    QVariant Remembered(const QString& key) const {
        return QSettings(Q(SettingsFile()), QSettings::IniFormat).value(key);
    }
    // Closes the window as the reader does; the settings are written then.
    void Quit() {
        Form->Quit1->trigger();
        Form.reset();
    }
    QStringList SettingsFiles() const {
        QStringList files;
        QDirIterator it(QString::fromStdString(SettingsDir.Path()), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};
