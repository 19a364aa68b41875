#pragma once
// The bars above the page: one line of plain words about the story on show,
// perhaps a button that acts on them, and a close button. A bar is the
// author's or reader's working state, not an error box: it never takes the
// keys or the focus, and the page below keeps its pixels.

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

class TMessageBar : public QFrame {
public:
    // name: the object name, which its parts take as a prefix; what: the
    // accessible name screen readers say; hideName: the close button's name.
    TMessageBar(const QString& name, const QString& what, const QString& hideName,
                QWidget* parent = nullptr);

    // Shows the text, replacing what the bar said before.
    void ShowText(const QString& text);
    // Hides the bar.
    void Clear();
    QString Text() const;
    // A button beside the text that does what it says; none until given.
    void SetAction(const QString& caption, std::function<void()> act);
    QPushButton* ActionButton() const { return FAction; }
    QToolButton* CloseButton() const { return FClose; }

private:
    QLabel* FText;
    QPushButton* FAction;
    QToolButton* FClose;
    std::function<void()> FAct;
};
