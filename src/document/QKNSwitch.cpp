#include "document/QKNSwitch.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace {
constexpr std::string_view ChoiceSeparator = " ?= ";

// The first place of `word` in `s`, looked for by its character at `key`:
// a search led by the blank the words begin with would stop at every blank
// of the choice's text.
std::size_t FindBy(std::string_view s, std::string_view word, std::size_t key) {
    for (std::size_t from = key;; ++from) {
        from = s.find(word[key], from);
        if (from == std::string_view::npos)
            return from;
        if (s.substr(from - key).starts_with(word))
            return from - key;
    }
}

// The key character follows the first "#"; a "#" at the end names none.
std::size_t KeyAfter(std::string_view s, std::size_t hash) {
    return hash + 1 == s.size() ? std::string_view::npos : hash + 1;
}
} // namespace

std::string_view TQKNSwitch::Choice(int index) const {
    if (index < 0 || index >= ChoiceCount())
        throw EAccessViolation("Index out of Range");
    return FChoices[static_cast<std::size_t>(index)];
}

std::string_view TQKNSwitch::ChoiceTextView(int index) const {
    return ChoiceParts(index).Text;
}

std::string_view TQKNSwitch::ChoiceTargetView(int index) const {
    return ChoiceParts(index).Target;
}

std::string TQKNSwitch::ChoiceText(int index) const {
    return std::string(ChoiceTextView(index));
}

std::string TQKNSwitch::ChoiceTarget(int index) const {
    return std::string(ChoiceTargetView(index));
}

std::size_t TQKNSwitch::ChoiceKeyPos(int index) const {
    const std::string_view s = Choice(index);
    const std::size_t hash = s.find('#');
    return hash == std::string_view::npos ? hash : KeyAfter(s, hash);
}

std::pair<unsigned char, std::string_view> TQKNSwitch::ChoiceKeyAndTarget(int index) const {
    const TChoiceParts parts = ChoiceParts(index);
    return {parts.Key, parts.Target};
}

TQKNSwitch::TChoiceParts TQKNSwitch::ChoiceParts(int index) const {
    const std::string_view s = Choice(index);
    TChoiceParts parts;
    const std::size_t p = FindBy(s, ChoiceSeparator, 1);
    // The text keeps the blank that opens " ?= "; without a separator the
    // first three characters go all the same.
    if (p != std::string_view::npos)
        parts.Text = s.substr(0, p + 1);
    const std::size_t cut = p == std::string_view::npos ? 3 : p + ChoiceSeparator.size();
    // An empty target still stands at a place of the line: the line's end.
    const std::string_view target = s.substr(std::min(cut, s.size()));
    parts.Target = target.substr(0, FindBy(target, " #", 1));
    if (TrimView(parts.Target) == ".")
        return parts; // no key
    const std::size_t hash = s.find('#');
    if (hash == std::string_view::npos) {
        parts.Key = s.empty() ? 0 : static_cast<unsigned char>(UpCaseAscii(s[0]));
        return parts;
    }
    if (const std::size_t key = KeyAfter(s, hash); key != std::string_view::npos)
        parts.Key = static_cast<unsigned char>(UpCaseAscii(s[key]));
    return parts;
}

unsigned char TQKNSwitch::ChoiceKey(int index) const {
    return ChoiceKeyAndTarget(index).first;
}
