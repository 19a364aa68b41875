/*
 * Resolves a choice's linked story name to a path, raising when there is none, and turns what a
 * trial load raises into a returned message and kind.
 */
#include "document/LinkedStory.h"

#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "platform/SysUtils.h"

#include <new>

std::string LinkedStoryPath(const std::string& name, const std::string& storyDir) {
    const std::string path = name.empty() ? std::string() : ResolveStoryPath(name, storyDir);
    // An empty name never reaches the resolver and ends in the same error as a name without a
    // file.
    if (path.empty())
        throw EFOpenError("QKN-Skript: Linked File (" + Excerpt(name) + ") cannot be found!",
                          TErrorKind::LinkedFileMissing);
    return path;
}

TLinkProblem LinkedStoryLoadProblem(const TQKNFile& doc, const std::string& name) {
    try {
        const std::string path = LinkedStoryPath(name, ExtractFilePath(doc.FileName()));
        if (doc.Traits().CarriesOutScripts)
            CreateQKNFile(static_cast<int>(doc.GetVersion()), nullptr, path);
    } catch (const Exception& e) {
        return {e.Message(), e.Kind()};
    } catch (const std::bad_alloc&) {
        // Only the message is given, so the kind stays Other.
        return {"Out of memory"};
    }
    return {};
}

std::string LinkedStoryProblem(const TQKNFile& doc, const std::string& name) {
    return LinkedStoryLoadProblem(doc, name).Message;
}
