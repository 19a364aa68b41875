#pragma once
// What assistive technology learns of the page on show: its name, its words
// exactly as drawn with a reading caret in them, where each character stands
// on the screen, and its choices, which can be pressed. Screen readers ask
// the accessible interfaces (PageAccessible.h); those ask this, and this asks
// the story view's document. A new page is announced once, after its first
// drawing, and handed to the reading aids.

#include "document/PageText.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QtGui/qaccessible.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TImage;
class TQKNFile;
class TScrollBox;
class TStoryView;

// The keys that choose a label's key character ("F", "PgUp"), empty for none;
// and how a choice's key is told: "key F", or "no key".
QString ChoiceKeys(char key);
QString ChoiceKeyText(char key);

class TPageAccess : public QObject, public QAccessible::ActivationObserver {
public:
    // The story view shows the story whose page this is, and makes the
    // choices pressed here.
    TPageAccess(TImage* image, TScrollBox* box, TStoryView& story);
    ~TPageAccess() override;

    // Where the page's events go: to the bridges of the platform, or to a
    // test that listens in.
    std::function<void(QAccessibleEvent&)> Notify = [](QAccessibleEvent& event) {
        QAccessible::updateAccessibility(&event);
    };

    // After every drawing of the page. Another page, another story or other
    // words announce themselves once; a drawing of the same page does not.
    void PageShown();
    // The next drawing is announced whatever it shows (a story opened anew).
    void Forget();

    QString Name() const;
    // Empty, unless the page stopped drawing at an error: then it says so,
    // and that the choices below still work by their keys.
    QString Description() const;
    const QString& Text() const { return FText; }
    int Caret() const { return FCaret; }
    // Moves the reading caret; the view follows it.
    void SetCaret(int offset);
    // The caret keys, when assistive technology is on: arrows by character
    // and line, Ctrl+arrows by word, Home and End by line, Ctrl+Home and
    // Ctrl+End to the page's ends. True when the key moved the caret.
    bool CaretKey(int key, Qt::KeyboardModifiers modifiers);

    // In screen coordinates, zoom and scrolling included.
    QRect CharacterRect(int offset);
    int OffsetAt(QPoint screen);
    // The drawing font of the run at offset, in the form Qt's bridges read.
    QString Attributes(int offset, int* start, int* end) const;
    void ScrollTo(int start, int end);

    int ChoiceCount() const;
    QString ChoiceName(int index) const;
    QString ChoiceDescription(int index) const;
    QString ChoiceKeyNames(int index) const;
    QRect ChoiceRect(int index) const;
    bool ChoiceInView(int index) const;
    // No key chooses it, and neither does a click.
    bool ChoiceDisabled(int index) const;
    // Queued: the choice is made once the request has been answered.
    void PressChoice(int index);
    // The choice's interface, made when first asked for and valid until the
    // page changes.
    QAccessibleInterface* ChoiceInterface(int index);
    int IndexOfChoice(const QAccessibleInterface* choice) const;

    TImage* Image() const { return FImage; }
    // A screen reader or another assistive technology listens.
    bool ReaderOn() const { return FReaderOn; }
    void accessibilityActiveChanged(bool active) override { FReaderOn = active; }

private:
    struct TShown {
        int Marker = -1;
        QString Name;
        QString Text;
        bool operator==(const TShown&) const = default;
    };
    // A choice as a screen reader learns it: its own words and key, and its
    // label where the drawing reached it (else null).
    struct TChoice {
        QString Words;
        char Key = 0;
        const TChoiceLabel* Label = nullptr;
    };
    // The story on show, or null.
    const TQKNFile* Document() const;
    const TPageLayout* Layout() const;
    const TChoiceLabel* Label(int index) const;
    // The labels drawn, then the choices below a line the drawing stopped at.
    std::optional<TChoice> Choice(int index) const;
    QRect ToScreen(const TRect& pageRect) const;
    void DropChoices();
    void Announce(const QString& oldText);
    int LineStart(int offset) const;
    int LineEnd(int offset) const;

    TImage* FImage;
    TScrollBox* FBox;
    TStoryView& FStory;
    TShown FShown;
    bool FKnown = false; // FShown holds a page announced
    QString FText;
    int FCaret = 0;
    bool FReaderOn;
    std::unique_ptr<TPageTextGeometry> FGeometry;
    // Interfaces handed out for the choices of the page on show; 0: none yet.
    std::vector<QAccessible::Id> FChoiceIds;
};
