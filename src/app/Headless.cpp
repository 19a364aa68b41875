// The modes that need no display: inspecting and rendering a story.
#include "app/Check.h"
#include "app/CommandLine.h"
#include "app/Dump.h"
#include "app/Graph.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"
#include "ui/FillCanvas.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// Scripts read our stderr: keep Qt's chatter about the environment out of it.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qkn-viewer: %s\n", qPrintable(message));
}

void ReportError(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "qkn-viewer: %s: %s\n", file.c_str(), message.c_str());
}

void PlayKeys(TQKNFile& doc, const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t key : keys)
        doc.SelectByKey(key);
}

int Dump(const TOptions& o) {
    auto doc = CreateQKNFile(o.FormatVersion, nullptr, o.Files[0]);
    HintAtEncoding(o.Files[0], *doc);
    PlayKeys(*doc, o.Keys);
    WriteDump(*doc, stdout);
    std::fflush(stdout);
    return 0;
}

int Render(const TOptions& o) {
    TBitmapCanvas canvas(o.Width, o.Height);
    auto doc = CreateQKNFile(o.FormatVersion, &canvas, o.Files[0]);
    if (o.HasPage) {
        const std::string page = Utf8ToAnsi(o.Page);
        if (doc->FindMarker(page) < 0)
            throw Exception("no page named " + page);
        doc->GotoMarker(page);
    }
    PlayKeys(*doc, o.Keys);
    // Sized as the window sizes its page: the view, grown where the page needs more.
    const int h = doc->PageHeight();
    const int w = doc->PageWidth();
    canvas.SetSize(std::max(w, o.Width), std::max(h, o.Height));
    canvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(canvas, clBlack);
    doc->DrawPage();
    canvas.SaveToPng(o.Output);
    return 0;
}

} // namespace

int RunHeadless(const TOptions& o, int& argc, char** argv) {
    const std::string shownFile = o.Files.empty() ? std::string() : o.Files[0];
    try {
        if (o.Mode == TRunMode::Dump)
            return Dump(o);
        // Author tools.
        if (o.Mode == TRunMode::Check)
            return RunCheck(o);
        if (o.Mode == TRunMode::Graph)
            return RunGraph(o);
        if (o.Mode == TRunMode::Render) {
            // Fonts need a GUI application object; the offscreen platform needs
            // no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(QuietMessages);
            QGuiApplication app(argc, argv);
            return Render(o);
        }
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
