#pragma once
#include "document/Lines.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

// The choices of one block: the lines after its prompt, each without its
// first five characters. They are read from the story's lines, which stay as
// they are while the story is open, so a block keeps no text of its own.
class TChoiceLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TChoiceLines* choices, std::size_t index)
            : FChoices(choices), FIndex(index) {}
        std::string_view operator*() const { return (*FChoices)[FIndex]; }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FIndex;
            return before;
        }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }

    private:
        const TChoiceLines* FChoices = nullptr;
        std::size_t FIndex = 0;
    };

    TChoiceLines() = default;
    // The count lines after the prompt line; the lines must outlive the block.
    TChoiceLines(const TLines& lines, int prompt, int count)
        : FLines(&lines), FFirst(prompt + 1), FCount(count) {}

    std::size_t size() const { return static_cast<std::size_t>(FCount); }
    bool empty() const { return FCount == 0; }
    // Unchecked.
    std::string_view operator[](std::size_t index) const {
        return (*FLines)[FFirst + static_cast<int>(index)].substr(5);
    }
    std::string_view front() const { return (*this)[0]; }
    // The prompt line without "§SELECT ".
    std::string_view Prompt() const { return (*FLines)[FFirst - 1].substr(8); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const TLines* FLines = nullptr;
    int FFirst = 0;
    int FCount = 0;
};

// One choice block: the prompt line and the choice lines after it, each
// choice 'Text ?= Target #k'.
class TQKNSwitch {
public:
    TChoiceLines FChoices;
    int FLine = 0;   // index in the lines of the prompt line
    int FMarker = 0; // index of the marker in force at the prompt

    // The prompt without "§SELECT ".
    std::string_view Prompt() const { return FChoices.Prompt(); }

    int ChoiceCount() const { return static_cast<int>(FChoices.size()); }
    // Each raises EAccessViolation "Index out of Range" outside 0 .. count - 1.
    std::string ChoiceText(int index) const;
    std::string ChoiceTarget(int index) const;
    unsigned char ChoiceKey(int index) const; // 0: no key
    // Where the key character after the first "#" stands in the choice line
    // (without its first five characters); npos without one.
    std::size_t ChoiceKeyPos(int index) const;
    // The key and the target at once: the key needs the target.
    std::pair<unsigned char, std::string_view> ChoiceKeyAndTarget(int index) const;
    // The same as views into the choice line, for the hot paths.
    std::string_view ChoiceTextView(int index) const;
    std::string_view ChoiceTargetView(int index) const;
    // Text, target and key of a choice, read in one pass.
    struct TChoiceParts {
        std::string_view Text;
        std::string_view Target;
        unsigned char Key = 0; // 0: no key
    };
    TChoiceParts ChoiceParts(int index) const;

private:
    std::string_view Choice(int index) const;
};
