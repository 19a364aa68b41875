#pragma once
// The mouse on the page: clicks on choice labels, the hand over them, the
// back and forward buttons and Ctrl+wheel zoom, each handed to the story
// view, which does what it means.

#include "document/PageLayout.h"

#include <QObject>
#include <QPoint>
#include <optional>

// The label under a point of the page (page pixels) that can be chosen, or
// null: a label whose key is 0 cannot be typed, so it cannot be clicked.
const TChoiceLabel* ChoiceLabelAt(const TPageLayout& layout, int x, int y);

class TImage;
class TStoryView;

class TPageMouse : public QObject {
public:
    // page: the image widget showing the page; viewport: the scroll box's.
    TPageMouse(TImage* page, QWidget* viewport, TStoryView& story);

    // The page under the pointer changed (a choice by key, a zoom): the hand
    // shows where a label is now, without waiting for the mouse to move.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The label that can be chosen under a point of the page widget, or null.
    const TChoiceLabel* LabelAt(QPoint at) const;
    bool MouseButton(QEvent* event, bool press);
    void UpdateCursor(QPoint pos);

    TImage* FPage;
    QWidget* FViewport;
    TStoryView& FStory;
    // The label under the left button's press; a release over the same one chooses.
    std::optional<TChoiceLabel> FPressed;
    int FWheelAngle = 0;
};
