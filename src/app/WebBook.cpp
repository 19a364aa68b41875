#include "app/WebBook.h"

#include "app/CheckPages.h"
#include "app/StoryMap.h"
#include "document/EditorLines.h"
#include "document/ImageLine.h"
#include "document/LinkedStory.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"
#include "document/TextModes.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <deque>
#include <memory>

namespace {

// The folder part of a book path ("" at the root).
std::string BookFolder(const std::string& bookPath) {
    const std::size_t cut = bookPath.rfind('/');
    return cut == std::string::npos ? std::string() : bookPath.substr(0, cut);
}

void AddFaces(const TQKNFile& doc, std::set<TWebFace>& faces) {
    const auto add = [&faces](const TFont& font) {
        faces.insert(
            {WebFamilyOf(font.Name), (font.Style & fsBold) != 0, (font.Style & fsItalic) != 0});
    };
    for (const TFont* font : {&doc.TextFont(), &doc.SpeechFont(), &doc.TitleFont(), &doc.PosFont(),
                              &doc.SelectFont(), &doc.CommentFont()})
        add(*font);
    for (int i = 0; i < doc.UserFonts().Count(); ++i)
        add(*doc.UserFonts().GetItem(i));
}

// A story to read for what it names: where it is on disk and in the book.
struct TBookStory {
    std::string DiskPath;
    std::string BookPath;
};

class TBookCollector {
public:
    TBookCollector(int version, const TBookWarning& warn) : FVersion(version), FWarn(warn) {}

    TBookContents Collect(const std::string& storyFile) {
        FBook.StoryPath = ExtractFileName(storyFile);
        Add(FBook.StoryPath, storyFile);
        FStories.push_back({storyFile, FBook.StoryPath});
        for (bool top = true; !FStories.empty(); top = false) {
            const TBookStory story = FStories.front();
            FStories.pop_front();
            std::unique_ptr<TQKNFile> doc = Load(story, top);
            if (doc && top)
                FBook.Title = doc->Title();
            if (doc)
                Read(*doc, story);
        }
        return std::move(FBook);
    }

private:
    // The story that opens must load, as for every other mode; a linked one
    // that does not has been warned about already.
    std::unique_ptr<TQKNFile> Load(const TBookStory& story, bool top) {
        if (top)
            return CreateQKNFile(FVersion, nullptr, story.DiskPath);
        try {
            return CreateQKNFile(FVersion, nullptr, story.DiskPath);
        } catch (const Exception&) {
            return nullptr;
        }
    }

    void Read(const TQKNFile& doc, const TBookStory& story) {
        // Warnings name lines as the story check and an editor count them.
        const TEditorLines editor(doc.Lines());
        FEditor = &editor;
        AddFaces(doc, FBook.Faces);
        const std::string storyDir = ExtractFilePath(story.DiskPath);
        const std::string folder = BookFolder(story.BookPath);
        for (const TMarkerEntry& page : doc.Markers())
            WalkPage(doc, page, [&](int line, std::string_view text, TLineKind kind) {
                if (kind == TLineKind::Image)
                    AddPicture(story.DiskPath, line, text, storyDir, folder);
            });
        AddLinkedStories(doc, story, folder);
    }

    void AddPicture(const std::string& file, int line, std::string_view text,
                    const std::string& storyDir, const std::string& folder) {
        if (const TLineProblem problem = CheckImageLine(text, storyDir); !problem.Message.empty())
            FWarn(file, FEditor->Of(line), AnsiToUtf8(problem.Message));
        const std::string written(ImageFileName(text));
        const std::string found = ResolveStoryPath(written, storyDir);
        if (!found.empty())
            Add(PlaceInBook(written, found, folder), found);
    }

