// Field descriptions and the one table that maps Oracle column types onto
// them. Both engines use this table: the embedded engine feeds it the type
// names of its table definitions, the Oracle driver the types its client
// library reports. The table itself is documented in db_fieldtypes.cpp.
#pragma once

#include <string>
#include <string_view>

// Kind of a field's value (what the digits/decimals rules and the grid read).
enum class TFieldType {
    ftUnknown, ftString, ftFixedChar, ftSmallint, ftInteger, ftLargeint, ftWord, ftFloat,
    ftCurrency, ftBCD, ftFMTBcd, ftAutoInc, ftDate, ftTime, ftDateTime, ftTimeStamp,
    ftMemo, ftBlob, ftVarBytes,
};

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

// Name of the field class of a data type, for reports and tests.
const char* Db_FieldTypeName(TFieldType Type);
