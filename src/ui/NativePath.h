#pragma once
// File names as the system spells them. Qt turns bytes that are not valid
// UTF-8 into replacement characters, so a QString from a dialog or a drop may
// not name the file any more; stories from old archives carry such names.

#include <QString>
#include <string>

class QUrl;

// The bytes of a path chosen in a file dialog. A name that does not exist as
// encoded is looked up among its folder's entries by its decoded form.
std::string NativePath(const QString& path);

// The bytes of a local file URL, taken from its percent-encoding; empty for
// other URLs.
std::string NativePath(const QUrl& url);

// A native path decoded for display.
QString DisplayPath(const std::string& nativePath);

// The name part of a native path, decoded for display.
QString DisplayFileName(const std::string& nativePath);
