/*
 * Finds two kinds of story that read otherwise than they were written: text that looks like UTF-8,
 * and a 3.0 story with directives opened by the 4.0 reader. Each finder returns an empty result
 * when its hint doesn't apply.
 */
#include "document/StoryHints.h"

#include "document/Lines.h"
#include "document/QKNFile.h"

namespace {

// What a story saved as UTF-8 looks like to a reader, and how to save it.
std::string Utf8Advice(std::string_view text) {
    const std::string save =
        "save the file as Windows-1252 (gedit: Save As, Character Encoding \"Western "
        "(Windows-1252)\"; VS Code: Save with Encoding, \"Western (Windows 1252)\"; Vim: :set "
        "fileencoding=cp1252 and :w)";
    // UTF-8 stores the section sign as the bytes C2 A7, which Windows-1252 shows as two
    // characters, so such a line no longer starts with the sign itself. The messages are
    // Windows-1252 too, hence the escapes.
    if (text.find("\xC2\xA7") != std::string_view::npos)
        return "every \"\xA7\" is read as \"\xC2\xA7\", so no \xA7TITLE, \xA7SELECT, \xA7POS or "
               "\xA7IMAGE line works and pages show \"\xC2\xA7SELECT\" as text; " +
               save;
    return "every letter beyond plain ASCII shows as two odd characters; " + save;
}

// A refused directive is a directive all the same: the 3.0 reader meets it.
bool CarriesDirective(std::string target) {
    // CutScript needs somewhere to put a file name; only its result counts here.
    std::string file;
    try {
        return TQKNFile::CutScript(target, file) != saNone;
    } catch (const Exception&) {
        return true;
    }
}

bool ChoicesCarryDirectives(const TQKNFile& doc) {
    for (const auto& block : doc.Switches())
        for (int i = 0; i < block->ChoiceCount(); ++i)
            if (CarriesDirective(block->ChoiceTarget(i)))
                return true;
    return false;
}

} // namespace

std::optional<TEncodingHint> FindEncodingHint(const TLines& lines) {
    std::size_t at = 0;
    if (!LooksUtf8(lines.Text(), at))
        return std::nullopt;
    return TEncodingHint{at, "the file looks UTF-8 encoded; story files are Windows-1252",
                         Utf8Advice(lines.Text())};
}

std::string ScriptReaderHint(const TQKNFile& doc) {
    // Both version numbers are exact as floats, so comparing them with != is reliable. The choices
    // are searched last, only for a 3.0 file in the 4.0 reader.
    if (doc.GetVersion() != 4.0f || doc.FileVersion() != 3.0f || !ChoicesCarryDirectives(doc))
        return {};
    return "this story is written for version 3.0: with the 4.0 reader its choices that open "
           "another story, close the story or end the program do nothing";
}
