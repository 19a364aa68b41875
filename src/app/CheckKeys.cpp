/*
 * Reports a choice key that no reader can type as written, and one that the key scan never gets
 * to. For a choice that binds a key both tests run, so one choice can receive two findings. The
 * second test does not scan anything itself: it reads Fate, ByBlock and ByLine, which must be
 * filled in before the choice is passed here. Findings go through ReportKey, which also marks the
 * key in the choice's text.
 */
#include "app/CheckKeys.h"

#include "app/CheckPart.h"
#include "app/CheckText.h"
#include "app/StoryMap.h"
#include "session/KeyNames.h"

namespace {

// Capitals only: 'A' (65) passes, while 'a' (97) does not and goes on to the lookup of which key
// reports that code.
bool IsTypableKey(unsigned char key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ';
}

class TKeyChecker : TCheckPart {
public:
    using TCheckPart::TCheckPart;

    void CheckKey(const TChoiceInfo& c) {
        if (TrimView(c.RawTarget) == ".")
            return; // stays on the page; no key is bound
        // Returns at once, as the later tests would name a key that is not there.
        if (c.Key == 0) {
            ReportKey(c, "choice has no key: nothing follows its \"#\"");
            return;
        }
        // A blank with nothing but blanks after it is accepted as a space bar choice; only one
        // with more text behind it is reported here.
        if (c.Key == ' ' && BlankBeforeKey(c.Line))
            ReportKey(c, "choice key is a blank: only the space bar selects it; write the key "
                         "right after \"#\"");
        else
            CheckKeyTyped(c);
        CheckKeyTaken(c);
    }

private:
    // A key finding marks the key: the character after "#", or the "#" when
    // nothing follows it.
    void ReportKey(const TChoiceInfo& c, std::string message) {
        const long finding = Report(c.Line, false, std::move(message));
        const std::string_view choice = FDoc.Switches()[static_cast<std::size_t>(c.Block)]
                                            ->FChoices[static_cast<std::size_t>(c.Index)];
        // The first "#" counts. In "x#A" it is at 2 and the mark starts at 3; in "x#" nothing
        // follows, so the mark stays at 2.
        const std::size_t hash = choice.find('#');
        if (hash != std::string_view::npos)
            SetChoiceWord(finding, c, choice.substr(hash + 1 < choice.size() ? hash + 1 : hash, 1));
    }

    // The window's own key table says which key, if any, reports the code.
    void CheckKeyTyped(const TChoiceInfo& c) {
        if (IsTypableKey(c.Key))
            return;
        const std::string keys = KeysReporting(c.Key);
        if (keys.empty())
            ReportKey(c, "choice key " + KeyName(c.Key) +
                             " is not a letter, digit or blank: no key a reader types selects it");
        else
            ReportKey(c, "choice key " + KeyName(c.Key) + " is selected by the " + keys +
                             " key, not by typing " + KeyName(c.Key) +
                             "; keys are the codes of the keyboard's keys, not characters");
    }

    // What the key scan does on this page decides, not the order of lines.
    void CheckKeyTaken(const TChoiceInfo& c) {
        // Other fates get no finding, and ByLine is turned into an editor line only for these
        // three.
        if (c.Fate != TChoiceFate::TakenBefore && c.Fate != TChoiceFate::AfterBroken &&
            c.Fate != TChoiceFate::AfterError)
            return;
        const std::string key = "choice key " + KeyName(c.Key);
        const std::string at = std::to_string(EditorLine(c.ByLine));
        switch (c.Fate) {
        case TChoiceFate::TakenBefore:
            // In both cases another choice has the key; the block decides only whether the message
            // speaks of this block or of the page.
            if (c.ByBlock == c.Block)
                ReportKey(c, key + " is already bound in this block at line " + at +
                                 "; the first choice takes the key");
            else
                ReportKey(c, key + " is already taken on this page by the choice at line " + at +
                                 "; this choice is never selected");
            break;
        case TChoiceFate::AfterBroken:
            ReportKey(c, key + " is never selected: the broken choice at line " + at +
                             " with the same key ends the scan of this block");
            break;
        case TChoiceFate::AfterError:
            ReportKey(c, key + " is never selected: the refused directive at line " + at +
                             " with the same key ends the scan");
            break;
        default:
            break;
        }
    }

    // '# o': a blank stands between "#" and what was meant as the key.
    bool BlankBeforeKey(int line) const {
        // For "# o" the "#" is at 0, the size is 3, a blank is at 1 and a letter at 2, so this is
        // true. For "# " the size is 2 and it is false.
        const std::string_view t = FDoc.Lines()[line];
        const std::size_t hash = t.find('#');
        return hash != std::string_view::npos && hash + 2 < t.size() && t[hash + 1] == ' ' &&
               t.find_first_not_of(' ', hash + 1) != std::string_view::npos;
    }
};

} // namespace

// A new checker serves each call, so it carries nothing of its own from one choice to the next.
void CheckKey(TCheckContext& context, const TChoiceInfo& choice) {
    TKeyChecker(context).CheckKey(choice);
}
