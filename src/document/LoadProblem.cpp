#include "document/LoadProblem.h"

#include "document/EditorLines.h"
#include "document/QKNFile.h"
#include "document/Sections.h"
#include "platform/SysUtils.h"

namespace {

// Notes the first error and lets the load go on, so the lines it read stay
// there to be counted as an editor counts them.
class TFirstError : public TParseObserver {
public:
    void OnLine(int, TSection) override {}
    bool OnError(int line, const Exception& error) override {
        if (!Found) {
            Found = true;
            Line = line;
            Message = error.Message();
        }
        return true;
    }

    bool Found = false;
    int Line = 0;
    std::string Message;
};

} // namespace

std::optional<TLoadProblem> FindLoadProblem(int version, const std::string& fileName) {
    TFirstError first;
    std::unique_ptr<TQKNFile> doc;
    try {
        doc = CreateQKNFile(version, fileName, first);
    } catch (const Exception& e) {
        return TLoadProblem{1, e.Message()};
    }
    if (first.Found)
        return TLoadProblem{TEditorLines(doc->Lines()).Of(first.Line), first.Message};
    if (doc->MarkerCount() == 0)
        return TLoadProblem{1, NoPagesMessage};
    return std::nullopt;
}
