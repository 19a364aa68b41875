/*
 * Builds a bar with a message label and a close button, hidden until ShowProblem gives it a text.
 * The close button and callers share Clear, which hides the bar and empties both the label and the
 * accessible description. Neither the bar nor its children take the focus, so the keys stay with
 * the widget that had them.
 */
#include "ui/ReloadBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {
// A story's whole text can end up in a message: the bar stays a bar.
constexpr int MaxShown = 500;
} // namespace

TReloadBar::TReloadBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ReloadBar"));
    setAccessibleName(QStringLiteral("Reload problem"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setFocusPolicy(Qt::NoFocus);

    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("ReloadBarText"));
    // Keeps markup characters in a message visible as they are, where the label might otherwise
    // format them.
    FText->setTextFormat(Qt::PlainText);
    FText->setWordWrap(true);
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FText->setForegroundRole(QPalette::ToolTipText);
    FText->setFocusPolicy(Qt::NoFocus);

    FClose = new QToolButton(this);
    FClose->setObjectName(QStringLiteral("ReloadBarClose"));
    FClose->setAutoRaise(true);
    FClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FClose->setToolTip(QStringLiteral("Hide this message"));
    FClose->setAccessibleName(QStringLiteral("Hide the reload problem"));
    FClose->setFocusPolicy(Qt::NoFocus);
    connect(FClose, &QToolButton::clicked, this, &TReloadBar::Clear);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(FText, 1);
    layout->addWidget(FClose, 0, Qt::AlignTop);
    hide();
}

void TReloadBar::ShowProblem(const QString& text) {
    // A text of 600 characters is shown as its first 500 and three dots; one of exactly 500 stays
    // whole.
    const QString shown =
        text.size() > MaxShown ? text.left(MaxShown) + QStringLiteral("...") : text;
    FText->setText(shown);
    setAccessibleDescription(shown);
    show();
}

void TReloadBar::Clear() {
    hide();
    FText->clear();
    setAccessibleDescription(QString());
}

// Gives the shortened text as shown, empty after Clear.
QString TReloadBar::Text() const {
    return FText->text();
}
