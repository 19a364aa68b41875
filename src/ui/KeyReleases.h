#pragma once
// Decides which key releases count as a reader's choice. A held key must
// choose once, as it does on Windows, where only its last release is
// reported. The X server repeats a held key as release and press pairs, and
// Qt marks only some of them as auto-repeat, so the pairs are told apart by
// their times: a release and a press of the same key within a few
// milliseconds of each other, faster than anyone types. It watches the keys
// of one window, whichever of its widgets has the focus, and hands each
// release that counts to the story view.

#include "ui/KeyMap.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <set>

class QWidget;
class TStoryView;

class TKeyReleases : public QObject {
public:
    // The largest gap, in event time, between the release and the press of a
    // repeat pair. People need tens of milliseconds to press a key again.
    static constexpr unsigned long RepeatGap = 5;
    // How long a timed release waits for the press of its pair.
    static constexpr int PairWait = 20;

    // Watches the window's key events from now on, for the story view.
    TKeyReleases(QWidget& window, TStoryView& story);
    ~TKeyReleases() override;

    // Event times in milliseconds; 0 is an event without a time (sent by the
    // program itself), which is never taken as half of a pair.
    void Press(std::uint16_t code, unsigned long time);
    // A release of a key not pressed here (Enter that closed a message box
    // comes up in the window) does not count. A timed release counts once no
    // press of the same key follows it at once.
    void Release(std::uint16_t code, TShiftState shift, unsigned long time);
    // Another window took over: the keys held go up there.
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key event: its key, the modifiers of a release, its time.
    struct TRelease {
        std::uint16_t Code;
        TShiftState Shift;
        unsigned long Time;
    };
    static bool WithinGap(unsigned long release, unsigned long press);
    void Deliver();
    void Act(std::uint16_t code, TShiftState shift);

    QWidget& FWindow;
    TStoryView& FStory;
    std::set<std::uint16_t> FPressed;
    // Keys whose hold already chose once, when a pair's press came only after
    // its release had waited long enough to count.
    std::set<std::uint16_t> FHeld;
    std::optional<TRelease> FPending;
    std::optional<TRelease> FLastDelivered;
    std::optional<TRelease> FLastPress;
    QTimer FTimer;
};
