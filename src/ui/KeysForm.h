#pragma once
// Info > Keys: every key and mouse action of the window in one small table.

#include <QDialog>

class QTableWidget;

struct TKeyHelp {
    const char* Keys;
    const char* Action;
};

// The rows of the table, in menu order; the man page lists the same.
extern const TKeyHelp KeyHelp[];
extern const int KeyHelpCount;

class TKeysForm : public QDialog {
public:
    explicit TKeysForm(QWidget* parent = nullptr);
    QTableWidget* Table;
};
