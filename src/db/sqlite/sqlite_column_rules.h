// Oracle's column types hold values as Oracle holds them, for every value
// the embedded engine writes. The statements that write rows (INSERT,
// UPDATE, CREATE TABLE ... AS SELECT, sqlite_dml.h) pass each value through
// tblmnt_put(spec, value), which returns the value in its column's stored
// form or refuses it with Oracle's error (the statement then changes
// nothing):
//
//   VARCHAR2(n), NVARCHAR2(n)   a text of at most n bytes (BYTE semantics,
//                               the default) or n characters (CHAR, and
//                               every national type), else ORA-12899 naming
//                               the column with the actual and maximum
//                               length; numbers become their text (".5")
//   CHAR(n), NCHAR(n)           the same, padded with blanks to n
//   NUMBER(p,s), INTEGER        rounded to s decimals (half away from zero,
//                               on the decimal digits), else ORA-01438 when
//                               more than p - s digits stand before the
//                               point; a text must be a number (ORA-01722)
//   NUMBER, FLOAT               the number as given
//   DATE                        "YYYY/MM/DD HH:MM:SS"; a text is read with
//                               the session's NLS_DATE_FORMAT; a number is
//                               refused (ORA-00932)
//   TIMESTAMP(f)                "YYYY/MM/DD HH:MM:SS.f...f" with f digits
//   RAW(n), BLOB, LONG RAW      bytes; a text is read as hexadecimal
//                               (ORA-01465); RAW at most n bytes
//   every type                  '' (and an empty byte string) is NULL
//
// Numbers never lose digits: a value given with more digits than SQLite can
// hold exactly (a 64-bit integer, or a double whose shortest text gives back
// the digits) is refused with ORA-01438 after rounding to the column's
// scale, never stored rounded to 15 or 17 digits. Values computed by the
// engine's arithmetic are doubles already and are kept as they are.
//
// Types that are not Oracle's (a file of another program) have no rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct TSqliteSessionState;

enum class TColumnRuleKind { None, Text, FixedText, LargeText, Number, BinaryFloat, BinaryDouble, Date, Timestamp, Bytes, LargeBytes };

struct TColumnRule {
    TColumnRuleKind Kind = TColumnRuleKind::None;
    int Length = 0;               // text and RAW lengths; TIMESTAMP fraction digits
    bool CharSemantics = false;   // lengths in characters
    bool HasPrecision = false;    // NUMBER(p[,s]) / INTEGER
    int Precision = 0;
    int Scale = 0;
};

// The rules of a declared type as the engine stores it ("VARCHAR2(10)",
// "VARCHAR2 CHAR(10)" for CHAR semantics, "NUMBER(7,2)", "TIMESTAMP(6)").
TColumnRule Sqlite_ColumnRule(std::string_view DeclaredType);

// The first argument of tblmnt_put for a column: its name as Oracle's
// messages write it ("SCOTT"."EMP"."ENAME") and its declared type.
std::string Sqlite_PutSpec(const std::string& Owner, const std::string& Table, const std::string& Column,
                           const std::string& DeclaredType);

// Registers tblmnt_put on Db; State gives the session's NLS formats.
void Sqlite_RegisterColumnRules(sqlite3* Db, std::shared_ptr<TSqliteSessionState> State);

// A number text as the engine binds or stores it: true with an integer or a
// double when SQLite holds exactly its digits.
bool Sqlite_NumberHeldExactly(std::string_view Text, long long& Int, double& Real, bool& IsInteger);
