// Random stories, read by the real window and by the author tools: every
// error box the window shows is an error of --check and the other way round;
// every key on every page leads where --graph draws it and where --keys
// (PlayKeys) says. The run is bounded in time (QKN_DIFF_SECONDS, default 20);
// a disagreement names its seed and keeps its story.
#include "BmpFile.h"
#include "RandomStory.h"
#include "UiTestSupport.h"

#include "app/CheckStory.h"
#include "app/Graph.h"
#include "app/KeyPlayer.h"
#include "app/StoryMap.h"
#include "document/LinkedStory.h"
#include "platform/Codepage.h"
#include "platform/SysUtils.h"
#include "session/StorySession.h"
#include "ui/PageShow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// What one key release does.
struct TOutcome {
    // Show indexes its table of words by these values, so a new kind needs its word there in the
    // same place.
    enum TKind { kStay, kPage, kEnd, kClose, kOpen, kError };
    // The defaults let a bare kind stand for a whole outcome: page -1 means no page, and an empty
    // text means nothing to quote.
    TOutcome(TKind kind = kStay, int page = -1, std::string text = {})
        : Kind(kind), Page(page), Text(std::move(text)) {}
    TKind Kind;
    int Page;         // kPage: the marker shown
    std::string Text; // kError: the message; kOpen: the linked story's file name
    // All three fields count: a jump to the wrong page, or an error with another wording, is a
    // disagreement although the kinds match.
    bool operator==(const TOutcome&) const = default;
};

std::string Show(const TOutcome& o) {
    static const char* const kinds[] = {"stay", "page", "end", "close", "open", "error"};
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on the
    // operator+ chain in Release builds.
    std::string shown = kinds[o.Kind];
    // Page 0 is a real marker, so only negative pages are left out: kPage with 3 reads "page 3",
    // kStay just "stay".
    if (o.Page >= 0)
        shown.append(" ").append(std::to_string(o.Page));
    if (!o.Text.empty())
        shown.append(" \"").append(o.Text).append("\"");
    return shown;
}

// The tools' messages and the key bytes are ANSI, while the window's errors come out of QString as
// UTF-8; the tools' side is converted before the two are compared.
std::string Utf8(const std::string& ansi) {
    return AnsiToUtf8(ansi);
}

// Cuts the tail only where the text ends with it; any other text comes back unchanged.
std::string Without(std::string s, std::string_view tail) {
    if (s.ends_with(tail))
        s.erase(s.size() - tail.size());
    return s;
}

// The label of a key as the map writes it before ": ".
std::string KeyLabel(unsigned char key) {
    if (key == ' ')
        return "Space";
    return Utf8(std::string(1, static_cast<char>(key)));
}

struct TDotEdge {
    std::string To;
    std::string Label;
    std::string Attributes;
};

// Edges of the map by their source node.
std::multimap<std::string, TDotEdge> ReadEdges(const std::string& dot) {
    // The groups are source, target, label and whatever follows the label. A line `  page0 ->
    // page1 [label="N: Go", color=red];` would give To "page1", Label "N: Go" and Attributes ",
    // color=red". Escapes in the label stay as written, and lines that are not edges do not match
    // and are skipped.
    static const std::regex edge(R"re(^  (\w+) -> (\w+) \[label="((?:[^"\\]|\\.)*)"(.*)\];$)re");
    std::multimap<std::string, TDotEdge> edges;
    std::istringstream in(dot);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, edge))
            edges.insert({m[1], {m[2], m[3], m[4]}});
    }
    return edges;
}

std::string GraphOf(const TQKNFile& doc) {
    std::FILE* f = std::tmpfile();
    WriteGraph(doc, f);
    // After the writing, the file position is the length of the text. The rewind must come before
    // the read, as the stream was last written to.
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

} // namespace

// CompareStory sets up one story for one reader version, and the other methods work on that story
// through Path and Version. ExploreKeys must run before CompareKeys, because both judge a key's
// errors with the DrawErrors that ExploreKeys fills.
class DifferentialTest : public UiTest {
protected:
    // Also the test for whether the window still shows the story under comparison: another file
    // name there means a linked story was opened.
    std::string Path;
    int Version = 4;
    // Collected instead of reported at once, so that CompareStory can first move the story to a
    // lasting name and put that name into each report.
    std::vector<std::string> Failures;
    std::map<int, std::set<std::string>> DrawErrors; // per page, as the window draws it
    // What the run compared, to show it compared something.
    int Loaded = 0;
    int KeysCompared = 0;
    std::set<std::string> ErrorsSeen;
    std::set<int> OutcomesSeen;

