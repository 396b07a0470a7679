// The column attribute grid below the data grid: one column of labels, then
// one attribute column per column of the open result, nine rows of
// attributes. Its plain work lives here, free of Qt; the window copies its
// grid to and from TAttrGrid. Texts are Shift-JIS.
#pragma once

#include "db/db_columns.h"

#include <optional>
#include <string>
#include <vector>

// Rows of the grid.
enum TAttrRow : int {
    arName = 0,          // the result column's title (or the table column's name)
    arType = 1,          // "型": the field's class name
    arInitial = 2,       // "初期値": DataCopy writes the current row here
    arStep = 3,          // "増減"
    arFormat = 4,        // "書式"
    arComment = 5,       // "コメント"
    arDisplayFormat = 6, // "表示形式": the user's own
    arWidth = 7,         // "列幅": display width in characters
    arSpare = 8,
    arCount = 9,
};

// The grid's cells, column by column: Grid[c][r]. Column 0 holds the row
// labels; every column has arCount cells.
using TAttrGrid = std::vector<std::vector<std::string>>;

// The labels of column 0, rows 0..8.
const std::vector<std::string>& AttrRowLabels();

// A grid of Columns columns (the label column included) with its labels.
TAttrGrid NewAttrGrid(int Columns);

// The columns come as records (db/db_columns.h): the open result's fields
// (Title, ClassName and DisplayWidth are read), and the rows of the table
// information screen's column grid (Name and Comment are read).

// How many table information rows count: from the first one up to the
// first with an empty name.
size_t LeadingNamedCount(const std::vector<TColumn_Inf>& Rows);

// Quick information: the grid gets one attribute column per field; titles,
// class names and widths are written, rows 2 to 4 emptied, and each field
// whose title a table information row names gets that row's comment. Rows
// 5 and 6 of the other columns keep what they held.
void FillQuickInfo(TAttrGrid& Grid, const std::vector<TColumn_Inf>& Fields, const std::vector<TColumn_Inf>& TableInfoRows);

// The table information copy: every data cell emptied, then attribute
// column k gets the name and comment of the k-th named row, as far as the
// grid's columns reach. The column count stays.
void CopyTableInfo(TAttrGrid& Grid, const std::vector<TColumn_Inf>& TableInfoRows);

// The display width a "列幅" cell applies: its whole number, 1 when it
// holds none; below 1 counts as 1.
int AppliedDisplayWidth(const std::string& Cell);

// Column rename: for each data grid title (position i) the new display
// label when attribute column i + 1 names that title exactly (its comment,
// empty clearing the label); nothing for the other titles.
std::vector<std::optional<std::string>> RenamedLabels(const TAttrGrid& Grid, const std::vector<std::string>& Titles);

// The comment of each title for the export's comment line: row 5 of the
// first attribute column whose row 0 equals the title exactly; nothing when
// no attribute column names it.
std::vector<std::optional<std::string>> TitleComments(const TAttrGrid& Grid, const std::vector<std::string>& Titles);

// DataCopy: the current row's values into the "初期値" row, attribute
// column i + 1 for value i; columns beyond the grid are left out, further
// attribute columns keep their contents.
void CopyRowToInitialValues(TAttrGrid& Grid, const std::vector<std::string>& Values);
