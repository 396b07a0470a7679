/*
 * Turns field descriptions into the column records the screens exchange. Db_ColumnOfField copies a
 * description's attributes, converts its name and derives digits and decimals through
 * Db_ColumnDigits; the TField overload adds the data set's display width and index mark. The two
 * SQL builders produce the dictionary queries for a table's comment and for its columns' comments.
 */
#include "db/db_columns.h"

#include "common/cs_com6b.h"
#include "db/db_dataset.h"

TColumnDigits Db_ColumnDigits(TFieldType Type, int Size, int DisplayWidth)
{
    switch (Type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return {Size, 0};
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFMTBcd:
        // A number shown 11 characters wide with Size 2 gives 10 digits and 2 decimals.
        return {DisplayWidth - 1, Size};
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return {1, 0};
    case TFieldType::ftMemo:
        return {DisplayWidth, 0};
    case TFieldType::ftUnknown:
    case TFieldType::ftTime:
    case TFieldType::ftBlob:
    case TFieldType::ftVarBytes:
        return {0, 0};
    }
    // Reached only when Type holds a value that no case lists; the call is given this function's
    // name.
    Db_UnknownFieldType(Type, "Db_ColumnDigits");
}

TColumn_Inf Db_ColumnOfField(const TFieldDesc& Desc, int Position, int DisplayWidth)
{
    TColumn_Inf Column;
    Column.Position = Position;
    // Label, Comment and IndexField keep their defaults here.
    Column.Name = Db_Utf8ToSjis(Desc.Name);
    Column.ClassName = Desc.ClassName;
    Column.DataType = Desc.DataType;
    Column.Size = Desc.Size;
    Column.DataSize = Desc.DataSize;
    Column.Precision = Desc.Precision;
    Column.Alignment = Desc.Alignment;
    Column.DisplayWidth = DisplayWidth;
    Column.Required = Desc.Required;
    // Digits follow the DisplayWidth argument, not the width in Desc.
    const TColumnDigits Digits = Db_ColumnDigits(Desc.DataType, Desc.Size, DisplayWidth);
    Column.Digits = Digits.Digits;
    Column.Decimals = Digits.Decimals;
    return Column;
}

TColumn_Inf Db_ColumnOfField(const TField& Field, int Position)
{
    TColumn_Inf Column = Db_ColumnOfField(Field.Description(), Position, Field.DisplayWidth());
    // The index mark is the only thing this overload adds to the description's record.
    Column.IndexField = Field.IsIndexField();
    return Column;
}

std::string Db_TableCommentSql(const std::string& TableName)
{
    return "SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = " + Cs_OraSqlAddSepa("CH", TableName);
}

std::string Db_ColumnCommentsSql(const std::string& TableName)
{
    // The one-column text without its COLUMN_NAME condition, the name added
    // to the result: one round trip for the whole table.
    return "SELECT COLUMN_NAME,COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = " + Cs_OraSqlAddSepa("CH", TableName)
        + " )";
}
