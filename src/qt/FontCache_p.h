#pragma once
// Qt fonts for the canvas: size mapping, face substitution and a small cache,
// so that a page drawing thousands of pieces resolves each font only once.
// Private to the platform's implementation files.

#include "platform/FontPixels.h"
#include "platform/Graphics.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The em height in pixels to ask Qt for, given the resolved family.
int FontEmPixels(const TFont& font, const QString& family);
// Fonts can only be resolved through the font database of a QGuiApplication;
// core tools and fuzzers run without one.
bool HaveFontDatabase();
// The installed family that a face name stands for, resolved once per name
// (empty for an empty name: Qt's default face).
QString ResolveFamily(const std::string& name);
// Ascent plus descent per pixel of em, of the family in that style.
double CellPerEm(const QString& family, bool bold, bool italic);
// 0x00BBGGRR -> QColor; the high byte is ignored.
QColor ToQColor(TColor color);
QFont MakeQFont(const TFont& font);
// Windows-1252 bytes to UTF-16, into a buffer the caller can reuse.
void AnsiToQString(std::string_view text, QString& out);

// Everything the canvas needs of one font, resolved once.
struct FontEntry {
    std::uint64_t Serial = 0; // unique for the cache's whole life
    QFont Font;
    std::optional<QFontMetrics> Metrics; // none without a font database
    int Ascent = 0;
    int Descent = 0;
    int MaxAdvance = 1;

    // Widths of texts already measured in this font, by their bytes: a page
    // drawn again, or measured again for the view, needs no second layout.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> Widths;
    // Enough for the pieces of a page at the text budget (1 MB), measured
    // for the fit and drawn right after: a few megabytes per font at most.
    static constexpr std::size_t MaxWidths = 32768;  // then it starts over
    static constexpr std::size_t MaxWidthText = 256; // longer texts are not kept

    // Advance of each Windows-1252 character on its own, for texts too long
    // to shape whole; made when the first such text comes.
    const std::array<double, 256>& ByteAdvances() const;

private:
    mutable std::optional<std::array<double, 256>> FByteAdvances;
};

class FontCache {
public:
    // The entry for the font's face, size and style (its colour does not
    // matter). Valid until the next call.
    const FontEntry& Get(const TFont& font);

    // A page uses a handful of fonts; a story with very many distinct user
    // fonts just starts over when the cache fills up.
    static constexpr std::size_t MaxEntries = 64;

private:
    struct Key {
        QString Family;
        int Pixels = 0;
        TFontStyles Style = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    FontEntry MakeEntry(QFont font);

    std::unordered_map<Key, FontEntry, KeyHash> FEntries;
    const FontEntry* FLast = nullptr;
    TFont FLastFont;
    std::uint64_t FNextSerial = 1;
};
