#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Splits a string at one delimiter character. A string with n delimiters has
// n + 1 tokens, possibly empty. Counts are not limited to 255 tokens: a line
// with 300 quotes keeps every piece of its text.
class TStringTokenizer {
public:
    TStringTokenizer(std::string_view text, char delimiter);

    std::size_t TokenCount() const { return FCount; }
    // Raises EAccessViolation "Invalid Token!" for an index not below TokenCount.
    std::string Token(std::size_t index) const;
    // The same token without copying; valid while the tokenized text lives.
    std::string_view TokenView(std::size_t index) const;
    // Where that token starts in the text.
    std::size_t TokenStart(std::size_t index) const {
        return static_cast<std::size_t>(TokenView(index).data() - FText.data());
    }

private:
    std::string FText;
    char FDelimiter;
    std::size_t FCount;
};
