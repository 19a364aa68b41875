#include "NeedsTool.h"
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An unset PATH counts as empty, and empty entries are skipped; without that the name would be
// looked up in the root folder.
bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

constexpr const char* MetainfoFile = "share/metainfo/org.example.qkn_viewer.metainfo.xml";
constexpr int IconSizes[] = {48, 64, 128, 256};

// The hicolor folder of the icons of one size, "share/icons/hicolor/48x48".
std::string IconDir(int size) {
    std::string dir("share/icons/hicolor/"); // appended: GCC 12 warns on "..." + a temporary at -O3
    dir.append(std::to_string(size)).append("x").append(std::to_string(size));
    return dir;
}

// What an install puts below its prefix, the manual page aside (CPack
// compresses it); the package holds the same files below /usr.
std::vector<std::string> DesktopFiles() {
    std::vector<std::string> files = {
        "bin/qkn-viewer",
        "share/applications/qkn-viewer.desktop",
        "share/mime/packages/qkn-viewer.xml",
        MetainfoFile,
        "share/icons/hicolor/scalable/apps/qkn-viewer.svg",
        "share/icons/hicolor/scalable/mimetypes/application-x-qkn-story.svg"};
    for (const int size : IconSizes) {
        files.push_back(IconDir(size) + "/apps/qkn-viewer.png");
        files.push_back(IconDir(size) + "/mimetypes/application-x-qkn-story.png");
    }
    return files;
}

// Width and height from a PNG file's IHDR chunk, or 0 x 0 when it is none.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto number = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {number(16), number(20)};
}

// Runs a shell command; its output goes to `log`.
int Shell(const std::string& command, const fs::path& log) {
    // The redirection binds to the last command only: in "cd x && cpack" it is cpack's output that
    // is logged. Paths are put in single quotes by the callers, so they may hold blanks but no
    // single quote.
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    // The result of system() is a wait status, not an exit code: 256 means exit code 1, and 32512
    // means 127, the shell's answer for a command it cannot find. -1 means that no shell could be
    // started.
    return status == -1 ? -1 : WEXITSTATUS(status);
}

// One install of this build into a temporary prefix, shared by the tests.
class Install : public testing::Test {
protected:
    // Only records the status; SetUp asserts it, so that each test reports a failed install itself
    // with the log.
    static void SetUpTestSuite() {
        Prefix = new TTempDir;
        InstallStatus = Shell(std::string("'") + QKN_CMAKE_COMMAND + "' --install '" +
                                  QKN_BUILD_DIR + "' --prefix '" + Prefix->Path() + "'",
                              Log());
    }
    static void TearDownTestSuite() {
        delete Prefix;
        Prefix = nullptr;
    }
    void SetUp() override { ASSERT_EQ(InstallStatus, 0) << ReadFile(Log()); }

    static fs::path Root() { return Prefix->Path(); }
    // Lies outside the prefix, so the log is not mixed with the installed files. The process id
    // keeps test programs running at the same time from writing to one log.
    static fs::path Log() {
        return fs::temp_directory_path() / ("qkn-install-" + std::to_string(getpid()) + ".log");
    }

    // Owned by the suite and valid only between SetUpTestSuite and TearDownTestSuite, so Root()
    // must not be called outside them.
    static TTempDir* Prefix;
    static int InstallStatus;
};

TTempDir* Install::Prefix = nullptr;
// Starts as a failure, so SetUp cannot pass without an install having run.
int Install::InstallStatus = -1;

} // namespace

TEST_F(Install, PutsEveryFileWhereDesktopsLook) {
    std::vector<std::string> files = DesktopFiles();
    files.push_back("share/man/man1/qkn-viewer.1");
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(Root() / file)) << file;

    const std::string desktop = ReadFile(Root() / "share/applications/qkn-viewer.desktop");
    EXPECT_NE(desktop.find("\nExec=qkn-viewer %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nMimeType=application/x-qkn-story;\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=qkn-viewer\n"), std::string::npos);
    const std::string mime = ReadFile(Root() / "share/mime/packages/qkn-viewer.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-qkn-story\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.qkn\"/>"), std::string::npos);
    EXPECT_NE(ReadFile(Root() / "share/icons/hicolor/scalable/apps/qkn-viewer.svg").find("<svg"),
              std::string::npos);
}

// A desktop takes the bitmap of the size it asks for from its folder alone.
TEST_F(Install, IconsHaveTheSizeOfTheirFolder) {
    for (const int size : IconSizes)
        for (const char* icon : {"apps/qkn-viewer.png", "mimetypes/application-x-qkn-story.png"}) {
            const std::string file = IconDir(size) + "/" + icon;
            const auto [width, height] = PngSize(ReadFile(Root() / file));
            EXPECT_EQ(width, static_cast<std::uint32_t>(size)) << file;
            EXPECT_EQ(height, static_cast<std::uint32_t>(size)) << file;
        }
}

