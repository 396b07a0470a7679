/*
 * Implements a combo box whose list is a table view over a standard item model. Each entry is a
 * comma-text line split into one cell per model column, and every cell also keeps the whole line
 * under LineRole so that Item can return it. The TargetColumn cell is what the text field shows.
 * After index or text changes, PassToInput copies the selected entry's value, or its index, into a
 * control found by InputName in the same window. While a control is named, typed text selects the
 * entry with a matching target value, and FMatching stops the resulting index signals from feeding
 * back. With DropDownFlg set, confirming an entry in the open list posts a Return key press to the
 * box.
 */
#include "controls/tmccboxex.h"

#include "controls/comma_text.h"
#include "controls/control_names.h"
#include "controls/tnumedit.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace {

// Role under which every cell of an entry stores the entry's whole comma-text line.
constexpr int LineRole = Qt::UserRole + 1;

// Paints each cell in its column's colour and font.
class TMCCellDelegate : public QStyledItemDelegate {
public:
    explicit TMCCellDelegate(TMCCBoxEx* Box) : QStyledItemDelegate(Box), FBox(Box) {}

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // Cells beyond the configured columns keep the view's default look; ApplyColumns hides
        // them anyway.
        const QList<TMCColumn> Columns = FBox->Columns();
        if (Index.column() >= Columns.size()) return;
        const TMCColumn& C = Columns[Index.column()];
        if (C.Color.isValid()) Option->backgroundBrush = C.Color;
        if (C.HasFont) Option->font = C.Font;
    }

private:
    TMCCBoxEx* FBox;
};

} // namespace

TMCCBoxEx::TMCCBoxEx(QWidget* Parent) : QComboBox(Parent)
{
    // One default column lets the list show a single 145-wide column before SetColumns is called.
    FColumns << TMCColumn{};
    FView = new QTableView(this);
    FView->horizontalHeader()->hide();
    FView->verticalHeader()->hide();
    FView->setShowGrid(false);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setWordWrap(false);
    FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setView(FView);
    FView->setItemDelegate(new TMCCellDelegate(this));
    setMaxVisibleItems(8);
    setInsertPolicy(QComboBox::NoInsert);
    resize(145, 23);
    EnsureModelColumns(1);
    ApplyColumns();

    // Any change of the selected entry passes the new value on to the input control.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { PassToInput(); });
    connect(this, &QComboBox::editTextChanged, this, &TMCCBoxEx::EditTextChanged);
    connect(this, &QComboBox::activated, this, [this] { EntryActivated(); });
}

QStandardItemModel* TMCCBoxEx::Model() const { return qobject_cast<QStandardItemModel*>(model()); }

void TMCCBoxEx::EnsureModelColumns(int Count)
{
    QStandardItemModel* M = Model();
    // Model columns only grow, so values already stored in wider rows are kept.
    if (M && M->columnCount() < Count) M->setColumnCount(Count);
}

void TMCCBoxEx::ApplyColumns()
{
    const QStandardItemModel* M = Model();
    const int Count = M ? M->columnCount() : 0;
    for (int C = 0; C < Count; ++C) {
        // Values beyond the last column are not shown.
        FView->setColumnHidden(C, C >= FColumns.size());
        if (C < FColumns.size()) FView->setColumnWidth(C, qMax(0, FColumns[C].Width));
    }
    FView->verticalHeader()->setMinimumSectionSize(1);
    // Row height follows the view's font; changeEvent reruns this when the font changes.
    FView->verticalHeader()->setDefaultSectionSize(FView->fontMetrics().height() + 2);
}

void TMCCBoxEx::SetColumns(const QList<TMCColumn>& Columns)
{
    FColumns = Columns;
    EnsureModelColumns(int(FColumns.size()));
    ApplyColumns();
    FView->viewport()->update();
}

void TMCCBoxEx::SetTargetColumn(int Value)
{
    FTargetColumn = qMax(0, Value);
    // The target column must exist in the model before setModelColumn can show it.
    EnsureModelColumns(FTargetColumn + 1);
    ApplyColumns();
    setModelColumn(FTargetColumn);
}

void TMCCBoxEx::SetCanEdit(bool Value)
{
    setEditable(Value);
    // Typed text must never become a new entry, so the policy is set again after the edit mode
    // changes.
    setInsertPolicy(QComboBox::NoInsert);
}

void TMCCBoxEx::SetInputName(const QString& Value)
{
    FInputName = Value;
    PassToInput();
}

QStringList TMCCBoxEx::Items() const
{
    QStringList Lines;
    for (int I = 0; I < count(); ++I) Lines << Item(I);
    return Lines;
}

QString TMCCBoxEx::Item(int Index) const
{
    const QStandardItemModel* M = Model();
    if (!M || Index < 0 || Index >= M->rowCount()) return QString();
    // The line is read from column 0. Entries added through QComboBox's own functions have no
    // LineRole, so their shown text is returned instead.
    const QStandardItem* I = M->item(Index, 0);
    const QVariant Line = I ? I->data(LineRole) : QVariant();
    return Line.isValid() ? Line.toString() : itemText(Index);
}

QStringList TMCCBoxEx::ItemValues(int Index) const
{
    if (Index < 0 || Index >= count()) return {};
    return CommaTextSplit(Item(Index));
}

