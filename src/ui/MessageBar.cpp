#include "ui/MessageBar.h"

#include "ui/PageAccessible.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
// A story's whole text can end up in a message: the bar stays a bar.
constexpr int MaxShown = 500;
} // namespace

TMessageBar::TMessageBar(const QString& name, const QString& what, const QString& hideName,
                         QWidget* parent)
    : QFrame(parent) {
    // Screen readers take a bar for a pane of the window, however early it is made.
    InstallPageAccessible();
    setObjectName(name);
    setAccessibleName(what);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setFocusPolicy(Qt::NoFocus);

    FText = new QLabel(this);
    FText->setObjectName(name + QStringLiteral("Text"));
    FText->setTextFormat(Qt::PlainText);
    FText->setWordWrap(true);
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FText->setForegroundRole(QPalette::ToolTipText);
    FText->setFocusPolicy(Qt::NoFocus);

    // Clicked with the mouse or pressed by a screen reader: the page keeps
    // the focus, so the keys stay the story's.
    FAction = new QPushButton(this);
    FAction->setObjectName(name + QStringLiteral("Action"));
    FAction->setFocusPolicy(Qt::NoFocus);
    FAction->hide();
    connect(FAction, &QPushButton::clicked, this, [this] {
        if (FAct)
            FAct();
    });

    FClose = new QToolButton(this);
    FClose->setObjectName(name + QStringLiteral("Close"));
    FClose->setAutoRaise(true);
    FClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FClose->setToolTip(QStringLiteral("Hide this message"));
    FClose->setAccessibleName(hideName);
    FClose->setFocusPolicy(Qt::NoFocus);
    connect(FClose, &QToolButton::clicked, this, &TMessageBar::Clear);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(FText, 1);
    layout->addWidget(FAction, 0, Qt::AlignVCenter);
    layout->addWidget(FClose, 0, Qt::AlignTop);
    hide();
}

void TMessageBar::ShowText(const QString& text) {
    const QString shown =
        text.size() > MaxShown ? text.left(MaxShown) + QStringLiteral("...") : text;
    FText->setText(shown);
    setAccessibleDescription(shown);
    show();
}

void TMessageBar::Clear() {
    hide();
    FText->clear();
    setAccessibleDescription(QString());
}

QString TMessageBar::Text() const {
    return FText->text();
}

void TMessageBar::SetAction(const QString& caption, std::function<void()> act) {
    FAction->setText(caption);
    FAct = std::move(act);
    FAction->setVisible(static_cast<bool>(FAct));
}
