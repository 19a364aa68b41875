/*
 * Gives assistive technology a text, a caret and a list of choices for a page that is itself only
 * a drawn image. PageShown takes a snapshot of the page's text and geometry, and the caret, place
 * and attribute queries answer from it, with offsets counted in that text. Choices are instead
 * looked up in the session at each call, the drawn ones first and then those the drawing did not
 * reach. Pressing one goes back to the story view through the event queue.
 */
#include "ui/PageAccess.h"

#include "document/QKNFile.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/KeyMap.h"
#include "ui/PageAccessible.h"
#include "ui/PageView.h"
#include "ui/ReadingAids.h"
#include "ui/StoryView.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

// The image owns this object as its QObject parent. Whether a reader is active is asked once here,
// because the observer hears only of later changes.
TPageAccess::TPageAccess(TImage* image, TScrollBox* box, TStoryView& story)
    : QObject(image), FImage(image), FBox(box), FStory(story), FReaderOn(QAccessible::isActive()) {
    QAccessible::installActivationObserver(this);
}

TPageAccess::~TPageAccess() {
    QAccessible::removeActivationObserver(this);
    // Registered interfaces live in Qt's own cache, and each choice was built with a pointer to
    // this object, so they must go before it does. An id of 0 is a slot nobody has asked for yet.
    for (const QAccessible::Id id : FChoiceIds) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

const TQKNFile* TPageAccess::Document() const {
    return FStory.Session().CurrentFile();
}

const TPageLayout* TPageAccess::Layout() const {
    const TQKNFile* doc = Document();
    // Its words, labels and fonts; the runs' places come from the geometry.
    return doc ? &doc->LaidOut() : nullptr;
}

QString TPageAccess::Name() const {
    return FromAnsi(PageName(Document()));
}

QString TPageAccess::Description() const {
    if (!FStory.Session().DrawingStopped())
        return {};
    QString text =
        QStringLiteral("The page stopped drawing at an error; the rest of it is not shown.");
    if (!FStory.Session().ChoicesNotDrawn().empty())
        text += QStringLiteral(" Its choices still work by their keys.");
    return text;
}

// Makes the next PageShown treat its page as new, even if the marker, name and text equal the last
// ones.
void TPageAccess::Forget() {
    FKnown = false;
}

void TPageAccess::PageShown() {
    const TQKNFile* doc = Document();
    TShown now;
    now.Marker = doc ? doc->CurrentMarker() : -1;
    now.Name = Name();
    now.Text = doc ? FromAnsi(PageText(*doc)) : QString();
    // Every drawing has places of its own, and a story read again is
    // another document, even where its page reads the same.
    FGeometry.reset(doc ? new TPageTextGeometry(*doc) : nullptr);
    // A redraw of the same page ends here with only its geometry renewed, so the caret and the
    // choice interfaces a reader holds stay as they are.
    if (FKnown && now == FShown)
        return;
    const QString oldText = FText;
    FKnown = true;
    FShown = now;
    FText = now.Text;
    FCaret = 0;
    // Dropped before the announcement, so a reader that asks for choices in answer to it gets
    // interfaces made for the new page.
    DropChoices();
    Announce(oldText);
    FStory.Aids().NewPageShown();
}

// A screen reader following the focus reads the new page from its name on;
// the page keeps the focus it had.
void TPageAccess::Announce(const QString& oldText) {
    QAccessibleEvent name(FImage, QAccessible::NameChanged);
    Notify(name);
    QAccessibleEvent description(FImage, QAccessible::DescriptionChanged);
    Notify(description);
    QAccessibleTextUpdateEvent text(FImage, 0, oldText, FText);
    Notify(text);
    if (FImage->hasFocus()) {
        QAccessibleEvent focus(FImage, QAccessible::Focus);
        Notify(focus);
    }
}

void TPageAccess::DropChoices() {
    for (const QAccessible::Id id : FChoiceIds) {
        if (!id)
            continue;
        QAccessibleInterface* choice = QAccessible::accessibleInterface(id);
        // The event refers to the interface, so it has to go out before the deletion below.
        if (choice && FReaderOn) {
            QAccessibleEvent gone(choice, QAccessible::ObjectDestroyed);
            Notify(gone);
        }
        QAccessible::deleteAccessibleInterface(id);
    }
    FChoiceIds.clear();
}

// Out-of-range offsets are clamped, so CaretKey may pass one step too far at either end. A caret
// that does not move neither scrolls nor sends an event.
void TPageAccess::SetCaret(int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(FText.size()));
    if (offset == FCaret)
        return;
    FCaret = offset;
    // At the very end the caret stands after the last character.
    const int shown = std::max(0, std::min(offset, static_cast<int>(FText.size()) - 1));
    ScrollTo(shown, shown + 1);
    QAccessibleTextCursorEvent moved(FImage, FCaret);
    Notify(moved);
}

