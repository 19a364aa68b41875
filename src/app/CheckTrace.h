#pragma once
// What the check learns while the story loads: which lines are body lines,
// where sections start, and every load error with its kind.

#include "app/CheckFindings.h"
#include "app/CheckHints.h"
#include "document/Sections.h"

#include <algorithm>
#include <vector>

// Follows the parse: which lines are body lines, and every load error.
class TCheckObserver final : public TParseObserver {
public:
    explicit TCheckObserver(TFindingList& findings) : FFindings(findings) {}

    void OnLine(int line, TSection section) override {
        if (section != TSection::Body) {
            FSection = section;
            FSectionStart = line;
            if (section == TSection::Font)
                FontSection = line;
            return;
        }
        if (FSection != TSection::Body) {
            FSection = TSection::Body;
            FSectionStart = line;
        }
        const auto i = static_cast<std::size_t>(line);
        if (Body.size() <= i)
            Body.resize(std::max(i + 1, Body.size() * 2), false);
        Body[i] = true;
    }
    bool OnError(int line, const Exception& error) override {
        if (FirstErrorLine < 0)
            FirstErrorLine = line;
        const long kept = FFindings.Add(line, true, error.Message());
        Kept.push_back(
            {kept, {line, line == 0 ? TSection::None : FSection, FSectionStart}, error.Kind()});
        // A later section starts afresh.
        if (FSection != TSection::Body)
            FSection = TSection::None;
        return true;
    }

    struct TKeptError {
        long Index;
        TErrorPlace Place;
        TErrorKind Kind;
    };
    std::vector<bool> Body;
    int FirstErrorLine = -1;
    int FontSection = -1; // first line of the last <FONT> section read
    std::vector<TKeptError> Kept;

private:
    TSection FSection = TSection::None;
    int FSectionStart = 0;
    TFindingList& FFindings;
};
