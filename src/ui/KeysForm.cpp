/*
 * Shows the key and mouse help as a modal-ready dialog: a read-only table of two columns over an
 * OK button. The constructor does all the work, first filling the table from KeyHelp, then
 * measuring the filled table to choose the dialog's size. The order matters, since the size comes
 * from the finished columns and rows.
 */
#include "ui/KeysForm.h"

#include "ui/ScreenFit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

// Display text only: nothing here binds a key, so a shortcut changed elsewhere has to be changed
// here by hand.
const TKeyHelp KeyHelp[] = {
    {"Ctrl+O", "Open a story"},
    {"Ctrl+C, Ctrl+W", "Close the story"},
    {"Ctrl+Shift+T", "Reopen the story closed last, on its page"},
    {"Ctrl+Alt+X, Ctrl+Q", "Quit"},
    {"Ctrl+I", "File information"},
    {"Ctrl+A", "Program information"},
    {"F1", "This list of keys"},
    {"Ctrl+Shift+C", "Copy the page's text"},
    {"Ctrl+B", "Go to the first page"},
    {"Ctrl+G", "Go to a page by its name"},
    {"Alt+Left, mouse back button", "Back to the page seen before"},
    {"Alt+Right, mouse forward button", "Forward again"},
    {"Ctrl+R", "Resume at the page last read"},
    {"Ctrl++, Ctrl+=, Ctrl+wheel up", "Zoom in"},
    {"Ctrl+-, Ctrl+wheel down", "Zoom out"},
    {"Ctrl+0", "Actual size"},
    {"F11", "Full screen"},
    {"Escape", "Leave full screen"},
    {"Ctrl+Shift+U", "Read the page aloud, or stop"},
    {"Home, Ctrl+Home, End, Ctrl+End", "Scroll to the top or the bottom of the page"},
    {"Arrows, Ctrl+arrows, Home, End (with a screen reader)", "Move the reading caret"},
    {"A choice's key, or a click on it", "Choose"},
    {"Drop a .qkn file on the window", "Open it"},
};
// Counted from the array, so a new row needs no other edit. It has to stand in this file, because
// the header declares the array without its size.
const int KeyHelpCount = static_cast<int>(std::size(KeyHelp));

TKeysForm::TKeysForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KeysForm"));
    setWindowTitle(QStringLiteral("Keys"));
    Table = new QTableWidget(KeyHelpCount, 2, this);
    Table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Action")});
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    // The arrows move within the table; Tab goes on to OK.
    Table->setTabKeyNavigation(false);
    for (int row = 0; row < KeyHelpCount; ++row) {
        Table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(KeyHelp[row].Keys)));
        Table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(KeyHelp[row].Action)));
    }
    Table->resizeColumnsToContents();
    Table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addWidget(buttons);
    // Every row in view at once, whatever the fonts; a screen too small for
    // that gets the table's scroll bar.
    Table->resizeRowsToContents();
    const int width = Table->horizontalHeader()->length() + 2 * Table->frameWidth();
    // The hidden vertical header still holds the row heights. With 23 rows of 24 pixels, a header
    // of 24 and a frame of 1, this gives 24 + 552 + 2 = 578.
    const int height = Table->horizontalHeader()->height() + Table->verticalHeader()->length() +
                       2 * Table->frameWidth();
    // A passing minimum, there to make the layout's sizeHint() below large enough for the whole
    // table.
    Table->setMinimumSize(std::max(width, 420), height);
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 640, 480);
    resize(sizeHint().boundedTo(room.size() - FrameExtra(parent)));
    // Lifted once the size is set; if it stayed, the layout would keep the dialog from shrinking
    // to fit a small screen.
    Table->setMinimumSize(0, 0);
}
