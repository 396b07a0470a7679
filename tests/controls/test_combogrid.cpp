/*
 * Checks TComboGrid's string-grid interface over its Qt table items. Cells and SetCells take the
 * column first and the row second, and fixed rows and columns hold read-only header text. A
 * per-column TCellKind decides which editor the delegate creates. A real widget test confirms that
 * typed keys reach a data cell.
 */
#include "controls/tcombogrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ComboGrid, CellsAreAddressedColumnThenRowCountingFixedOnes)
{
    TComboGrid G;
    G.SetColCount(3);
    G.SetRowCount(4);
    G.SetFixedRows(1);
    G.SetFixedCols(1);
    G.SetCells(2, 1, "x");
    EXPECT_EQ(G.Cells(2, 1), QStringLiteral("x"));
    // Qt's item() takes the row first, so item(1, 2) is the same cell as Cells(2, 1).
    EXPECT_EQ(G.item(1, 2)->text(), QStringLiteral("x"));
    EXPECT_EQ(G.Cells(1, 2), QString());
    // Outside the grid: nothing happens, nothing is read.
    G.SetCells(3, 0, "no");
    G.SetCells(-1, 0, "no");
    EXPECT_EQ(G.Cells(3, 0), QString());
    EXPECT_EQ(G.Cells(0, 99), QString());
}

TEST(ComboGrid, CellDataFillsHeadersAndRowLabels)
{
    TComboGrid G;
    G.SetColCount(3);
    G.SetRowCount(3);
    // Triples are column, row, text. The out-of-range {7,7} entry is not placed in the grid, yet
    // CellData still keeps all four entries.
    G.SetCellData({{0, 1, "項目名"}, {0, 2, "型"}, {1, 0, "A"}, {7, 7, "ignored"}});
    EXPECT_EQ(G.Cells(0, 1), QStringLiteral("項目名"));
    EXPECT_EQ(G.Cells(0, 2), QStringLiteral("型"));
    EXPECT_EQ(G.Cells(1, 0), QStringLiteral("A"));
    EXPECT_EQ(G.CellData().size(), 4);
}

TEST(ComboGrid, FixedCellsAreNotEditableDataCellsAre)
{
    TComboGrid G;
    G.SetColCount(2);
    G.SetRowCount(2);
    G.SetFixedRows(0);
    G.SetFixedCols(1);
    // Editable flags follow the fixed count and are recomputed when it changes.
    EXPECT_FALSE(G.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(G.item(0, 1)->flags() & Qt::ItemIsEditable);
    G.SetFixedCols(0);
    EXPECT_TRUE(G.item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST(ComboGrid, CellKindDecidesTheEditor)
{
    TComboGrid G;
    G.SetColCount(4);
    G.SetRowCount(2);
    TCellKind Text;
    Text.MaxLength = 5;
    TCellKind List;
    List.Kind = TCellKind::ckList;
    List.Texts = QStringList{"CH", "NU"};
    TCellKind Drawn;
    Drawn.Kind = TCellKind::ckDrawn;
    TCellKind Locked;
    Locked.Editable = false;
    // One kind per column: the default kind, a text kind limited to 5 characters, a list kind with
    // two choices, and a drawn kind that gets no editor.
    G.SetCellKind({TCellKind{}, Text, List, Drawn});
    QAbstractItemDelegate* D = G.itemDelegate();
    QStyleOptionViewItem Option;
    auto Editor = [&](int Col) { return D->createEditor(G.viewport(), Option, G.model()->index(1, Col)); };

    std::unique_ptr<QWidget> TextEditor(Editor(1));
    auto* Edit = qobject_cast<QLineEdit*>(TextEditor.get());
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->maxLength(), 5);
    std::unique_ptr<QWidget> ListEditor(Editor(2));
    auto* Box = qobject_cast<QComboBox*>(ListEditor.get());
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->count(), 2);
    EXPECT_EQ(Editor(3), nullptr);
    // Row 0 is fixed by default, so even a text column gets no editor there.
    EXPECT_EQ(D->createEditor(G.viewport(), Option, G.model()->index(0, 1)), nullptr); // fixed row
    G.SetCellKind({TCellKind{}, Locked});
    EXPECT_EQ(Editor(1), nullptr);
}

TEST(ComboGrid, TypingIntoADataCellEditsIt)
{
    TComboGrid G;
    G.SetColCount(2);
    G.SetRowCount(2);
    G.resize(300, 200);
    G.show();
    G.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&G));
    G.setFocus();
    // The grid has focus, so the typed keys open an editor on cell (1, 1) and Return commits them.
    G.SetCurrentCell(1, 1);
    for (char C : std::string("abc")) QTest::keyClick(QApplication::focusWidget(), C);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    EXPECT_EQ(G.Cells(1, 1), QStringLiteral("abc"));
}

TEST(ComboGrid, DefaultsOfAStringGrid)
{
    TComboGrid G;
    // A new grid has 5 columns, 5 rows, one fixed row and one fixed column.
    EXPECT_EQ(G.ColCount(), 5);
    EXPECT_EQ(G.RowCount(), 5);
    EXPECT_EQ(G.FixedRows(), 1);
    EXPECT_EQ(G.FixedCols(), 1);
    G.SetCurrentCell(2, 3);
    EXPECT_EQ(G.Col(), 2);
    EXPECT_EQ(G.Row(), 3);
}

} // namespace