    void Fail(const std::string& what) { Failures.push_back(what); }

    // `from` is the number of errors recorded before the action, so what lies at that index and
    // beyond belongs to the action.
    std::vector<std::string> NewErrors(std::size_t from) const {
        std::vector<std::string> out;
        const std::vector<QString> all = Recorder.Errors();
        for (std::size_t i = from; i < all.size(); ++i)
            out.push_back(all[i].toStdString());
        return out;
    }

    // The errors a key release showed, less the drawing errors of the page
    // now shown: a key release draws the page, so those come again.
    std::vector<std::string> KeyErrors(std::size_t from) const {
        std::vector<std::string> out;
        // Once the window is hidden, closed its story or went on to another, the page table does
        // not apply and every error counts as the key's own.
        const bool onStory =
            Form->isVisible() && Form->CurrentFile() && Form->CurrentFile()->FileName() == Path;
        for (const std::string& e : NewErrors(from)) {
            if (onStory) {
                // Looked up with find, since operator[] would add an entry and cannot be used in a
                // const method. A page without an entry filters nothing.
                const auto it = DrawErrors.find(Form->CurrentFile()->CurrentMarker());
                if (it != DrawErrors.end() && it->second.contains(e))
                    continue;
            }
            out.push_back(e);
        }
        return out;
    }

    // The story opened afresh through the menu, as a reader opens it.
    bool Open() {
        // A key that ends the reader leaves the window hidden, so the next story or key needs it
        // shown again first.
        if (!Form->isVisible())
            Form->show();
        OpenThroughMenu(Path);
        return Form->CurrentFile() && Form->CurrentFile()->FileName() == Path;
    }

    void ShowPage(int page) {
        Form->CurrentFile()->GotoMarker(Form->CurrentFile()->MarkerName(page));
        Guard([this] { View().ShowPage(TSessionStep::NewPage); });
    }

    // The window's verdict on a key released on `page`, and the errors it showed.
    TOutcome Release(int page, unsigned char key, std::vector<std::string>& errors) {
        // Opening the story again for each key keeps one key's jump, close or end from changing
        // what the next key does.
        Open();
        ShowPage(page);
        // Counted after the page is shown, so that errors from opening and showing it are not put
        // down to the key.
        const std::size_t before = Recorder.Errors().size();
        Guard([&] { Form->FormKeyUp(key, 0); });
        errors = KeyErrors(before);
        return AfterKey(page, errors);
    }

    // What the window shows after a key released on page `from` showed
    // `errors` (drawing errors of the page now shown left out).
    TOutcome AfterKey(int from, const std::vector<std::string>& errors) const {
        // The order of the tests matters: a hidden window means the end whatever file it holds,
        // and the file can only be asked for its name and marker once it is known to exist.
        if (!Form->isVisible())
            return {TOutcome::kEnd};
        if (!Form->CurrentFile())
            return errors.empty() ? TOutcome{TOutcome::kClose}
                                  : TOutcome{TOutcome::kError, -1, errors[0]};
        // Errors shown along with the opened story do not change this outcome; the caller still
        // has them in its own list. The folder is dropped because the map knows the story by its
        // bare file name.
        if (Form->CurrentFile()->FileName() != Path)
            return {TOutcome::kOpen, -1, ExtractFileName(Form->CurrentFile()->FileName())};
        const int marker = Form->CurrentFile()->CurrentMarker();
        // A refused directive stays on the page; a missing linked story may
        // come after the jump to the choice's target.
        if (!errors.empty() && (errors[0].starts_with("QKN-S") || marker == from))
            return {TOutcome::kError, -1, errors[0]};
        // A jump from page 2 to page 2 cannot be told from no jump, so it counts as staying;
        // Predicted does the same.
        return marker != from ? TOutcome{TOutcome::kPage, marker} : TOutcome{};
    }

