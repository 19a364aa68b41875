#include "ui/KeyReleases.h"

#include "ui/ErrorGuard.h"
#include "ui/StoryView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TKeyReleases::TKeyReleases(QWidget& window, TStoryView& story)
    : QObject(&story), FWindow(window), FStory(story) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(PairWait);
    connect(&FTimer, &QTimer::timeout, this, [this] { Deliver(); });
    qApp->installEventFilter(this);
}

TKeyReleases::~TKeyReleases() {
    qApp->removeEventFilter(this);
}

bool TKeyReleases::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Keys held while another window takes over are released there.
    if (type == QEvent::ActivationChange && watched == &FWindow && !FWindow.isActiveWindow())
        Clear();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != &FWindow)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Windows reports a held key's release once; Qt repeats it, flagged or not.
    if (key->isAutoRepeat())
        return false;
    const std::uint16_t code = VirtualKeyOf(key->key(), key->modifiers());
    if (code == 0)
        return false;
    if (type == QEvent::KeyPress) {
        Press(code, key->timestamp());
        return false;
    }
    Release(code, ShiftStateOf(key->key(), key->modifiers()), key->timestamp());
    // Handled once, by the window, rather than again by every parent.
    return true;
}

bool TKeyReleases::WithinGap(unsigned long release, unsigned long press) {
    return release != 0 && press != 0 && press >= release && press - release <= RepeatGap;
}

void TKeyReleases::Press(std::uint16_t code, unsigned long time) {
    // The same press again, on its way up from the focus widget to the window.
    if (time != 0 && FLastPress && FLastPress->Code == code && FLastPress->Time == time)
        return;
    FLastPress = TRelease{code, 0, time};
    if (FPending && FPending->Code == code && WithinGap(FPending->Time, time)) {
        // The second half of a repeat pair: the key is still down.
        FTimer.stop();
        FPending.reset();
        FPressed.insert(code);
        return;
    }
    // A late pair: its release has already chosen, so the hold's last
    // release must not choose again.
    const bool late = !FPending && FLastDelivered && FLastDelivered->Code == code &&
                      WithinGap(FLastDelivered->Time, time);
    if (FPending)
        Deliver();
    FLastDelivered.reset();
    if (late)
        FHeld.insert(code);
    else
        FHeld.erase(code);
    FPressed.insert(code);
}

void TKeyReleases::Release(std::uint16_t code, TShiftState shift, unsigned long time) {
    if (FPressed.erase(code) == 0)
        return;
    if (FPending)
        Deliver();
    if (time == 0) {
        Act(code, shift);
        return;
    }
    FPending = TRelease{code, shift, time};
    FTimer.start();
}

void TKeyReleases::Clear() {
    if (FPending)
        Deliver();
    FPressed.clear();
    FHeld.clear();
    FLastPress.reset();
    FLastDelivered.reset();
}

void TKeyReleases::Deliver() {
    FTimer.stop();
    if (!FPending)
        return;
    const TRelease release = *FPending;
    FPending.reset();
    FLastDelivered = release;
    if (FHeld.erase(release.Code) != 0)
        return;
    Act(release.Code, release.Shift);
}

void TKeyReleases::Act(std::uint16_t code, TShiftState shift) {
    Guard([&] { FStory.ReleaseKey(code, shift); });
}
