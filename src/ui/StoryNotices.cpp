/*
 * Puts what a story's file says about its reader version and its encoding into two bars; every
 * Show fills or clears both, so no notice outlasts its story.
 */
#include "ui/StoryNotices.h"

#include "document/QKNFile.h"
#include "document/StoryHints.h"
#include "ui/AnsiText.h"

#include <QBoxLayout>
#include <optional>

namespace {

// The hints read as the check prints them, in lower case after "warning:";
// a bar shows them as a sentence of its own.
QString AsSentence(const std::string& text) {
    QString sentence = FromAnsi(text);
    // Indexing the first character needs a text that is not empty.
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

void ShowOrClear(TMessageBar* bar, const std::string& text) {
    if (text.empty())
        bar->Clear();
    else
        bar->ShowText(AsSentence(text));
}

} // namespace

TStoryNotices::TStoryNotices(QWidget* parent, QBoxLayout* column)
    : FScriptReader(new TMessageBar(QStringLiteral("ScriptReaderBar"),
                                    QStringLiteral("Reader version"),
                                    QStringLiteral("Hide the reader version notice"), parent)),
      FEncoding(new TMessageBar(QStringLiteral("EncodingBar"), QStringLiteral("Story encoding"),
                                QStringLiteral("Hide the encoding notice"), parent)) {
    // The callback is looked up at the press, so it may be set after construction; the captured
    // this must stay at its address.
    FScriptReader->SetAction(QStringLiteral("Read with Version 3.0"), [this] {
        if (OnReadWithScripts)
            OnReadWithScripts();
    });
    column->addWidget(FScriptReader);
    column->addWidget(FEncoding);
}

void TStoryNotices::Show(const TQKNFile* story) {
    ShowOrClear(FScriptReader, story ? ScriptReaderHint(*story) : std::string());
    std::optional<TEncodingHint> utf8;
    if (story)
        utf8 = FindEncodingHint(story->Lines());
    // Without a story or a hint, utf8 is unset and the empty text clears the bar; message "saved
    // so" with advice "do this" shows "Saved so: do this".
    ShowOrClear(FEncoding, utf8 ? utf8->Message + ": " + utf8->Advice : std::string());
}
