#include "ui/NavForm.h"

#include "ui/AnsiText.h"
#include "ui/ScreenFit.h"

#include "document/Lines.h"

#include <QAbstractListModel>
#include <QFont>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

QFont PixelFont(const char* family, int pixels) {
    QFont font(QString::fromLatin1(family));
    // Pixels, not points: the geometry in this form is fixed in pixels, and point sizes would
    // change with the screen's logical resolution and outgrow it.
    font.setPixelSize(pixels);
    return font;
}

// Labels and the dialog draw with WindowText and Window, item views with Text and Base. Setting
// both pairs lets one function serve either kind of widget.
void SetColors(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, text);
    for (auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, background);
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, int x, int y, const QColor& color, const QString& text) {
    auto* label = new QLabel(parent);
    label->setFont(PixelFont("Courier New", 16));
    SetColors(label, color, Qt::black);
    label->move(x, y);
    // Comes after the font, because SetCaption sizes the label by measuring its text in the font
    // set at that moment.
    TNavForm::SetCaption(label, text);
    return label;
}

// Neither button is the default: a dialog makes its first auto-default
// button the default, and Enter would then act as OK.
QPushButton* MakeButton(QWidget* parent, int x, int y, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(x, y, 75, 25);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// The marker names as the story holds them; each is decoded only when shown.
class TMarkerList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The reference holds only until the next SetNames or Append. Item returns a copy, so its
    // result outlives a refill.
    const std::vector<std::string>& Names() const { return FNames; }
    // The model reset makes the view forget its selection and current entry; this is why ItemIndex
    // gives -1 after a refill.
    void SetNames(std::vector<std::string> names) {
        beginResetModel();
        FNames = std::move(names);
        endResetModel();
    }
    void Append(const std::string& name) {
        // The count is read before the name is added, since beginInsertRows wants the row the new
        // entry will have: with three names in the list, that is row 3.
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        FNames.push_back(name);
        endInsertRows();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent is an entry of the list, and entries have no children.
        return parent.isValid() ? 0 : static_cast<int>(FNames.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        return FromAnsi(FNames[std::size_t(index.row())]);
    }

private:
    std::vector<std::string> FNames;
};

namespace {

// Every entry is 16 pixels high. Set by a delegate rather than a style sheet,
// which would style each of a million entries on its own.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};

// No entry looks chosen until the reader chooses one. A list that gains the
// focus with no current entry makes its first one current, framed as if
// chosen, and Down then moves past it; this list keeps no current entry until
// a key or a click picks one, so Down from there chooses the first entry.
class TMarkerView : public QListView {
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override {
        FGainingFocus = true;
        QListView::focusInEvent(event);
        FGainingFocus = false;
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (FGainingFocus)
            return {};
        return QListView::moveCursor(action, modifiers);
    }

private:
    bool FGainingFocus = false;
};

} // namespace

TNavForm::TNavForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("NavForm"));
    setWindowTitle(QStringLiteral("QKN Navigator"));
    setModal(true);
    setFixedSize(250, 209);
    move(215, 395);
    setFont(PixelFont("MS Sans Serif", 11));
    setAutoFillBackground(true);
    SetColors(this, Qt::black, Qt::black);

    Label1 = MakeLabel(this, 8, 8, Qt::green, QStringLiteral("Aktuell: "));
    Label2 = MakeLabel(this, 8, 32, Qt::yellow, QStringLiteral("Verfügbare Marker:"));

    FList = new TMarkerList(this);
    ListBox1 = new TMarkerView(this);
    ListBox1->setModel(FList);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setGeometry(8, 56, 233, 113);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFont(PixelFont("Courier New", 13));
    ListBox1->setUniformItemSizes(true);
    SetColors(ListBox1, Qt::white, Qt::black);
    // A screen reader names the list by the label above it.
    Label2->setBuddy(ListBox1);
    ListBox1->setAccessibleName(QStringLiteral("Verfügbare Marker"));
    ListBox1->setItemDelegate(new TFixedHeightDelegate(ListBox1));
    AddItem("XXX");

    Button1 = MakeButton(this, 8, 176, QStringLiteral("OK"));
    Button2 = MakeButton(this, 168, 176, QStringLiteral("Abbruch"));
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double-click picks the entry, as selecting it and pressing OK does.
    connect(ListBox1, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        Select(index.row());
        done(mrOk);
    });

    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { DescribeList(); });

    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Button2);
}

void TNavForm::SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

void TNavForm::ClearItems() {
    FList->SetNames({});
}

void TNavForm::AddItem(const std::string& name) {
    FList->Append(name);
}

void TNavForm::SetItems(std::vector<std::string> names) {
    FList->SetNames(std::move(names));
}

int TNavForm::ItemIndex() const {
    // Asks for the selection, not the current entry, because an entry can be current without being
    // selected. Single selection allows one row at most, so the first is the answer.
    const QModelIndexList selected = ListBox1->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

std::string TNavForm::Item(int index) const {
    // The -1 that ItemIndex gives for no selection is caught here too. The raising call must not
    // return, as the indexing after it is unchecked.
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return FList->Names()[std::size_t(index)];
}

int TNavForm::Count() const {
    return FList->rowCount();
}

QString TNavForm::Text(int index) const {
    // Unlike Item, an index outside the list raises nothing: the model makes an invalid index of
    // it, and the text comes back empty.
    return FList->data(FList->index(index), Qt::DisplayRole).toString();
}

void TNavForm::Select(int index) {
    const QModelIndex entry = FList->index(index);
    ListBox1->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
}

// QDialog's own reject would end with 0, which is neither of the navigator's results; this
// override makes it mrCancel, 2.
void TNavForm::reject() {
    done(mrCancel);
}

void TNavForm::keyPressEvent(QKeyEvent* event) {
    // Neither button is the cancel button, so Escape does not close the navigator.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every showing starts as the first did: over the main window, wherever it
// stands, and with the keys in the list, whichever button closed it last.
void TNavForm::showEvent(QShowEvent* event) {
    CentreOnOwner(this, parentWidget());
    DescribeList();
    ListBox1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

// A screen reader on the list says the page the reader is on, and that no
// entry is chosen while none is: OK would then fail.
void TNavForm::DescribeList() {
    QString description = Label1->text();
    if (ItemIndex() < 0)
        description += QStringLiteral(", none chosen");
    ListBox1->setAccessibleDescription(description);
}
