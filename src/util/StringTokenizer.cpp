/*
 * Counts the tokens once, when built, and finds a token by scanning its own copy of the text from
 * the start at each request.
 */
#include "util/StringTokenizer.h"

#include "platform/SysUtils.h"

#include <algorithm>

TStringTokenizer::TStringTokenizer(std::string_view text, char delimiter)
    : FText(text), FDelimiter(delimiter),
      FCount(1 + static_cast<std::size_t>(std::count(FText.begin(), FText.end(), delimiter))) {}

std::string_view TStringTokenizer::TokenView(std::size_t index) const {
    if (index >= FCount)
        throw EAccessViolation("Invalid Token!", TErrorKind::InvalidToken);
    const std::string_view text(FText);
    std::size_t start = 0;
    // The check above ensures that each find meets a delimiter: in a;;b, index 2 moves start from
    // 0 to 2 to 3.
    for (std::size_t i = 0; i < index; ++i)
        start = text.find(FDelimiter, start) + 1;
    const std::size_t end = text.find(FDelimiter, start);
    return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

std::string TStringTokenizer::Token(std::size_t index) const {
    return std::string(TokenView(index));
}
