// The reference for the start time: a minimal Qt Widgets window showing an
// image, the example story's picture, in a window of the viewer's size.
// With --text it also shows one line of text, which makes Qt load its font
// database and a font: the part of the viewer's start that no story avoids.
// With --stay it reports nothing and keeps running, for a watcher outside
// (qkn_start_damage) that sees its drawing as the X server does.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool withText = args.contains(QStringLiteral("--text"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(QKN_EXAMPLE_PICTURE)));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(picture, 1);
    if (withText) {
        auto* text = new QLabel(QStringLiteral("Dusk falls over the meadow."));
        text->setFont(QFont(QStringLiteral("Liberation Serif"), 14));
        layout->addWidget(text);
    }
    window.resize(688, 452);
    std::optional<TFirstPaintWatch> watch;
    if (!args.contains(QStringLiteral("--stay")))
        watch.emplace([picture](QObject* object) { return object == picture; });
    window.show();
    return app.exec();
}
