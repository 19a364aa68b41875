#include "platform/FontCache_p.h"

#include "platform/Codepage.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

// The classic default font, 8 pt, for a size of 0 (which would otherwise ask
// for an invisible font).
constexpr int DefaultPixelSize = 11;
// Far beyond any sensible story font, yet glyphs this large are still drawn
// as outlines without huge glyph caches; 100000 pt must not become 133333 px.
constexpr int MaxPixelSize = 2000;

// The face names story files use come from another system. fontconfig already
// aliases the metric-compatible Liberation faces for most of them; naming
// them here as well keeps the result the same wherever fontconfig's
// configuration differs, and covers "MS Sans Serif", which it does not know.
void InstallSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

// Fonts can only be resolved through the font database of a QGuiApplication;
// core tools and fuzzers run without one.
bool HaveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

int FontPixelSize(int size) {
    long long px = 0;
    if (size == 0)
        return DefaultPixelSize;
    if (size < 0)
        px = -static_cast<long long>(size);
    else
        px = (static_cast<long long>(size) * 96 + 36) / 72; // MulDiv rounds halves up
    return static_cast<int>(std::clamp<long long>(px, 1, MaxPixelSize));
}

QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont MakeQFont(const TFont& font) {
    InstallSubstitutions();
    QFont f;
    if (!font.Name.empty()) {
        QString family;
        AnsiToQString(font.Name, family);
        f.setFamily(family);
    }
    f.setPixelSize(FontPixelSize(font.Size));
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    f.setUnderline((font.Style & fsUnderline) != 0);
    return f;
}

void AnsiToQString(std::string_view text, QString& out) {
    out.resize(static_cast<qsizetype>(text.size()));
    QChar* p = out.data();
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

std::size_t FontCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.Name);
    h ^= std::hash<int>()(k.Size) + 0x9E3779B9u + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.Style) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}

const FontEntry& FontCache::Get(const TFont& font) {
    if (FLast && FLastKey.Size == font.Size && FLastKey.Style == font.Style &&
        FLastKey.Name == font.Name)
        return *FLast;
    Key key{font.Name, font.Size, font.Style};
    auto it = FEntries.find(key);
    if (it == FEntries.end()) {
        if (FEntries.size() >= MaxEntries)
            FEntries.clear();
        it = FEntries.emplace(key, MakeEntry(font)).first;
    }
    FLast = &it->second;
    FLastKey = std::move(key);
    return *FLast;
}

FontEntry FontCache::MakeEntry(const TFont& font) {
    FontEntry e;
    e.Serial = FNextSerial++;
    e.Font = MakeQFont(font);
    if (HaveFontDatabase()) {
        e.Metrics.emplace(e.Font);
        e.Ascent = e.Metrics->ascent();
        e.Descent = e.Metrics->descent();
        e.MaxAdvance = std::max(1, e.Metrics->maxWidth());
    } else {
        // Rough proportions of a sans-serif face; only measuring makes sense
        // without a font database.
        const int px = e.Font.pixelSize();
        e.Ascent = static_cast<int>(std::lround(px * 0.9));
        e.Descent = static_cast<int>(std::lround(px * 0.21));
        e.MaxAdvance = px;
    }
    return e;
}
