// Oracle's constraint dictionary for the embedded engine, read from the
// table definitions (sqlite_schema_model.h):
//
//   USER_CONSTRAINTS    OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE (C, P, U, R),
//                       TABLE_NAME, SEARCH_CONDITION, R_OWNER,
//                       R_CONSTRAINT_NAME, DELETE_RULE, STATUS (ENABLED,
//                       DISABLED), DEFERRABLE, DEFERRED, VALIDATED
//   USER_CONS_COLUMNS   OWNER, CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME,
//                       POSITION (NULL for C)
//
// Both are eponymous virtual tables; a table whose definition the engine
// cannot take apart has no rows in them. DEFERRABLE and DEFERRED are words
// of SQLite's own: a query names those columns in double quotes.
#pragma once

#include <string>

struct sqlite3;

void Sqlite_InstallConstraintViews(sqlite3* Db, const std::string& Owner);
