// The table information screen's algorithms, free of Qt: the column grid's
// contents, reading comments back from CREATE TABLE scripts and table
// conversion parameter files, and everything generated from the grid
// (comment statements, clipboard texts, the CREATE TABLE script, the SELECT
// statement). Texts are Shift-JIS.
#pragma once

#include "db/db_columns.h"
#include "db/db_fieldtypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The column grid: row 0 the headers, rows 1.. one table column each; every
// row has ten cells. A missing cell counts as empty.
using TGridRows = std::vector<std::vector<std::string>>;

// Columns of the grid.
enum TGridColumn : int {
    gcNo = 0, gcName = 1, gcClass = 2, gcSize = 3, gcAlign = 4, gcIndex = 5, gcWidth = 6, gcComment = 7,
    gcDigits = 8, gcDecimals = 9, gcCount = 10,
};

// The header row and the columns' widths in pixels.
const std::vector<std::string>& ColumnGridHeaders();
const std::vector<int>& ColumnGridWidths();

// Digits and decimals of a field by its data type; Size as TFieldDesc::Size
// holds it (declared length for text, scale for the BCD kinds, else 0).
// The rule is the column record's (Db_ColumnDigits).
void GetDigits(TFieldType Type, int Size, int DisplayWidth, int& Digits, int& Decimals);

// ---- The grid and the column record ----------------------------------------
//
// The grid is filled from the records a table's reading gives
// (db/tools/table_columns.h); the outputs below work on the grid's texts as
// the user sees and edits them.

// The ten cells of a column: No ("%2d" of Position), name, class name, data
// size, alignment word, "Index" or empty, display width, comment, digits,
// decimals.
std::vector<std::string> ColumnGridRow(const TColumn_Inf& Column);

// The whole grid of a table's columns: the header row, then a row each.
TGridRows ColumnGridRows(const std::vector<TColumn_Inf>& Columns);

// The names and comments of the grid's data rows as they stand (the user's
// edits included), as records holding Position (the row), Name and Comment;
// the other cells are the user's texts and are not read back.
std::vector<TColumn_Inf> GridNamesAndComments(const TGridRows& Grid);

// The grid row of one field of an open data set (Position counted from 1):
// ColumnGridRow of its record, the comment empty.
std::vector<std::string> FieldGridRow(int Position, const TField& Field);

// The dictionary queries of the table comment, and of one column's comment
// (the screen reads all of a table's column comments at once with
// Db_ColumnCommentsSql).
std::string TableCommentSql(const std::string& TableName);
std::string ColumnCommentSql(const std::string& TableName, const std::string& ColumnName);

// ---- Reading a CREATE TABLE script ---------------------------------------

// A column line of a script: the first word before "--" (blanks and commas
// before it skipped) and the text after "--" without any blank. A line
// without "--" gives two empty texts.
void ParseColumnLine(const std::string& Line, std::string& Name, std::string& Comment);

enum class TSqlDefinitionResult {
    Read,           // a CREATE line was met and its table (if named) was found
    NoCreateTable,  // no line contains CREATE
    TableMissing,   // the CREATE TABLE line names a table that OpenTable did not find
};

// Called at the CREATE TABLE line with the table's name (upper case, schema
// and "(" removed). Returns false when there is no such table; otherwise it
// loads that table and puts its grid into Grid.
using TOpenScriptTable = std::function<bool(const std::string& TableName, TGridRows& Grid)>;

// Takes the table comment (the last "-- " remark before the CREATE line) and
// the column comments of a script's lines (as Cs_FTRead delivers them) into
// TableComment and Grid. Lines are upper-cased (single-byte letters) first.
// TableName receives the name of the CREATE TABLE line.
TSqlDefinitionResult ReadSqlDefinitionLines(const std::vector<std::string>& Lines, std::string& TableComment,
                                            TGridRows& Grid, const TOpenScriptTable& OpenTable,
                                            std::string& TableName);

// ---- Table conversion parameter files ------------------------------------

// One column description of a table conversion parameter file.
struct FiledInf_Inf {
    int32_t Value1 = 0;     // first value as a whole number (0 when none)
    std::string Value2;     // always empty
    std::string Value3;
    int32_t Value4 = 0;     // fourth value as a whole number (0 when none)
    std::string Value5;
    std::string Value6;
    std::string Name;       // seventh value: the column name
    std::string Comment;    // eighth value: the column comment
};

// Splits an FLD line (from its fifth character on) into Record.
void ParseFldLine(const std::string& Line, FiledInf_Inf& Record);

// What "テーブル変換パラメータ(&P)" does with a file's lines: the table
// comment is cleared, then TITLE and FLD lines are applied.
void ApplyConvParamLines(const std::vector<std::string>& Lines, std::string& TableComment, TGridRows& Grid);

// ---- Outputs ---------------------------------------------------------------

// The CREATE TABLE script's lines without line ends; NowText is the time
// already formatted "yyyy/mm/dd hh:nn".
std::vector<std::string> CreateTableScriptLines(const std::string& TableName, const std::string& TableComment,
                                                const TGridRows& Grid, const std::string& NowText);

// The text of "Clip Copy(&P)"; ForSpec is "仕様書用".
std::string SpecCopyText(const std::string& Caption, const std::string& TableName, const std::string& TableComment,
                         const std::vector<std::string>& IndexLines, const TGridRows& Grid, bool ForSpec);

// The text of "コピー(&C)".
std::string PlainCopyText(const std::string& Caption, const std::vector<std::string>& IndexLines, const TGridRows& Grid);

// "SELECT " + the column names of all data rows joined by "," + " FROM " + table.
std::string SelectStatementText(const std::string& TableName, const TGridRows& Grid);

// The COMMENT ON statements of "コメント設定(&S)" in the order they run: the
// table comment when there is one, then each non-empty column comment.
// Single quotes inside a comment are doubled.
std::vector<std::string> CommentStatements(const std::string& TableName, const std::string& TableComment,
                                           const TGridRows& Grid);

// Exchanges the name and the comment of every data row.
void SwapNamesAndComments(TGridRows& Grid);
