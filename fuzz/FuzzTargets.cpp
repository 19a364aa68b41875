#include "FuzzTargets.h"

#include "RecordingCanvas.h"
#include "document/QKNFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

// Pages drawn or scanned per document: enough for every page of an input the
// fuzzer writes, and a bound on the work of the long ones kept as regressions.
constexpr int MaxPages = 512;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok)
        Broken(what);
}

std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::unique_ptr<TQKNFile> Load(int version, TCanvas* canvas, const std::string& bytes) {
    try {
        return CreateQKNFile(version, canvas, TLines::FromBytes(bytes));
    } catch (const Exception&) {
        return nullptr;
    }
}

// What every parsed document must satisfy, whatever its text.
void CheckDocument(const TQKNFile& doc) {
    const int lines = doc.Lines().Count();
    int previous = 0;
    for (int i = 0; i < doc.MarkerCount(); ++i) {
        const TMarkerEntry& m = doc.Markers()[static_cast<std::size_t>(i)];
        Check(m.Line > previous, "markers in file order");
        Check(m.Line < lines, "marker line inside the file");
        Check(m.PageLineCount >= 0 && m.Line + m.PageLineCount < lines, "page inside the file");
        previous = m.Line;
        const std::string name = doc.MarkerName(i);
        const int found = doc.FindMarker(name);
        Check(found >= 0 && found <= i && doc.MarkerName(found) == name, "marker found by name");
        Check(doc.MarkerEntry(i) == std::to_string(m.Line) + ":$$" + name, "marker entry");
    }
    for (const auto& block : doc.Switches()) {
        Check(block->FLine > 0 && block->FLine < lines, "prompt line inside the file");
        for (int c = 0; c < block->ChoiceCount(); ++c) {
            (void)block->ChoiceText(c);
            (void)block->ChoiceTarget(c);
            (void)block->ChoiceKey(c);
        }
    }
}

// The first marker of each name, as GotoMarker reaches it, up to MaxPages.
template <class F> void ForEachPage(TQKNFile& doc, F&& onPage) {
    int pages = 0;
    for (int i = 0; i < doc.MarkerCount() && pages < MaxPages; ++i) {
        const std::string name = doc.MarkerName(i);
        if (doc.FindMarker(name) != i)
            continue;
        ++pages;
        doc.GotoMarker(name);
        Check(doc.CurrentMarker() == i, "GotoMarker reaches the page");
        onPage(name);
    }
}

void DrawEveryPage(TQKNFile& doc, TRecordingCanvas& canvas) {
    auto drawAndMeasure = [&] {
        // Measured first: the measuring pass must foresee the drawing that
        // follows from the same state.
        canvas.Clear();
        TPageSize size{-1, -1};
        try {
            size = doc.PageExtent();
        } catch (const Exception&) {
        }
        Check(canvas.Texts.empty() && canvas.Draws.empty(), "measuring draws nothing");
        try {
            doc.DrawPage();
        } catch (const Exception&) {
        }
        // The page's words are the pieces the canvas was given.
        std::string drawn;
        for (const auto& t : canvas.Texts)
            drawn += t.Text;
        // New lines separate the page's lines there; a line feed that a
        // story with carriage returns keeps inside a line is drawn as text.
        std::string words = doc.Layout().Text;
        std::erase(words, '\n');
        std::erase(drawn, '\n');
        Check(words == drawn, "page text is the drawn pieces");
        if (size.Width >= 0)
            Check(size.Width >= doc.Layout().Right && size.Height >= doc.Layout().Bottom,
                  "extent covers the drawing");
        canvas.Clear();
        try {
            Check(doc.PageHeight() >= 10, "page height");
            Check(doc.PageWidth() >= 10, "page width");
        } catch (const Exception&) {
        }
    };
    if (doc.MarkerCount() == 0)
        drawAndMeasure(); // raises the list's index error, nothing more
    ForEachPage(doc, [&](const std::string&) { drawAndMeasure(); });
}

void PressEveryKey(TQKNFile& doc, const std::string& page) {
    for (int key = 0; key <= 0xFF; ++key) {
        doc.GotoMarker(page);
        const int before = doc.CurrentMarker();
        bool moved = false;
        try {
            moved = doc.SelectByKey(static_cast<std::uint16_t>(key));
        } catch (const Exception&) {
        }
        Check(moved || doc.CurrentMarker() == before, "no jump without a result");
        Check(doc.MarkerCount() == 0 ||
                  (doc.CurrentMarker() >= 0 && doc.CurrentMarker() < doc.MarkerCount()),
              "current marker in range");
    }
}

