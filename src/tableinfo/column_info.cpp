// The column grid's contents: headers, one row per column record, digits and
// decimals, and the names and comments read back out of it.
#include "tableinfo/grid_cells.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

// The texts are converted to Shift-JIS once, on the first call, and kept in a function-local
// static. Their order is the column order of the grid, and the form uses index Col of this list
// for grid column Col.
const std::vector<std::string>& ColumnGridHeaders()
{
    static const std::vector<std::string> Headers = {
        " No",
        Cs_Utf8ToSjis("項  目  名"),
        Cs_Utf8ToSjis("型"),
        Cs_Utf8ToSjis("サイズ"),
        Cs_Utf8ToSjis("文字表示位置"),
        " Index",
        Cs_Utf8ToSjis("表示幅"),
        Cs_Utf8ToSjis("コ　メ　ン　ト"),
        Cs_Utf8ToSjis("桁数"),
        Cs_Utf8ToSjis("小数"),
    };
    return Headers;
}

const std::vector<int>& ColumnGridWidths()
{
    // Pixel widths, one for each entry of ColumnGridHeaders and in the same order.
    static const std::vector<int> Widths = {30, 150, 115, 56, 64, 50, 51, 122, 64, 62};
    return Widths;
}

void GetDigits(TFieldType Type, int Size, int DisplayWidth, int& Digits, int& Decimals)
{
    const TColumnDigits Result = Db_ColumnDigits(Type, Size, DisplayWidth);
    Digits = Result.Digits;
    Decimals = Result.Decimals;
}

namespace {

const std::string& AlignmentText(TAlignment Alignment)
{
    static const std::string Left = Cs_Utf8ToSjis("左寄せ");
    static const std::string Right = Cs_Utf8ToSjis("右寄せ");
    static const std::string Centre = Cs_Utf8ToSjis("中央寄せ");
    switch (Alignment) {
    case TAlignment::taLeftJustify: return Left;
    case TAlignment::taRightJustify: return Right;
    case TAlignment::taCenter: return Centre;
    }
    // Reached only for a value outside the three listed cases; such a value is shown as
    // left-aligned.
    return Left;
}

} // namespace

std::vector<std::string> ColumnGridRow(const TColumn_Inf& Column)
{
    char No[16];
    // %2d pads one-digit positions with a space, so 7 becomes " 7".
    std::snprintf(No, sizeof No, "%2d", Column.Position);
    return {
        No,
        Column.Name,
        Column.ClassName,
        std::to_string(Column.DataSize),
        AlignmentText(Column.Alignment),
        Column.IndexField ? "Index" : "",
        std::to_string(Column.DisplayWidth),
        Column.Comment,
        std::to_string(Column.Digits),
        std::to_string(Column.Decimals),
    };
}

TGridRows ColumnGridRows(const std::vector<TColumn_Inf>& Columns)
{
    TGridRows Rows;
    Rows.reserve(Columns.size() + 1);
    // Row 0 is the header row, so the record at index k lands on row k+1. GridNamesAndComments
    // starts reading at row 1 for this reason.
    Rows.push_back(ColumnGridHeaders());
    for (const TColumn_Inf& Column : Columns) Rows.push_back(ColumnGridRow(Column));
    return Rows;
}

std::vector<TColumn_Inf> GridNamesAndComments(const TGridRows& Grid)
{
    std::vector<TColumn_Inf> Columns;
    // An empty grid has no header row either, so nothing is reserved and the loop does not run.
    Columns.reserve(Grid.empty() ? 0 : Grid.size() - 1);
    for (size_t Row = 1; Row < Grid.size(); ++Row) {
        TColumn_Inf& Column = Columns.emplace_back();
        // The position is the 1-based grid row number, not the Position of the record the row was
        // made from.
        Column.Position = static_cast<int>(Row);
        Column.Name = GridCell(Grid, Row, gcName);
        Column.Comment = GridCell(Grid, Row, gcComment);
    }
    return Columns;
}

std::vector<std::string> FieldGridRow(int Position, const TField& Field)
{
    return ColumnGridRow(Db_ColumnOfField(Field, Position));
}

std::string TableCommentSql(const std::string& TableName) { return Db_TableCommentSql(TableName); }

std::string ColumnCommentSql(const std::string& TableName, const std::string& ColumnName)
{
    return "SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = " + Cs_OraSqlAddSepa("CH", TableName) + " )"
        + " AND ( COLUMN_NAME = " + Cs_OraSqlAddSepa("CH", ColumnName) + " )";
}

TGridNameIndex::TGridNameIndex(const TGridRows& Grid)
{
    FirstRow.reserve(Grid.size());
    // Rows are walked from the last one down to row 1, so when two rows share a name the lower row
    // is written last and wins. Row 0, the header, is never indexed. Keys are upper-cased with
    // Cs_UpperSingleByte, so single-byte letters match in any case.
    for (size_t Row = Grid.size(); Row-- > 1;) FirstRow[Cs_UpperSingleByte(GridCell(Grid, Row, gcName))] = Row;
}

size_t TGridNameIndex::Find(const std::string& Name) const
{
    const auto It = FirstRow.find(Cs_UpperSingleByte(Name));
    // Gives 0, the header row, for a name that is not in the grid. Callers treat 0 as "not found",
    // as ApplyConvParamLines does when it tests the result.
    return It == FirstRow.end() ? 0 : It->second;
}

// Accepts only an optional sign followed by decimal digits, after bytes up to 0x20 are trimmed
// from both ends. Empty or blank text, a lone sign, any other character, or a value outside int
// gives Default. For example, " -42 " gives -42, while "4.5" and "99999999999" give Default.
int WholeNumberOr(const std::string& Text, int Default)
{
    size_t B = 0, E = Text.size();
    while (B < E && static_cast<unsigned char>(Text[B]) <= 0x20) ++B;
    while (E > B && static_cast<unsigned char>(Text[E - 1]) <= 0x20) --E;
    if (B == E) return Default;
    size_t P = B;
    if (Text[P] == '+' || Text[P] == '-') ++P;
    if (P == E) return Default;
    for (size_t I = P; I < E; ++I)
        if (Text[I] < '0' || Text[I] > '9') return Default;
    // errno is cleared so that ERANGE reports only this conversion, which happens when there are
    // more digits than even long long can hold.
    errno = 0;
    const long long Value = std::strtoll(Text.substr(B, E - B).c_str(), nullptr, 10);
    if (errno == ERANGE || Value < INT_MIN || Value > INT_MAX) return Default;
    return static_cast<int>(Value);
}