    // What the map says the key does.
    static TOutcome Predicted(const TQKNFile& doc, const std::vector<TChoiceEdge>& edges, int page,
                              unsigned char key) {
        // Several edges may share one key. The first failing one decides at once, even after a
        // directive was found; otherwise the last directive and the last jump are kept.
        const TChoiceEdge* carried = nullptr;
        const TChoiceEdge* jump = nullptr;
        for (const TChoiceEdge& e : edges) {
            if (e.Key != key)
                continue;
            if (e.Fails)
                return {TOutcome::kError, -1, Utf8(Describe(doc, e).ScriptError)};
            if (e.Carried != TDirective::None)
                carried = &e;
            if (e.Fate == TChoiceFate::Jumps)
                jump = &e;
        }
        // A directive outranks a jump on the same key: a choice that jumps to page 3 and also
        // closes the story is predicted as kClose, not as page 3.
        if (carried) {
            const TChoiceInfo c = Describe(doc, *carried);
            switch (c.Carried) {
            case TDirective::End:
                return {TOutcome::kEnd};
            case TDirective::Close:
                return {TOutcome::kClose};
            default: {
                // A linked story that cannot be opened turns the prediction into an error with the
                // same message the window should show.
                const std::string problem = LinkedStoryProblem(doc, c.LinkedFile);
                if (!problem.empty())
                    return {TOutcome::kError, -1, Utf8(problem)};
                return {TOutcome::kOpen, -1, c.LinkedFile};
            }
            }
        }
        if (jump && jump->TargetPage != page)
            return {TOutcome::kPage, jump->TargetPage, {}};
        return {};
    }

    // The map's edges for the key on the page agree with the outcome.
    void CompareMap(const std::multimap<std::string, TDotEdge>& edges, int page, unsigned char key,
                    const TOutcome& o, const std::string& where) {
        // The colon and space keep keys apart: for S the prefix is "S: ", which does not match an
        // edge labelled "Space: ".
        const std::string prefix = KeyLabel(key) + ": ";
        std::vector<TDotEdge> live;
        const auto [from, to] = edges.equal_range("page" + std::to_string(page));
        // Edges drawn in gray60 are left out, so they can neither confirm an outcome nor
        // contradict one.
        for (auto it = from; it != to; ++it)
            if (it->second.Label.starts_with(prefix) &&
                it->second.Attributes.find("gray60") == std::string::npos)
                live.push_back(it->second);
        // With no live edge this is false, so every outcome except staying fails, while staying
        // passes.
        const auto has = [&live](const std::function<bool(const TDotEdge&)>& p) {
            return std::any_of(live.begin(), live.end(), p);
        };
        bool ok = true;
        switch (o.Kind) {
        case TOutcome::kPage:
            ok = has([&](const TDotEdge& e) {
                return e.To == "page" + std::to_string(o.Page) &&
                       e.Attributes.find("red") == std::string::npos;
            });
            break;
        case TOutcome::kEnd:
            ok = has([](const TDotEdge& e) { return e.To == "end"; });
            break;
        case TOutcome::kClose:
            ok = has([](const TDotEdge& e) { return e.To == "closed"; });
            break;
        case TOutcome::kOpen:
            // Only the kind of target is checked here; the file name is compared between the
            // window and Predicted.
            ok = has([](const TDotEdge& e) { return e.To.starts_with("linked"); });
            break;
        case TOutcome::kError:
            ok = has(
                [](const TDotEdge& e) { return e.Attributes.find("red") != std::string::npos; });
            break;
        case TOutcome::kStay:
            // Staying is checked the other way round: no plain edge may lead to another page. On
            // page 2 an edge to page3 fails unless it is red or dashed, while one to page2 is
            // fine.
            ok = !has([&](const TDotEdge& e) {
                return e.To.starts_with("page") && e.To != "page" + std::to_string(page) &&
                       e.Attributes.find("red") == std::string::npos &&
                       e.Attributes.find("dashed") == std::string::npos;
            });
            break;
        }
        if (!ok)
            Fail(where + ": --graph has no edge for " + Show(o));
    }

    // Every key of every page a reader can open, in the window and in the map.
    std::set<std::string> ExploreKeys(const TQKNFile& doc, std::set<std::string> errors) {
        const TStoryMap map(doc);
        const auto dot = ReadEdges(GraphOf(doc));
        // All pages are drawn before any key is tried, because a key on page 1 may land on page 5,
        // whose drawing errors KeyErrors must already know.
        DrawErrors.clear();
        for (int page = 0; page < doc.MarkerCount(); ++page) {
            if (!doc.IsOpenable(page))
                continue;
            Open();
            const std::size_t before = Recorder.Errors().size();
            ShowPage(page);
            for (const std::string& e : NewErrors(before))
                DrawErrors[page].insert(e);
            errors.insert(DrawErrors[page].begin(), DrawErrors[page].end());
        }
        for (int page = 0; page < doc.MarkerCount(); ++page) {
            if (!doc.IsOpenable(page))
                continue;
            const std::vector<TChoiceEdge> edges = map.ChoicesOf(page);
            // Z is tried on every page, so a key that no choice offers is usually among those
            // compared. The set releases a key shared by several edges only once.
            std::set<unsigned char> keys{'Z'};
            for (const TChoiceEdge& e : edges)
                if (e.Key != 0)
                    keys.insert(e.Key);
            for (const unsigned char key : keys) {
                std::vector<std::string> shown;
                const TOutcome window = Release(page, key, shown);
                // Errors met through keys join those of loading and drawing, as the whole set is
                // later held against the check's errors.
                errors.insert(shown.begin(), shown.end());
                const TOutcome tools = Predicted(doc, edges, page, key);
                ++KeysCompared;
                OutcomesSeen.insert(window.Kind);
                const std::string where =
                    "page " + std::to_string(page) + " key " + std::to_string(key);
                if (!(window == tools))
                    Fail(where + ": window " + Show(window) + ", map " + Show(tools));
                // The map is compared with what the window did, not with the prediction, so one
                // wrong key can give two failures.
                CompareMap(dot, page, key, window, where);
            }
        }
        return errors;
    }

