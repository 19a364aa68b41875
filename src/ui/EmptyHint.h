#pragma once
// The line the empty view shows: what to do when no story is open. It sits
// over the view in the system palette and is never part of the page bitmap.

#include <QLabel>

inline constexpr char EmptyHintText[] = "Open a story with Ctrl+O, or drop a .qkn file here";

class TEmptyHint : public QLabel {
public:
    // Centred in the viewport, and kept there as it resizes.
    explicit TEmptyHint(QWidget* viewport);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Centre();
};
