#pragma once
// Every modal interaction of the viewer goes through one object, so the tests
// can answer dialogs and record message boxes instead of blocking on them.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class QDialog;
class QWidget;

enum class TMessageKind { Error, Information };

// What a message box shows of a text: a box never grows past the screen, so
// long texts are cut to a few short lines, and the rest goes to the box's
// details, within bounds of their own.
struct TBoxText {
    static constexpr int MaxLines = 15;
    static constexpr int MaxLineLength = 100;
    static constexpr int MaxDetails = 64 * 1024;

    QString Text;
    // Empty when Text holds all of it.
    QString Details;
};
// How much of a text a box can show: at most MaxLines lines, each as long as
// Fit allows (the count of leading characters of a piece that fit, at least one).
struct TBoxLimits {
    int MaxLines = TBoxText::MaxLines;
    std::function<qsizetype(QStringView)> Fit;
};
// Lines are separated by line feeds, carriage returns or both.
TBoxText BoundedBoxText(const QString& text, const TBoxLimits& limits);
// Lines of at most MaxLineLength characters.
TBoxText BoundedBoxText(const QString& text);

// The file-open dialog's settings; it remembers the last file chosen.
struct TOpenDialog {
    // Native path. A name with a wildcard only names the folder to start in.
    QString FileName;
    QString Filter = QStringLiteral("Quovane Files (*.qkn)");
    // The dialog's own view, sidebar and history, from one run to the next.
    QByteArray State;

    // True when a file was chosen; FileName then holds it.
    bool Execute(QWidget* parent);
};

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A modal box with a single OK button. Lines of the text may be separated
    // by carriage returns alone.
    virtual void ShowMessage(QWidget* parent, TMessageKind kind, const QString& caption,
                             const QString& text);
    // Only existing files in existing folders can be chosen.
    virtual bool ExecuteOpen(QWidget* parent, TOpenDialog& dialog);
    // Runs the dialog modally and returns its modal result.
    virtual int ShowModal(QDialog& dialog);
};

TDialogs& Dialogs();
// Installs another implementation; nullptr brings back the real dialogs.
void SetDialogs(TDialogs* dialogs);
