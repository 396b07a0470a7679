// The column grid's contents: headers, one row per field, digits and
// decimals, and the dictionary queries of the comments.
#include "tableinfo/grid_cells.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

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
    static const std::vector<int> Widths = {30, 150, 115, 56, 64, 50, 51, 122, 64, 62};
    return Widths;
}

void GetDigits(TFieldType Type, int Size, int DisplayWidth, int& Digits, int& Decimals)
{
    switch (Type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        Digits = Size;
        Decimals = 0;
        return;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFMTBcd:
        Digits = DisplayWidth - 1;
        Decimals = Size;
        return;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        Digits = 1;
        Decimals = 0;
        return;
    case TFieldType::ftMemo:
        Digits = DisplayWidth;
        Decimals = 0;
        return;
    default:
        Digits = 0;
        Decimals = 0;
        return;
    }
}

namespace {

const std::string& AlignmentText(TAlignment Alignment)
{
    static const std::string Left = Cs_Utf8ToSjis("左寄せ");
    static const std::string Right = Cs_Utf8ToSjis("右寄せ");
    static const std::string Centre = Cs_Utf8ToSjis("中央寄せ");
    switch (Alignment) {
    case TAlignment::taRightJustify: return Right;
    case TAlignment::taCenter: return Centre;
    default: return Left;
    }
}

} // namespace

std::vector<std::string> FieldGridRow(int Position, const TField& Field)
{
    char No[16];
    std::snprintf(No, sizeof No, "%2d", Position);
    int Digits = 0, Decimals = 0;
    GetDigits(Field.DataType(), Field.Size(), Field.DisplayWidth(), Digits, Decimals);
    return {
        No,
        Field.FieldName(),
        Field.ClassName(),
        std::to_string(Field.DataSize()),
        AlignmentText(Field.Alignment()),
        Field.IsIndexField() ? "Index" : "",
        std::to_string(Field.DisplayWidth()),
        std::string(),
        std::to_string(Digits),
        std::to_string(Decimals),
    };
}

std::string TableCommentSql(const std::string& TableName)
{
    return "SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = " + Cs_OraSqlAddSepa("CH", TableName);
}

std::string ColumnCommentSql(const std::string& TableName, const std::string& ColumnName)
{
    return "SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = " + Cs_OraSqlAddSepa("CH", TableName) + " )"
        + " AND ( COLUMN_NAME = " + Cs_OraSqlAddSepa("CH", ColumnName) + " )";
}

TGridNameIndex::TGridNameIndex(const TGridRows& Grid)
{
    FirstRow.reserve(Grid.size());
    for (size_t Row = Grid.size(); Row-- > 1;) FirstRow[Cs_UpperSingleByte(GridCell(Grid, Row, gcName))] = Row;
}

size_t TGridNameIndex::Find(const std::string& Name) const
{
    const auto It = FirstRow.find(Cs_UpperSingleByte(Name));
    return It == FirstRow.end() ? 0 : It->second;
}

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
    errno = 0;
    const long long Value = std::strtoll(Text.substr(B, E - B).c_str(), nullptr, 10);
    if (errno == ERANGE || Value < INT_MIN || Value > INT_MAX) return Default;
    return static_cast<int>(Value);
}
