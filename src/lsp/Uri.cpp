/*
 * Converts between file: URIs and paths. PathOfUri drops the scheme and a local host name, then
 * decodes the escapes, while UriOfPath makes the path absolute and escapes it. Both go byte by
 * byte, so a UTF-8 character is handled as its separate bytes.
 */
#include "lsp/Uri.h"

#include <filesystem>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 turns 'A' to 'F' into small letters, so one range covers both cases.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string PathOfUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return std::string(uri);
    uri.remove_prefix(scheme.size());
    // "file://host/path": only the local host means a file here.
    if (const std::size_t slash = uri.find('/'); slash != 0 && uri.substr(0, slash) == "localhost")
        uri.remove_prefix(slash);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // Only a '%' with two hex digits after it is decoded: "%41" gives 4 * 16 + 1 = 65, 'A'.
        // Any other '%' is copied as it stands.
        const int hi = uri[i] == '%' && i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
        const int lo = hi >= 0 ? HexValue(uri[i + 2]) : -1;
        if (lo >= 0) {
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

std::string UriOfPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If no absolute path can be made, the path is used as given.
    const std::string full = error ? path : absolute.lexically_normal().string();
    static const char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : full) {
        // Unsigned, so that bytes above 127 index Hex within 0 to 15: 0xC3 becomes "%C3".
        const auto u = static_cast<unsigned char>(c);
        if (Unreserved(u)) {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[u >> 4];
            uri += Hex[u & 15];
        }
    }
    return uri;
}
