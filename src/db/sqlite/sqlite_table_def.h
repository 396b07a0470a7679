// A table's definition as the embedded engine understands it: columns and
// named constraints with Oracle's meaning. It is read from Oracle's CREATE
// TABLE and ALTER TABLE clauses and from the definitions SQLite stores, and
// written back as a SQLite CREATE TABLE. That round trip is what lets the
// engine change a table that SQLite cannot alter in place: the changed
// definition is written as a new table and the rows are copied over.
//
// The written form names every constraint ("CONSTRAINT name ..."), so that
// the names a script gave survive every change. A primary key's columns get
// a NOT NULL carrying the key's own name: Oracle's primary key implies it,
// SQLite's does not; reading the definition back drops those again.
// Disabled constraints are not part of the SQLite table (they must not be
// enforced); the schema keeps them aside (sqlite_schema_model.h).
#pragma once

#include "db/sqlite/sqlite_ddl_reader.h"

#include <string>
#include <string_view>
#include <vector>

enum class TConstraintKind { NotNull, Check, Primary, Unique, Foreign };

struct TKeyColumn {
    std::string Name;
    bool Desc = false;
};

struct TConstraintDef {
    TConstraintKind Kind = TConstraintKind::Check;
    std::string Name;                  // empty until named (a definition without names)
    std::vector<TKeyColumn> Columns;   // NOT NULL: the one column
    std::string Check;                 // CHECK: the condition, SQLite text
    std::string RefTable;              // FOREIGN KEY: the parent table
    std::vector<std::string> RefColumns;   // empty: the parent's primary key
    std::string OnDelete;              // "CASCADE", "SET NULL", ... ; empty: no action
    std::string OnUpdate;              // SQLite files only
    bool Deferrable = false;
    bool InitiallyDeferred = false;
    std::string Conflict;              // SQLite's "ON CONFLICT x" algorithm, files of other programs
    bool AutoIncrement = false;        // SQLite's INTEGER PRIMARY KEY AUTOINCREMENT
    bool Enabled = true;
    bool Validate = true;              // ENABLE NOVALIDATE: existing rows are not checked
    // Read from a statement only, never stored:
    std::string RefSchema;             // the owner named before the parent table
    std::string UsingIndex;            // USING INDEX name

    // Oracle's CONSTRAINT_TYPE: C (check, NOT NULL), P, U or R.
    char TypeLetter() const;
    // Oracle's SEARCH_CONDITION: the check, or "COL" IS NOT NULL.
    std::string Condition() const;
    bool HasColumn(std::string_view Column) const;
};

struct TColumnDef {
    std::string Name;
    std::string Type;      // declared type, e.g. VARCHAR2(20); may be empty in files of other programs
    std::string Default;   // SQLite text of the default; empty: none
    std::string Collate;   // files of other programs
};

struct TTableDef {
    std::string Name;
    std::vector<TColumnDef> Columns;
    std::vector<TConstraintDef> Constraints;
    bool WithoutRowid = false;
    bool Strict = false;

    int ColumnIndex(std::string_view Column) const;   // -1 when there is none
    // The enabled primary key, or null.
    const TConstraintDef* PrimaryKey() const;
    // True when the table keeps its rows by an INTEGER PRIMARY KEY (SQLite's
    // row id): its rows are then copied by that column, not by rowid.
    bool HasRowidAlias() const;
};

// A CREATE TABLE statement read after "CREATE TABLE".
struct TCreateTableStatement {
    TTableDef Def;
    bool IfNotExists = false;
    std::string AsSelect;       // CREATE TABLE ... AS subquery: the subquery (SQLite text)
    bool ColumnsHaveTypes = true;
};

// Reads the rest of a CREATE TABLE statement (the reader stands after
// TABLE). Oracle's table options (TABLESPACE, STORAGE, ORGANIZATION INDEX,
// ...) are accepted and left out; what cannot be given Oracle's meaning is
// refused with ORA-03001.
TCreateTableStatement Sqlite_ReadCreateTable(TDdlReader& R);

// One column clause of a statement (CREATE TABLE, ALTER TABLE ADD or
// MODIFY): the column and what the clause said about it. Inline constraints
// are appended to the caller's constraint list.
struct TColumnClause {
    TColumnDef Column;
    bool HasType = false;
    bool HasDefault = false;
    bool ExplicitNull = false;   // "NULL": MODIFY makes the column nullable
};

// Reads a column clause. Without TypeOptional a missing type is refused.
TColumnClause Sqlite_ReadColumnClause(TDdlReader& R, std::vector<TConstraintDef>& Constraints, bool TypeOptional);

// True when the reader stands at an out-of-line constraint (CONSTRAINT,
// PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK).
bool Sqlite_AtTableConstraint(const TDdlReader& R);
TConstraintDef Sqlite_ReadTableConstraint(TDdlReader& R);

// Reads Oracle's constraint state words (ENABLE, DISABLE, VALIDATE,
// NOVALIDATE, RELY, DEFERRABLE, INITIALLY ..., USING INDEX ...) into C.
void Sqlite_ReadConstraintState(TDdlReader& R, TConstraintDef& C);

// The definition SQLite stores for a table. Raises ORA-03001 for a form the
// engine cannot take apart (a file of another program); such a table can
// still be read and written, just not altered.
TTableDef Sqlite_ReadStoredTable(std::string_view Sql);

// The SQLite CREATE TABLE of Def's enabled constraints, under TableName.
std::string Sqlite_CreateTableSql(const TTableDef& Def, const std::string& TableName);

// One constraint as a clause ("CONSTRAINT n PRIMARY KEY (...)"); NOT NULL is
// written "CONSTRAINT n NOT NULL (col)". Read back by
// Sqlite_ReadConstraintClause; used where a disabled constraint is kept.
std::string Sqlite_ConstraintClause(const TConstraintDef& C);
TConstraintDef Sqlite_ReadConstraintClause(std::string_view Clause);

// Oracle's default expression or condition as SQLite text: SYSDATE,
// sequences, || and date arithmetic rewritten; a default that is more than
// a literal is put in parentheses, as SQLite requires.
std::string Sqlite_OracleDefault(std::string_view Expression);
