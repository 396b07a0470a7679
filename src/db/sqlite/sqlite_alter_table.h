// ALTER TABLE for the embedded engine, with Oracle's clauses:
//
//   ADD column / ADD (column, ..., constraint, ...) / ADD CONSTRAINT ...
//   MODIFY column ... / MODIFY (column ..., ...) / MODIFY CONSTRAINT c state
//   DROP COLUMN c / DROP (c, ...) [CASCADE CONSTRAINTS] / SET UNUSED ...
//   DROP CONSTRAINT c / PRIMARY KEY / UNIQUE (...) [CASCADE]
//   ENABLE / DISABLE [VALIDATE | NOVALIDATE] CONSTRAINT c | PRIMARY KEY |
//     UNIQUE (...) [CASCADE]
//   RENAME TO t / RENAME COLUMN a TO b / RENAME CONSTRAINT a TO b
//   storage clauses (PCTFREE, MOVE, LOGGING, ...): accepted, nothing to do
//
// Several ADD, MODIFY, DROP, ENABLE and DISABLE clauses may follow each
// other. New and enabled constraints are checked against the rows first and
// refused with Oracle's error when rows break them. A table SQLite cannot
// change in place is rebuilt (sqlite_table_rebuild.h); renames use SQLite's
// own ALTER TABLE, which carries them into indexes, views and triggers.
// Comments follow renamed columns and tables and go with dropped columns.
#pragma once

#include "db/sqlite/sqlite_ddl_reader.h"

#include <memory>
#include <string>

struct sqlite3;
class TDbCursor;

// The reader stands after ALTER TABLE.
std::unique_ptr<TDbCursor> Sqlite_PrepareAlterTable(sqlite3* Db, const std::string& Owner, TDdlReader& R);
