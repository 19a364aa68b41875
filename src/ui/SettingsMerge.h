#pragma once
// What a run writes when another run may have written the settings file
// since this one read it: the file as it is now, with this run's changes.

#include "ui/SettingsValues.h"

#include <QSet>

// `base` is what this run read (or last wrote), `ours` what it holds now,
// with `changed` naming the keys it set since, and `file` what the file
// holds now. A resume page read more lately in the file stays; the recent
// stories of both runs are merged, newest first.
TSettingsValues Merged(const TSettingsValues& base, const TSettingsValues& ours,
                       const QSet<QString>& changed, const TSettingsValues& file);
