#include "document/QKNSwitch.h"

#include "platform/SysUtils.h"

namespace {
constexpr std::string_view ChoiceSeparator = " ?= ";
}

const std::string& TQKNSwitch::Choice(int index) const {
    if (index < 0 || index >= ChoiceCount())
        throw EAccessViolation("Index out of Range");
    return FChoices[static_cast<std::size_t>(index)];
}

std::string TQKNSwitch::ChoiceText(int index) const {
    const std::string& s = Choice(index);
    const std::size_t p = s.find(ChoiceSeparator);
    // The text keeps the blank that opens " ?= ".
    return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

std::string TQKNSwitch::ChoiceTarget(int index) const {
    const std::string& s = Choice(index);
    const std::size_t p = s.find(ChoiceSeparator);
    // Without a separator the first three characters go all the same.
    const std::size_t cut = p == std::string::npos ? 3 : p + ChoiceSeparator.size();
    std::string target = cut < s.size() ? s.substr(cut) : std::string();
    const std::size_t key = target.find(" #");
    if (key != std::string::npos)
        target.erase(key);
    return target;
}

unsigned char TQKNSwitch::ChoiceKey(int index) const {
    const std::string& s = Choice(index);
    if (Trim(ChoiceTarget(index)) == ".")
        return 0;
    const std::size_t hash = s.find('#');
    if (hash == std::string::npos)
        return s.empty() ? 0 : static_cast<unsigned char>(UpCaseAscii(s[0]));
    if (hash + 1 == s.size())
        return 0;
    return static_cast<unsigned char>(UpCaseAscii(s[hash + 1]));
}
