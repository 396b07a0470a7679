// Field descriptions and the one table that maps Oracle column types onto
// them. Both engines use this table: the embedded engine feeds it the type
// names of its table definitions, the Oracle driver the types its client
// library reports. The table itself is documented in db_fieldtypes.cpp.
#pragma once

#include <string>
#include <string_view>

// Kind of a field's value (what the digits/decimals rules and the grid read).
// Every switch over it names each type (no default), so that the compiler
// points at every place a new type must be answered; src/db/README.md lists
// them ("Adding a column type").
enum class TFieldType {
    ftUnknown, ftString, ftFixedChar, ftSmallint, ftInteger, ftLargeint, ftWord, ftFloat,
    ftCurrency, ftBCD, ftFMTBcd, ftAutoInc, ftDate, ftTime, ftDateTime, ftTimeStamp,
    ftMemo, ftBlob, ftVarBytes,
};

// Every field type in the order above (the tests walk it).
inline constexpr TFieldType Db_FieldTypes[] = {
    TFieldType::ftUnknown, TFieldType::ftString, TFieldType::ftFixedChar, TFieldType::ftSmallint,
    TFieldType::ftInteger, TFieldType::ftLargeint, TFieldType::ftWord, TFieldType::ftFloat,
    TFieldType::ftCurrency, TFieldType::ftBCD, TFieldType::ftFMTBcd, TFieldType::ftAutoInc,
    TFieldType::ftDate, TFieldType::ftTime, TFieldType::ftDateTime, TFieldType::ftTimeStamp,
    TFieldType::ftMemo, TFieldType::ftBlob, TFieldType::ftVarBytes,
};

// Where a switch that names every field type is left with a value that names
// none: raises std::logic_error naming What.
[[noreturn]] void Db_UnknownFieldType(TFieldType Type, const char* What);

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// What the layer reports about one result column. Texts are UTF-8 here; the
// data sets hand them on in Shift-JIS.
struct TFieldDesc {
    std::string Name;
    std::string ClassName;          // "TStringField", "TFMTBCDField", ...
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;                   // declared length for text, scale for the BCD kinds, else 0
    int DataSize = 0;               // bytes of the field: declared length + 1 for text
    int Precision = 0;              // digits of the numeric kinds (0 when not fixed)
    int DisplayWidth = 10;          // characters
    TAlignment Alignment = TAlignment::taLeftJustify;

    // What a writer needs to know (see db_driver.h).
    bool Required = false;          // NOT NULL
    bool LargeObject = false;       // CLOB, NCLOB, BLOB, LONG, LONG RAW; never RAW
    bool ReadOnly = false;          // not straight from a writable table column
    bool Currency = false;          // an amount: shown with the program-wide currency decimals
    bool National = false;          // NCHAR, NVARCHAR2, NCLOB: the national character set
    std::string OriginTable;        // the table the value is read from, when the engine can tell
    std::string OriginColumn;       // that table's column
};

// An Oracle column type as declared or reported.
struct TOracleType {
    enum TKind {
        Unknown, Varchar2, Char, Number, Float, Date, Timestamp, Clob, Blob, Raw, Long, LongRaw, Rowid,
    };
    TKind Kind = Unknown;
    int Length = 0;        // VARCHAR2/CHAR/RAW/UROWID length; TIMESTAMP fraction digits
    int Precision = 0;     // NUMBER precision; 0 when not given
    int Scale = 0;         // NUMBER scale
    bool HasPrecision = false;
};

// Field description (without the name and the origin) for an Oracle column
// type; Required is left for the driver, which knows the column.
TFieldDesc Db_FieldDescForOracleType(const TOracleType& Type);

// Reads a declared type name such as "VARCHAR2(40)", "NUMBER(10,2)",
// "NUMBER(*,0)", "TIMESTAMP(6)", "NVARCHAR2(20 CHAR)". Names that are not
// Oracle's (a database file written by other programs) are placed by the
// nearest Oracle type, see db_fieldtypes.cpp.
TOracleType Db_ParseOracleTypeName(std::string_view Declared);

// The enumerator's name of a data type ("ftString"), for reports and tests.
const char* Db_FieldTypeName(TFieldType Type);
