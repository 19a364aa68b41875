#pragma once
// file: URIs as editors send them, and the paths they stand for.

#include <string>
#include <string_view>

// The path of a file: URI (UTF-8, percent escapes decoded); for any other
// scheme, the URI itself, so that an unsaved buffer still has a name.
std::string PathOfUri(std::string_view uri);
// The file: URI of an absolute or relative path.
std::string UriOfPath(const std::string& path);
