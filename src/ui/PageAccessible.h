#pragma once
// The accessible interfaces of the page and its choices, as Qt's bridges to
// screen readers (AT-SPI on Linux) see them. They hold no state of their own:
// every answer comes from the page's TPageAccess.

#include <QAccessibleWidget>
#include <QPointer>
#include <QtGui/qaccessible.h>

class TImage;
class TPageAccess;

// Gives every page image the interface below, the announcer its role of a
// notification and the reload bar that of a panel; once per program, before
// the first window.
void InstallPageAccessible();

// The page as a read-only document: its name is the page's title, its text
// the page's words as drawn, its children the choices.
class TPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TPageAccessible(TImage* image);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    TPageAccess* Access() const;
};

// One choice of the page on show: a button named by its words, its key in
// the description, pressed as its key's release chooses it.
class TChoiceAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TChoiceAccessible(TPageAccess* access, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<TPageAccess> FAccess;
    int FIndex;
};
