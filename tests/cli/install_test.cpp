#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a shell command; its output goes to `log`.
int Shell(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}

// One install of this build into a temporary prefix, shared by the tests.
class Install : public testing::Test {
protected:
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
    void SetUp() override { ASSERT_EQ(InstallStatus, 0) << Slurp(Log()); }

    static fs::path Root() { return Prefix->Path(); }
    static fs::path Log() {
        return fs::temp_directory_path() / ("qkn-install-" + std::to_string(getpid()) + ".log");
    }

    static TTempDir* Prefix;
    static int InstallStatus;
};

TTempDir* Install::Prefix = nullptr;
int Install::InstallStatus = -1;

} // namespace

TEST_F(Install, PutsEveryFileWhereDesktopsLook) {
    for (const char* file :
         {"bin/qkn-viewer", "share/applications/qkn-viewer.desktop",
          "share/mime/packages/qkn-viewer.xml", "share/icons/hicolor/scalable/apps/qkn-viewer.svg",
          "share/icons/hicolor/scalable/mimetypes/application-x-qkn-story.svg",
          "share/man/man1/qkn-viewer.1"})
        EXPECT_TRUE(fs::is_regular_file(Root() / file)) << file;

    const std::string desktop = Slurp(Root() / "share/applications/qkn-viewer.desktop");
    EXPECT_NE(desktop.find("\nExec=qkn-viewer %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nMimeType=application/x-qkn-story;\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=qkn-viewer\n"), std::string::npos);
    const std::string mime = Slurp(Root() / "share/mime/packages/qkn-viewer.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-qkn-story\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.qkn\"/>"), std::string::npos);
    EXPECT_NE(Slurp(Root() / "share/icons/hicolor/scalable/apps/qkn-viewer.svg").find("<svg"),
              std::string::npos);
}

// The installed program runs and checks a story on its own.
TEST_F(Install, InstalledProgramRuns) {
    const fs::path log = Root() / "run.log";
    EXPECT_EQ(Shell("'" + (Root() / "bin/qkn-viewer").string() + "' --check '" +
                        std::string(QKN_EXAMPLES_DIR) + "/forest.qkn'",
                    log),
              0);
    EXPECT_EQ(Slurp(log), "0 error(s), 0 warning(s) in 1 file(s)\n");
}

TEST_F(Install, DesktopFileValidates) {
    if (!OnPath("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const fs::path log = Root() / "validate.log";
    EXPECT_EQ(Shell("desktop-file-validate '" +
                        (Root() / "share/applications/qkn-viewer.desktop").string() + "'",
                    log),
              0)
        << Slurp(log);
    EXPECT_EQ(Slurp(log), "");
}

// The database a desktop builds from the package file maps *.qkn to our type.
TEST_F(Install, MimeDatabaseKnowsStories) {
    if (!OnPath("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed";
    const fs::path log = Root() / "mime.log";
    ASSERT_EQ(Shell("update-mime-database '" + (Root() / "share/mime").string() + "'", log), 0)
        << Slurp(log);
    EXPECT_NE(Slurp(Root() / "share/mime/globs2").find(":application/x-qkn-story:*.qkn"),
              std::string::npos);
}

TEST_F(Install, ManPageFormatsWithoutWarnings) {
    if (!OnPath("groff"))
        GTEST_SKIP() << "groff is not installed";
    const fs::path log = Root() / "man.log";
    EXPECT_EQ(Shell("groff -man -Tutf8 -ww -z '" +
                        (Root() / "share/man/man1/qkn-viewer.1").string() + "'",
                    log),
              0);
    EXPECT_EQ(Slurp(log), "");
}
