/*
 * Implements a table whose leading rows and columns are fixed labels and whose other cells are
 * edited according to their column's TCellKind. A private delegate asks the grid, for each cell,
 * whether it is fixed and what kind its column has. It opens a combo box for list columns, a line
 * edit for text columns, and nothing for drawn or read-only ones; drawn cells display the choice
 * their number selects. Each change of size or fixed count runs RefreshAll, which gives every cell
 * an item and sets its flags and background, so the setters can be called in any order.
 */
#include "controls/tcombogrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Opens the editor a column's cell kind asks for, or none.
class TComboGridDelegate : public QStyledItemDelegate {
public:
    explicit TComboGridDelegate(TComboGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // Fixed cells get no editor, whatever their column's kind.
        if (FGrid->IsFixedCell(Index.column(), Index.row())) return nullptr;
        const TCellKind K = FGrid->ColumnKind(Index.column());
        if (!K.Editable || K.Kind == TCellKind::ckDrawn || K.Kind == TCellKind::ckDrawn2) return nullptr;
        if (K.Kind == TCellKind::ckList) {
            auto* Box = new QComboBox(Parent);
            // The user may type a text that is not among the choices; it is stored as typed but is
            // never added to the list.
            Box->setEditable(true);
            Box->setInsertPolicy(QComboBox::NoInsert);
            Box->addItems(K.Texts);
            if (K.DropDownWidth > 0) Box->view()->setMinimumWidth(K.DropDownWidth);
            if (K.MaxLength > 0 && Box->lineEdit()) Box->lineEdit()->setMaxLength(K.MaxLength);
            return Box;
        }
        auto* Edit = new QLineEdit(Parent);
        Edit->setFrame(false);
        // For text columns only the first entry of Texts is used, and only as an input mask when
        // it is not empty.
        if (!K.Texts.isEmpty() && !K.Texts.first().isEmpty()) Edit->setInputMask(K.Texts.first());
        if (K.MaxLength > 0) Edit->setMaxLength(K.MaxLength);
        (void)Option;
        return Edit;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        if (auto* Box = qobject_cast<QComboBox*>(Editor)) {
            // The edit text is set rather than an index, so a cell text that is not among the
            // choices still shows.
            Box->setEditText(Index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        if (auto* Box = qobject_cast<QComboBox*>(Editor)) {
            Model->setData(Index, Box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (FGrid->IsFixedCell(Index.column(), Index.row())) return;
        const TCellKind K = FGrid->ColumnKind(Index.column());
        if (K.Kind != TCellKind::ckDrawn && K.Kind != TCellKind::ckDrawn2) return;
        // A drawn column whose first text is UseCellData shows the cell's stored text unchanged.
        if (!K.Texts.isEmpty() && K.Texts.first() == TComboGrid::UseCellData) return;
        // A drawn cell shows the choice its number picks, else nothing.
        bool Ok = false;
        const int Pick = Index.data(Qt::DisplayRole).toString().toInt(&Ok);
        // With Texts No,Yes a cell holding 1 shows Yes, while 2 or x shows nothing.
        Option->text = Ok && Pick >= 0 && Pick < K.Texts.size() ? K.Texts[Pick] : QString();
    }

private:
    TComboGrid* FGrid;
};

} // namespace

// The grid starts at 5 by 5 with one fixed row and one fixed column, from the field defaults.
TComboGrid::TComboGrid(QWidget* Parent) : QTableWidget(5, 5, Parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setItemDelegate(new TComboGridDelegate(this));
    // AnyKeyPressed lets typing in a cell start the editor at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    RefreshAll();
}

void TComboGrid::SetRowCount(int Value)
{
    setRowCount(qMax(0, Value));
    RefreshAll();
}

void TComboGrid::SetColCount(int Value)
{
    setColumnCount(qMax(0, Value));
    RefreshAll();
}

void TComboGrid::SetFixedRows(int Value)
{
    FFixedRows = qMax(0, Value);
    RefreshAll();
}

void TComboGrid::SetFixedCols(int Value)
{
    FFixedCols = qMax(0, Value);
    RefreshAll();
}

QString TComboGrid::Cells(int Col, int Row) const
{
    // Negative positions give an empty text without asking the table.
    const QTableWidgetItem* I = (Col >= 0 && Row >= 0) ? item(Row, Col) : nullptr;
    return I ? I->text() : QString();
}

QTableWidgetItem* TComboGrid::EnsureItem(int Col, int Row)
{
    if (Col < 0 || Row < 0 || Col >= columnCount() || Row >= rowCount()) return nullptr;
    QTableWidgetItem* I = item(Row, Col);
    if (!I) {
        I = new QTableWidgetItem;
        setItem(Row, Col, I);
        RefreshCell(Col, Row);
    }
    return I;
}

void TComboGrid::SetCells(int Col, int Row, const QString& Text)
{
    if (QTableWidgetItem* I = EnsureItem(Col, Row)) I->setText(Text);
}

void TComboGrid::SetCurrentCell(int Col, int Row)
{
    if (Col < 0 || Row < 0 || Col >= columnCount() || Row >= rowCount()) return;
    // Qt's setCurrentCell takes the row first, the reverse of this class's order.
    setCurrentCell(Row, Col);
}

void TComboGrid::SetCellData(const QList<TCellData>& Data)
{
    FCellData = Data;
    // Triples outside the grid stay stored but put nothing into the cells.
    for (const TCellData& D : FCellData) SetCells(D.Col, D.Row, D.Text);
}

void TComboGrid::SetCellKind(const QList<TCellKind>& Kinds)
{
    FCellKind = Kinds;
    // Kinds are read only when a cell is painted or an editor opens, so a repaint is enough.
    viewport()->update();
}

TCellKind TComboGrid::ColumnKind(int Col) const
{
    // Columns without settings get an editable text kind with no mask and no length limit.
    return Col >= 0 && Col < FCellKind.size() ? FCellKind[Col] : TCellKind{};
}

void TComboGrid::RefreshCell(int Col, int Row)
{
    QTableWidgetItem* I = item(Row, Col);
    if (!I) return;
    const bool Fixed = IsFixedCell(Col, Row);
    // Fixed cells are headers and row labels: shown, never edited or selected.
    I->setFlags(Fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
    // An empty brush gives non-fixed cells the table's normal background back.
    I->setBackground(Fixed ? palette().button() : QBrush());
}

void TComboGrid::RefreshAll()
{
    // Every cell gets an item so that fixed cells look fixed even when empty.
    for (int R = 0; R < rowCount(); ++R)
        for (int C = 0; C < columnCount(); ++C) {
            if (!item(R, C)) setItem(R, C, new QTableWidgetItem);
            RefreshCell(C, R);
        }
}
