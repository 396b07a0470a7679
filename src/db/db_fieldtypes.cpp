// The type table shared by both engines.
//
//  Oracle type                    | class               | DataType     | Size  | DataSize | Precision | DisplayWidth   | Alignment | LOB | RO
//  -------------------------------+---------------------+--------------+-------+----------+-----------+----------------+-----------+-----+---
//  VARCHAR2(n), NVARCHAR2(n)      | TStringField        | ftString     | n     | n + 1    | 0         | n              | left      |     |
//  CHAR(n), NCHAR(n)              | TStringField        | ftFixedChar  | n     | n + 1    | 0         | n              | left      |     |
//  NUMBER(p) / NUMBER(p,0), p<=4  | TSmallintField      | ftSmallint   | 0     | 2        | p         | 6              | right     |     |
//  NUMBER(p) / NUMBER(p,0), p<=9  | TIntegerField       | ftInteger    | 0     | 4        | p         | 11             | right     |     |
//  NUMBER(p,s) (any other p)      | TFMTBCDField        | ftFMTBcd     | s     | 34       | p         | p + 1          | right     |     |    currency when s > 0
//  NUMBER, FLOAT, BINARY_DOUBLE   | TFloatField         | ftFloat      | 0     | 8        | 15        | 16             | right     |     |
//  DATE                           | TDateTimeField      | ftDateTime   | 0     | 8        | 0         | 19             | left      |     |
//  TIMESTAMP(f)                   | TSQLTimeStampField  | ftTimeStamp  | 0     | 16       | 0         | 19 (+1+f, f>0) | left      |     |
//  CLOB, NCLOB, LONG              | TMemoField          | ftMemo       | 0     | 0        | 0         | 10             | left      | yes |
//  BLOB, LONG RAW                 | TBlobField          | ftBlob       | 0     | 0        | 0         | 10             | left      | yes |
//  RAW(n)                         | TVarBytesField      | ftVarBytes   | n     | n + 2    | 0         | 2n             | left      |     |
//  ROWID, UROWID(n)               | TStringField        | ftString     | 18/n  | +1       | 0         | 18/n           | left      |     | yes
//
// LOB marks the large objects (TFieldDesc::LargeObject): their values are
// fetched whole, but a row is never located by them (Oracle cannot compare
// them, and they may be large). RAW is no large object: it is a short byte
// string that compares exactly, so it takes part in locating a row. RO marks
// a type that is read-only whatever the column (a row address is the
// engine's, not the user's); the drivers mark the other read-only columns
// (expressions, aggregates, dictionary views) themselves, and set Required
// from the column's NOT NULL.
//
// Currency. The grid and the exports show a currency field's value with the
// program-wide currency decimals (the main window's decimals buttons). A
// field counts as currency when it holds a fixed-point amount: NUMBER(p,s)
// with a scale s > 0 (TANKA NUMBER(10,2), KINGAKU NUMBER(12,2)). Whole
// numbers (NUMBER(p), NUMBER(p,0), INTEGER) are counts and codes, and
// NUMBER without precision, FLOAT and BINARY_DOUBLE hold measurements of any
// magnitude; rounding those to 0 or 2 decimals would hide their value, so
// they never count as currency. Nothing else does either.
//
// The digits of a numeric field are its display width minus 1, so the
// display width of NUMBER(p,s) is p + 1: the table information screen then
// shows p digits and s decimals. Dates are 19 characters wide because the
// engines hand them over as "YYYY/MM/DD HH:MM:SS"; a timestamp adds "." and
// its f fraction digits (the value forms are fixed in db_driver.h).
//
// Declared names that are not Oracle's (a file written by another program)
// are placed by SQLite's own affinity rules: a name containing INT is
// NUMBER(38) like Oracle's INTEGER; CHAR, CLOB or TEXT without a length is
// VARCHAR2(4000); REAL, FLOA or DOUB is FLOAT; any other name is NUMBER.
// An empty name (an expression) is left to the driver, which looks at the
// value.
#include "db/db_fieldtypes.h"

#include "common/cs_ascii.h"

#include <cctype>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string UpperTrimmed(std::string_view Text)
{
    return Cs_AsciiUpper(Cs_AsciiTrim(Text));
}

// Reads one argument of a type: a number, "*" (NUMBER(*,s)), or nothing.
// Units such as "CHAR"/"BYTE" after a length are ignored.
bool ReadArgument(const std::string& Text, size_t& Pos, int& Value, bool& Star)
{
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    Star = false;
    if (Pos < Text.size() && Text[Pos] == '*') {
        Star = true;
        ++Pos;
    } else {
        size_t Start = Pos;
        bool Negative = false;
        if (Pos < Text.size() && (Text[Pos] == '-' || Text[Pos] == '+')) {
            Negative = Text[Pos] == '-';
            ++Pos;
        }
        long Number = 0;
        size_t Digits = 0;
        while (Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos]))) {
            if (Number < 1000000) Number = Number * 10 + (Text[Pos] - '0');
            ++Pos;
            ++Digits;
        }
        if (Digits == 0) {
            Pos = Start;
            return false;
        }
        Value = static_cast<int>(Negative ? -Number : Number);
    }
    while (Pos < Text.size() && Text[Pos] != ',' && Text[Pos] != ')') ++Pos;
    return true;
}

