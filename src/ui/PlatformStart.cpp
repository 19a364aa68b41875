/*
 * Collects Qt's messages in a list while a watch lives, so that a fatal one can be answered with
 * the most telling reason heard before it. The list is made before the handler goes in, because
 * Watch appends to it without a null check. At the end the earlier handler returns first and the
 * held messages are then replayed through it in their order.
 */
#include "ui/PlatformStart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

QList<THeldMessage>* Held = nullptr;

// Qt's own words for what went wrong: the platform's complaint ("could not
// connect to display :1") before the plugin loader's summary.
QString Reason() {
    for (const THeldMessage& m : *Held)
        if (m.Text.contains(QLatin1String("could not connect to display")))
            return m.Text;
    for (const THeldMessage& m : *Held)
        if (m.Category.startsWith("qt.qpa"))
            return m.Text;
    return QStringLiteral("no Qt platform plugin could be started");
}

[[noreturn]] void FailToStart() {
    const QByteArray display = qgetenv("DISPLAY");
    const QString reason = Reason();
    QByteArray why;
    if (reason.contains(QLatin1String("could not connect to display")) && !display.isEmpty())
        why = "no display (no X server answers at DISPLAY=" + display + ")";
    else
        why = reason.toLocal8Bit();
    SayNoWindow(why.constData());
    std::fflush(stderr);
    // Ends the process without destructors or exit handlers; stdio is not flushed by this either,
    // hence the flush before it.
    std::_Exit(2);
}

// A fatal text is not added to the list, so Reason() chooses among the earlier messages or its
// fallback.
void Watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        FailToStart();
    // The category is copied because the context's pointer need not outlive this call.
    Held->append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

void SayNoWindow(const char* why) {
    std::fprintf(stderr,
                 "qkn-viewer: cannot open the window: %s; --dump, --render, --check and --graph "
                 "work without one\n",
                 why);
}

TPlatformStartWatch::TPlatformStartWatch() {
    Held = new QList<THeldMessage>;
    FPrevious = qInstallMessageHandler(Watch);
}

TPlatformStartWatch::~TPlatformStartWatch() {
    qInstallMessageHandler(FPrevious);
    QList<THeldMessage> held = std::move(*Held);
    delete Held;
    Held = nullptr;
    for (const THeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
        if (FPrevious)
            FPrevious(m.Type, context, m.Text);
        else
            qt_message_output(m.Type, context, m.Text);
    }
}
