#include "app/Dump.h"
#include "app/HeadlessStderr.h"
#include "app/StdoutWrite.h"

#include "document/QKNFile.h"
#include "document/StoryHints.h"
#include "platform/Codepage.h"

#include <QByteArray>
#include <QLocale>
#include <rapidjson/prettywriter.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// RapidJSON's file stream takes a character at a time; story text, the bulk
// of a dump, goes over in whole runs, and indents in one piece.
class TStream {
public:
    using Ch = char;
    // The FILE is borrowed: it is neither opened nor closed here.
    explicit TStream(std::FILE* file) : FFile(file) {}

    void Put(char c) {
        if (FLength == sizeof FBuffer)
            Flush();
        FBuffer[FLength++] = c;
    }
    void PutN(char c, std::size_t n) {
        while (n > 0) {
            if (FLength == sizeof FBuffer)
                Flush();
            const std::size_t k = std::min(n, sizeof FBuffer - FLength);
            std::memset(FBuffer + FLength, c, k);
            FLength += k;
            n -= k;
        }
    }
    void Write(std::string_view text) {
        if (text.size() > sizeof FBuffer - FLength) {
            Flush();
            if (text.size() > sizeof FBuffer) {
                WriteOutput(FFile, text);
                return;
            }
        }
        std::memcpy(FBuffer + FLength, text.data(), text.size());
        FLength += text.size();
    }
    // Room for `size` bytes (at most the buffer's), to be written in place
    // and handed back with Commit.
    char* Room(std::size_t size) {
        if (size > sizeof FBuffer - FLength)
            Flush();
        return FBuffer + FLength;
    }
    void Commit(const char* end) { FLength = static_cast<std::size_t>(end - FBuffer); }
    void Flush() {
        WriteOutput(FFile, std::string_view(FBuffer, FLength));
        FLength = 0;
    }

private:
    std::FILE* FFile;
    char FBuffer[65536];
    std::size_t FLength = 0;
};

} // namespace

namespace rapidjson {
// The pretty writer calls this free function for its indents. The specialization must stand before
// TWriter is first used, or the general version that puts one character at a time would be chosen.
template <> inline void PutN(TStream& stream, char c, size_t n) {
    stream.PutN(c, n);
}
} // namespace rapidjson

namespace {

using TWriter = rapidjson::PrettyWriter<TStream>;

// Keys are written in alphabetical order and text, numbers and empty lists in
// the shapes the first version of this dump had (it came from Qt's JSON
// document): scripts compare the output byte for byte.
class TJson {
public:
    explicit TJson(TStream& stream) : FStream(stream), FWriter(stream) {
        // BeginArray multiplies by the same 4 for empty lists, so the two must change together.
        FWriter.SetIndent(' ', 4);
    }

    void BeginObject() {
        FWriter.StartObject();
        ++FDepth;
    }
    void EndObject() {
        FWriter.EndObject();
        --FDepth;
    }
    void BeginArray(bool empty) {
        if (empty) {
            // An empty list still opens a line of its own.
            const std::string raw =
                "[\n" + std::string(static_cast<std::size_t>(FDepth) * 4, ' ') + "]";
            FWriter.RawValue(raw.c_str(), raw.size(), rapidjson::kArrayType);
            FSkipEnd = true;
            return;
        }
        FWriter.StartArray();
        ++FDepth;
    }
    void EndArray() {
        if (FSkipEnd) {
            FSkipEnd = false;
            return;
        }
        FWriter.EndArray();
        --FDepth;
    }
    // The keys are plain ASCII: quoted as they stand, past the writer's
    // character-by-character escaping.
    void Key(std::string_view key) {
        FWriter.RawValue("", 0, rapidjson::kStringType);
        FStream.Put('"');
        FStream.Write(key);
        FStream.Put('"');
    }
    void Int(long long value) { FWriter.Int64(value); }
    void Bool(bool value) { FWriter.Bool(value); }
    void Double(double value) {
        const QByteArray text = Number(value);
        FWriter.RawValue(text.constData(), static_cast<std::size_t>(text.size()),
                         rapidjson::kNumberType);
    }
    // Story text, decoded to UTF-8: the runs between the bytes that need a
    // sequence of their own go over in one piece, straight into the stream.
    void Text(std::string_view ansi) {
        // The writer puts the separator and the indent; the text follows.
        FWriter.RawValue("", 0, rapidjson::kStringType);
        RawText(ansi);
    }

