// The settings file when it is not what the viewer wrote: a pipe, a device,
// a folder or a link to one of them, or far too large. The window starts
// all the same, nothing is read or written, and stderr says so once.
#include "NeedsTool.h"
#include "SettingsTestSupport.h"

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

namespace fs = std::filesystem;

// Every entry below a folder, links not followed: its kind, and its size or
// where it leads.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const fs::file_status st = e.symlink_status();
        std::string what = std::to_string(static_cast<int>(st.type()));
        if (fs::is_symlink(st))
            what += " -> " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(st))
            what += " " + ReadFile(e.path().string());
        entries[e.path().string()] = what;
    }
    return entries;
}

// A copy of /dev/zero, made where a test may lose it; none without the right
// to make device nodes.
bool MakeDevice(const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}

// Puts something other than a regular file at the settings path; false
// where this system does not allow it.
struct TOddEntry {
    const char* Name;
    std::function<bool(const std::string& path, const std::string& folder)> Make;
};

const TOddEntry OddEntries[] = {
    {"pipe",
     [](const std::string& path, const std::string&) { return ::mkfifo(path.c_str(), 0600) == 0; }},
    {"folder",
     [](const std::string& path, const std::string&) { return fs::create_directory(path); }},
    {"device", [](const std::string& path, const std::string&) { return MakeDevice(path); }},
    {"link to a pipe",
     [](const std::string& path, const std::string& folder) {
         fs::create_symlink(folder + "/pipe", path);
         return ::mkfifo((folder + "/pipe").c_str(), 0600) == 0;
     }},
    // Without the right to make one, a link to the system's own: a user
    // without that right cannot replace it either.
    {"link to a device",
     [](const std::string& path, const std::string& folder) {
         const std::string device = folder + "/zero";
         if (MakeDevice(device))
             fs::create_symlink(device, path);
         else if (::geteuid() != 0)
             fs::create_symlink("/dev/null", path);
         else
             return false;
         return true;
     }},
    {"link to a folder",
     [](const std::string& path, const std::string& folder) {
         fs::create_directory(folder + "/elsewhere");
         fs::create_symlink(folder + "/elsewhere", path);
         return true;
     }},
    {"link to nothing",
     [](const std::string& path, const std::string& folder) {
         fs::create_symlink(folder + "/nowhere.conf", path);
         return true;
     }},
    {"link to itself",
     [](const std::string& path, const std::string&) {
         fs::create_symlink(path, path);
         return true;
     }},
};

class SettingsFileTest : public SettingsTest {
protected:
    // Opens a story, moves and zooms, and quits, with a way out should the
    // window wait on a pipe; what the viewer said on stderr.
    std::vector<std::string> ReadAWhile(const std::function<void()>& meanwhile = {}) {
        const TPipeGuard guard(SettingsFolder);
        TStderrCapture err;
        Start({Write("walk.qkn", WalkStory())});
        EXPECT_TRUE(Form->isVisible());
        if (meanwhile)
            meanwhile();
        QTest::keyClick(Form.get(), Qt::Key_F);
        View().SetZoom(200);
        Quit();
        EXPECT_FALSE(guard.Freed()) << "the window waited on a pipe";
        return err.ViewerLines();
    }
    void ExpectOneLine(const std::vector<std::string>& lines, const std::string& problem) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(SettingsFile() + ": " + problem), std::string::npos) << lines[0];
    }
    void MakeSettingsFolder() { fs::create_directories(fs::path(SettingsFile()).parent_path()); }
};

} // namespace

TEST_F(SettingsFileTest, AnythingButARegularFileIsNeitherReadNorWritten) {
    for (const TOddEntry& odd : OddEntries) {
        SCOPED_TRACE(odd.Name);
        const TTempDir folder;
        PointSettingsAt(folder.Path());
        MakeSettingsFolder();
        if (!odd.Make(SettingsFile(), folder.Path())) {
            // Only a system that forbids making it leaves a row out, never CI.
            EXPECT_FALSE(RunningInCi()) << odd.Name << " could not be made";
            continue;
        }
        const auto before = Snapshot(folder.Path());
        const std::vector<std::string> lines = ReadAWhile();
        EXPECT_EQ(Snapshot(folder.Path()), before);
        ExpectOneLine(lines, "not a regular file");
    }
}

// Read at the start, the file may be something else by the time it is
// written: whatever it is then decides.
TEST_F(SettingsFileTest, WhatTakesTheFilesPlaceLaterIsNotWrittenThrough) {
    for (const TOddEntry& odd : OddEntries) {
        SCOPED_TRACE(odd.Name);
        const TTempDir folder;
        PointSettingsAt(folder.Path());
        MakeSettingsFolder();
        bool made = false;
        std::map<std::string, std::string> before;
        const std::vector<std::string> lines = ReadAWhile([&] {
            fs::remove(SettingsFile()); // in case a save came first
            made = odd.Make(SettingsFile(), folder.Path());
            before = Snapshot(folder.Path());
        });
        if (!made) {
            EXPECT_FALSE(RunningInCi()) << odd.Name << " could not be made";
            continue;
        }
        EXPECT_EQ(Snapshot(folder.Path()), before);
        ExpectOneLine(lines, "not a regular file");
    }
}

// People keep their settings in a linked folder.
TEST_F(SettingsFileTest, ALinkToARegularFileIsReadAndWrittenThrough) {
    const std::string real = SettingsFolder + "/dotfiles/viewer.conf";
    fs::create_directories(fs::path(real).parent_path());
    QSettings(Q(real), QSettings::IniFormat).setValue("View/Zoom", 150);
    MakeSettingsFolder();
    const std::string link = SettingsFolder + "/link";
    fs::create_symlink(real, link);
    fs::create_symlink(link, SettingsFile());
    int startZoom = 0;
    EXPECT_TRUE(ReadAWhile([&] { startZoom = View().ZoomPercent(); }).empty());
    EXPECT_EQ(startZoom, 150);
    EXPECT_EQ(fs::read_symlink(SettingsFile()), link);
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_EQ(QSettings(Q(real), QSettings::IniFormat).value("View/Zoom").toInt(), 200);
}

// Someone else's keys fill it: read up to the limit, never written past it.
TEST_F(SettingsFileTest, AFileOverOneMegabyteIsLeftAsItIs) {
    const struct {
        std::size_t Size;
        bool Read;
        const char* Problem;
    } rows[] = {{1024 * 1024, true, "would be larger than 1048576 bytes"},
                {1024 * 1024 + 1, false, "larger than 1048576 bytes"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Size);
        const TTempDir folder;
        PointSettingsAt(folder.Path());
        std::string text = "[View]\nZoom=150\n\n[Padding]\nText=";
        text += std::string(row.Size - text.size() - 1, 'x') + '\n';
        MakeSettingsFolder();
        folder.Write("qkn-viewer/qkn-viewer.conf", text);
        int startZoom = 0;
        const std::vector<std::string> lines =
            ReadAWhile([&] { startZoom = View().ZoomPercent(); });
        EXPECT_EQ(startZoom, row.Read ? 150 : 100);
        EXPECT_EQ(ReadFile(SettingsFile()), text);
        ExpectOneLine(lines, row.Problem);
    }
}

// A crash loses only the last moments.
TEST_F(SettingsFileTest, ChangesReachTheFileSoonWithoutQuitting) {
    Start();
    View().SetZoom(200);
    for (int i = 0; i < 100 && Remembered("View/Zoom").toInt() != 200; ++i)
        QTest::qWait(100);
    EXPECT_EQ(Remembered("View/Zoom").toInt(), 200);
}
