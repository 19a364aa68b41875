/*
 * Answers Qt's accessibility queries about the page image and its choices by passing them on to
 * the TPageAccess attached to the image. A factory, installed once, makes the page's interface;
 * the page hands out its children through ChoiceInterface, and a child holds just an index and a
 * guarded pointer back. Either side can find that pointer null, and an index can stop naming a
 * choice, so the forwarding methods check first and fall back to an empty answer.
 */
#include "ui/PageAccessible.h"

#include "ui/Announcer.h"
#include "ui/MessageBar.h"
#include "ui/PageAccess.h"
#include "ui/PageView.h"

#include <QWidget>
#include <QWindow>

namespace {

// The class name Qt passes is ignored; the object's dynamic type decides which interface it gets.
QAccessibleInterface* PageFactory(const QString&, QObject* object) {
    if (auto* image = dynamic_cast<TImage*>(object))
        return new TPageAccessible(image);
    if (auto* announcer = dynamic_cast<TAnnouncer*>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    // A panel within the window, which Qt would call a frame: screen readers
    // take a frame for a window of its own and pass it by.
    if (auto* bar = dynamic_cast<TMessageBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::Pane);
    // Null leaves the object to Qt's other factories, so ordinary widgets keep their usual
    // interfaces.
    return nullptr;
}

} // namespace

void InstallPageAccessible() {
    // Calls after the first return at once, so TPageShow's constructor can call this for each page
    // view it makes.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PageFactory);
}

TPageAccessible::TPageAccessible(TImage* image) : QAccessibleWidget(image, QAccessible::Document) {}

TPageAccess* TPageAccessible::Access() const {
    // The static cast holds because the constructor accepts nothing but a TImage. The result may
    // be null, which each caller checks.
    return static_cast<TImage*>(widget())->Access;
}

QAccessible::State TPageAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString TPageAccessible::text(QAccessible::Text t) const {
    TPageAccess* access = Access();
    if (t == QAccessible::Name && access)
        return access->Name();
    // An empty description falls through to the widget's own, whereas the page's name above is
    // returned even when empty.
    if (t == QAccessible::Description && access && !access->Description().isEmpty())
        return access->Description();
    return QAccessibleWidget::text(t);
}

int TPageAccessible::childCount() const {
    TPageAccess* access = Access();
    return access ? access->ChoiceCount() : 0;
}

QAccessibleInterface* TPageAccessible::child(int index) const {
    TPageAccess* access = Access();
    return access ? access->ChoiceInterface(index) : nullptr;
}

int TPageAccessible::indexOfChild(const QAccessibleInterface* child) const {
    TPageAccess* access = Access();
    return access ? access->IndexOfChoice(child) : -1;
}

QAccessibleInterface* TPageAccessible::childAt(int x, int y) const {
    const int count = childCount();
    // Both the point and the rectangles are in screen coordinates. Where rectangles overlap, the
    // lowest index wins; asking child() may create the interfaces passed on the way.
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* choice = child(i);
        if (choice && choice->rect().contains(x, y))
            return choice;
    }
    return nullptr;
}

void* TPageAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the text interface is a second base at another address, so returning plain
    // this as void* would hand Qt the wrong subobject.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TPageAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

int TPageAccessible::cursorPosition() const {
    TPageAccess* access = Access();
    return access ? access->Caret() : 0;
}

void TPageAccessible::setCursorPosition(int position) {
    if (TPageAccess* access = Access())
        access->SetCaret(position);
}

QString TPageAccessible::text(int startOffset, int endOffset) const {
    TPageAccess* access = Access();
    if (!access)
        return {};
    const QString& all = access->Text();
    // A negative end means the end of the text, and out-of-range offsets are clamped. With 10
    // characters, (-2, -1) returns everything, (3, 20) returns the 7 characters from offset 3, and
    // the reversed (8, 4) has its length raised from -4 to 0 and returns nothing.
    if (startOffset <= 0 && (endOffset < 0 || endOffset >= all.size()))
        return all;
    startOffset = std::max(startOffset, 0);
    if (endOffset < 0 || endOffset > all.size())
        endOffset = static_cast<int>(all.size());
    return all.mid(startOffset, std::max(0, endOffset - startOffset));
}

int TPageAccessible::characterCount() const {
    TPageAccess* access = Access();
    return access ? static_cast<int>(access->Text().size()) : 0;
}

QRect TPageAccessible::characterRect(int offset) const {
    TPageAccess* access = Access();
    return access ? access->CharacterRect(offset) : QRect();
}

int TPageAccessible::offsetAtPoint(const QPoint& point) const {
    TPageAccess* access = Access();
    return access ? access->OffsetAt(point) : -1;
}

void TPageAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (TPageAccess* access = Access())
        access->ScrollTo(startIndex, endIndex);
}

QString TPageAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    TPageAccess* access = Access();
    // Both outputs are set even without a page, as an empty run at the offset, so the caller never
    // reads uninitialised values.
    if (!access) {
        *startOffset = *endOffset = offset;
        return {};
    }
    return access->Attributes(offset, startOffset, endOffset);
}

TChoiceAccessible::TChoiceAccessible(TPageAccess* access, int index)
    : FAccess(access), FIndex(index) {}

bool TChoiceAccessible::isValid() const {
    // The QPointer turns null when the TPageAccess is destroyed. Index 2 is valid only while there
    // are at least 3 choices.
    return FAccess && FIndex < FAccess->ChoiceCount();
}

QWindow* TChoiceAccessible::window() const {
    return FAccess ? FAccess->Image()->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TChoiceAccessible::parent() const {
    // Asking Qt for the image's interface gives the one registered for it, so parent and child
    // agree on the same object.
    return FAccess ? QAccessible::queryAccessibleInterface(FAccess->Image()) : nullptr;
}

QString TChoiceAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return FAccess->ChoiceName(FIndex);
    case QAccessible::Description:
        return FAccess->ChoiceDescription(FIndex);
    default:
        return {};
    }
}

QRect TChoiceAccessible::rect() const {
    return isValid() ? FAccess->ChoiceRect(FIndex) : QRect();
}

QAccessible::State TChoiceAccessible::state() const {
    QAccessible::State s;
    // For a choice that is gone, the invalid flag is reported alone; its index must not be used to
    // ask for anything else.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    if (!FAccess->ChoiceInView(FIndex))
        s.offscreen = true;
    if (FAccess->ChoiceDisabled(FIndex))
        s.disabled = true;
    return s;
}

void* TChoiceAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TChoiceAccessible::actionNames() const {
    return {pressAction()};
}

void TChoiceAccessible::doAction(const QString& actionName) {
    // Action names other than the press action are ignored, as is a press on a choice that is
    // gone.
    if (actionName == pressAction() && isValid())
        FAccess->PressChoice(FIndex);
}

QStringList TChoiceAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName != pressAction() || !isValid())
        return {};
    const QString keys = FAccess->ChoiceKeyNames(FIndex);
    // A choice without a key gives an empty list, not a list holding one empty string.
    return keys.isEmpty() ? QStringList() : QStringList{keys};
}
