/*
 * Serves the window icon from PNG resources and holds back its installation until the window has
 * drawn. UseViewerIconOnceDrawn() either sets the icon at once or leaves a TFirstFrameWatch on the
 * platform window, which sets it after the first expose. The icon's engine, TIconFiles, picks a
 * stored size for each request, loads it through Picture() and scales it down where needed.
 */
#include "ui/ViewerIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

namespace {

// Must stay in ascending order: Picture() searches it by halves and actualSize() takes the last
// entry as the largest.
constexpr std::array<int, 4> Sizes = {48, 64, 128, 256};

// Square pictures of the sizes above, read when first needed and kept.
class TIconFiles : public QIconEngine {
public:
    // The shorter side decides, and pictures are only ever shrunk: 32 by 40 takes the 48 file and
    // scales it to 32, while 300 by 300 gets the 256 one as it is.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (size.isEmpty())
            return {};
        const int side = std::min(size.width(), size.height());
        QPixmap picture = Picture(side);
        if (picture.width() > side)
            picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), Sizes.back()});
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : Sizes)
            sizes.append(QSize(side, side));
        return sizes;
    }
    QIconEngine* clone() const override { return new TIconFiles(*this); }
    QString key() const override { return QStringLiteral("TIconFiles"); }

private:
    // The smallest file at least this large, else the largest.
    QPixmap& Picture(int side) {
        // A side of 50 finds index 1, the 64 file; 300 finds nothing and falls back to index 3. A
        // file that fails to load stays null, so the next request tries it again.
        const auto it = std::lower_bound(Sizes.begin(), Sizes.end(), side);
        const std::size_t i = it == Sizes.end() ? Sizes.size() - 1 : it - Sizes.begin();
        if (FPictures[i].isNull())
            FPictures[i].load(QStringLiteral(":/icons/qkn-viewer-%1.png").arg(Sizes[i]));
        return FPictures[i];
    }

    std::array<QPixmap, Sizes.size()> FPictures;
};

// Waits on the window's platform window for its first frame: the expose
// event draws and sends it, and a call queued from there runs after.
class TFirstFrameWatch : public QObject {
public:
    explicit TFirstFrameWatch(QWindow* window) : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Removed before the call is queued, so a second expose cannot queue another. The
            // filter runs ahead of the window's own handling, hence the queued call and the false
            // below, which lets the drawing go on.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(ViewerIcon());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

// Never freed: it may outlive the application object.
const QIcon& ViewerIcon() {
    static const QIcon* const icon = new QIcon(new TIconFiles);
    return *icon;
}

void UseViewerIconOnceDrawn(QWidget& window) {
    QWindow* handle = window.windowHandle();
    // A window already exposed has had its first frame, and one without a platform window offers
    // nothing to watch.
    if (!handle || handle->isExposed())
        QApplication::setWindowIcon(ViewerIcon());
    else
        new TFirstFrameWatch(handle);
}