    // The lists of a dump's bulk (its lines and choices) go straight into the
    // stream, past the writer's work per value, in the shapes the writer
    // gives: each entry on a line of its own, one indent deeper than the
    // list. `entry(i)` writes entry i with the Raw calls.
    template <class TEntry> void List(std::size_t count, const TEntry& entry) {
        if (count == 0) {
            BeginArray(true);
            EndArray();
            return;
        }
        FWriter.RawValue("", 0, rapidjson::kArrayType);
        FStream.Put('[');
        ++FDepth;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                FStream.Put(',');
            NewLine();
            entry(i);
        }
        --FDepth;
        NewLine();
        FStream.Put(']');
    }
    // An object of a List's entry, its keys given in order with Key.
    class TRawObject {
    public:
        explicit TRawObject(TJson& json) : FJson(json) {
            FJson.FStream.Put('{');
            ++FJson.FDepth;
        }
        ~TRawObject() {
            --FJson.FDepth;
            FJson.NewLine();
            FJson.FStream.Put('}');
        }
        TRawObject(const TRawObject&) = delete;
        TRawObject& operator=(const TRawObject&) = delete;

        TJson& Key(std::string_view key) {
            if (!FFirst)
                FJson.FStream.Put(',');
            FFirst = false;
            FJson.NewLine();
            FJson.FStream.Put('"');
            FJson.FStream.Write(key);
            FJson.FStream.Write("\": ");
            return FJson;
        }

    private:
        TJson& FJson;
        bool FFirst = true;
    };
    void RawText(std::string_view ansi) {
        FStream.Put('"');
        for (std::size_t at = 0; at < ansi.size(); at += TextPiece)
            Encode(ansi.substr(at, TextPiece));
        FStream.Put('"');
    }
    void RawInt(long long value) {
        char* out = FStream.Room(24);
        FStream.Commit(std::to_chars(out, out + 24, value).ptr);
    }
    void Finish() { FStream.Flush(); }

private:
    // A line break and the indent of the current depth, as the writer puts
    // them.
    void NewLine() {
        // One copy of a fixed size, cut at the indent's end.
        static constexpr char Spaces[] = "\n                                "
                                         "                               ";
        constexpr std::size_t room = sizeof Spaces - 1;
        const std::size_t size = static_cast<std::size_t>(FDepth) * 4 + 1;
        if (size > room) {
            FStream.Put('\n');
            FStream.PutN(' ', size - 1);
            return;
        }
        char* out = FStream.Room(room);
        std::memcpy(out, Spaces, room);
        FStream.Commit(out + size);
    }

    // What one byte becomes inside a JSON string; plain bytes stand for
    // themselves and never reach the table.
    // Bytes first, so that one eight-byte copy moves any sequence (the size
    // lands past its end, where the next write goes).
    struct TSequence {
        char Bytes[7] = {};
        std::uint8_t Size = 0;
    };
    static_assert(sizeof(TSequence) == 8);
    // Text is encoded in pieces whose longest encoding fits the stream's buffer.
    static constexpr std::size_t TextPiece = 4096;

    void Encode(std::string_view ansi) {
        const std::array<TSequence, 256>& sequences = Sequences();
        char* out = FStream.Room(ansi.size() * 6 + 16);
        const char* p = ansi.data();
        const char* const end = p + ansi.size();
        while (p < end) {
#if defined(__SSE2__)
            if (end - p >= 16) {
                // Sixteen bytes at once where the machine has the registers.
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const unsigned special = SpecialBytes16(v);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                if (special == 0) {
                    out += 16;
                    p += 16;
                    continue;
                }
                const int plain = std::countr_zero(special);
                out += plain;
                p += plain;
            } else
#endif
                if (end - p >= 8) {
                // Eight bytes go over at once; those from the first one that
                // needs a sequence are written again after it.
                const std::uint64_t special = SpecialBytes(p);
                std::memcpy(out, p, 8);
                if (special == 0) {
                    out += 8;
                    p += 8;
                    continue;
                }
                const int plain = std::countr_zero(special) / 8;
                out += plain;
                p += plain;
            }
            const TSequence& s = sequences[static_cast<unsigned char>(*p++)];
            std::memcpy(out, &s, sizeof s);
            out += s.Size;
        }
        FStream.Commit(out);
    }

