/*
 * Turns what the drawing of the pages meets into findings with advice, then looks for pictures the
 * current folder hides. CheckDrawnPages hands CheckPages a callback into one reporter, so the
 * folder listing and the count of suggestions left carry over from finding to finding. The second
 * pass walks the image lines without drawing them.
 */
#include "app/CheckPictures.h"

#include "app/CheckPages.h"
#include "app/CheckPart.h"
#include "app/CheckText.h"
#include "document/ImageLine.h"
#include "document/PathResolver.h"
#include "document/TextModes.h"
#include "platform/Codepage.h"

#include <filesystem>

namespace {

// The regular files of a folder, a bounded number of them, by their names
// as a story would write them.
std::vector<std::string> FolderFileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, error), end;
    // A folder that cannot be opened sets the error and gives an empty list. An entry whose type
    // cannot be read is just skipped: the increment sets the error anew before the loop tests it.
    for (; !error && it != end && names.size() < 10000; it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(Utf8ToAnsi(it->path().filename().string()));
    return names;
}

class TPageReporter : TCheckPart {
public:
    using TCheckPart::TCheckPart;

    // What the drawing met, with plain words on the image line's fault.
    void ReportPage(const TPageFinding& f) {
        std::string hint;
        if (f.Kind == TErrorKind::ImagePosition)
            hint = "write the position as [X/Y] with whole numbers (or 0x hex) and no blanks or "
                   "commas, e.g. [10/20]";
        else if (f.Kind == TErrorKind::ImageSyntax)
            hint =
                "an image line needs \"<\", \">\", \"[\", \"/\" and \"]\": write \xA7IMAGE <FILE> "
                "[X/Y], with a transparent colour $BBGGRR after it if one is wanted, e.g. "
                "\xA7IMAGE <lantern.bmp> [10/20] $000000";
        else if (f.Kind == TErrorKind::ImageMissing)
            hint = PictureSuggestion(ImageFileName(FDoc.Lines()[f.Line]));
        // How the reader gets there stands before the advice, or alone when the kind of error has
        // none.
        if (!f.How.empty())
            hint = f.How + (hint.empty() ? "" : "; " + hint);
        // The word is set after the finding is added, because it needs the index Add returns. Only
        // a missing or unreadable picture puts the blame on the file name itself.
        const long finding = FFindings.Add(f.Line, f.Error, f.Message, std::move(hint));
        if (f.Kind == TErrorKind::ImageMissing || f.Kind == TErrorKind::PictureUnreadable)
            SetWord(finding, ImageFileName(FDoc.Lines()[f.Line]));
    }

private:
    // A file beside the story whose name is close to the picture named.
    std::string PictureSuggestion(std::string_view written) {
        if (FSuggestionsLeft == 0)
            return {};
        // Counts attempts, not successes: a name without a close match uses one up too. The
        // counter is the context's own, held by reference.
        --FSuggestionsLeft;
        const std::string name = StoryFileName(std::string(written));
        // EditDistance takes time by the product of both lengths, so very long names are not
        // compared.
        if (name.empty() || name.size() > 200)
            return {};
        // A flag of its own, since an empty list may also mean an empty or unreadable folder,
        // which would otherwise be read again.
        if (!FFolderRead) {
            FFolderRead = true;
            FFolderNames = FolderFileNames(ExtractFilePath(FDoc.FileName()));
        }
        const std::string wanted = UpperCase(name);
        const std::string* best = nullptr;
        // One more than the edits allowed, as the test below is strict. LANTERN.BMP has 11
        // characters: 11 / 3 = 3, so up to 3 edits pass and 4 do not. Of equally close names the
        // first listed wins.
        std::size_t bestDistance = std::max<std::size_t>(1, wanted.size() / 3) + 1;
        for (const std::string& file : FFolderNames) {
            if (const std::size_t d = EditDistance(wanted, UpperCase(file)); d < bestDistance) {
                bestDistance = d;
                best = &file;
            }
        }
        return best ? "did you mean " + Quoted(*best) + "? it is in the story's folder" : "";
    }

    bool FFolderRead = false;
    std::vector<std::string> FFolderNames; // files beside the story, Windows-1252
};

// The current folder is looked in first: a picture there of the name an image
// line writes is drawn, and the story's own picture of that name never is.
void CheckShadowedPictures(TCheckContext& context) {
    const TQKNFile& doc = context.Doc;
    const std::string storyDir = ExtractFilePath(doc.FileName());
    const auto visit = [&](int line, std::string_view text, TLineKind kind) {
        if (kind != TLineKind::Image)
            return;
        const std::string written(ImageFileName(text));
        const std::string beside = ShadowedStoryPath(written, storyDir);
        // An empty path means that the picture hides nothing.
        if (beside.empty())
            return;
        context.Findings.Add(line, false,
                             "picture " + Quoted(written) +
                                 " is taken from the current folder, which hides " +
                                 Quoted(Utf8ToAnsi(beside)) + " beside the story",
                             "the viewer looks in the current folder first; start it in the "
                             "story's folder, or rename one of the two pictures");
    };
    for (const TMarkerEntry& page : doc.Markers())
        WalkPage(doc, page, visit);
}

} // namespace

void CheckDrawnPages(TCheckContext& context) {
    TPageReporter reporter(context);
    CheckPages(context.Doc, [&reporter](const TPageFinding& f) { reporter.ReportPage(f); });
    CheckShadowedPictures(context);
}