    void AddLinkedStories(const TQKNFile& doc, const TBookStory& story, const std::string& folder) {
        TStoryMap(doc, [&](int, const std::vector<TChoiceEdge>& choices) {
            for (const TChoiceEdge& edge : choices) {
                if (edge.Directive != TDirective::Open)
                    continue;
                if (!doc.Traits().CarriesOutScripts) {
                    NeverOpened(story, edge.Line);
                    continue;
                }
                const TChoiceInfo choice = Describe(doc, edge);
                if (!choice.ScriptError.empty())
                    continue;
                const TLinkProblem problem = LinkedStoryLoadProblem(doc, choice.LinkedFile);
                if (!problem.Message.empty())
                    FWarn(story.DiskPath, FEditor->Of(edge.Line), AnsiToUtf8(problem.Message));
                const std::string found =
                    ResolveStoryPath(choice.LinkedFile, ExtractFilePath(story.DiskPath));
                if (found.empty())
                    continue;
                const std::string bookPath = PlaceInBook(choice.LinkedFile, found, folder);
                if (Add(bookPath, found) && problem.Message.empty())
                    FStories.push_back({found, bookPath});
            }
        });
    }

    // Said once per story: its links are left out.
    void NeverOpened(const TBookStory& story, int line) {
        if (FSaidNeverOpened.insert(story.DiskPath).second)
            FWarn(story.DiskPath, FEditor->Of(line),
                  "linked stories are opened only by the version 3.0 reader (--format-version "
                  "3); the book carries none");
    }

    // Where the book's reader looks first: a name found as written (from the
    // current folder, which in the book is the story's) stays as written;
    // one found beside a linked story goes beside it in the book too.
    static std::string PlaceInBook(const std::string& written, const std::string& found,
                                   const std::string& folder) {
        const std::string name = AnsiToUtf8(written);
        if (found != name)
            return JoinBookPath(folder, name);
        return name.front() == '/' ? JoinBookPath("/", name) : JoinBookPath("", name);
    }

    // False when that place in the book is taken already.
    bool Add(const std::string& bookPath, const std::string& diskPath) {
        if (!FPlaces.insert(bookPath).second)
            return false;
        FBook.Files.push_back({bookPath, diskPath});
        return true;
    }

    int FVersion;
    const TBookWarning& FWarn;
    TBookContents FBook;
    std::set<std::string> FPlaces;
    std::set<std::string> FSaidNeverOpened;
    const TEditorLines* FEditor = nullptr; // of the story being read
    std::deque<TBookStory> FStories;
};

// A book path with ".." above the root at its front: the book's files all
// move down into as many folders, so that each keeps its place relative to
// the others.
std::size_t LevelsAbove(const std::string& bookPath) {
    std::size_t levels = 0;
    while (bookPath.compare(levels * 3, 3, "../") == 0)
        ++levels;
    return levels;
}

void MoveBelowRoot(TBookContents& book) {
    std::size_t levels = 0;
    for (const TBookFile& file : book.Files)
        levels = std::max(levels, LevelsAbove(file.BookPath));
    if (levels == 0)
        return;
    std::string folder;
    for (std::size_t i = 0; i < levels; ++i)
        folder += i == 0 ? "story" : "/story";
    for (TBookFile& file : book.Files)
        if (file.BookPath.front() != '/')
            file.BookPath = JoinBookPath(folder, file.BookPath);
    book.StoryPath = JoinBookPath(folder, book.StoryPath);
}

} // namespace

std::string JoinBookPath(const std::string& folder, const std::string& written) {
    std::vector<std::string> parts;
    std::string part;
    const std::string path = folder + "/" + written;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') {
            part += path[i];
            continue;
        }
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != "." && !(part == ".." && folder.starts_with('/')))
            parts.push_back(part);
        part.clear();
    }
    std::string joined = folder.starts_with('/') ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

TBookContents CollectBook(const std::string& storyFile, int version, const TBookWarning& warn) {
    TBookContents book = TBookCollector(version, warn).Collect(storyFile);
    MoveBelowRoot(book);
    return book;
}