    static bool IsPlain(unsigned char u) {
        return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
    }

#if defined(__SSE2__)
    // A bit for each of sixteen bytes that is below 0x20, from 0x80 (both
    // below 0x20 as signed bytes), a quote or a backslash.
    static unsigned SpecialBytes16(__m128i v) {
        const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
        const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
        const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quote, backslash))));
    }
#endif

    // Of eight bytes, the high bit of each one below 0x20, from 0x80, a quote
    // or a backslash: exact for the first such byte (a borrow may mark some
    // after it too).
    static std::uint64_t SpecialBytes(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        const auto hasZero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t control = (v - ones * 0x20) & ~v & highs;
        return (v & highs) | control | hasZero(v ^ (ones * '"')) | hasZero(v ^ (ones * '\\'));
    }

    // Control bytes, the quote and the backslash escaped as the first version
    // of this dump wrote them; the bytes from 0x80 in UTF-8, from the
    // program's own decoder.
    static const std::array<TSequence, 256>& Sequences() {
        static const std::array<TSequence, 256> table = [] {
            std::array<TSequence, 256> t{};
            const auto set = [&t](unsigned u, std::string_view bytes) {
                TSequence& s = t[u];
                s.Size = static_cast<std::uint8_t>(bytes.size());
                std::memcpy(s.Bytes, bytes.data(), bytes.size());
            };
            static const char Hex[] = "0123456789abcdef";
            for (unsigned u = 0; u < 0x20; ++u)
                set(u, std::string("\\u00") + Hex[u >> 4] + Hex[u & 15]);
            set('\b', "\\b");
            set('\f', "\\f");
            set('\n', "\\n");
            set('\r', "\\r");
            set('\t', "\\t");
            set('"', "\\\"");
            set('\\', "\\\\");
            for (unsigned u = 0x20; u < 0x80; ++u)
                if (IsPlain(static_cast<unsigned char>(u)))
                    set(u, std::string(1, static_cast<char>(u)));
            for (unsigned u = 0x80; u < 0x100; ++u)
                set(u, AnsiToUtf8(std::string(1, static_cast<char>(u))));
            return t;
        }();
        return table;
    }
    static QByteArray Number(double d) {
        if (!std::isfinite(d))
            return "null";
        if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0)
            return QByteArray::number(static_cast<qint64>(d));
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }

    TStream& FStream;
    TWriter FWriter;
    int FDepth = 0;
    bool FSkipEnd = false;
};

// The order is fixed: bold and underline give "BU", and no style gives an empty string.
std::string StyleLetters(TFontStyles style) {
    std::string s;
    if (style & fsBold)
        s += 'B';
    if (style & fsItalic)
        s += 'I';
    if (style & fsUnderline)
        s += 'U';
    return s;
}

void Font(TJson& j, const char* key, const TFont& f) {
    // Items of a list have no key, so the user fonts pass null here.
    if (key)
        j.Key(key);
    j.BeginObject();
    j.Key("color");
    j.Int(static_cast<long long>(f.Color));
    j.Key("name");
    j.Text(f.Name);
    j.Key("size");
    j.Int(f.Size);
    j.Key("style");
    j.Text(StyleLetters(f.Style));
    j.EndObject();
}

void Fonts(TJson& j, const TQKNFile& doc) {
    j.Key("fonts");
    j.BeginObject();
    Font(j, "comment", doc.CommentFont());
    Font(j, "pos", doc.PosFont());
    Font(j, "select", doc.SelectFont());
    Font(j, "speech", doc.SpeechFont());
    Font(j, "text", doc.TextFont());
    Font(j, "title", doc.TitleFont());
    j.EndObject();
}

