/*
 * Sends modal interactions through a replaceable TDialogs object and cuts message texts to what a
 * box can show. ShowMessage hands its text to a TBoundedBox, which calls BoundedBoxText with
 * limits measured from its own font and room. TOpenDialog::Execute passes itself to the current
 * object, whose ExecuteOpen reads the start values from it and writes the choice and the dialog
 * state back.
 */
#include "ui/Dialogs.h"

#include "ui/BoundedBox.h"
#include "ui/SettingsFile.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace {
TDialogs RealDialogs;
// Never null, since SetDialogs turns nullptr into RealDialogs. It does not own its object, so an
// installed one must live until it is replaced.
TDialogs* Current = &RealDialogs;
// Qt's file dialog keeps its state in a settings file of Qt's own, which it
// writes when it goes. For the dialog's life that file's folder is a path no
// file can have, so the viewer's own settings file stays the only one it
// writes; the dialog's state lives there instead (TOpenDialog::State).
class TQtSettingsAside {
public:
    // The folder is fetched before setPath redirects it, because the destructor has to put it
    // back.
    TQtSettingsAside() : FFolder(UserSettingsFolder()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null"));
    }
    ~TQtSettingsAside() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FFolder);
    }
    TQtSettingsAside(const TQtSettingsAside&) = delete;
    TQtSettingsAside& operator=(const TQtSettingsAside&) = delete;

private:
    QString FFolder;
};

} // namespace

TDialogs& Dialogs() {
    return *Current;
}
void SetDialogs(TDialogs* dialogs) {
    Current = dialogs ? dialogs : &RealDialogs;
}

TBoxText BoundedBoxText(const QString& text, const TBoxLimits& limits) {
    QString normal = text;
    // The pairs go first; otherwise each would turn into two line feeds and leave an empty line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // In a very small room the box can work out zero lines or fewer.
    const int maxLines = std::max(1, limits.MaxLines);
    QStringList shown;
    bool cut = false;
    qsizetype start = 0;
    // With "<=" an empty text, or one that ends in a line feed, still yields its last, empty line.
    while (start <= normal.size() && !cut) {
        qsizetype end = normal.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = normal.size();
        // An overlong line becomes several, so that no word is wider than the box.
        qsizetype piece = start;
        do {
            // Tested before a line is added, so a text of exactly maxLines lines is not cut. With
            // two lines allowed, "a", "b", "c" shows "a" and "b..." and puts all three into the
            // details.
            if (shown.size() == maxLines) {
                cut = true;
                break;
            }
            const QStringView rest = QStringView(normal).mid(
                piece, std::min<qsizetype>(TBoxText::MaxLineLength, end - piece));
            // At least one character is taken from a piece that has any, so a Fit that answers 0
            // cannot fill the box with empty lines.
            const qsizetype length =
                rest.isEmpty() ? 0 : std::clamp<qsizetype>(limits.Fit(rest), 1, rest.size());
            shown.append(rest.left(length).toString());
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

TBoxText BoundedBoxText(const QString& text) {
    // Fit accepts the whole piece here, so only MaxLineLength breaks lines: 250 characters become
    // 100, 100 and 50.
    return BoundedBoxText(text, {TBoxText::MaxLines, [](QStringView s) { return s.size(); }});
}

bool TOpenDialog::Execute(QWidget* parent) {
    return Dialogs().ExecuteOpen(parent, *this);
}

void TDialogs::ShowMessage(QWidget* parent, TMessageKind kind, const QString& caption,
                           const QString& text) {
    const auto icon =
        kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information;
    TBoundedBox box(icon, caption, parent);
    box.SetBoundedText(text);
    box.exec();
}

bool TDialogs::ExecuteOpen(QWidget* parent, TOpenDialog& dialog) {
    // Declared before the file dialog so that it is destroyed after it, when the dialog has
    // already written its settings.
    const TQtSettingsAside aside;
    QFileDialog fileDialog(parent);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(QFileDialog::ExistingFile);
    // The saved state comes first, so the filter and folder set below have the last word.
    if (!dialog.State.isEmpty())
        fileDialog.restoreState(dialog.State);
    fileDialog.setNameFilter(dialog.Filter);
    const QFileInfo last(dialog.FileName);
    fileDialog.setDirectory(last.absolutePath());
    if (!last.fileName().contains(QLatin1Char('*')))
        fileDialog.selectFile(last.fileName());
    const bool chosen =
        fileDialog.exec() == QDialog::Accepted && !fileDialog.selectedFiles().isEmpty();
    // The state is kept even after a cancel, while FileName changes only when a file was chosen.
    dialog.State = fileDialog.saveState();
    if (!chosen)
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

int TDialogs::ShowModal(QDialog& dialog) {
    return dialog.exec();
}