    // A walk of keys from the first page: the window and PlayKeys end alike.
    void CompareKeys(const TQKNFile& doc, std::uint64_t seed) {
        const TStoryMap map(doc);
        std::vector<std::uint16_t> keys;
        // Follows the jumps the map promises, only to choose likely keys. The walk does not stop
        // at a directive that ends or closes, so both sides must stop there by themselves.
        int page = 0;
        for (int i = 0; i < 4; ++i) {
            const std::vector<TChoiceEdge> edges = map.ChoicesOf(page);
            if (edges.empty())
                break;
            // The seed picks the edge: seed 7 with three edges takes index 1. The step below wraps
            // modulo 2^64, so a seed gives the same walk each time.
            const TChoiceEdge& e = edges[seed % edges.size()];
            seed = seed * 6364136223846793005ULL + 1;
            // This still uses up one of the four turns, so a walk may have fewer keys or none;
            // with none, both sides must be on the first page.
            if (e.Key == 0)
                continue;
            keys.push_back(e.Key);
            if (e.Fate == TChoiceFate::Jumps && e.TargetPage >= 0)
                page = e.TargetPage;
        }
        Open();
        TOutcome window;
        int stoppedAt = -1;
        for (std::size_t i = 0; i < keys.size() && stoppedAt < 0; ++i) {
            const std::size_t before = Recorder.Errors().size();
            // Read before the release, as the key may close the story and leave no current file to
            // ask.
            const int from = Form->CurrentFile()->CurrentMarker();
            Guard([&] { Form->FormKeyUp(keys[i], 0); });
            window = AfterKey(from, KeyErrors(before));
            if (window.Kind == TOutcome::kStay || window.Kind == TOutcome::kPage)
                continue;
            stoppedAt = static_cast<int>(i);
        }
        TStorySession session;
        session.SetReaderVersion(Version);
        session.Open(Path, "story.qkn");
        const TQKNFile* played = session.CurrentFile();
        TOutcome tools;
        try {
            const int stop = PlayKeys(session, keys, {});
            if (stop >= 0) {
                // Indexed by ScriptAction, so the order here must follow its values: 0 stays, 1
                // opens, 2 closes, 3 ends.
                static const TOutcome::TKind kinds[] = {TOutcome::kStay, TOutcome::kOpen,
                                                        TOutcome::kClose, TOutcome::kEnd};
                tools = TOutcome(kinds[played->ScriptAction()]);
            }
            // -1 on both sides means that every key was played. If the window stopped with an
            // error, PlayKeys should have thrown, so coming here is reported as a disagreement.
            if (stop != stoppedAt || (stop >= 0 && tools.Kind != window.Kind))
                Fail("--keys stops at " + std::to_string(stop) + " (" + Show(tools) +
                     "), the window at " + std::to_string(stoppedAt) + " (" + Show(window) + ")");
            if (stop < 0 && Form->CurrentFile() &&
                played->CurrentMarker() != Form->CurrentFile()->CurrentMarker())
                Fail("--keys ends on page " + std::to_string(played->CurrentMarker()) +
                     ", the window on " + std::to_string(Form->CurrentFile()->CurrentMarker()));
        } catch (const Exception& e) {
            // Only the message is compared, not the key at which each side failed.
            if (window.Kind != TOutcome::kError || window.Text != Utf8(e.Message()))
                Fail("--keys fails with \"" + Utf8(e.Message()) +
                     "\", the window: " + Show(window));
        }
    }