bool Contains(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }

} // namespace

TOracleType Db_ParseOracleTypeName(std::string_view Declared)
{
    const std::string Text = UpperTrimmed(Declared);
    TOracleType T;
    size_t Paren = Text.find('(');
    std::string Base = Text.substr(0, Paren);
    while (!Base.empty() && Base.back() == ' ') Base.pop_back();
    // The embedded engine keeps VARCHAR2(10 CHAR) as "VARCHAR2 CHAR(10)".
    if (Base == "VARCHAR2 CHAR" || Base == "CHAR CHAR" || Base == "VARCHAR2 BYTE" || Base == "CHAR BYTE") Base.resize(Base.find(' '));

    int Args[2] = {0, 0};
    bool Stars[2] = {false, false};
    int ArgCount = 0;
    if (Paren != std::string::npos) {
        size_t Pos = Paren + 1;
        while (ArgCount < 2 && ReadArgument(Text, Pos, Args[ArgCount], Stars[ArgCount])) {
            ++ArgCount;
            if (Pos < Text.size() && Text[Pos] == ',') ++Pos;
            else break;
        }
    }
    auto Length = [&](int Default) { return ArgCount >= 1 && !Stars[0] && Args[0] > 0 ? Args[0] : Default; };

    if (Base == "VARCHAR2" || Base == "NVARCHAR2" || Base == "VARCHAR" || Base == "NVARCHAR"
        || Base == "CHARACTER VARYING" || Base == "CHAR VARYING") {
        T.Kind = TOracleType::Varchar2;
        T.Length = Length(4000);
    } else if (Base == "CHAR" || Base == "NCHAR" || Base == "CHARACTER") {
        T.Kind = TOracleType::Char;
        T.Length = Length(1);
    } else if (Base == "NUMBER" || Base == "NUMERIC" || Base == "DECIMAL" || Base == "DEC") {
        T.Kind = TOracleType::Number;
        if (ArgCount >= 1) {
            T.HasPrecision = true;
            T.Precision = Stars[0] ? 38 : Args[0];
            T.Scale = ArgCount >= 2 && !Stars[1] ? Args[1] : 0;
        }
    } else if (Base == "INTEGER" || Base == "INT" || Base == "SMALLINT") {
        T.Kind = TOracleType::Number;
        T.HasPrecision = true;
        T.Precision = 38;
    } else if (Base == "FLOAT" || Base == "REAL" || Base == "DOUBLE PRECISION" || Base == "DOUBLE"
               || Base == "BINARY_FLOAT" || Base == "BINARY_DOUBLE") {
        T.Kind = TOracleType::Float;
    } else if (Base == "DATE") {
        T.Kind = TOracleType::Date;
    } else if (Base.rfind("TIMESTAMP", 0) == 0) {
        T.Kind = TOracleType::Timestamp;
        T.Length = ArgCount >= 1 && !Stars[0] ? Args[0] : 6;
    } else if (Base == "CLOB" || Base == "NCLOB") {
        T.Kind = TOracleType::Clob;
    } else if (Base == "LONG") {
        T.Kind = TOracleType::Long;
    } else if (Base == "LONG RAW") {
        T.Kind = TOracleType::LongRaw;
    } else if (Base == "BLOB") {
        T.Kind = TOracleType::Blob;
    } else if (Base == "RAW") {
        T.Kind = TOracleType::Raw;
        T.Length = Length(1);
    } else if (Base == "ROWID") {
        T.Kind = TOracleType::Rowid;
        T.Length = 18;
    } else if (Base == "UROWID") {
        T.Kind = TOracleType::Rowid;
        T.Length = Length(4000);
    } else if (Base.empty()) {
        T.Kind = TOracleType::Unknown;
    } else if (Contains(Base, "INT")) {
        T.Kind = TOracleType::Number;
        T.HasPrecision = true;
        T.Precision = 38;
    } else if (Contains(Base, "CHAR") || Contains(Base, "CLOB") || Contains(Base, "TEXT")) {
        T.Kind = TOracleType::Varchar2;
        T.Length = Length(4000);
    } else if (Contains(Base, "BLOB")) {
        T.Kind = TOracleType::Blob;
    } else if (Contains(Base, "REAL") || Contains(Base, "FLOA") || Contains(Base, "DOUB")) {
        T.Kind = TOracleType::Float;
    } else {
        T.Kind = TOracleType::Number;
    }
    return T;
}

