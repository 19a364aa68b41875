#pragma once
// The mouse on the page: clicks on choice labels, the hand over them, the
// back and forward buttons and Ctrl+wheel zoom. The window says what each
// one does; this only tells them apart.

#include "document/PageLayout.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

// The label under a point of the page (page pixels) that can be chosen, or
// null: a label whose key is 0 cannot be typed, so it cannot be clicked.
const TChoiceLabel* ChoiceLabelAt(const TPageLayout& layout, int x, int y);

class TPageMouse : public QObject {
public:
    // page: the image widget showing the page; viewport: the scroll box's.
    TPageMouse(QWidget* page, QWidget* viewport);

    // The chosen label under a point of the page widget, or null.
    std::function<const TChoiceLabel*(QPoint)> LabelAt;
    std::function<void(const TChoiceLabel&)> OnChoose;
    std::function<void()> OnBack;
    std::function<void()> OnForward;
    // Steps (+ in, - out) and the viewport point to keep in place.
    std::function<void(int, QPoint)> OnZoom;

    // The page under the pointer changed (a choice by key, a zoom): the hand
    // shows where a label is now, without waiting for the mouse to move.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MouseButton(QEvent* event, bool press);
    void UpdateCursor(QPoint pos);

    QWidget* FPage;
    QWidget* FViewport;
    // The label under the left button's press; a release over the same one chooses.
    std::optional<TChoiceLabel> FPressed;
    int FWheelAngle = 0;
};
