// Changing tables that SQLite cannot alter in place, and the transactions
// the embedded engine's DDL runs in.
//
// A changed table is written anew: a table with the new definition is made,
// the rows are copied (row ids included), the old table is dropped and the
// new one takes its name; its indexes and triggers are made again. All of it
// runs in one transaction with foreign keys switched off (SQLite's way for
// this), so that a failure anywhere leaves every table as it was. Views are
// checked afterwards: a change that would break a working one is refused.
#pragma once

#include "db/sqlite/sqlite_table_def.h"

#include <string>
#include <vector>

struct sqlite3;

// The transaction of one DDL statement. Oracle commits before and after DDL;
// the engine does so for statements that rebuild tables (Rebuilds): what
// the session has not committed is committed first, then the work runs in a
// transaction of its own with foreign keys off. Other DDL runs in a
// savepoint, inside the session's transaction when there is one. Whatever
// has not been committed when the object goes away is rolled back.
class TDdlTransaction {
public:
    TDdlTransaction(sqlite3* Db, bool Rebuilds);
    ~TDdlTransaction();
    TDdlTransaction(const TDdlTransaction&) = delete;
    TDdlTransaction& operator=(const TDdlTransaction&) = delete;
    void Commit();

private:
    void Finish(bool Keep);
    sqlite3* Db;
    bool Rebuilds;
    bool ForeignKeysWereOn = false;
    bool Open = false;
};

// One table's new definition. SourceColumns[i] names the old column that
// new column i is copied from ("" for a new column, which takes its
// default). DroppedColumns: indexes that use them are dropped with them.
struct TTableChange {
    std::string Table;   // the table's name now
    TTableDef NewDef;
    std::vector<std::string> SourceColumns;
    std::vector<std::string> DroppedColumns;
};

// The columns of Def copied one to one (no column added or dropped).
std::vector<std::string> Sqlite_SameColumns(const TTableDef& Def);

// Writes the changes inside a TDdlTransaction made with Rebuilds: tables
// whose SQLite form changes are rebuilt, and the disabled constraints of
// every changed table are stored. Raises EDatabaseError.
void Sqlite_ApplyTableChanges(sqlite3* Db, const std::vector<TTableChange>& Changes);

// Raises Oracle's error when rows of Table break constraint C (ORA-02296,
// ORA-02293, ORA-01449, ORA-02437, ORA-02299, ORA-02298). Owner names the
// constraint in the message as Oracle does (OWNER.NAME).
void Sqlite_ValidateConstraint(sqlite3* Db, const std::string& Table, const TConstraintDef& C, const std::string& Owner);

// The views whose query does not work (FirstWhy: SQLite's reason for the
// first of them).
std::vector<std::string> Sqlite_BrokenViews(sqlite3* Db, std::string* FirstWhy = nullptr);