int TPageAccess::LineStart(int offset) const {
    // Offset 0 has to return here: a start of -1 would make lastIndexOf search from the end of the
    // text. Otherwise a caret on a newline belongs to the line it ends, so in "ab\ncd" offset 2
    // gives 0 and offset 3 gives 3.
    if (offset <= 0)
        return 0;
    const qsizetype before = FText.lastIndexOf(u'\n', offset - 1);
    return static_cast<int>(before + 1);
}

// The end is the newline's own offset, or the text's size on the last line: in "ab\ncd", 2 for the
// first line and 5 for the second.
int TPageAccess::LineEnd(int offset) const {
    const qsizetype end = FText.indexOf(u'\n', offset);
    return static_cast<int>(end < 0 ? FText.size() : end);
}

// True means the key was used, even where the caret had nowhere to go. Without an active reader or
// an open story every key is declined.
bool TPageAccess::CaretKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!FReaderOn || !Layout())
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (modifiers & ~(Qt::ControlModifier | Qt::KeypadModifier))
        return false;
    const int size = static_cast<int>(FText.size());
    const int start = LineStart(FCaret);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool right = key == Qt::Key_Right;
        if (!ctrl) {
            SetCaret(FCaret + (right ? 1 : -1));
            return true;
        }
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, FText);
        words.setPosition(FCaret);
        // Right to the end of a word, left to its start, as GTK moves: a
        // screen reader speaks the word the caret passed.
        const auto stop = right ? QTextBoundaryFinder::EndOfItem : QTextBoundaryFinder::StartOfItem;
        // Boundaries of the other kind are passed over: in "one two", Ctrl+Right from 0 stops at
        // 3, then passes the word start at 4 and stops at 7. The finder gives -1 when it runs out,
        // which becomes the end or the start of the text below.
        qsizetype at = FCaret;
        do
            at = right ? words.toNextBoundary() : words.toPreviousBoundary();
        while (at > 0 && at < size && !(words.boundaryReasons() & stop));
        SetCaret(at < 0 ? (right ? size : 0) : static_cast<int>(at));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The column comes from the caret at each press and is not remembered. In "abcd\nef", Down
        // from offset 3 is held at 7, the end of the shorter line, and Up from there goes to 2.
        const int column = FCaret - start;
        if (key == Qt::Key_Up) {
            if (start == 0)
                return true;
            // start - 1 is the newline that ends the line above, so it serves both to find that
            // line and as the furthest place the caret may take on it.
            const int previous = LineStart(start - 1);
            SetCaret(std::min(previous + column, start - 1));
        } else {
            const int end = LineEnd(FCaret);
            // Only a line without a newline is the last; a text that ends in one still has an
            // empty line to move down to.
            if (end >= size)
                return true;
            SetCaret(std::min(end + 1 + column, LineEnd(end + 1)));
        }
        return true;
    }
    case Qt::Key_Home:
        SetCaret(ctrl ? 0 : start);
        return true;
    case Qt::Key_End:
        SetCaret(ctrl ? size : LineEnd(FCaret));
        return true;
    default:
        return false;
    }
}

// Near edges round down and far edges up, so a fractional zoom cuts nothing off. Right and Bottom
// lie just outside a TRect, but a QRect made of two points includes both, hence the one pixel
// less: 10 to 20 at zoom 1.5 becomes 15 to 29, 15 pixels wide.
QRect TPageAccess::ToScreen(const TRect& r) const {
    const double zoom = FImage->Zoom();
    const QPoint topLeft(static_cast<int>(std::floor(r.Left * zoom)),
                         static_cast<int>(std::floor(r.Top * zoom)));
    const QPoint bottomRight(static_cast<int>(std::ceil(r.Right * zoom)),
                             static_cast<int>(std::ceil(r.Bottom * zoom)));
    return QRect(FImage->mapToGlobal(topLeft), FImage->mapToGlobal(bottomRight) - QPoint(1, 1));
}

