/*
 * Picks the note for a load error from the kind of error and the place where loading stopped.
 * LoadErrorHint settles the first line by kind alone and then goes by section; the helpers read
 * the failed line again to work out which field was refused. An empty result means there is
 * nothing to add to the message. Loaded lines count from 0 here, and the callback turns them into
 * the numbers a reader of the note sees.
 */
#include "app/CheckHints.h"

#include "app/CheckText.h"

#include "document/Directives.h"
#include "document/Lines.h"
#include "platform/SysUtils.h"

#include <vector>

namespace {

// The fields of a font line, NAME/SIZE/STYLES/COLOUR.
std::vector<std::string_view> FontFields(std::string_view line) {
    // Empty fields are kept, so there is one field more than there are slashes: Arial/12//000000
    // gives four, the third empty, and an empty line gives one. The views point into the line and
    // are valid only as long as it is.
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t slash = line.find('/', from);
        fields.push_back(line.substr(from, slash == std::string_view::npos ? slash : slash - from));
        if (slash == std::string_view::npos)
            return fields;
        from = slash + 1;
    }
}

// The data header's version or file mode with a blank beside it.
std::string DataHint(const TLines& lines, const TErrorPlace& p) {
    const std::string form =
        "the three lines after <DATA> are the author, the version with a comma "
        "(e.g. 4,0) and the file mode, a whole number (e.g. 0)";
    const int version = p.SectionStart + 1;
    for (int i = version; i <= version + 1 && i < lines.Count(); ++i)
        if (lines[i] != Trim(lines[i]))
            return std::string(i == version ? "the version" : "the file mode") + " " +
                   Quoted(lines[i]) + " has a blank beside it: remove the blank; " + form;
    return form;
}

std::string FontHint(const TLines& lines, const TErrorPlace& p, TErrorKind kind) {
    const bool user = p.Section == TSection::UFont;
    const std::string tag = user ? "<UFONT>" : "<FONT>";
    const std::string which = (user ? "user font line " : "font line ") +
                              std::to_string(p.Line - p.SectionStart + 1) + " of " + tag;
    // Has to come before the line is read below, since the failed line may lie past the end of the
    // text.
    if (p.Line >= lines.Count() || kind == TErrorKind::ListIndex)
        return user ? "the <UFONT> section ends with the file; its font lines end at the next "
                      "tag line, such as <BODY>"
                    : "the <FONT> section ends with the file; it needs six font lines";
    const std::string_view text = lines[p.Line];
    if (!user && Contains(text, "<") && Contains(text, ">"))
        return which + " is the tag " + Quoted(text) + ": the section has only " +
               std::to_string(p.Line - p.SectionStart) + " font lines, and needs six";
    const std::vector<std::string_view> fields = FontFields(text);
    if (kind == TErrorKind::InvalidToken)
        return which + " has " + std::to_string(fields.size()) +
               " of 4 fields; write NAME/SIZE/STYLES/COLOUR, e.g. Arial/12/B/000000";
    // Past this point there are at least two fields, so the size in fields[1] can be read.
    if (kind != TErrorKind::BadInteger || fields.size() < 2)
        return {};
    // The size is read before the colour: a size that reads well leaves the
    // colour as the field that failed.
    if (int size = 0; !TryStrToInt(fields[1], size) || fields.size() < 4)
        return "the size on " + which +
               (Contains(fields[1], " ") ? " has a blank beside it: remove the blank, e.g. 12"
                                         : " is a whole number of points without a unit, e.g. 12");
    // Reached only when the size reads as a number and there are at least four fields, so
    // fields[3] exists.
    return "the colour on " + which +
           (Contains(fields[3], " ")
                ? " has a blank beside it: remove the blank; the \"$\" in the "
                  "message is the viewer's own, it reads the colour as hex"
                : " is six hex digits, blue green red, without \"#\", e.g. 008000");
}

std::string SelectHint(const TLines& lines, const TErrorPlace& p,
                       const std::function<int(int)>& editorLine) {
    int prompt = p.Line - 1;
    while (prompt > 0 && !lines[prompt].starts_with(DirSelect))
        --prompt;
    return "the choice block opened at line " + std::to_string(editorLine(prompt)) +
           " is not closed with \"\xA7&\" before line " + std::to_string(editorLine(p.Line)) +
           "; every line in between must be a \"\xA7POS \" choice";
}

} // namespace

std::string LoadErrorHint(const TLines& lines, const TErrorPlace& p, TErrorKind kind,
                          const std::function<int(int)>& editorLine) {
    if (lines.Empty())
        return {}; // the loader's message says it all
    if (p.Line == 0) {
        if (kind == TErrorKind::FileType)
            return "the first line must hold the word QKN, e.g. QKN V4,0";
        if (kind == TErrorKind::VersionNewer)
            return "this reader takes versions up to its own; read the story with a newer "
                   "--format-version, or write the version the story needs";
        // Any other kind of error on the first line is answered as a version that is badly
        // written.
        return "the first line gives the version after \"V\" with a comma and nothing after it, "
               "e.g. QKN V4,0";
    }
    switch (p.Section) {
    case TSection::Data:
        return DataHint(lines, p);
    case TSection::Font:
    case TSection::UFont:
        return FontHint(lines, p, kind);
    case TSection::Controls:
        return "the two lines after <CONTROLS> are useformatspeech=1 and useformatcomment=1 (or "
               "=0)";
    case TSection::Body:
        // Other errors in the body get no hint.
        if (kind == TErrorKind::SelectBroken)
            return SelectHint(lines, p, editorLine);
        return {};
    default:
        return {};
    }
}
