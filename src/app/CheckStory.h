#pragma once
// The checks behind --check, one story file at a time.

#include "document/Lines.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQKNFile;

struct TFinding {
    int Line = 1; // 1-based line in the file
    bool Error = false;
    std::string Message; // Windows-1252, as the story's own text
    long Count = 1;      // more than one: stands for that many of a kind
    std::string Hint;    // plain words on what to write instead; may be empty
    // The word at fault as bytes of the file's text, where it is known
    // (Length 0: the whole line).
    std::size_t Offset = 0;
    std::size_t Length = 0;
    // Mends the finding offers: a word to put in place of the word at fault
    // (a marker name close to a misspelt target), or a page to add.
    std::string Replacement;
    std::string NewPage;
};

// The one finding of a story that does not load: an error at its first line.
inline TFinding StoryFailure(std::string message) {
    TFinding f;
    f.Error = true;
    f.Message = std::move(message);
    return f;
}

// Loads the file with the document class of that version, as the viewer
// would, and returns every problem found, ordered by line.
std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version);
// The same for lines read elsewhere (standard input) that stand for the file
// of that name; `read` raises what reading them raises.
std::vector<TFinding> CheckStoryLines(const std::function<TLines()>& read,
                                      const std::string& fileName, int version);

// The check of a story an editor holds: the findings, and the document the
// check loaded (none when the story does not load at all), for the editor's
// other features to read. Setting `cancel` abandons the check between its
// parts; it then returns no findings and no document.
struct TCheckedStory {
    std::vector<TFinding> Findings;
    std::unique_ptr<TQKNFile> Doc;
    bool Cancelled = false;
};
TCheckedStory CheckStoryKeeping(TLines lines, const std::string& fileName, int version,
                                const std::atomic<bool>* cancel = nullptr);