// Software centres take the program's name, type and release from the metainfo.
TEST_F(Install, MetainfoValidates) {
    const std::string metainfo = ReadFile(Root() / MetainfoFile);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">qkn-viewer.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<mediatype>application/x-qkn-story</mediatype>"), std::string::npos);
    EXPECT_TRUE(std::regex_search(
        metainfo,
        std::regex("<release version=\"4\\.0\\.0\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>")))
        << metainfo;

    QKN_NEEDS(OnPath("appstreamcli"), "appstreamcli");
    const fs::path log = Root() / "appstream.log";
    EXPECT_EQ(Shell("appstreamcli validate --pedantic --no-net '" +
                        (Root() / MetainfoFile).string() + "'",
                    log),
              0)
        << ReadFile(log);
    // Not a single note, down to the pedantic ones.
    EXPECT_FALSE(std::regex_search(ReadFile(log), std::regex("(^|\n) *[EWIP]: "))) << ReadFile(log);
}

// The installed program runs and checks a story on its own.
TEST_F(Install, InstalledProgramRuns) {
    const fs::path log = Root() / "run.log";
    // Appended piece by piece: "'" + a temporary string makes GCC 12 warn at -O3.
    std::string command(1, '\'');
    command.append((Root() / "bin/qkn-viewer").string());
    command.append("' --check '").append(QKN_EXAMPLES_DIR).append("/forest.qkn'");
    EXPECT_EQ(Shell(command, log), 0);
    // An exact comparison: the log holds stdout and stderr, so any additional message fails the
    // test.
    EXPECT_EQ(ReadFile(log), "0 error(s), 0 warning(s) in 1 file(s)\n");
}

TEST_F(Install, DesktopFileValidates) {
    QKN_NEEDS(OnPath("desktop-file-validate"), "desktop-file-validate");
    const fs::path log = Root() / "validate.log";
    EXPECT_EQ(Shell("desktop-file-validate '" +
                        (Root() / "share/applications/qkn-viewer.desktop").string() + "'",
                    log),
              0)
        << ReadFile(log);
    // The validator can succeed and still print warnings or hints, so the log has to be empty as
    // well.
    EXPECT_EQ(ReadFile(log), "");
}

// The database a desktop builds from the package file maps *.qkn to our type.
TEST_F(Install, MimeDatabaseKnowsStories) {
    QKN_NEEDS(OnPath("update-mime-database"), "update-mime-database");
    const fs::path log = Root() / "mime.log";
    // Builds the database inside the temporary prefix, so the one of the system is left alone.
    ASSERT_EQ(Shell("update-mime-database '" + (Root() / "share/mime").string() + "'", log), 0)
        << ReadFile(log);
    // Lines in globs2 read weight:type:pattern, as in "50:application/x-qkn-story:*.qkn". Starting
    // the search at the first colon leaves the weight open.
    EXPECT_NE(ReadFile(Root() / "share/mime/globs2").find(":application/x-qkn-story:*.qkn"),
              std::string::npos);
}

