#pragma once
// What every front end says about itself and the open story: the program's
// title (also the caption of every error box) and the texts of the File Info
// and Program Info boxes, lines separated by "\r" as the boxes show them.
// UTF-8.

#include <string>

class TStorySession;

inline constexpr char AppTitle[] = "QKN-Viewer V4.0";

// The open story's name, author, version and file mode; the session holds a
// story.
std::string FileInfoText(const TStorySession& session);
std::string ProgramInfoText();
