#include "app/CheckStory.h"

#include "app/CheckLines.h"
#include "app/CheckPages.h"
#include "app/StoryMap.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

namespace {

std::string Quoted(std::string_view s) {
    // Built by appending: "\"" + a temporary string makes GCC 12 warn at -O3.
    std::string quoted(1, '"');
    quoted.append(s);
    quoted.push_back('"');
    return quoted;
}

// How the key is named in a message: the character itself where it shows.
std::string KeyName(unsigned char key) {
    if (key > 0x20 && key != 0x7F)
        return std::string("'") + static_cast<char>(key) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", key);
    return hex;
}

bool IsTypableKey(unsigned char key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ';
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The file line of a loaded line; past the end, the last line of the file.
int PhysicalLine(const TFileLines& file, int loadedLine) {
    if (file.Physical.empty())
        return 1;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(loadedLine, 0)),
                                                file.Physical.size() - 1);
    return file.Physical[i];
}

class TStoryChecker {
public:
    TStoryChecker(TQKNFile& doc, const TFileLines& file, const TParseTrace& trace)
        : FDoc(doc), FFile(file), FTrace(trace), FMap(MapStory(doc)) {}

    std::vector<TFinding> Run() {
        if (FDoc.MarkerCount() == 0)
            Report(0, true, "the story has no pages: no body line begins with \"$$\"");
        for (const TChoiceInfo& c : FMap.Choices)
            CheckChoice(c);
        CheckKeysOfBlocks();
        for (int i = 0; i < FDoc.MarkerCount(); ++i)
            CheckMarker(i);
        CheckSelectLines();
        CheckPages(FDoc, [this](int line, bool error, const std::string& message) {
            Report(line, error, message);
        });
        return std::move(FFindings);
    }

private:
    void Report(int loadedLine, bool error, std::string message) {
        FFindings.push_back({PhysicalLine(FFile, loadedLine), error, std::move(message)});
    }

    void CheckChoice(const TChoiceInfo& c) {
        if (!c.ScriptError.empty())
            return Report(c.Line, true, c.ScriptError);
        if (FDoc.Traits().Scripts)
            CheckDirectiveCase(c);
        if (c.Directive == TDirective::Open &&
            ResolveStoryPath(c.LinkedFile, ExtractFilePath(FDoc.FileName())).empty())
            Report(c.Line, true, "QKN-Skript: Linked File (" + c.LinkedFile + ") cannot be found!");
        if (!c.Stays && c.TargetPage < 0)
            Report(c.Line, true,
                   "choice target " + Quoted(c.Target) + " names no marker" + Suggestion(c.Target));
    }

    // A marker name close to the one written, for a typo in a target. A story
    // full of broken targets gets suggestions for the first ones only.
    std::string Suggestion(const std::string& target) {
        if (FSuggestionsLeft == 0 || target.size() > 200)
            return {};
        --FSuggestionsLeft;
        const std::string wanted = UpperCase(Trim(target));
        const std::size_t limit = std::max<std::size_t>(1, wanted.size() / 3);
        if (FNamesToSuggest.empty())
            for (const TMarkerEntry& m : FDoc.Markers())
                FNamesToSuggest.push_back(UpperCase(Trim(m.Name)));
        const TMarkerEntry* best = nullptr;
        std::size_t bestDistance = limit + 1;
        for (std::size_t i = 0; i < FNamesToSuggest.size(); ++i) {
            const std::string& name = FNamesToSuggest[i];
            const std::size_t apart = name.size() > wanted.size() ? name.size() - wanted.size()
                                                                  : wanted.size() - name.size();
            if (apart >= bestDistance)
                continue; // cannot come closer than the best so far
            if (const std::size_t d = EditDistance(wanted, name); d < bestDistance) {
                bestDistance = d;
                best = &FDoc.Markers()[i];
            }
        }
        return best ? "; did you mean " + Quoted(best->Name) + "?" : std::string();
    }

    void CheckDirectiveCase(const TChoiceInfo& c) {
        const std::string upper = UpperCase(c.RawTarget);
        for (std::string_view word : {"%%OPEN", "%%CLOSE", "%%END"}) {
            const std::size_t p = upper.find(word);
            if (p != std::string::npos && c.RawTarget.compare(p, word.size(), word) != 0)
                Report(c.Line, false,
                       Quoted(c.RawTarget.substr(p, word.size())) +
                           " is no directive: directive words are upper case, " + Quoted(word));
        }
    }