QRect TPageAccess::CharacterRect(int offset) {
    if (!FGeometry || offset < 0)
        return {};
    const TRect r = FGeometry->CharacterRect(static_cast<std::size_t>(offset));
    // A rectangle that does not reach past the page's top left corner counts as no place, and the
    // null result makes ScrollTo do nothing.
    if (r.Right <= 0 && r.Bottom <= 0)
        return {};
    return ToScreen(r);
}

int TPageAccess::OffsetAt(QPoint screen) {
    if (!FGeometry)
        return -1;
    // The reverse of ToScreen. Rounding down keeps a point just left of or above the page
    // negative, where a plain cast would turn -0.5 into 0.
    const QPointF at = QPointF(FImage->mapFromGlobal(screen)) / FImage->Zoom();
    return static_cast<int>(FGeometry->OffsetAt(static_cast<int>(std::floor(at.x())),
                                                static_cast<int>(std::floor(at.y()))));
}

namespace {
// Red is in the lowest byte and blue in the third, so 0x0000FF gives rgb(255,0,0).
QString Rgb(TColor c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}
} // namespace

// start and end receive the whole run around the offset, over which the attributes hold; they stay
// an empty range at offset when no run is found.
QString TPageAccess::Attributes(int offset, int* start, int* end) const {
    *start = *end = offset;
    const TPageLayout* layout = Layout();
    if (!FGeometry || !layout || offset < 0)
        return {};
    const TTextRun* run = FGeometry->RunAt(static_cast<std::size_t>(offset));
    if (!run)
        return {};
    *start = static_cast<int>(run->Offset);
    *end = static_cast<int>(run->Offset + run->Length);
    const TFont& font = layout->Fonts[static_cast<std::size_t>(run->Font)];
    QString attributes = QStringLiteral("font-family:%1;").arg(FromAnsi(font.Name));
    if (font.Size > 0)
        attributes += QStringLiteral("font-size:%1pt;").arg(font.Size);
    if (font.Style & fsBold)
        attributes += QStringLiteral("font-weight:bold;");
    if (font.Style & fsItalic)
        attributes += QStringLiteral("font-style:italic;");
    if (font.Style & fsUnderline)
        attributes += QStringLiteral("text-underline-style:solid;");
    attributes += QStringLiteral("color:%1;").arg(Rgb(font.Color));
    return attributes;
}

// end is exclusive. Only the first and last characters are measured, and the rectangle around both
// stands for the range.
void TPageAccess::ScrollTo(int start, int end) {
    QRect r = CharacterRect(start);
    if (end > start + 1)
        r |= CharacterRect(end - 1);
    if (r.isNull())
        return;
    // CharacterRect answers in screen pixels, while the scroll box wants the image's own; the size
    // is already zoomed and stays.
    const QRect inImage(FImage->mapFromGlobal(r.topLeft()), r.size());
    // With the page's own margin of 10 pixels around it, so the first line
    // brings the view back to the very top.
    const int margin = FImage->ToView(10);
    // ensureVisible takes a point and the margins around it, so the rectangle is passed as its
    // centre and half its size.
    FBox->ensureVisible(inImage.center().x(), inImage.center().y(), inImage.width() / 2 + margin,
                        inImage.height() / 2 + margin);
}

const TChoiceLabel* TPageAccess::Label(int index) const {
    const TPageLayout* layout = Layout();
    if (!layout || index < 0 || index >= static_cast<int>(layout->Labels.size()))
        return nullptr;
    return &layout->Labels[static_cast<std::size_t>(index)];
}

