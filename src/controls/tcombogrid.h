// TComboGrid: a string grid with fixed rows and columns (headers and row
// labels) and, per column, a cell kind that decides the cell editor.
// Cells are addressed (column, row) counting the fixed ones, from 0.
#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

// The cell settings of one column.
struct TCellKind {
    enum { ckText = 0, ckList = 1, ckDrawn = 2, ckDrawn2 = 3 };
    int Kind = ckText;
    QStringList Texts;   // kind 0: Texts[0] is an edit mask; kind 1: the choices
    int DropDownWidth = 0;
    int MaxLength = 0;   // 0: no limit
    bool Editable = true;
};

// A text put into one cell when the screen is created.
struct TCellData {
    int Col = 0;
    int Row = 0;
    QString Text;
};

class TComboGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int Row READ Row WRITE SetRow)
    Q_PROPERTY(int Col READ Col WRITE SetCol)

public:
    // Text that makes a drawn column show the cell's own data.
    static inline const QString UseCellData = QStringLiteral("%%USECELLDATA%%");

    explicit TComboGrid(QWidget* Parent = nullptr);

    int RowCount() const { return rowCount(); }
    void SetRowCount(int Value);
    int ColCount() const { return columnCount(); }
    void SetColCount(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);

    QString Cells(int Col, int Row) const;        // empty outside the grid
    void SetCells(int Col, int Row, const QString& Text); // ignored outside the grid

    // The current cell.
    int Row() const { return currentRow(); }
    void SetRow(int Value) { SetCurrentCell(qMax(0, currentColumn()), Value); }
    int Col() const { return currentColumn(); }
    void SetCol(int Value) { SetCurrentCell(Value, qMax(0, currentRow())); }
    void SetCurrentCell(int Col, int Row);

    QList<TCellData> CellData() const { return FCellData; }
    // Stores the triples and puts their texts into the cells.
    void SetCellData(const QList<TCellData>& Data);
    QList<TCellKind> CellKind() const { return FCellKind; }
    void SetCellKind(const QList<TCellKind>& Kinds);
    // The settings of column Col (defaults when none were given).
    TCellKind ColumnKind(int Col) const;

    bool IsFixedCell(int Col, int Row) const { return Col < FFixedCols || Row < FFixedRows; }

private:
    void RefreshCell(int Col, int Row);
    void RefreshAll();
    QTableWidgetItem* EnsureItem(int Col, int Row);

    int FFixedRows = 1;
    int FFixedCols = 1;
    QList<TCellData> FCellData;
    QList<TCellKind> FCellKind;
};
