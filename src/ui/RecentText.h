#pragma once
// The text of an entry of Recent Stories: its number as the access key and
// the path as it is, an "&" in it shown as itself.

#include <QString>

// index: 0 for the first entry.
QString RecentItemText(int index, const QString& path);
