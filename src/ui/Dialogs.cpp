#include "ui/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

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

bool TOpenDialog::Execute(QWidget* parent) {
    return Dialogs().ExecuteOpen(parent, *this);
}

void TDialogs::ShowMessage(QWidget* parent, TMessageKind kind, const QString& caption,
                           const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const auto icon =
        kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information;
    QMessageBox box(icon, caption, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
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
