/*
 * Turns the current page into one text, a line per sentence group or choice, and hands it to the
 * speaker. The text is built anew from the session at each call, so it follows the page then on
 * show.
 */
#include "ui/ReadAloud.h"

#include "document/PageText.h"
#include "document/QKNFile.h"
#include "session/StorySession.h"
#include "ui/AnsiText.h"
#include "ui/PageAccess.h"

#include <QStringList>

namespace {

void SayChoices(QString& spoken, const std::vector<TChoiceReading>& choices) {
    for (const TChoiceReading& choice : choices) {
        if (!spoken.isEmpty())
            spoken += u'\n';
        // The text "Go north" with the key text "N" becomes "Go north, N." on its own line.
        spoken += FromAnsi(choice.Text) + QStringLiteral(", ") + ChoiceKeyText(choice.Key) + u'.';
    }
}

} // namespace

QString SpokenPage(const TStorySession& session) {
    const TQKNFile* doc = session.CurrentFile();
    if (!doc)
        return {};
    const TPageReading reading = PageReading(*doc);
    // Lines the page leaves blank would only be pauses.
    QStringList lines = FromAnsi(reading.Words).split(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    QString spoken = lines.join(u'\n');
    SayChoices(spoken, reading.Choices);
    if (session.DrawingStopped()) {
        if (!spoken.isEmpty())
            spoken += u'\n';
        spoken += QStringLiteral("The page stopped drawing at an error.");
        // These choices come after the notice, so the listener hears the error before what lies
        // below it.
        SayChoices(spoken, session.ChoicesNotDrawn());
    }
    return spoken;
}

TReadAloud::TReadAloud(std::unique_ptr<TSpeaker> speaker) : FSpeaker(std::move(speaker)) {}

void TReadAloud::SetSpeaker(std::unique_ptr<TSpeaker> speaker) {
    FSpeaker = std::move(speaker);
}

void TReadAloud::SetOn(bool on, const TStorySession& session) {
    FOn = on;
    FSpeaker->Stop();
    if (on)
        FSpeaker->Say(SpokenPage(session));
}

void TReadAloud::NewPage(const TStorySession& session) {
    if (!FOn)
        return;
    // What is still being said is stopped even when the new text is empty, as it is without a
    // story.
    FSpeaker->Stop();
    FSpeaker->Say(SpokenPage(session));
}
