/*
 * Turns a TFont into a ready QFont with its measurements, and remembers text widths per font.
 * FontCache::Get resolves the family and em size through MakeQFont, looks the result up by family,
 * pixels and style, and has MakeEntry measure it on a miss. The width methods are const but fill
 * lazily built tables inside the entry, so what they learn lasts as long as the entry does.
 */
#include "qt/FontCache_p.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The ratio goes in as a callable, so the family is measured only if the size mapping asks for it.
int FontEmPixels(const TFont& font, const QString& family) {
    return FontEmPixels(font.Size, [&] {
        return CellPerEm(family, (font.Style & fsBold) != 0, (font.Style & fsItalic) != 0);
    });
}

// Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont MakeQFont(const TFont& font) {
    const QString family = ResolveFamily(font.Name);
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(FontEmPixels(font, family));
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    f.setUnderline((font.Style & fsUnderline) != 0);
    return f;
}

void AnsiToQString(std::string_view text, QString& out) {
    out.resize(static_cast<qsizetype>(text.size()));
    QChar* p = out.data();
    // Each byte becomes exactly one UTF-16 unit, so positions match the input; the unsigned cast
    // keeps bytes from 0x80 up from turning negative.
    for (char c : text)
        *p++ = QChar(AnsiCharToUnicode(static_cast<unsigned char>(c)));
}

const std::array<double, 256>& FontEntry::ByteAdvances() const {
    if (!FByteAdvances) {
        std::array<double, 256> table{};
        const QFontMetricsF metrics(Font);
        for (int c = 0; c < 256; ++c) {
            table[static_cast<std::size_t>(c)] =
                // Shaped as a string: a lone QChar would give the soft
                // hyphen the width of its glyph, which text never shows.
                Metrics ? metrics.horizontalAdvance(
                              QString(QChar(AnsiCharToUnicode(static_cast<unsigned char>(c)))))
                        : std::max(1, MaxAdvance / 2);
        }
        FByteAdvances = table;
    }
    return *FByteAdvances;
}

std::optional<int> FontEntry::KnownWidth(std::string_view text) const {
    if (const auto it = FWidths.find(text); it != FWidths.end())
        return it->second;
    const auto old = FOlderWidths.find(text);
    if (old == FOlderWidths.end())
        return std::nullopt;
    // Copied out first, because KeepWidth may replace the older table and destroy this element.
    const int width = old->second;
    KeepWidth(text, width); // what is in use stays known
    return width;
}

void FontEntry::KeepWidth(std::string_view text, int width) const {
    if (text.size() > MaxWidthText)
        return;
    // A full table becomes the older generation and the previous one is dropped, so only widths
    // not asked for since the last turnover are lost.
    if (FWidths.size() >= MaxWidths) {
        FOlderWidths = std::move(FWidths);
        FWidths = TWidths();
    }
    FWidths.emplace(text, width);
}

std::size_t FontCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = qHash(k.Family);
    h ^= std::hash<int>()(k.Pixels) + 0x9E3779B9u + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.Style) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}

const FontEntry& FontCache::Get(const TFont& font) {
    // Repeated requests skip family resolution; the colour is not compared.
    if (FLast && FLastFont.Size == font.Size && FLastFont.Style == font.Style &&
        FLastFont.Name == font.Name)
        return *FLast;
    // Faces that stand for the same family share one entry, however many
    // names a story gives them.
    QFont qfont = MakeQFont(font);
    Key key{qfont.family(), qfont.pixelSize(), font.Style};
    auto it = FEntries.find(key);
    if (it == FEntries.end()) {
        // Clearing leaves FLast dangling until it is set again below.
        if (FEntries.size() >= MaxEntries)
            FEntries.clear();
        it = FEntries.emplace(std::move(key), MakeEntry(std::move(qfont))).first;
    }
    FLast = &it->second;
    FLastFont = font;
    return *FLast;
}

FontEntry FontCache::MakeEntry(QFont font) {
    FontEntry e;
    // Numbering continues after the cache is cleared, so a serial is not reused for another font.
    e.Serial = FNextSerial++;
    e.Font = std::move(font);
    if (HaveFontDatabase()) {
        e.Metrics.emplace(e.Font);
        e.Ascent = e.Metrics->ascent();
        e.Descent = e.Metrics->descent();
        e.MaxAdvance = std::max(1, e.Metrics->maxWidth());
    } else {
        // Rough proportions of a sans-serif face; only measuring makes sense
        // without a font database.
        const int px = e.Font.pixelSize();
        // Together 1.11 of the em, as CellPerEm assumes: 20 pixels give 18 and 4.
        e.Ascent = static_cast<int>(std::lround(px * 0.9));
        e.Descent = static_cast<int>(std::lround(px * 0.21));
        e.MaxAdvance = px;
    }
    return e;
}
