#pragma once
// The marker navigator: lists the markers of the story and lets the reader
// pick one. The main window fills it before each showing and reads it after.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class TMarkerList;

// Modal results of the navigator's buttons.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TNavForm : public QDialog {
public:
    explicit TNavForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    // A view of the marker names: a million of them are listed at once.
    QListView* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;

    // Sets a label's text; the label takes the size of its text.
    static void SetCaption(QLabel* label, const QString& text);
    // Empties the list and sets nothing selected.
    void ClearItems();
    // Appends a marker name, kept as its story bytes and shown decoded.
    void AddItem(const std::string& name);
    // Replaces the list by these names in one step; nothing is selected.
    void SetItems(std::vector<std::string> names);
    // The selected row, -1 when nothing is selected.
    int ItemIndex() const;
    // The story bytes of the entry at index; the list's index error outside it.
    std::string Item(int index) const;
    // The number of entries, the text shown for one, and selecting one.
    int Count() const;
    QString Text(int index) const;
    void Select(int index);

    // The close box cancels, like the cancel button.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void DescribeList();

    TMarkerList* FList;
};
