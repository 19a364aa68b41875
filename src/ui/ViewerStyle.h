#pragma once
// The platform's style, except that the icons the window makes at start and
// may never show are decoded only when first drawn.

#include <QProxyStyle>

// The menu bar's extension button (shown only when the window is too narrow
// for the menus) and the message bar's close button take their icons at
// start; decoding them would be the only picture read before the first page,
// and would load Qt's image readers just for them.
class TViewerStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
