/*
 * Lays this run's changed keys over what the file holds now, so keys it did not touch keep the
 * file's values. Resume pages are settled by their times. The recent list comes last, because
 * TRecentMerge orders it by the times already merged and uses the base to tell a dropped story
 * from a new one.
 */
#include "ui/SettingsMerge.h"

#include <algorithm>

namespace {

using TPaths = std::vector<std::string>;

bool Holds(const TPaths& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// 0 for a story without a resume page, which so counts as read longest ago.
qint64 Used(const TSettingsValues& values, const std::string& path) {
    return ResumePageFrom(values.value(ResumeKey(path))).Used;
}

// Both runs' lists, each in its own order, the one read more lately first;
// what one run dropped stays out unless the other read it since.
class TRecentMerge {
public:
    TRecentMerge(const TSettingsValues& base, const TSettingsValues& ours,
                 const TSettingsValues& file, const TSettingsValues& merged)
        : FBase(base), FOurs(ours), FFile(file), FMerged(merged), FBaseList(Recent(base)),
          FOurList(Recent(ours)), FFileList(Recent(file)) {}

    QVariant Value() const {
        const TPaths ours = Kept(FOurList, {});
        const TPaths theirs = Kept(FFileList, ours);
        TPaths all;
        auto a = ours.begin(), b = theirs.begin();
        // Only the heads are compared, and a tie goes to ours. Ours A(50), B(10) and theirs C(30)
        // give A, C, B.
        while (all.size() < MaxRecentStories && (a != ours.end() || b != theirs.end())) {
            const bool ourTurn =
                b == theirs.end() || (a != ours.end() && Used(FMerged, *a) >= Used(FMerged, *b));
            all.push_back(*(ourTurn ? a++ : b++));
        }
        return RecentValue(all);
    }

private:
    static TPaths Recent(const TSettingsValues& values) {
        return RecentFrom(values.value(SettingsKey::Recent));
    }
    // A run dropped a path when it had it at the start and has it no more.
    bool Dropped(const std::string& path) const {
        // A path absent from the base is new in one run, not dropped by the other.
        if (!Holds(FBaseList, path))
            return false;
        // With a base time of 100, a path gone from our list stays out while the file says 100,
        // but returns if the file says 120. Being pushed out of a full list counts as dropped too.
        const qint64 known = Used(FBase, path);
        return (!Holds(FOurList, path) && Used(FFile, path) <= known) ||
               (!Holds(FFileList, path) && Used(FOurs, path) <= known);
    }
    TPaths Kept(TPaths paths, const TPaths& taken) const {
        std::erase_if(paths, [&](const std::string& p) { return Holds(taken, p) || Dropped(p); });
        return paths;
    }

    const TSettingsValues& FBase;
    const TSettingsValues& FOurs;
    const TSettingsValues& FFile;
    const TSettingsValues& FMerged;
    const TPaths FBaseList, FOurList, FFileList;
};

} // namespace

TSettingsValues Merged(const TSettingsValues& base, const TSettingsValues& ours,
                       const QSet<QString>& changed, const TSettingsValues& file) {
    TSettingsValues merged = file;
    for (const QString& key : changed) {
        if (!ours.contains(key)) {
            merged.remove(key);
            continue;
        }
        // The comparison is strict, so at equal times this run's page wins.
        if (IsResumeKey(key) &&
            ResumePageFrom(file.value(key)).Used > ResumePageFrom(ours.value(key)).Used)
            continue;
        merged.insert(key, ours.value(key));
    }
    if (changed.contains(SettingsKey::Recent))
        merged.insert(SettingsKey::Recent, TRecentMerge(base, ours, file, merged).Value());
    return merged;
}
