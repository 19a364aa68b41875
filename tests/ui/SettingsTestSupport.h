#pragma once
// The window with its settings switched on, kept in a temporary folder, and
// a story to walk through; what the viewer says on stderr meanwhile; and a
// way out for a test whose window would wait forever on a pipe.

#include "EnvVar.h"
#include "UiTestSupport.h"
#include "ui/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// What the window does with its settings when a story opens on a page.
inline void ReadStory(TViewerSettings& settings, const std::string& path,
                      const std::string& marker) {
    settings.StoryOpened(path);
    settings.SetLastMarker(path, marker);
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

// What is written to stderr during its life goes to a file instead.
class TStderrCapture {
public:
    TStderrCapture() {
        std::fflush(stderr);
        FSaved = ::dup(2);
        ::dup2(::fileno(FFile), 2);
    }
    ~TStderrCapture() {
        Stop();
        std::fclose(FFile);
    }
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    // The viewer's own lines so far; Qt's warnings are left out.
    std::vector<std::string> ViewerLines() {
        Stop();
        std::rewind(FFile);
        std::vector<std::string> lines;
        char line[4096];
        while (std::fgets(line, sizeof line, FFile))
            if (std::string(line).starts_with("qkn-viewer: "))
                lines.push_back(line);
        return lines;
    }

private:
    void Stop() {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, 2);
        ::close(FSaved);
        FSaved = -1;
    }
    std::FILE* FFile = std::tmpfile();
    int FSaved = -1;
};

// Once the deadline has passed, opens the writing end of every pipe below a
// folder again and again, so that a reader stuck on one goes on (and reads
// its end at once).
class TPipeGuard {
public:
    explicit TPipeGuard(std::string folder,
                        std::chrono::seconds deadline = std::chrono::seconds(10))
        : FFolder(std::move(folder)), FThread([this, deadline] { Watch(deadline); }) {}
    ~TPipeGuard() {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    TPipeGuard(const TPipeGuard&) = delete;
    TPipeGuard& operator=(const TPipeGuard&) = delete;

    // Whether anyone was waiting on a pipe after the deadline.
    bool Freed() const { return FFreed; }

private:
    void Watch(std::chrono::seconds deadline) {
        std::unique_lock lock(FMutex);
        if (FWake.wait_for(lock, deadline, [this] { return FDone; }))
            return;
        while (!FWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return FDone; }))
            FreePipes();
    }
    void FreePipes() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(FFolder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!fs::is_fifo(it->symlink_status(ec)))
                continue;
            // Opening the writing end without waiting works only while
            // someone reads.
            const int fd = ::open(it->path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                FFreed = true;
                ::close(fd);
            }
        }
    }

    std::string FFolder;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::atomic<bool> FFreed = false;
    std::thread FThread;
};
