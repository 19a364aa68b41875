#pragma once
// The keys of the page on show: which ones the story binds to a choice, and
// the page's own Home and End, which a story may take over.

#include <QObject>
#include <cstdint>

class QAbstractScrollArea;
class TStorySession;

// Whether releasing the key, with no modifier held, reaches a choice of the
// page on show (whether the choice then jumps or not).
bool PageBindsKey(const TStorySession& session, std::uint16_t key);

// Home and Ctrl+Home scroll the page to its top, End and Ctrl+End to its
// bottom, as in any document. Keys reach the scroll box only when the page
// did not take them (a screen reader's caret does). A page that binds Home
// or End to a choice keeps the plain key for the choice: the story wins.
class TScrollKeys : public QObject {
public:
    TScrollKeys(QAbstractScrollArea& box, const TStorySession& session);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Scroll(int key, Qt::KeyboardModifiers modifiers);

    QAbstractScrollArea& FBox;
    const TStorySession& FSession;
};
