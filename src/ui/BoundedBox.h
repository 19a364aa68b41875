#pragma once
// The message box of the viewer: never larger than the screen, whatever the
// fonts, the screen's size or its scale.

#include <QMessageBox>
#include <QSize>

class TBoundedBox : public QMessageBox {
public:
    TBoundedBox(Icon icon, const QString& caption, QWidget* parent);
    // Breaks the text to the width the box can have and cuts it to the lines
    // that fit; the rest goes to the box's details.
    void SetBoundedText(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    void ApplyText(const QString& text, int width, int lines);
    void HoldToRoom();

    // The most the box may take, its window frame left out.
    QSize FRoom;
};
