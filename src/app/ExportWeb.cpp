/*
 * Builds a single HTML page that carries a story and its files. RunExportWeb finds the reader's
 * page on disk, collects the story's files and hands both to MakeWebBook, which drops unused face
 * lines, inserts the files as JSON with base64 data, and sets the title. ReadWhole serves both the
 * page and the book's files, noting each one, so the output can be compared with them before
 * anything is written. The result is complete in memory first, so an earlier error leaves an
 * existing output untouched.
 */
#include "app/ExportWeb.h"

#include "app/CommandLine.h"
#include "app/HeadlessOutput.h"
#include "app/HeadlessStderr.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"
#include "session/ReaderInfo.h"

#include <QByteArray>
#include <QString>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Matched byte for byte: a reader page that spells this element differently, even in its spacing,
// is refused by MakeWebBook.
constexpr char BookSlot[] = R"(<script type="application/json" id="qkn-book"></script>)";
constexpr char FaceLine[] = "/* qkn-face ";

// A file the book carries, noted as read so the book is never written over it.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    struct stat st {};
    if (!in || ::stat(path.c_str(), &st) != 0)
        throw EOutputError(path, std::strerror(errno));
    // Device and inode identify the file itself, so another path or a link to it still matches.
    TFilesRead::Note(st.st_dev, st.st_ino);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file passes: inserting an empty buffer fails the string stream, not the input, and
    // the result is an empty string.
    if (in.bad())
        throw EOutputError(path, "cannot be read");
    return bytes.str();
}

std::string Base64(const std::string& bytes) {
    // The array borrows the bytes without copying them, so it must not outlive the argument;
    // toBase64 makes the copy that is returned.
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return data.toBase64().toStdString();
}

// The files as the page's script writes them into the reader's file system.
// "<" is written as an escape, so that nothing in a name can end the script
// element it stands in.
std::string BookData(const TBookContents& book, int version,
                     const std::function<std::string(const std::string&)>& read) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> json(out);
    json.StartObject();
    json.Key("version");
    json.Int(version);
    json.Key("story");
    json.String(book.StoryPath.c_str(), static_cast<rapidjson::SizeType>(book.StoryPath.size()));
    json.Key("files");
    json.StartArray();
    for (const TBookFile& file : book.Files) {
        const std::string data = Base64(read(file.DiskPath));
        json.StartObject();
        json.Key("path");
        json.String(file.BookPath.c_str(), static_cast<rapidjson::SizeType>(file.BookPath.size()));
        json.Key("data");
        json.String(data.c_str(), static_cast<rapidjson::SizeType>(data.size()));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::string text;
    text.reserve(out.GetSize());
    for (const char* c = out.GetString(); *c; ++c) {
        if (*c == '<')
            text.append("\\u003c");
        else
            text.push_back(*c);
    }
    return text;
}

bool Uses(const TBookContents& book, std::string_view faceLine) {
    for (const TWebFace& face : book.Faces) {
        const std::string name = std::string(WebFamilyName(face.Family)) + " " +
                                 (face.Bold ? "bold " : "normal ") +
                                 (face.Italic ? "italic" : "normal") + " */";
        if (faceLine.substr(std::strlen(FaceLine)).starts_with(name))
            return true;
    }
    return false;
}

// The page's lines without the faces the book never draws with.
std::string WithFaces(const std::string& page, const TBookContents& book) {
    std::string kept;
    kept.reserve(page.size());
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find('\n', at);
        // One past the line feed, so kept lines retain their ending: "ab\ncd" gives the ranges 0
        // to 3 and 3 to 5, the last one without a line feed.
        end = end == std::string::npos ? page.size() : end + 1;
        const std::string_view line(page.data() + at, end - at);
        if (!line.starts_with(FaceLine) || Uses(book, line))
            kept.append(line);
        at = end;
    }
    return kept;
}

std::string HtmlText(const std::string& utf8) {
    return QString::fromStdString(utf8).toHtmlEscaped().toStdString();
}

[[noreturn]] void NotAReader(const std::string& why) {
    throw Exception("the web reader's page " + why + "; build it again with: make web");
}

// Empty when the link cannot be read; WebReaderPlaces then offers no places and FindWebReader
// words its error accordingly.
std::string ProgramDir() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

// The first regular file wins, so the order of WebReaderPlaces sets the preference. Places that
// fail are gathered for the error message.
std::string FindWebReader() {
    const std::vector<std::string> places = WebReaderPlaces(ProgramDir());
    std::string looked;
    for (const std::string& place : places) {
        std::error_code error;
        if (fs::is_regular_file(place, error))
            return place;
        if (!looked.empty())
            looked += " and ";
        looked += place;
    }
    throw Exception("no web reader to make the book with (looked for " +
                    (looked.empty() ? std::string("it beside the program") : looked) +
                    "); build it with: sh scripts/setup.sh web && make web");
}

void Warn(const std::string& file, int line, const std::string& message) {
    std::fprintf(ErrorStream(), "%s:%d: warning: %s\n", file.c_str(), line, message.c_str());
}

} // namespace

std::vector<std::string> WebReaderPlaces(const std::string& programDir) {
    if (programDir.empty())
        return {};
    // Expects no trailing slash, since parent_path would then remove only the slash. For
    // "/usr/bin" the first place is "/usr/share/qkn-viewer/qkn-reader.html".
    const fs::path above = fs::path(programDir).parent_path();
    return {(above / "share/qkn-viewer/qkn-reader.html").string(),
            (above / "build-web/qkn-reader.html").string()};
}

std::string MakeWebBook(const std::string& readerPage, const TBookContents& book, int version,
                        const std::function<std::string(const std::string&)>& read) {
    std::string page = WithFaces(readerPage, book);
    const std::size_t slot = page.find(BookSlot);
    // Exactly one slot is accepted; with two it would be unclear which one the page reads.
    if (slot == std::string::npos || page.find(BookSlot, slot + 1) != std::string::npos)
        NotAReader("has no place for a book");
    const std::string data = BookData(book, version, read);
    // Steps back over the closing tag, so the data lands between the two tags.
    page.insert(slot + std::strlen(BookSlot) - std::strlen("</script>"), data);
    // The caption the window gives the story.
    const std::string caption = std::string("<title>") + AppTitle + "</title>";
    // The search cannot hit the inserted data, which holds no "<". A page without this caption, or
    // a story without a title, keeps its caption; neither is an error.
    if (const std::size_t at = page.find(caption); at != std::string::npos && !book.Title.empty())
        page.replace(at, caption.size(),
                     "<title>" + HtmlText(std::string(AppTitle) + " " + AnsiToUtf8(book.Title)) +
                         "</title>");
    return page;
}

int RunExportWeb(const TOptions& o) {
    const std::string& story = o.Files[0];
    CheckOutputPath(o.Output, story);
    const TFilesRead read;
    const std::string reader = FindWebReader();
    const std::string readerPage = ReadWhole(reader);
    const TBookContents book = CollectBook(story, o.FormatVersion, Warn);
    const std::string html = MakeWebBook(readerPage, book, o.FormatVersion, ReadWhole);
    // Asked only now, because the pictures and linked stories become known while the book is made;
    // CheckOutputPath could compare the output with the story alone.
    if (read.Holds(o.Output))
        throw EOutputError(o.Output, "is a file this run reads (the story, a picture, a linked "
                                     "story or the web reader); the output must be another file");
    WriteOutputFile(o.Output, html.data(), html.size());
    return 0;
}
