// Face names to installed families, resolved once per name for the whole
// process: asking fontconfig costs about half a millisecond, and a story may
// name a hundred thousand faces.
#include "qt/FontCache_p.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <map>
#include <mutex>
#include <unordered_map>

namespace {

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

// Names that are neither installed nor substituted go to fontconfig, which
// knows aliases ("Helvetica"). Past this many of them in one process, they
// get the face fontconfig gives an unknown name, without asking again.
constexpr int MaxProbes = 256;
// Remembered names; a story naming more distinct faces starts the memory over.
constexpr std::size_t MaxNames = 65536;

class FamilyResolver {
public:
    FamilyResolver() {
        InstallSubstitutions();
        for (const QString& family : QFontDatabase::families())
            FInstalled.emplace(family.toCaseFolded(), family);
    }

    const QString& Resolve(const std::string& name) {
        if (auto it = FNames.find(name); it != FNames.end())
            return it->second;
        if (FNames.size() >= MaxNames)
            FNames.clear();
        return FNames.emplace(name, Lookup(name)).first->second;
    }

private:
    QString Lookup(const std::string& name) {
        QString family;
        AnsiToQString(name, family);
        family = QFont::substitute(family);
        if (auto it = FInstalled.find(family.toCaseFolded()); it != FInstalled.end())
            return it->second;
        if (FProbes >= MaxProbes)
            return Default();
        ++FProbes;
        return QFontInfo(QFont(family)).family();
    }

    // Asked only once the probes run out: matching a face costs a font
    // engine, which a story naming installed faces never needs.
    const QString& Default() {
        if (FDefault.isEmpty())
            FDefault = QFontInfo(QFont(QStringLiteral("qkn-viewer no such face"))).family();
        return FDefault;
    }

    std::unordered_map<QString, QString> FInstalled; // by case-folded name
    std::unordered_map<std::string, QString> FNames;
    QString FDefault;
    int FProbes = 0;
};

} // namespace

bool HaveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString ResolveFamily(const std::string& name) {
    if (name.empty())
        return {};
    if (!HaveFontDatabase()) {
        QString family;
        AnsiToQString(name, family);
        return family;
    }
    static FamilyResolver resolver;
    return resolver.Resolve(name);
}

double CellPerEm(const QString& family, bool bold, bool italic) {
    if (!HaveFontDatabase())
        return 1.11; // ascent plus descent of the rough metrics used without fonts
    static std::map<std::tuple<QString, bool, bool>, double> ratios;
    const auto key = std::make_tuple(family, bold, italic);
    if (auto it = ratios.find(key); it != ratios.end())
        return it->second;
    constexpr int Reference = 1000;
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(Reference);
    f.setBold(bold);
    f.setItalic(italic);
    const QFontMetricsF metrics(f);
    double ratio = (metrics.ascent() + metrics.descent()) / Reference;
    if (!(ratio > 0.5 && ratio < 4))
        ratio = 1;
    return ratios.emplace(key, ratio).first->second;
}