TEST_F(Install, ManPageFormatsWithoutWarnings) {
    // The source leaves the date empty; the installed page carries the sources' date.
    const std::string page = ReadFile(Root() / "share/man/man1/qkn-viewer.1");
    EXPECT_TRUE(
        std::regex_search(page, std::regex("^\\.TH QKN-VIEWER 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" ")))
        << page.substr(0, page.find('\n'));
    QKN_NEEDS(OnPath("groff"), "groff");
    const fs::path log = Root() / "man.log";
    EXPECT_EQ(Shell("groff -man -Tutf8 -ww -z '" +
                        (Root() / "share/man/man1/qkn-viewer.1").string() + "'",
                    log),
              0);
    EXPECT_EQ(ReadFile(log), "");
}

namespace {

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// The Debian package of this build, made once by CPack into a temporary folder
// (stripped, dependencies from dpkg-shlibdeps) and shared by the tests.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning here leaves Dir null, by which SetUp knows that no package was made.
        if (SanitizedBuild() || !OnPath("dpkg-deb") || !OnPath("dpkg-shlibdeps") || !OnPath("file"))
            return;
        Dir = new TTempDir;
        // The package is expected in the working directory, hence the cd into the folder that is
        // searched next.
        Status = Shell(std::string("cd '") + Dir->Path() + "' && '" + QKN_CPACK_COMMAND +
                           "' -G DEB --config '" + QKN_BUILD_DIR + "/CPackConfig.cmake'",
                       Log());
        for (const auto& e : fs::directory_iterator(Dir->Path()))
            if (e.path().extension() == ".deb")
                Deb = e.path();
    }
    static void TearDownTestSuite() {
        delete Dir;
        Dir = nullptr;
        // Static, so it would otherwise still name a package of the folder that was just given up.
        Deb.clear();
    }
    void SetUp() override {
        // Asked before Dir, which is null in a sanitizer build too and would then be put down to
        // missing tools.
        if (SanitizedBuild())
            GTEST_SKIP() << "a sanitizer build is never packaged";
        QKN_NEEDS(Dir, "dpkg-deb, dpkg-shlibdeps or file");
        ASSERT_EQ(Status, 0) << ReadFile(Log());
        // CPack may succeed without leaving a .deb in the folder; the commands below would then
        // run on an empty name.
        ASSERT_FALSE(Deb.empty()) << ReadFile(Log());
    }
    // What the command prints on stdout and stderr.
    static std::string Output(const std::string& command) {
        const fs::path log = Dir->Path() + "/command.log";
        // The exit code is dropped on purpose of the return type: a failing command shows up as
        // its error text, which the caller's searches do not match.
        Shell(command, log);
        return ReadFile(log);
    }
    static fs::path Log() {
        return fs::temp_directory_path() / ("qkn-package-" + std::to_string(getpid()) + ".log");
    }

    static TTempDir* Dir;
    static fs::path Deb;
    static int Status;
};

TTempDir* Package::Dir = nullptr;
fs::path Package::Deb;
int Package::Status = -1;

} // namespace

TEST_F(Package, IsNamedByVersionAndArchitecture) {
    std::string arch = Output("dpkg --print-architecture");
    // Cuts the line break off: in "amd64\n" the last other character is at 4, so erasing starts at
    // 5. For empty output npos + 1 wraps to 0, which is valid as well.
    arch.erase(arch.find_last_not_of('\n') + 1);
    EXPECT_EQ(Deb.filename().string(), "qkn-viewer_4.0.0_" + arch + ".deb");
    std::string fields(1, '\n'); // appended: "\n" + a temporary makes GCC 12 warn at -O3
    fields.append(Output("dpkg-deb --field '" + Deb.string() + "'"));
    // The leading line break put into fields lets this match even if Architecture were the first
    // field.
    EXPECT_NE(fields.find("\nArchitecture: " + arch + "\n"), std::string::npos) << fields;
    // dpkg-shlibdeps found the Qt libraries the program links.
    EXPECT_NE(fields.find("libqt6gui6"), std::string::npos) << fields;
    EXPECT_NE(fields.find("libqt6widgets6"), std::string::npos) << fields;
}

TEST_F(Package, HoldsEveryInstalledFile) {
    const std::string contents = Output("dpkg-deb --contents '" + Deb.string() + "'");
    std::vector<std::string> files;
    for (const std::string& file : DesktopFiles())
        files.push_back(std::string("./usr/").append(file));
    for (const char* file :
         {"./usr/share/man/man1/qkn-viewer.1.gz", "./usr/share/doc/qkn-viewer/copyright",
          "./usr/share/doc/qkn-viewer/changelog.gz"})
        files.emplace_back(file);
    for (const std::string& file : files)
        EXPECT_NE(contents.find(file + "\n"), std::string::npos) << file << "\n" << contents;
    // Every entry is owned by root, as dpkg installs it.
    std::stringstream lines(contents);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
}

// Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot see
// them; and Debian's section and the launcher file the program alike.
TEST_F(Package, FieldsNameThePlatformPluginAndAgreeWithTheLauncher) {
    std::string fields(1, '\n');
    fields.append(Output("dpkg-deb --field '" + Deb.string() + "'"));
    EXPECT_TRUE(std::regex_search(fields, std::regex("\nDepends: (.*, )?qt6-qpa-plugins(,|\n)")))
        << fields;
    const std::string desktop =
        Output("dpkg-deb --fsys-tarfile '" + Deb.string() +
               "' | tar -xOf - ./usr/share/applications/qkn-viewer.desktop");
    const bool game = std::regex_search(desktop, std::regex("\nCategories=(.*;)?Game;"));
    EXPECT_EQ(fields.find("\nSection: games\n") != std::string::npos, game) << fields << desktop;
}

TEST_F(Package, LintianFindsNoError) {
    QKN_NEEDS(OnPath("lintian"), "lintian");
    const std::string report = Output("lintian '" + Deb.string() + "'");
    // Lintian starts errors with "E: " and warnings with "W: "; warnings do not fail the test.
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
}
