// One column of a table or a result, as the screens pass it to each other:
// the table information screen fills its column grid from these, the main
// window's column attribute grid is filled from them, and the dictionary
// reading (db/tools/table_columns.h) builds them with the comments. Texts are
// Shift-JIS (the record lives above the layer's UTF-8 boundary).
//
// A screen turns the record into grid cells only where it writes its grid;
// what the user then types into a grid stays text in that grid.
#pragma once

#include "db/db_fieldtypes.h"

#include <string>

class TField;

struct TColumn_Inf {
    int Position = 0;             // in the table or result, counted from 1
    std::string Name;             // the column (field) name
    std::string Label;            // the title a grid shows instead of Name; empty: Name
    std::string ClassName;        // "TStringField", "TFMTBCDField", ...
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;                 // as TFieldDesc::Size: declared length for text, scale for the BCD kinds
    int DataSize = 0;             // bytes as the layer reports them (declared length + 1 for text)
    int Precision = 0;            // digits of the numeric kinds (0 when not fixed)
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool IndexField = false;      // part of an index of the table
    int DisplayWidth = 0;         // characters
    bool Required = false;        // NOT NULL
    std::string Comment;          // the column comment of the dictionary
    int Digits = 0;               // Db_ColumnDigits of the type, size and display width
    int Decimals = 0;

    const std::string& Title() const { return Label.empty() ? Name : Label; }
};

// Digits and decimals of a field by its data type, for a field of Size (as
// TFieldDesc::Size) shown DisplayWidth characters wide:
//   text kinds                  Size, 0
//   numbers                     DisplayWidth - 1, Size (the scale of the BCD kinds, else 0)
//   dates, date-times, stamps   1, 0
//   memo                        DisplayWidth, 0
//   time, binary, unknown       0, 0
struct TColumnDigits {
    int Digits = 0;
    int Decimals = 0;
};
TColumnDigits Db_ColumnDigits(TFieldType Type, int Size, int DisplayWidth);

// The record of a field described by Desc, shown DisplayWidth characters
// wide; no comment, no index mark, no label.
TColumn_Inf Db_ColumnOfField(const TFieldDesc& Desc, int Position, int DisplayWidth);

// The record of a field of an open data set, with its display width and its
// index mark (which reads the table's index definitions once per data set).
TColumn_Inf Db_ColumnOfField(const TField& Field, int Position);

// The dictionary queries of the comments (db/tools/table_columns.h runs
// them): the table comment (column COMMENTS), and the comments of all its
// columns at once (COLUMN_NAME, COMMENTS).
std::string Db_TableCommentSql(const std::string& TableName);
std::string Db_ColumnCommentsSql(const std::string& TableName);
