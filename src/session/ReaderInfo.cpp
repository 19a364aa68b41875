/*
 * Builds the info texts as single strings. The file text reads the session's open story, whose
 * CurrentFile() is used without a null check, and converts only the author, because the session's
 * file name is UTF-8 already.
 */
#include "session/ReaderInfo.h"

#include "platform/Codepage.h"
#include "session/StorySession.h"

std::string FileInfoText(const TStorySession& session) {
    const TDataHeader& header = session.CurrentFile()->DataHeader();
    return "Fileinfo: " + session.CurrentFileName() + "\r\rAuthor: " + AnsiToUtf8(header.Author) +
           "\rVersion: " + FloatToStr(header.Version) + "\rFilemode: " + IntToStr(header.FileMode);
}

std::string ProgramInfoText() {
    return std::string(AppTitle) + "\rby the qkn-viewer developers\r\r"
                                   "Bases on QKN-Technology\r"
                                   "You may use and pass on this program freely,\r"
                                   "as long as it stays unchanged and free of charge.\r\r"
                                   "Enjoy your stories! The qkn-viewer developers";
}