// With 3 labels drawn and 2 choices left over, indexes 0 to 2 are labels, 3 and 4 the others, and
// 5 gives nothing. Label is null for a choice not drawn; otherwise it points into the layout and
// must not be kept past a redraw.
std::optional<TPageAccess::TChoice> TPageAccess::Choice(int index) const {
    if (const TChoiceLabel* label = Label(index))
        return TChoice{FromAnsi(ChoiceWords(*Layout(), *label)), label->Key, label};
    const int drawn = Layout() ? static_cast<int>(Layout()->Labels.size()) : 0;
    const std::vector<TChoiceReading> rest = FStory.Session().ChoicesNotDrawn();
    if (index < drawn || index >= drawn + static_cast<int>(rest.size()))
        return std::nullopt;
    const TChoiceReading& choice = rest[static_cast<std::size_t>(index - drawn)];
    return TChoice{FromAnsi(choice.Text), choice.Key, nullptr};
}

int TPageAccess::ChoiceCount() const {
    const TPageLayout* layout = Layout();
    if (!layout)
        return 0;
    return static_cast<int>(layout->Labels.size() + FStory.Session().ChoicesNotDrawn().size());
}

QString TPageAccess::ChoiceName(int index) const {
    const std::optional<TChoice> choice = Choice(index);
    return choice ? choice->Words : QString();
}

QString ChoiceKeys(char key) {
    return key ? QString::fromStdString(KeysReporting(static_cast<unsigned char>(key))) : QString();
}

QString ChoiceKeyText(char key) {
    return QString::fromStdString(KeyDescription(key));
}

QString TPageAccess::ChoiceDescription(int index) const {
    const std::optional<TChoice> choice = Choice(index);
    return ChoiceKeyText(choice ? choice->Key : 0);
}

// A choice the drawing never reached has no place on the page.
QRect TPageAccess::ChoiceRect(int index) const {
    const TChoiceLabel* label = Label(index);
    return label ? ToScreen(label->Rect) : QRect();
}

// Nor is there anywhere to scroll to for it: it is as much in view as the page.
bool TPageAccess::ChoiceInView(int index) const {
    if (!Label(index))
        return true;
    const QRect r = ChoiceRect(index);
    const QWidget* view = FBox->viewport();
    // Both rectangles are in screen pixels, and a choice that shows only in part counts as in
    // view.
    return r.intersects(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
}

QString TPageAccess::ChoiceKeyNames(int index) const {
    const std::optional<TChoice> choice = Choice(index);
    return ChoiceKeys(choice ? choice->Key : 0);
}

bool TPageAccess::ChoiceDisabled(int index) const {
    const std::optional<TChoice> choice = Choice(index);
    return !choice || choice->Key == 0;
}

void TPageAccess::PressChoice(int index) {
    const std::optional<TChoice> choice = Choice(index);
    if (!choice)
        return;
    // Copied: the choice redraws the page, which replaces the labels.
    TChoiceLabel chosen;
    if (choice->Label)
        chosen = *choice->Label;
    // A choice that was not drawn has no label to copy, so its key is all that is filled in here.
    chosen.Key = choice->Key;
    // Queued, so the reader's call returns before the page changes under it. With this object as
    // context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, chosen] { Guard([&] { FStory.Choose(chosen); }); }, Qt::QueuedConnection);
}

QAccessibleInterface* TPageAccess::ChoiceInterface(int index) {
    if (index < 0 || index >= ChoiceCount())
        return nullptr;
    // Grown before the reference below is taken, since resizing could move the ids. Slots already
    // filled keep their ids, and new ones start at 0.
    if (FChoiceIds.size() < static_cast<std::size_t>(ChoiceCount()))
        FChoiceIds.resize(static_cast<std::size_t>(ChoiceCount()), 0);
    QAccessible::Id& id = FChoiceIds[static_cast<std::size_t>(index)];
    // Made on first request; later calls for the same index find the same interface until
    // DropChoices.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new TChoiceAccessible(this, index));
    return QAccessible::accessibleInterface(id);
}

// Finds only interfaces already handed out for this page; others, such as those dropped with an
// earlier page, give -1.
int TPageAccess::IndexOfChoice(const QAccessibleInterface* choice) const {
    for (std::size_t i = 0; i < FChoiceIds.size(); ++i) {
        if (FChoiceIds[i] && QAccessible::accessibleInterface(FChoiceIds[i]) == choice)
            return static_cast<int>(i);
    }
    return -1;
}