TFieldDesc Db_FieldDescForOracleType(const TOracleType& Type)
{
    TFieldDesc D;
    auto Set = [&D](const char* Class, TFieldType DataType, int Size, int DataSize, int Precision, int Width, TAlignment Align) {
        D.ClassName = Class;
        D.DataType = DataType;
        D.Size = Size;
        D.DataSize = DataSize;
        D.Precision = Precision;
        D.DisplayWidth = Width;
        D.Alignment = Align;
    };
    const TAlignment L = TAlignment::taLeftJustify, R = TAlignment::taRightJustify;
    switch (Type.Kind) {
    case TOracleType::Varchar2:
        Set("TStringField", TFieldType::ftString, Type.Length, Type.Length + 1, 0, Type.Length, L);
        break;
    case TOracleType::Char:
        Set("TStringField", TFieldType::ftFixedChar, Type.Length, Type.Length + 1, 0, Type.Length, L);
        break;
    case TOracleType::Number:
        if (!Type.HasPrecision)
            Set("TFloatField", TFieldType::ftFloat, 0, 8, 15, 16, R);
        else if (Type.Scale == 0 && Type.Precision >= 1 && Type.Precision <= 4)
            Set("TSmallintField", TFieldType::ftSmallint, 0, 2, Type.Precision, 6, R);
        else if (Type.Scale == 0 && Type.Precision >= 5 && Type.Precision <= 9)
            Set("TIntegerField", TFieldType::ftInteger, 0, 4, Type.Precision, 11, R);
        else {
            Set("TFMTBCDField", TFieldType::ftFMTBcd, Type.Scale > 0 ? Type.Scale : 0, 34, Type.Precision,
                Type.Precision + 1, R);
            D.Currency = Type.Scale > 0;
        }
        break;
    case TOracleType::Float:
        Set("TFloatField", TFieldType::ftFloat, 0, 8, 15, 16, R);
        break;
    case TOracleType::Date:
        Set("TDateTimeField", TFieldType::ftDateTime, 0, 8, 0, 19, L);
        break;
    case TOracleType::Timestamp:
        Set("TSQLTimeStampField", TFieldType::ftTimeStamp, 0, 16, 0, Type.Length > 0 ? 20 + Type.Length : 19, L);
        break;
    case TOracleType::Clob:
    case TOracleType::Long:
        Set("TMemoField", TFieldType::ftMemo, 0, 0, 0, 10, L);
        D.LargeObject = true;
        break;
    case TOracleType::Blob:
    case TOracleType::LongRaw:
        Set("TBlobField", TFieldType::ftBlob, 0, 0, 0, 10, L);
        D.LargeObject = true;
        break;
    case TOracleType::Rowid:
        Set("TStringField", TFieldType::ftString, Type.Length, Type.Length + 1, 0, Type.Length, L);
        D.ReadOnly = true;
        break;
    case TOracleType::Raw:
        Set("TVarBytesField", TFieldType::ftVarBytes, Type.Length, Type.Length + 2, 0, Type.Length * 2, L);
        break;
    case TOracleType::Unknown:
        Set("TStringField", TFieldType::ftString, 4000, 4001, 0, 4000, L);
        break;
    }
    return D;
}

// The list holds the types in their order, without a gap; the tests check
// that no type follows its last one.
namespace {
constexpr bool FieldTypesInOrder()
{
    for (size_t I = 0; I < std::size(Db_FieldTypes); ++I)
        if (static_cast<size_t>(Db_FieldTypes[I]) != I) return false;
    return true;
}
static_assert(FieldTypesInOrder());
} // namespace

const char* Db_FieldTypeName(TFieldType Type)
{
    switch (Type) {
    case TFieldType::ftUnknown: return "ftUnknown";
    case TFieldType::ftString: return "ftString";
    case TFieldType::ftFixedChar: return "ftFixedChar";
    case TFieldType::ftSmallint: return "ftSmallint";
    case TFieldType::ftInteger: return "ftInteger";
    case TFieldType::ftLargeint: return "ftLargeint";
    case TFieldType::ftWord: return "ftWord";
    case TFieldType::ftFloat: return "ftFloat";
    case TFieldType::ftCurrency: return "ftCurrency";
    case TFieldType::ftBCD: return "ftBCD";
    case TFieldType::ftFMTBcd: return "ftFMTBcd";
    case TFieldType::ftAutoInc: return "ftAutoInc";
    case TFieldType::ftDate: return "ftDate";
    case TFieldType::ftTime: return "ftTime";
    case TFieldType::ftDateTime: return "ftDateTime";
    case TFieldType::ftTimeStamp: return "ftTimeStamp";
    case TFieldType::ftMemo: return "ftMemo";
    case TFieldType::ftBlob: return "ftBlob";
    case TFieldType::ftVarBytes: return "ftVarBytes";
    }
    Db_UnknownFieldType(Type, "Db_FieldTypeName");
}

void Db_UnknownFieldType(TFieldType Type, const char* What)
{
    throw std::logic_error(std::string(What) + ": field type " + std::to_string(static_cast<int>(Type))
                           + " is not answered");
}
