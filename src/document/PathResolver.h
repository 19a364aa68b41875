#pragma once
#include <map>
#include <string>
#include <vector>

// Finds the file a story names (a picture or a linked story). The name is
// Windows-1252 as written in the story. It is tried as written against the
// current directory first; failing that, against the story's own folder, with
// "\" taken as a folder separator and each part matched without regard to case,
// so stories written on Windows find their files here. Returns the path to
// open (UTF-8) or an empty string when no regular file matches.
std::string ResolveStoryPath(const std::string& ansiName, const std::string& storyDir);

// The file beside the story that a file of the same name in the current
// directory hides from ResolveStoryPath (UTF-8), or an empty string when the
// name finds no two different files.
std::string ShadowedStoryPath(const std::string& ansiName, const std::string& storyDir);

// The file part of a name a story writes: after the last "\\", "/" or drive
// colon, as stories written on Windows separate them.
std::string StoryFileName(const std::string& ansiName);

// How many times this process has read through a folder's entries to match a
// name without regard to case.
long long FolderListingsRead();

// While one of these lives, each folder that a case-blind lookup reads is
// listed once and the listing reused: a tool run or a page drawing that
// resolves thousands of names in a crowded folder lists it once, not once per
// name. A keeper made while another lives shares the outer one's listings.
// Each drawing of the window keeps its own, so a picture an author adds next
// to the story is found at the next drawing.
class TFolderListingCache {
public:
    TFolderListingCache();
    ~TFolderListingCache();
    TFolderListingCache(const TFolderListingCache&) = delete;
    TFolderListingCache& operator=(const TFolderListingCache&) = delete;

    // A folder's entries by their names in upper case (ASCII letters only),
    // each with the names as written, sorted.
    using TListing = std::map<std::string, std::vector<std::string>>;
    using TListings = std::map<std::string, TListing>;

private:
    TListings FListings;
    TListings* FOuter;
};
