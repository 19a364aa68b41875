#include "ui/SettingsValues.h"

#include <QFile>
#include <algorithm>
#include <climits>

namespace {

const QString ResumeGroup = QStringLiteral("Resume/");
// Older versions kept the page by the name percent-encoded, which QSettings
// then encoded once more; they never knew when a page was read.
const QString OldResumeGroup = QStringLiteral("LastPage/");

// Entries of old were text; now they are the system's bytes. Anything else,
// and what no path can be, is passed over.
std::string RecentEntry(const QVariant& item) {
    QByteArray path;
    if (item.typeId() == QMetaType::QByteArray)
        path = item.toByteArray();
    else if (item.typeId() == QMetaType::QString)
        path = QFile::encodeName(item.toString());
    if (!path.startsWith('/') || path.contains('\0') || path.size() >= PATH_MAX)
        return {};
    return path.toStdString();
}

bool IsList(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

// A page kept under today's key wins over the same story's old entry.
void MoveOldResumePages(TSettingsValues& values) {
    TSettingsValues moved;
    for (auto it = values.begin(); it != values.end();) {
        if (!it.key().startsWith(OldResumeGroup)) {
            ++it;
            continue;
        }
        const QByteArray path =
            QByteArray::fromPercentEncoding(it.key().mid(OldResumeGroup.size()).toLatin1());
        moved.insert(ResumeKey(path.toStdString()), ResumeValue({it.value().toByteArray(), 0}));
        it = values.erase(it);
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        if (!values.contains(it.key()))
            values.insert(it.key(), it.value());
}

} // namespace

// QSettings gives back a list of one as that one entry.
std::vector<std::string> RecentFrom(const QVariant& value) {
    const QVariantList items = IsList(value) ? value.toList() : QVariantList{value};
    std::vector<std::string> recent;
    for (const QVariant& item : items) {
        const std::string path = RecentEntry(item);
        if (!path.empty() && std::find(recent.begin(), recent.end(), path) == recent.end())
            recent.push_back(path);
        if (recent.size() == MaxRecentStories)
            break;
    }
    return recent;
}

QVariant RecentValue(const std::vector<std::string>& paths) {
    QVariantList list;
    for (const std::string& path : paths)
        list.append(QByteArray::fromStdString(path));
    return list;
}

// The path's bytes as Latin-1 characters, which QSettings writes one escape
// each; its slashes become the key's, collapsed as QSettings reads them back.
QString ResumeKey(const std::string& storyPath) {
    const QString path = QString::fromLatin1(QByteArray::fromStdString(storyPath));
    return ResumeGroup + path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

bool IsResumeKey(const QString& key) {
    return key.startsWith(ResumeGroup);
}

TResumePage ResumePageFrom(const QVariant& value) {
    if (!IsList(value))
        return {value.toByteArray(), 0};
    const QVariantList items = value.toList();
    if (items.isEmpty())
        return {};
    return {items.at(0).toByteArray(), items.size() > 1 ? items.at(1).toLongLong() : 0};
}

QVariant ResumeValue(const TResumePage& page) {
    return QVariantList{page.Marker, page.Used};
}

qsizetype ResumePageCount(const TSettingsValues& values) {
    const QList<QString> keys = values.keys();
    return std::count_if(keys.begin(), keys.end(), IsResumeKey);
}

void KeepNewestResumePages(TSettingsValues& values, qsizetype count) {
    std::vector<std::pair<qint64, QString>> pages;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (IsResumeKey(it.key()))
            pages.emplace_back(ResumePageFrom(it.value()).Used, it.key());
    if (static_cast<qsizetype>(pages.size()) <= count)
        return;
    std::sort(pages.begin(), pages.end(), std::greater<>());
    for (auto it = pages.begin() + std::max<qsizetype>(count, 0); it != pages.end(); ++it)
        values.remove(it->second);
}

TSettingsValues Normalized(TSettingsValues values) {
    MoveOldResumePages(values);
    if (values.contains(SettingsKey::Recent))
        values.insert(SettingsKey::Recent,
                      RecentValue(RecentFrom(values.value(SettingsKey::Recent))));
    return values;
}

bool OnlyViewerKeys(const TSettingsValues& values) {
    using namespace SettingsKey;
    static const QString known[] = {Geometry,    Zoom,       ReadingColours,  SpeechRate,
                                    SpeechVoice, OpenFolder, OpenDialogState, Recent};
    const QList<QString> keys = values.keys();
    return std::all_of(keys.begin(), keys.end(), [](const QString& key) {
        return IsResumeKey(key) ||
               std::find(std::begin(known), std::end(known), key) != std::end(known);
    });
}
