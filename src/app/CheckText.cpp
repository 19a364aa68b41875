/*
 * Small text helpers for the findings: quoting, naming keys, escaping, and the edit distance
 * behind suggestions. They share no state and can be called in any order.
 */
#include "app/CheckText.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

std::string Quoted(std::string_view s) {
    return QuotedExcerpt(s, '"');
}

std::string KeyName(unsigned char key) {
    // Bytes Windows-1252 leaves undefined are escaped when the finding prints.
    if (key > 0x20 && key != 0x7F)
        return std::string("'") + static_cast<char>(key) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", key);
    return hex;
}

// Keeps one row of the distance table: after round i, row[j] is the distance from the first i
// characters of a to the first j of b. LAMP and LAMB give 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string OneLineText(std::string_view message) {
    std::string s;
    for (const char c : message) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else if (c == '\t')
            s += "\\t";
        else if (u < 0x20 || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 ||
                 u == 0x9D) {
            // Bytes Windows-1252 leaves undefined would print as nothing.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
        } else {
            s += c;
        }
    }
    return s;
}
