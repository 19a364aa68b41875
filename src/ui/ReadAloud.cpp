#include "ui/ReadAloud.h"

#include "document/PageText.h"
#include "document/QKNFile.h"
#include "ui/AnsiText.h"
#include "ui/PageAccess.h"

#include <QStringList>

QString SpokenPage(const TQKNFile* doc) {
    if (!doc)
        return {};
    const TPageReading reading = PageReading(*doc);
    // Lines the page leaves blank would only be pauses.
    QStringList lines = FromAnsi(reading.Words).split(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    QString spoken = lines.join(u'\n');
    for (const TChoiceReading& choice : reading.Choices) {
        if (!spoken.isEmpty())
            spoken += u'\n';
        spoken += FromAnsi(choice.Text) + QStringLiteral(", ") + ChoiceKeyText(choice.Key) + u'.';
    }
    return spoken;
}

TReadAloud::TReadAloud(std::unique_ptr<TSpeaker> speaker) : FSpeaker(std::move(speaker)) {}

void TReadAloud::SetSpeaker(std::unique_ptr<TSpeaker> speaker) {
    FSpeaker = std::move(speaker);
}

void TReadAloud::SetOn(bool on, const TQKNFile* doc) {
    FOn = on;
    FSpeaker->Stop();
    if (on)
        FSpeaker->Say(SpokenPage(doc));
}

void TReadAloud::NewPage(const TQKNFile* doc) {
    if (!FOn)
        return;
    FSpeaker->Stop();
    FSpeaker->Say(SpokenPage(doc));
}