void Header(TJson& j, const TDataHeader& h) {
    j.Key("header");
    j.BeginObject();
    j.Key("author");
    j.Text(h.Author);
    j.Key("file_mode");
    j.Int(h.FileMode);
    j.Key("version");
    j.Double(static_cast<double>(h.Version));
    j.EndObject();
}

void Lines(TJson& j, const TLines& lines) {
    j.Key("lines");
    j.List(static_cast<std::size_t>(lines.Count()),
           [&](std::size_t i) { j.RawText(lines[static_cast<int>(i)]); });
}

void Markers(TJson& j, const TQKNFile& doc) {
    j.Key("markers");
    j.BeginArray(doc.MarkerCount() == 0);
    for (int i = 0; i < doc.MarkerCount(); ++i) {
        // Markers() and MarkerEntry() are read with the same index, so they must describe the same
        // marker.
        const TMarkerEntry& m = doc.Markers()[static_cast<std::size_t>(i)];
        j.BeginObject();
        j.Key("entry");
        j.Text(doc.MarkerEntry(i));
        j.Key("line");
        j.Int(m.Line);
        j.Key("name");
        j.Text(m.Name);
        j.Key("page_line_count");
        j.Int(m.PageLineCount);
        j.EndObject();
    }
    j.EndArray();
}

void Switches(TJson& j, const TQKNFile& doc) {
    j.Key("switches");
    j.BeginArray(doc.Switches().empty());
    for (const auto& s : doc.Switches()) {
        j.BeginObject();
        j.Key("choices");
        j.List(static_cast<std::size_t>(s->ChoiceCount()), [&](std::size_t n) {
            const TQKNSwitch::TChoiceParts parts = s->ChoiceParts(static_cast<int>(n));
            TJson::TRawObject choice(j);
            choice.Key("key").RawInt(parts.Key);
            choice.Key("line").RawText(s->FChoices[n]);
            choice.Key("target").RawText(parts.Target);
            choice.Key("text").RawText(parts.Text);
        });
        j.Key("line");
        j.Int(s->FLine);
        j.Key("marker");
        j.Int(s->FMarker);
        j.Key("prompt");
        j.Text(s->Prompt());
        j.EndObject();
    }
    j.EndArray();
}

} // namespace

void WriteDump(const TQKNFile& doc, std::FILE* out) {
    TStream stream(out);
    TJson j(stream);
    const bool userFonts = doc.Traits().UserFonts;
    const bool scripts = doc.Traits().Scripts;
    j.BeginObject();
    j.Key("class");
    j.Text(doc.ClassName());
    j.Key("current_marker");
    j.Int(doc.CurrentMarker());
    Fonts(j, doc);
    Header(j, doc.DataHeader());
    Lines(j, doc.Lines());
    if (scripts) {
        j.Key("linked_file");
        j.Text(doc.LinkedFile());
    }
    Markers(j, doc);
    if (scripts) {
        j.Key("script_action");
        j.Int(doc.ScriptAction());
    }
    Switches(j, doc);
    j.Key("title");
    j.Text(doc.Title());
    if (userFonts) {
        j.Key("use_format_comment");
        j.Bool(doc.UseFormatComment());
        j.Key("use_format_speech");
        j.Bool(doc.UseFormatSpeech());
        j.Key("user_fonts");
        j.BeginArray(doc.UserFonts().Count() == 0);
        for (int i = 0; i < doc.UserFonts().Count(); ++i)
            Font(j, nullptr, *doc.UserFonts().GetItem(i));
        j.EndArray();
    }
    j.EndObject();
    j.Finish();
    WriteOutput(out, "\n");
}

void HintAtEncoding(const std::string& shownFile, const TQKNFile& doc) {
    if (const std::optional<TEncodingHint> utf8 = FindEncodingHint(doc.Lines()))
        std::fprintf(ErrorStream(), "qkn-viewer: %s: hint: %s\n", shownFile.c_str(),
                     utf8->Message.c_str());
}
