// The window's style: the icons it takes at start and may never show are the
// platform style's own, pixel for pixel, whenever they are drawn.
#include "ui/ViewerStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QImage Painted(const QIcon& icon, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(), size));
    return image;
}

} // namespace

TEST(ViewerStyleTest, IconsMadeAtStartDrawAsThePlatformStylesOwn) {
    TViewerStyle style(QStyleFactory::create(QApplication::style()->name()));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_MessageBoxWarning}) {
        const QIcon own = style.baseStyle()->standardIcon(which);
        const QIcon icon = style.standardIcon(which);
        EXPECT_FALSE(icon.isNull()) << which;
        EXPECT_EQ(icon.availableSizes(), own.availableSizes()) << which;
        for (const QSize size : {QSize(16, 16), QSize(24, 24)}) {
            EXPECT_EQ(icon.actualSize(size), own.actualSize(size)) << which;
            EXPECT_EQ(icon.pixmap(size).toImage(), own.pixmap(size).toImage()) << which;
            EXPECT_EQ(Painted(icon, size), Painted(own, size)) << which;
        }
        // A copy, as a button keeps, draws the same.
        QToolButton button;
        button.setIcon(icon);
        EXPECT_EQ(button.icon().pixmap(16).toImage(), own.pixmap(16).toImage()) << which;
    }
}
