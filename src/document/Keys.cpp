// Choosing by key and the script directives a choice may carry.
#include "document/QKNFile.h"

bool TQKNFile::SelectByKey(std::uint16_t key) {
    const auto [first, last] = SwitchesOfMarker(FCurrentMarker);
    for (int b = first; b < last; ++b) {
        const TQKNSwitch& block = *FSwitches[static_cast<std::size_t>(b)];
        for (int i = 0; i < block.ChoiceCount(); ++i) {
            if (block.ChoiceKey(i) != key)
                continue;
            std::string target = block.ChoiceTarget(i);
            if (FTraits.Scripts) {
                std::string linked;
                ParseScript(target, linked);
                FLinkedFile = std::move(linked);
            }
            if (target == ".")
                continue;
            const int marker = FindMarker(target);
            if (marker < 0)
                break; // a broken target ends this block, not the scan
            FCurrentMarker = marker;
            return true;
        }
    }
    return false;
}

void TQKNFile::ParseScript(std::string& target, std::string& fileName) {
    fileName.clear();
    // Everything up to the directive goes, and the one character after it.
    auto cutThrough = [&target](std::size_t pos, std::size_t wordLength) {
        target.erase(0, std::min(target.size(), pos + wordLength + 1));
    };
    if (const std::size_t p = target.find("%%OPEN"); p != std::string::npos) {
        cutThrough(p, 6);
        const std::size_t open = target.find('<');
        const std::size_t close = target.find('>');
        if (open == std::string::npos || close == std::string::npos)
            throw EQKNFileError("QKN-Script Error: Filename-Delimeters invalid!");
        FScriptAction = saOpen;
        if (close > open + 1)
            fileName = target.substr(open + 1, close - open - 1);
        target = Trim(std::string_view(target).substr(close + 1));
        return;
    }
    if (const std::size_t p = target.find("%%CLOSE"); p != std::string::npos) {
        FScriptAction = saClose;
        cutThrough(p, 7);
        return;
    }
    if (const std::size_t p = target.find("%%END"); p != std::string::npos) {
        FScriptAction = saEnd;
        cutThrough(p, 5);
        return;
    }
    FScriptAction = saNone;
}
