#include "document/LinkedStory.h"

#include "document/NullCanvas.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "document/ReaderStep.h"
#include "platform/SysUtils.h"

#include <new>

std::string LinkedStoryPath(const std::string& name, const std::string& storyDir) {
    const std::string path = name.empty() ? std::string() : ResolveStoryPath(name, storyDir);
    if (path.empty())
        throw EFOpenError("QKN-Skript: Linked File (" + Excerpt(name) + ") cannot be found!",
                          TErrorKind::LinkedFileMissing);
    return path;
}

namespace {

// The first page of a story just opened, drawn as the window first shows it.
TLinkProblem DrawFirstPage(TQKNFile& linked) {
    TNullCanvas canvas;
    linked.SetCanvas(&canvas);
    TReaderStep step(linked);
    TReaderStep::TDrawing d = step.Draw(0, linked.TextState());
    if (!d.Failed)
        d = step.Draw(0, d.Exit);
    linked.SetCanvas(nullptr);
    if (!d.Failed)
        return {};
    return {d.Message, d.Kind, true};
}

TLinkProblem Fault(const TQKNFile& doc, const std::string& name, bool draw) {
    try {
        const std::string path = LinkedStoryPath(name, ExtractFilePath(doc.FileName()));
        if (!doc.Traits().CarriesOutScripts)
            return {};
        const std::unique_ptr<TQKNFile> linked =
            CreateQKNFile(static_cast<int>(doc.GetVersion()), nullptr, path);
        return draw ? DrawFirstPage(*linked) : TLinkProblem{};
    } catch (const Exception& e) {
        return {e.Message(), e.Kind()};
    } catch (const std::bad_alloc&) {
        return {"Out of memory"};
    }
}

} // namespace

std::string LinkedStoryProblem(const TQKNFile& doc, const std::string& name) {
    return Fault(doc, name, false).Message;
}

TLinkProblem LinkedStoryFault(const TQKNFile& doc, const std::string& name) {
    return Fault(doc, name, true);
}
