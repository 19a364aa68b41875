// The stories the editor has open: their text as it changes, their checks,
// and the diagnostics and mends that come of them.
#include "app/CheckText.h"
#include "lsp/LanguageServer.h"
#include "lsp/LspServerParts.h"
#include "lsp/Uri.h"

#include <cstdio>

namespace {

// Limits the diagnostics for unmappable characters in one publication; the check's own findings
// are not limited.
constexpr std::size_t MaxUnmappableShown = 100;

// The check's words for the editor: one line, UTF-8.
std::string FindingText(std::string_view ansi) {
    return EditorWords(OneLineText(ansi));
}

std::string CodePointName(char32_t cp) {
    // Room enough for any 32-bit value: "U+", up to eight hex digits and the final NUL make 11.
    // Short codes are padded to four digits, so 0x142 gives U+0142, while 0x1F600 gives U+1F600.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

// Where a finding stands: its word, else its whole line.
TTextSpan FindingSpan(const TFinding& f, TLanguageServer::TOpenStory& story) {
    if (f.Length > 0)
        return {f.Offset, f.Offset + f.Length};
    return {story.Lines().LineStart(f.Line), story.Lines().LineEnd(f.Line)};
}

} // namespace

std::string UriIn(const TJson& params) {
    const TJson* document = Member(params, "textDocument");
    return std::string(document ? StringMember(*document, "uri").value_or("") : "");
}

// The pointer belongs to FStories and dies when the story is erased or opened anew under the same
// URI. A URI that is missing or not open gives null.
TLanguageServer::TOpenStory* TLanguageServer::StoryOf(const TJson& params) {
    const auto it = FStories.find(UriIn(params));
    return it == FStories.end() ? nullptr : it->second.get();
}

void TLanguageServer::AddStoryHandlers() {
    FNotifications["textDocument/didOpen"] = [this](const TRequest& r) {
        const TJson* document = Member(r.Params, "textDocument");
        const auto uri = document ? StringMember(*document, "uri") : std::nullopt;
        const auto text = document ? StringMember(*document, "text") : std::nullopt;
        if (!uri || !text)
            return;
        auto story = std::make_unique<TOpenStory>();
        story->Path = PathOfUri(*uri);
        story->Version = IntMember(*document, "version").value_or(0);
        story->Text.Replace({0, 0}, *text);
        // The story must be in the map before its check is scheduled, because TakeJob looks it up
        // there and gives no job without it.
        FStories[std::string(*uri)] = std::move(story);
        FWorker->Schedule(std::string(*uri), std::chrono::milliseconds(0));
    };
    FNotifications["textDocument/didChange"] = [this](const TRequest& r) {
        TOpenStory* story = StoryOf(r.Params);
        const TJson* changes = Member(r.Params, "contentChanges");
        if (!story || !changes || !changes->IsArray())
            return;
        // Changes apply in order, each one's positions counted in the text the earlier ones left.
        // That is why places is made anew inside the loop: Replace drops the line table it was
        // built from.
        for (const TJson& change : changes->GetArray()) {
            const auto text = StringMember(change, "text");
            if (!text)
                continue;
            const TJson* range = Member(change, "range");
            const auto start = range ? PositionMember(*range, "start") : std::nullopt;
            const auto end = range ? PositionMember(*range, "end") : std::nullopt;
            if (start && end) {
                const TPlaces places = story->Places(FEncoding);
                const std::size_t from = places.OffsetOf(*start);
                // An end before its start becomes an insertion at the start: offsets 10 and 7 give
                // the span 10 to 10. Both offsets are worked out before Replace alters the text.
                story->Replace({from, std::max(from, places.OffsetOf(*end))}, *text);
            } else {
                // Without a usable range the new text replaces the whole story.
                story->Replace({0, story->Text.Bytes().size()}, *text);
            }
        }
        // The new version makes Ready() false until a check of it arrives, and makes Checked drop
        // results of older ones. An editor that sends no version still moves it on, from 4 to 5
        // for instance.
        story->Version =
            IntMember(*Member(r.Params, "textDocument"), "version").value_or(story->Version + 1);
        FWorker->Schedule(UriIn(r.Params), FSettings.ChangePause);
    };
    FNotifications["textDocument/didSave"] = [this](const TRequest& r) {
        // Version stays as it is, so Checked accepts the result and publishes again, and requests
        // are answered from the present analysis meanwhile.
        if (StoryOf(r.Params))
            FWorker->Schedule(UriIn(r.Params), std::chrono::milliseconds(0));
    };
    FNotifications["textDocument/didClose"] = [this](const TRequest& r) {
        TOpenStory* story = StoryOf(r.Params);
        if (!story)
            return;
        const std::string uri = UriIn(r.Params);
        FWorker->Forget(uri);
        // Each waiting request gets its answer before the erase, which destroys the list along
        // with the story; uri is a copy and remains usable afterwards.
        for (const std::string& waiting : story->Waiting) {
            rapidjson::Document request;
            request.Parse(waiting.c_str());
            ReplyError(Member(request, "id"), rpc::RequestCancelled, "the story was closed");
        }
        FStories.erase(uri);
        // An empty list clears the diagnostics the editor still shows, since each publication
        // replaces the last one for that URI.
        Notify("textDocument/publishDiagnostics", [&](TJsonWriter& w) {
            w.StartObject();
            w.Key("uri");
            WriteString(w, uri);
            w.Key("diagnostics");
            w.StartArray();
            w.EndArray();
            w.EndObject();
        });
    };
}

// Gives nothing if the story was closed before its check began. The version goes along with the
// job so that Checked can tell whether the result still fits.
std::optional<TCheckJob> TLanguageServer::TakeJob(const std::string& uri) {
    const std::lock_guard lock(FMutex);
    const auto it = FStories.find(uri);
    if (it == FStories.end())
        return std::nullopt;
    TCheckJob job;
    job.Text = it->second->Text.Shared();
    job.Path = it->second->Path;
    job.FormatVersion = FSettings.FormatVersion;
    job.EditorVersion = it->second->Version;
    return job;
}

void TLanguageServer::Checked(const std::string& uri, std::shared_ptr<TStoryAnalysis> analysis) {
    const std::lock_guard lock(FMutex);
    const auto it = FStories.find(uri);
    // If version 7 was checked while the editor moved on to 8, the result is dropped here, and the
    // waiting requests stay for the check of 8.
    if (it == FStories.end() || analysis->EditorVersion() != it->second->Version)
        return; // a newer version is on its way
    TOpenStory& story = *it->second;
    // This comes before both Publish, which reads the findings from the story, and Dispatch, whose
    // handlers need Ready() to be true or they would queue their requests again.
    story.Analysis = std::move(analysis);
    Publish(uri, story);
    // The requests that waited for this check, in the order they came.
    std::vector<std::string> waiting;
    // The list is taken out first, so a request that queues itself during Dispatch cannot disturb
    // the loop.
    waiting.swap(story.Waiting);
    for (std::string& request : waiting) {
        rapidjson::Document message;
        // Parsing in place rewrites the buffer, and the message's strings point into it, so
        // request must live until Dispatch returns.
        message.ParseInsitu(request.data());
        Dispatch(message);
    }
}

// Answers at once when the analysis matches the text. Otherwise the whole message is kept as JSON,
// to go through Dispatch again from Checked, because its parsed form is only borrowed through r.
void TLanguageServer::WithAnalysis(
    const TRequest& r, const std::function<void(TOpenStory&, const TStoryAnalysis&)>& answer) {
    TOpenStory* story = StoryOf(r.Params);
    if (!story)
        return ReplyError(r.Id, rpc::InvalidParams, "the story is not open");
    if (story->Ready())
        return answer(*story, *story->Analysis);
    rapidjson::StringBuffer buffer;
    TJsonWriter w(buffer);
    r.Message.Accept(w);
    story->Waiting.emplace_back(buffer.GetString(), buffer.GetSize());
}

// Needs story.Analysis to be set and to be of the present text, as the findings' offsets are
// turned into positions in that text.
void TLanguageServer::Publish(const std::string& uri, TOpenStory& story) {
    const TPlaces places = story.Places(FEncoding);
    Notify("textDocument/publishDiagnostics", [&](TJsonWriter& w) {
        w.StartObject();
        w.Key("uri");
        WriteString(w, uri);
        w.Key("version");
        w.Int64(story.Version);
        w.Key("diagnostics");
        w.StartArray();
        for (const TFinding& f : story.Analysis->Findings()) {
            const TTextSpan span = FindingSpan(f, story);
            w.StartObject();
            w.Key("range");
            WriteRange(w, places, span);
            w.Key("severity");
            // The protocol's severities: 1 is an error, 2 a warning.
            w.Int(f.Error ? 1 : 2);
            w.Key("source");
            w.String("qkn-viewer");
            w.Key("message");
            WriteString(w, FindingText(f.Message));
            if (!f.Hint.empty()) {
                // The check's note, where the editor shows notes.
                w.Key("relatedInformation");
                w.StartArray();
                w.StartObject();
                w.Key("location");
                WriteLocation(w, uri, places, span);
                w.Key("message");
                WriteString(w, FindingText(f.Hint));
                w.EndObject();
                w.EndArray();
            }
            w.EndObject();
        }
        const std::vector<TUnmappable>& unmappable = story.Text.Unmappable();
        for (std::size_t i = 0; i < unmappable.size() && i < MaxUnmappableShown; ++i) {
            w.StartObject();
            w.Key("range");
            // An unmappable character takes up one byte in the held text, hence a span of length
            // one.
            WriteRange(w, places, {unmappable[i].Offset, unmappable[i].Offset + 1});
            w.Key("severity");
            w.Int(1);
            w.Key("source");
            w.String("qkn-viewer");
            w.Key("message");
            std::string message = "character " + CodePointName(unmappable[i].Code) +
                                  " is not in Windows-1252, the code page of story files: the "
                                  "file cannot hold it";
            // Only the last one shown carries the count of the rest: with 250 characters, i is 99
            // and the message ends in "(and 150 more)". Exactly 100 add nothing.
            if (i + 1 == MaxUnmappableShown && unmappable.size() > MaxUnmappableShown)
                message += " (and " + std::to_string(unmappable.size() - i - 1) + " more)";
            WriteString(w, message);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}