    void CompareStory(std::uint64_t seed) {
        Failures.clear();
        Path = Write("story.qkn", RandomStory(seed));
        (Version == 3 ? Form->V3 : Form->V4)->trigger();
        // Taken after the reader version is switched, so that errors from the switch are not
        // counted as this story's.
        const std::size_t before = Recorder.Errors().size();
        const bool loaded = Open();
        std::set<std::string> window;
        for (const std::string& e : NewErrors(before))
            window.insert(e);
        std::vector<std::string> checkErrors;
        // Warnings and the "choice target" findings are not expected in the window. The note about
        // an earlier error is cut off, as the window's message comes without it.
        for (const TFinding& f : CheckStoryFile(Path, Version))
            if (f.Error && !f.Message.starts_with("choice target "))
                checkErrors.push_back(Utf8(Without(f.Message, " (found after an earlier error)")));
        if (!loaded) {
            // The window shows the loader's first error; the check goes on
            // past it, so it is one of the check's errors.
            const bool found = window.size() == 1 &&
                               std::find(checkErrors.begin(), checkErrors.end(), *window.begin()) !=
                                   checkErrors.end();
            if (!found)
                Fail("the load: window " + (window.empty() ? "" : *window.begin()) +
                     ", not among the check's errors");
        } else {
            // The tools read their own copy of the story, so the window's keys and pages cannot
            // change what they predict.
            std::unique_ptr<TQKNFile> doc = CreateQKNFile(Version, nullptr, Path);
            window = ExploreKeys(*doc, window);
            ++Loaded;
            ErrorsSeen.insert(window.begin(), window.end());
            // As sets, so neither the order of the errors nor how often one was shown matters.
            const std::set<std::string> check(checkErrors.begin(), checkErrors.end());
            if (window != check) {
                std::string both = "errors: window {";
                for (const auto& e : window)
                    both += " \"" + e + "\"";
                both += " }, check {";
                for (const auto& e : check)
                    both += " \"" + e + "\"";
                Fail(both + " }");
            }
            CompareKeys(*doc, seed);
        }
        if (!Failures.empty()) {
            // Seed and version make the name unique, such as qkn-diff-7-v4.qkn, and the rename
            // keeps the next story from overwriting this one.
            const std::string kept = ::testing::TempDir() + "qkn-diff-" + std::to_string(seed) +
                                     "-v" + std::to_string(Version) + ".qkn";
            std::rename(Path.c_str(), kept.c_str());
            for (const std::string& f : Failures)
                ADD_FAILURE() << "seed " << seed << ", reader " << Version << " (" << kept
                              << "): " << f;
        }
    }
};

TEST_F(DifferentialTest, ToolsAgreeWithTheWindowOnRandomStories) {
    Write("pic.bmp", drawtest::Bmp(4, 4));
    Write("linked3.qkn", "QKN V3,0\r\n<BODY>\r\n$$Elsewhere\r\nText.\r\n<END>\r\n");
    Write("linked4.qkn", "QKN V4,0\r\n<BODY>\r\n$$Elsewhere\r\nText.\r\n<END>\r\n");
    Start();
    // A value that is not a number reads as 0 seconds, which still leaves the minimum of 40
    // stories.
    const double seconds = qEnvironmentVariableIsSet("QKN_DIFF_SECONDS")
                               ? qEnvironmentVariable("QKN_DIFF_SECONDS").toDouble()
                               : 20.0;
    QElapsedTimer clock;
    clock.start();
    int stories = 0;
    // The time is looked at only between seeds, and a slow machine runs past it until 40 seeds are
    // done. Seeds count up from 1, so a longer run repeats the shorter one and goes on.
    for (std::uint64_t seed = 1; clock.elapsed() < seconds * 1000 || stories < 40; ++seed) {
        for (const int version : {3, 4}) {
            Version = version;
            CompareStory(seed);
        }
        ++stories;
        // Checked after both readers have had the seed, so a failing seed shows whether one or
        // both disagree.
        if (HasFailure())
            break;
    }
    // Stories are counted per seed but loads per reader, so 40 stories can give up to 80 loaded.
    std::printf("compared %d random stories with readers 3.0 and 4.0: %d loaded, %d keys, %zu "
                "kinds of outcome, %zu different error messages\n",
                stories, Loaded, KeysCompared, OutcomesSeen.size(), ErrorsSeen.size());
    for (const std::string& e : ErrorsSeen)
        std::printf("  met: %s\n", e.c_str());
    // Every kind of outcome came up, so each comparison above was exercised.
    EXPECT_EQ(OutcomesSeen.size(), 6u);
}
