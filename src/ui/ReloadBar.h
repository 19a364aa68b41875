#pragma once
// The bar above the page that says why the story on show could not be read
// again after it changed on disk. It is the author's working state, not a
// reader's error: it never takes the keys or the focus, the next reload
// replaces it and a reload that succeeds takes it away.

#include <QFrame>

class QLabel;
class QToolButton;

class TReloadBar : public QFrame {
public:
    explicit TReloadBar(QWidget* parent = nullptr);

    // Shows the text, replacing what the bar said before.
    void ShowProblem(const QString& text);
    // Hides the bar.
    void Clear();
    QString Text() const;

private:
    QLabel* FText;
    QToolButton* FClose;
};
