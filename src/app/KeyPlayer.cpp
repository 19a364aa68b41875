/*
 * Feeds key codes to the session one at a time and stops at the first that carries a directive
 * out. CarriedOutText then words the action that key left on the file.
 */
#include "app/KeyPlayer.h"

#include "document/LinkedStory.h"
#include "document/QKNFile.h"
#include "platform/Codepage.h"
#include "session/StorySession.h"

namespace {

// The window opens the linked story or shows why it cannot.
void OpenLinked(const TQKNFile& doc) {
    const std::string problem = LinkedStoryProblem(doc, doc.LinkedFile());
    if (!problem.empty())
        throw Exception(problem);
}

} // namespace

int PlayKeys(TStorySession& session, const std::vector<std::uint16_t>& keys,
             const std::function<void()>& show) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool carriesOut = session.ChooseByKey(keys[i]);
        const TQKNFile& doc = *session.CurrentFile();
        // Checked before the page is shown: a linked story with a problem throws here, and this
        // key's page is never drawn.
        if (carriesOut && doc.ScriptAction() == saOpen)
            OpenLinked(doc);
        if (show)
            show();
        // With three keys of which the second carries a directive out, this returns 1 and the
        // third is never released.
        if (carriesOut)
            return static_cast<int>(i);
    }
    return -1;
}

std::string CarriedOutText(const TQKNFile& doc) {
    switch (doc.ScriptAction()) {
    case saEnd:
        return "%%END: the reader ends the program here";
    case saClose:
        return "%%CLOSE: the reader closes the story here";
    case saOpen: {
        // Appended: a literal + a temporary string makes GCC 12 warn at -O3.
        std::string text = "%%OPEN: the reader opens the linked story \"";
        text.append(AnsiToUtf8(doc.LinkedFile()));
        text.append("\" here");
        return text;
    }
    default:
        return {};
    }
}
