// How the changes of a result held in memory become statements on the one
// table its SELECT reads: whether the result can be written back at all,
// the key a row can be found by, and the INSERT, UPDATE, DELETE and
// re-reading SELECT of one row with typed parameters.
//
// A row is located by the values all its columns had when it was read: a
// NULL with "IS NULL", every other value with "=" and a parameter of its
// field's kind, so that numbers, dates and texts compare exactly; large
// objects are left out (they cannot be compared). Column names are quoted,
// so a column of any case is found; the table is written as the SELECT
// writes it, so it names the same table in the same way.
//
// Texts are UTF-8. Records are the row store's (db_rowstore.h).
#pragma once

#include "db/db_driver.h"
#include "db/db_fieldtypes.h"
#include "db/db_indexdef.h"
#include "db/sql_lexer.h"

#include <string>
#include <string_view>
#include <vector>

// What a result allows a writer to do.
struct TEditTarget {
    bool Editable = false;
    std::string Refusal;               // why not, when not editable
    TSqlQualifiedName Table;           // the one table the SELECT reads
    std::vector<std::string> Columns;  // per field: the table column it shows
    std::vector<bool> Locates;         // per field: part of a row's location
    // The fields of the key a row can be re-read by (primary key, else the
    // first unique index whose columns all are in the result); empty when
    // none is known. KeyIsPrimary: it is the primary key.
    std::vector<int> Key;
    bool KeyIsPrimary = false;
};

// Decides whether a result of Select with these fields reads exactly one
// table in a way that can be written back: one table, no DISTINCT, GROUP BY
// or HAVING, every field a plain column of that table (not an expression,
// an aggregate, a column of another table or of a view's base table), no
// column twice, and at least one column that can locate a row.
TEditTarget Db_EditTargetOf(std::string_view Select, const std::vector<TFieldDesc>& Fields);

// Fills Target.Key from the indexes of its table (in the engine's order).
void Db_ChooseKey(TEditTarget& Target, const std::vector<TIndexDef>& Indexes);

// True when the row of Record can only be one row of the table: it has
// every key value (a unique index lets several rows hold NULL, and a row
// inserted without its key does not know the value the table gave it).
bool Db_RowIsUnique(const TEditTarget& Target, const char* Record, int Columns);

// A statement with its parameters for ":1" ... ":n".
struct TRowStatement {
    std::string Sql;
    std::vector<TParamValue> Params;
};

// UPDATE of the columns whose values differ between Original and Current,
// the row located by Original. Sql is empty when no value differs.
TRowStatement Db_UpdateStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Original,
                                 const char* Current);
// INSERT of the row's non-null values (all columns as NULL when every
// value is null), so that the table's defaults fill what was left empty.
TRowStatement Db_InsertStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Current);
TRowStatement Db_DeleteStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Original);
// How a row is found again.
enum class TLocateBy {
    Key,          // its key values
    AllValues,    // every value as read (NULL with IS NULL)
    GivenValues,  // the values it has that are not NULL (a row just inserted,
                  // whose NULLs the table may have filled with defaults)
};
// SELECT of the result's columns of the row.
TRowStatement Db_RereadStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Record,
                                 TLocateBy By);

// Names the table and the row for a message: "表 EMP (EMPNO=7369)", the
// row shown by its key values, or else by its first few values.
std::string Db_RowContext(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Record);

// "NAME" with inner quotes doubled.
std::string Db_QuoteName(std::string_view Name);
