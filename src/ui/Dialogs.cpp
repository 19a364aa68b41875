#include "ui/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

namespace {
TDialogs RealDialogs;
TDialogs* Current = &RealDialogs;
} // namespace

TDialogs& Dialogs() {
    return *Current;
}
void SetDialogs(TDialogs* dialogs) {
    Current = dialogs ? dialogs : &RealDialogs;
}

TBoxText BoundedBoxText(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList shown;
    bool cut = false;
    qsizetype start = 0;
    while (start <= normal.size() && !cut) {
        qsizetype end = normal.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = normal.size();
        // An overlong line becomes several, so that no word is wider than the box.
        qsizetype piece = start;
        do {
            if (shown.size() == TBoxText::MaxLines) {
                cut = true;
                break;
            }
            const qsizetype length = std::min<qsizetype>(TBoxText::MaxLineLength, end - piece);
            shown.append(normal.mid(piece, length));
            piece += length;
        } while (piece < end);
        start = end + 1;
    }
    TBoxText result;
    result.Text = shown.join(QLatin1Char('\n'));
    if (cut) {
        result.Text += QStringLiteral("...");
        result.Details = normal.left(TBoxText::MaxDetails);
        if (normal.size() > TBoxText::MaxDetails)
            result.Details += QStringLiteral("...");
    }
    return result;
}

bool TOpenDialog::Execute(QWidget* parent) {
    return Dialogs().ExecuteOpen(parent, *this);
}

void TDialogs::ShowMessage(QWidget* parent, TMessageKind kind, const QString& caption,
                           const QString& text) {
    const TBoxText shown = BoundedBoxText(text);
    const auto icon =
        kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information;
    QMessageBox box(icon, caption, shown.Text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (!shown.Details.isEmpty())
        box.setDetailedText(shown.Details);
    box.exec();
}

bool TDialogs::ExecuteOpen(QWidget* parent, TOpenDialog& dialog) {
    QFileDialog fileDialog(parent);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(QFileDialog::ExistingFile);
    fileDialog.setNameFilter(dialog.Filter);
    const QFileInfo last(dialog.FileName);
    fileDialog.setDirectory(last.absolutePath());
    if (!last.fileName().contains(QLatin1Char('*')))
        fileDialog.selectFile(last.fileName());
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

int TDialogs::ShowModal(QDialog& dialog) {
    return dialog.exec();
}
