#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One choice block: the prompt line and the choice lines after it, each
// choice 'Text ?= Target #k'.
class TQKNSwitch {
public:
    std::string FPrompt;               // prompt without "§SELECT "
    std::vector<std::string> FChoices; // choice lines without their first five characters
    int FLine = 0;                     // index in the lines of the prompt line
    int FMarker = 0;                   // index of the marker in force at the prompt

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

private:
    const std::string& Choice(int index) const;
};
