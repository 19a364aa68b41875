/*
 * Decides who gets Home and End: a filter on the scroll box moves the view to the top or bottom,
 * unless the current page binds the unmodified key. The session is asked at each press, so the
 * answer follows the page.
 */
#include "ui/PageKeys.h"

#include "session/StorySession.h"
#include "ui/KeyMap.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>

bool PageBindsKey(const TStorySession& session, std::uint16_t key) {
    const TQKNFile* doc = session.CurrentFile();
    if (!doc || key == 0 || key > 0xFF)
        return false;
    const int marker = doc->CurrentMarker();
    if (marker < 0 || marker >= doc->MarkerCount())
        return false;
    for (const TChoiceOutcome& choice : doc->ScanKeys(marker, key))
        if (choice.Fate != TChoiceFate::NoKey)
            return true;
    return false;
}

TScrollKeys::TScrollKeys(QAbstractScrollArea& box, const TStorySession& session)
    : QObject(&box), FBox(box), FSession(session) {
    // The box is also the parent, so the filter goes when the box does; the session is held by
    // reference and must outlive it.
    box.installEventFilter(this);
}

bool TScrollKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &FBox || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return Scroll(key->key(), key->modifiers());
}

bool TScrollKeys::Scroll(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Home && key != Qt::Key_End)
        return false;
    // Keypad Home counts as plain Home, while Shift or Alt leaves the event to the box.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier && held != Qt::ControlModifier)
        return false;
    // Released with no modifier, the key is the story's wherever it binds it.
    if (held == Qt::NoModifier && PageBindsKey(FSession, VirtualKeyOf(key, modifiers)))
        return false;
    QScrollBar* bar = FBox.verticalScrollBar();
    bar->setValue(key == Qt::Key_Home ? bar->minimum() : bar->maximum());
    return true;
}
