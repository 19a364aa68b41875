#include "ui/RecentText.h"

QString RecentItemText(int index, const QString& path) {
    QString shown = path;
    shown.replace(u'&', QStringLiteral("&&"));
    const int number = index + 1;
    // Entries 1 to 9 take their digit, the tenth its 0, as menus number them;
    // any later entry has no key of its own.
    QString key;
    if (number <= 9)
        key = QStringLiteral("&%1").arg(number);
    else if (number == 10)
        key = QStringLiteral("1&0");
    else
        key = QString::number(number);
    return key + u' ' + shown;
}
