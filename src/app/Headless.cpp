// The modes that need no display: inspecting and rendering a story.
#include "app/Check.h"
#include "app/CommandLine.h"
#include "app/Dump.h"
#include "app/ExportWeb.h"
#include "app/Graph.h"
#include "app/HeadlessOutput.h"
#include "app/HeadlessStderr.h"
#include "app/KeyPlayer.h"
#include "app/StdoutWrite.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"
#include "qt/BitmapCanvas.h"
#include "session/StorySession.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>

namespace {

// Scripts read our stderr: keep Qt's chatter about the environment out of it.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(ErrorStream(), "qkn-viewer: %s\n", qPrintable(message));
}

// Qt makes $TMPDIR/runtime-<user> and leaves it behind when XDG_RUNTIME_DIR is
// unset. A render creates nothing but its output, so Qt gets a private folder
// for the run that goes again when the run ends.
class TPrivateRuntimeDir {
public:
    TPrivateRuntimeDir() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        std::error_code error;
        std::string dir = (std::filesystem::temp_directory_path(error) / "qkn-viewer-XXXXXX");
        if (!error && ::mkdtemp(dir.data())) {
            FDir = dir;
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
        }
    }
    ~TPrivateRuntimeDir() {
        if (FDir.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(FDir, error);
        qunsetenv("XDG_RUNTIME_DIR");
    }
    TPrivateRuntimeDir(const TPrivateRuntimeDir&) = delete;
    TPrivateRuntimeDir& operator=(const TPrivateRuntimeDir&) = delete;

private:
    std::string FDir;
};

void ReportError(const std::string& file, const std::string& message) {
    std::fprintf(ErrorStream(), "qkn-viewer: %s: %s\n", file.c_str(), message.c_str());
}

// Releases the keys of --keys; a key that carries a directive out ends the
// run of keys, and says so.
void PlayKeys(TStorySession& session, const TOptions& o, const std::function<void()>& show) {
    const int stop = PlayKeys(session, o.Keys, show);
    if (stop < 0)
        return;
    const auto at = static_cast<std::size_t>(stop);
    std::fprintf(ErrorStream(), "qkn-viewer: %s: --keys: key %zu of %zu carries out %s%s\n",
                 o.Files[0].c_str(), at + 1, o.Keys.size(),
                 CarriedOutText(*session.CurrentFile()).c_str(),
                 at + 1 < o.Keys.size() ? "; the keys after it are not released" : "");
}

// The story as the window opens it, read by the reader of the run's version.
void OpenStory(TStorySession& session, const TOptions& o) {
    session.SetReaderVersion(o.FormatVersion);
    session.Open(o.Files[0], ExtractFileName(o.Files[0]));
}

int Dump(const TOptions& o) {
    TStorySession session;
    OpenStory(session, o);
    HintAtEncoding(o.Files[0], *session.CurrentFile());
    PlayKeys(session, o, {});
    WriteDump(*session.CurrentFile(), stdout);
    FlushOutput(stdout);
    return 0;
}

// Sized as the window sizes its page: the view, grown to cover everything the
// page draws; then drawn as the window draws it.
void ShowOffscreen(TStorySession& session, TBitmapCanvas& canvas, const TOptions& o) {
    const TPageSize extent = session.PageExtent();
    canvas.SetSize(std::max(extent.Width, o.Width), std::max(extent.Height, o.Height));
    session.DrawPage();
}

int Render(const TOptions& o) {
    CheckOutputPath(o.Output, o.Files[0]);
    const TFilesRead read;
    TBitmapCanvas canvas(o.Width, o.Height);
    TStorySession session(&canvas);
    OpenStory(session, o);
    if (o.HasPage) {
        const std::string page = Utf8ToAnsi(o.Page);
        if (session.CurrentFile()->FindMarker(page) < 0)
            throw Exception("no page named " + page);
        session.Goto(page);
    }
    // The page the story opens on, and every page the keys lead to.
    const auto show = [&] { ShowOffscreen(session, canvas, o); };
    show();
    PlayKeys(session, o, show);
    // Encoded in memory: only the write can fail, and it reports the
    // system's reason rather than an image library's.
    const std::string png = canvas.EncodePng();
    if (read.Holds(o.Output))
        throw EOutputError(o.Output, "is a file this run reads (the story, a picture of the "
                                     "page or a linked story); the output must be another file");
    WriteOutputFile(o.Output, png.data(), png.size());
    return 0;
}

} // namespace

int RunHeadless(const TOptions& o, int& argc, char** argv) {
    const std::string shownFile = o.Files.empty() ? std::string() : o.Files[0];
    const TQuietStderr quiet;
    qInstallMessageHandler(QuietMessages);
    // A run resolves a name many times over (every image line, every linked
    // story); each folder is listed once for the whole run.
    const TFolderListingCache listings;
    try {
        if (o.Mode == TRunMode::Dump)
            return Dump(o);
        // Author tools.
        if (o.Mode == TRunMode::Check)
            return RunCheck(o);
        if (o.Mode == TRunMode::Graph)
            return RunGraph(o);
        if (o.Mode == TRunMode::ExportWeb)
            return RunExportWeb(o);
        if (o.Mode == TRunMode::Render) {
            // Fonts need a GUI application object; the offscreen platform needs
            // no display. Qt's window options (-platform among them) are the
            // window's, so the object sees only the program's name.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            const TPrivateRuntimeDir runtimeDir;
            int appArgc = argc > 0 ? 1 : 0;
            QGuiApplication app(appArgc, argv);
            return Render(o);
        }
    } catch (const EOutputError& e) {
        ReportError(e.File(), e.what());
        return 1;
    } catch (const Exception& e) {
        ReportError(shownFile, AnsiToUtf8(e.Message()));
        return 1;
    } catch (const std::bad_alloc&) {
        ReportError(shownFile, "Out of memory");
        return 1;
    } catch (const std::exception& e) {
        ReportError(shownFile, e.what());
        return 1;
    }
    return 2;
}