void TMCCBoxEx::InsertItem(int Index, const QString& Line)
{
    QStandardItemModel* M = Model();
    if (!M) return;
    const QStringList Values = CommaTextSplit(Line);
    EnsureModelColumns(qMax(int(Values.size()), 1));
    QList<QStandardItem*> Row;
    // Columns past the line's values get empty cells: the line A,B in a 3-column model gives A, B
    // and an empty cell.
    for (int C = 0; C < M->columnCount(); ++C) {
        auto* Cell = new QStandardItem(Values.value(C));
        Cell->setData(Line, LineRole);
        Cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Row << Cell;
    }
    // A negative index inserts first, and one past the end appends.
    const int At = qBound(0, Index, M->rowCount());
    // Inserting into an empty list would select the new entry, so when nothing is selected,
    // signals are blocked and the selection and typed text are put back.
    if (currentIndex() >= 0) {
        M->insertRow(At, Row);
    } else {
        // Adding an entry selects nothing, whatever the base list would do.
        const QString Typed = currentText();
        {
            const QSignalBlocker Block(this);
            M->insertRow(At, Row);
            if (currentIndex() != -1) {
                setCurrentIndex(-1);
                if (isEditable()) setEditText(Typed);
            }
        }
    }
    // New model columns need their widths and hidden states.
    ApplyColumns();
}

void TMCCBoxEx::AddItem(const QString& Line) { InsertItem(count(), Line); }

void TMCCBoxEx::ClearItems() { clear(); }

void TMCCBoxEx::SetItems(const QStringList& Lines)
{
    clear();
    // clear leaves nothing selected, so entries added afterwards select nothing either.
    for (const QString& L : Lines) AddItem(L);
}

void TMCCBoxEx::SetItemIndex(int Index)
{
    // Out-of-range indexes deselect instead of being ignored, so 5 in a 3-entry list selects
    // nothing.
    setCurrentIndex(Index >= 0 && Index < count() ? Index : -1);
}

QString TMCCBoxEx::Text() const { return currentText(); }

void TMCCBoxEx::SetText(const QString& Text)
{
    int Found = -1;
    for (int I = 0; I < count() && Found < 0; ++I)
        if (ItemValues(I).value(FTargetColumn) == Text) Found = I;
    // FMatching silences the handlers of the index change, and a single PassToInput runs at the
    // end.
    FMatching = true;
    if (Found >= 0) {
        setCurrentIndex(Found);
    } else {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(Text);
    }
    FMatching = false;
    PassToInput();
}

void TMCCBoxEx::EditTextChanged(const QString& Text)
{
    // Text changes made by the box's own matching are not matched again.
    if (FMatching) return;
    if (!BlankTrimmed(FInputName).isEmpty()) {
        // Trimming both sides lets " A1 " select the entry whose target value is A1.
        const QString Wanted = BlankTrimmed(Text);
        int Found = -1;
        for (int I = 0; I < count() && Found < 0; ++I)
            if (BlankTrimmed(ItemValues(I).value(FTargetColumn)) == Wanted) Found = I;
        FMatching = true;
        if (Found >= 0) {
            if (currentIndex() != Found) setCurrentIndex(Found);
        } else if (currentIndex() != -1) {
            // Deselecting clears the edit text, so the typed text is restored and the cursor is
            // put back at its end.
            setCurrentIndex(-1);
            setEditText(Text);
            if (lineEdit()) lineEdit()->setCursorPosition(int(Text.size()));
        }
        FMatching = false;
    }
    PassToInput();
}

QWidget* TMCCBoxEx::InputControl() const
{
    if (BlankTrimmed(FInputName).isEmpty()) return nullptr;
    return FindNamedWidget(window(), FInputName);
}

void TMCCBoxEx::PassToInput()
{
    if (FMatching) return;
    QWidget* Target = InputControl();
    // A box whose InputName is its own name passes nothing.
    if (!Target || Target == this) return;
    const int Index = currentIndex();
    QString Value;
    if (Index >= 0)
        Value = FTargetInput == TargetInputIndex ? QString::number(Index) : ItemValues(Index).value(FTargetInput);
    // TNumEdit is tested before QLineEdit, so a number field gets the value through its own
    // SetText.
    if (auto* Num = qobject_cast<TNumEdit*>(Target)) Num->SetText(Value);
    else if (auto* Edit = qobject_cast<QLineEdit*>(Target)) Edit->setText(Value);
    else if (auto* Label = qobject_cast<QLabel*>(Target)) Label->setText(Value);
}

void TMCCBoxEx::EntryActivated()
{
    if (!FDropDownFlg) return;
    // The activated signal is acted on only while the list is open or has just closed.
    if (!FPopupClosing && !FView->isVisible()) return; // chosen by a key in the closed box
    // Confirming an entry in the open list counts as Enter, so that a field
    // order around the box moves on.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

void TMCCBoxEx::showPopup()
{
    FPopupClosing = false;
    QComboBox::showPopup();
    int Total = 0;
    // The popup is widened to the sum of the column widths plus frame and scroll bar, but never
    // narrower than the box.
    for (int C = 0; C < FColumns.size(); ++C) Total += qMax(0, FColumns[C].Width);
    QWidget* Popup = FView->window();
    if (Popup && Popup != window()) {
        int Extra = 2 * FView->frameWidth();
        if (FView->verticalScrollBar()->isVisible()) Extra += FView->verticalScrollBar()->width();
        Popup->resize(qMax(Total + Extra, width()), Popup->height());
    }
}

void TMCCBoxEx::hidePopup()
{
    QComboBox::hidePopup();
    // The entry confirmed in the list is reported right after the list closes.
    FPopupClosing = true;
    // The flag is cleared on the next event loop pass, after the activated signal that follows the
    // close.
    QTimer::singleShot(0, this, [this] { FPopupClosing = false; });
}

void TMCCBoxEx::changeEvent(QEvent* Event)
{
    QComboBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) ApplyColumns();
}
