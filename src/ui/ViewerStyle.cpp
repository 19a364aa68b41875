#include "ui/ViewerStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace {

// Stands for the style's icon and asks the style for it at the first
// drawing, measuring or question about it; copies share what was made.
class TIconWhenDrawn : public QIconEngine {
public:
    TIconWhenDrawn(const QProxyStyle& style, QStyle::StandardPixmap which)
        : FStyle(&style), FWhich(which), FIcon(std::make_shared<std::optional<QIcon>>()) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // The style has an icon for each of the few it is asked for here.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TIconWhenDrawn"); }
    QIconEngine* clone() const override { return new TIconWhenDrawn(*this); }

private:
    const QIcon& Icon() {
        if (!*FIcon)
            *FIcon = FStyle->baseStyle()->standardIcon(FWhich);
        return **FIcon;
    }

    const QProxyStyle* FStyle;
    QStyle::StandardPixmap FWhich;
    std::shared_ptr<std::optional<QIcon>> FIcon;
};

} // namespace

QIcon TViewerStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Without an option the style picks these by the application's layout
    // direction alone, which a later drawing asks for just as well.
    const bool later =
        !option && (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_TitleBarCloseButton);
    if (later)
        return QIcon(new TIconWhenDrawn(*this, icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}