    void CheckKeysOfBlocks() {
        std::map<std::pair<int, unsigned char>, int> firstLine; // (block, key) -> choice line
        for (const TChoiceInfo& c : FMap.Choices) {
            if (Trim(c.RawTarget) == ".")
                continue; // stays on the page; no key is bound
            if (c.Key == 0) {
                Report(c.Line, false, "choice has no key: nothing follows its \"#\"");
                continue;
            }
            if (!IsTypableKey(c.Key))
                Report(c.Line, false,
                       "choice key " + KeyName(c.Key) +
                           " is not a letter, digit or blank: no key a reader types selects it");
            const auto [it, fresh] = firstLine.emplace(std::pair{c.Block, c.Key}, c.Line);
            if (!fresh)
                Report(c.Line, false,
                       "choice key " + KeyName(c.Key) + " is already bound in this block at line " +
                           std::to_string(PhysicalLine(FFile, it->second)) +
                           "; the first choice takes the key");
        }
    }

    void CheckMarker(int i) {
        const TMarkerEntry& m = FDoc.Markers()[static_cast<std::size_t>(i)];
        const int first = FDoc.FindMarker(m.Name);
        if (first != i) {
            const int line = FDoc.Markers()[static_cast<std::size_t>(first)].Line;
            Report(m.Line, false,
                   "marker " + Quoted(m.Name) + " is already defined at line " +
                       std::to_string(PhysicalLine(FFile, line)) + "; only the first is reached");
        } else if (!FMap.Reachable[static_cast<std::size_t>(i)]) {
            Report(m.Line, false,
                   "page " + Quoted(m.Name) + " cannot be reached from the first page " +
                       Quoted(FDoc.Markers().front().Name));
        }
        if (i + 1 < FDoc.MarkerCount() && !HasChoices(i))
            Report(m.Line, false,
                   "page " + Quoted(m.Name) + " has no choices: the story ends here");
    }

    bool HasChoices(int page) {
        if (FPagesWithChoices.empty()) {
            FPagesWithChoices.assign(static_cast<std::size_t>(FDoc.MarkerCount()), false);
            for (const TChoiceInfo& c : FMap.Choices)
                if (c.Page >= 0 && c.Page < FDoc.MarkerCount())
                    FPagesWithChoices[static_cast<std::size_t>(c.Page)] = true;
        }
        return FPagesWithChoices[static_cast<std::size_t>(page)];
    }

    void CheckSelectLines() {
        const TLines& lines = FDoc.Lines();
        for (int i = 0; i < lines.Count() && i < static_cast<int>(FTrace.Body.size()); ++i)
            if (FTrace.Body[static_cast<std::size_t>(i)] && lines[i].starts_with("\xA7SELECT") &&
                !lines[i].starts_with("\xA7SELECT "))
                Report(i, false, "\"\xA7SELECT\" without a blank after it opens no choice block");
    }

    TQKNFile& FDoc;
    const TFileLines& FFile;
    const TParseTrace& FTrace;
    const TStoryMap FMap;
    std::vector<TFinding> FFindings;
    std::vector<bool> FPagesWithChoices;
    std::vector<std::string> FNamesToSuggest; // upper case, trimmed
    int FSuggestionsLeft = 20;
};

// The line a load error belongs to: where the parser stopped, else the
// identification line.
int LoadErrorLine(const std::string& fileName, int version, const TFileLines& file) {
    try {
        const TLines lines = TLines::LoadFromFile(fileName);
        const TParseTrace trace = TraceParse(lines, VersionTraits[version - 1]);
        return PhysicalLine(file, std::max(trace.FailedLine, 0));
    } catch (const Exception&) {
        return 1;
    }
}

std::vector<TFinding> CheckLoaded(const std::string& fileName, int version,
                                  const TFileLines& file) {
    std::unique_ptr<TQKNFile> doc;
    try {
        doc = CreateQKNFile(version, nullptr, fileName);
    } catch (const Exception& e) {
        return {{LoadErrorLine(fileName, version, file), true, e.Message()}};
    }
    const TParseTrace trace = TraceParse(doc->Lines(), doc->Traits());
    return TStoryChecker(*doc, file, trace).Run();
}

} // namespace

std::vector<TFinding> CheckStoryFile(const std::string& fileName, int version) {
    const TFileLines file = MapFileLines(ReadStoryBytes(fileName));
    std::vector<TFinding> findings;
    try {
        findings = CheckLoaded(fileName, version, file);
    } catch (const std::bad_alloc&) {
        findings.push_back({1, true, "Out of memory"});
    } catch (const std::exception& e) {
        findings.push_back({1, true, e.what()});
    }
    if (file.FirstLoneLineFeed > 0)
        findings.push_back({file.FirstLoneLineFeed, false,
                            "line feed without carriage return: the viewer reads it as part of "
                            "the line, not as a line break"});
    std::ranges::stable_sort(findings, {}, &TFinding::Line);
    return findings;
}
