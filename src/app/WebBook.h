#pragma once
// What a one-file web book carries: the story, every picture its pages draw
// and every story it links, each at the place in the book's file system where
// the book's reader finds it as the desktop finds it on disk; and the faces
// the stories' fonts are drawn with.

#include "platform/WebFonts.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct TBookFile {
    // Where the book's reader finds it: relative to the book's root folder,
    // with "/" between folders, or absolute where the story names it so.
    std::string BookPath;
    std::string DiskPath; // the file to embed (UTF-8)
};

struct TWebFace {
    TWebFamily Family = TWebFamily::Sans;
    bool Bold = false;
    bool Italic = false;
    auto operator<=>(const TWebFace&) const = default;
};

struct TBookContents {
    std::string StoryPath;        // the book path of the story that opens
    std::string Title;            // the story's title (Windows-1252)
    std::vector<TBookFile> Files; // the story first
    std::set<TWebFace> Faces;
};

// Something the book's reader will show as an error, said before the book is
// written: `file` (UTF-8) and `line` (1-based, 0: none) where it stands.
using TBookWarning =
    std::function<void(const std::string& file, int line, const std::string& message)>;

// Reads the story with the reader of `version`, and each story it links with
// the same reader; a picture or linked story that is not found, or a linked
// story that does not load, is warned about and left out, as the book will
// show its error where the window would.
TBookContents CollectBook(const std::string& storyFile, int version, const TBookWarning& warn);

// The folder path `written` (a name as a story writes it, "\" or "/" between
// folders, UTF-8) names inside the book folder `folder` (a book path, "" for
// the root), with "." and ".." taken out; ".." above the root stays at the
// front.
std::string JoinBookPath(const std::string& folder, const std::string& written);