// A 1 x 1 24-bit BMP, so that image lines that name it get as far as drawing.
std::string TinyBmp() {
    const unsigned char bmp[] = {
        'B', 'M', 58, 0,    0,    0,    0,    0,    0,    0, 54, 0, 0, 0, // file header
        40,  0,   0,  0,    1,    0,    0,    0,    1,    0, 0,  0, 1, 0,
        24,  0,   0,  0,    0,    0,    4, // info header
        0,   0,   0,  0x13, 0x0B, 0,    0,    0x13, 0x0B, 0, 0,  0, 0, 0,
        0,   0,   0,  0,    0,    0x20, 0x40, 0x80, 0}; // one pixel and the row's padding
    return std::string(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

// The folder image lines are resolved in: empty but for "a.bmp", so no name
// a fuzzer makes up reaches the files of whoever runs it.
class TScratchFolder {
public:
    TScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qkn-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Broken("cannot make the scratch folder");
        FPath = pattern;
        std::ofstream(FPath + "/a.bmp", std::ios::binary) << TinyBmp();
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Works in the scratch folder and goes back afterwards, so the regression
// test leaves the working folder of the other tests as it was.
class TInFolder {
public:
    explicit TInFolder(const std::string& path) : FOld(std::filesystem::current_path()) {
        if (::chdir(path.c_str()) != 0)
            Broken("cannot enter the scratch folder");
    }
    ~TInFolder() { (void)::chdir(FOld.c_str()); }
    TInFolder(const TInFolder&) = delete;
    TInFolder& operator=(const TInFolder&) = delete;

private:
    std::filesystem::path FOld;
};

} // namespace

int FuzzParse(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = Bytes(data, size);
    for (int v = 1; v <= 4; ++v) {
        if (auto doc = Load(v, nullptr, bytes)) {
            CheckDocument(*doc);
            Check(doc->GetVersion() == static_cast<float>(v), "version class");
        }
    }
    return 0;
}

int FuzzDraw(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = Bytes(data, size);
    for (int v = 1; v <= 4; ++v) {
        TRecordingCanvas canvas;
        if (auto doc = Load(v, &canvas, bytes))
            DrawEveryPage(*doc, canvas);
    }
    return 0;
}

int FuzzKeys(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = Bytes(data, size);
    for (int v = 1; v <= 4; ++v) {
        auto doc = Load(v, nullptr, bytes);
        if (!doc)
            continue;
        if (doc->MarkerCount() == 0)
            PressEveryKey(*doc, std::string()); // blocks before any marker
        ForEachPage(*doc, [&](const std::string& page) { PressEveryKey(*doc, page); });
    }
    return 0;
}

int FuzzFontSpec(const std::uint8_t* data, std::size_t size) {
    const std::string spec = Bytes(data, size);
    TFont font;
    try {
        TQKNFile::ParseFontSpec(font, spec);
    } catch (const Exception&) {
    }
    // Whatever was applied before a failure draws and measures.
    TRecordingCanvas canvas;
    canvas.Font = font;
    canvas.TextOut(0, 0, "Abc");
    Check(canvas.TextWidth("Abc") >= 0 && canvas.TextHeight("") > 0, "font measures");
    return 0;
}

int FuzzImageLine(const std::uint8_t* data, std::size_t size) {
    static const TScratchFolder folder;
    std::string line = Bytes(data, size);
    // The input stays one line of the page.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\x1A'; }, ' ');
    const std::string story = "QKN V4,0\r\n<BODY>\r\n$$P\r\n\xA7IMAGE " + line + "\r\nText\r\n";
    const TInFolder in(folder.Path());
    TRecordingCanvas canvas;
    // A line holding "<END>" or another tag is no image line for the parser.
    auto doc = Load(4, &canvas, story);
    if (!doc)
        return 0;
    try {
        doc->DrawPage();
    } catch (const Exception&) {
    }
    Check(canvas.Draws.size() <= 1, "one picture at most");
    return 0;
}

int FuzzPicture(const std::uint8_t* data, std::size_t size) {
    static const TScratchFolder folder;
    const std::string path = folder.Path() + "/p.bmp";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TPicture picture;
    try {
        picture.LoadFromFile(path);
    } catch (const Exception&) {
        return 0;
    }
    const TBitmap& b = picture.Bitmap();
    Check(b.Width > 0 && b.Height > 0 && b.Width <= TPicture::MaxSide &&
              b.Height <= TPicture::MaxSide,
          "picture within limits");
    Check(b.Pixels.size() == static_cast<std::size_t>(b.Width) * b.Height, "every pixel read");
    return 0;
}

TFuzzTarget FindFuzzTarget(const char* name) {
    static const struct {
        const char* Name;
        TFuzzTarget Target;
    } targets[] = {{"parse", FuzzParse},         {"draw", FuzzDraw},
                   {"keys", FuzzKeys},           {"fontspec", FuzzFontSpec},
                   {"imageline", FuzzImageLine}, {"picture", FuzzPicture}};
    for (const auto& t : targets)
        if (std::strcmp(t.Name, name) == 0)
            return t.Target;
    return nullptr;
}
