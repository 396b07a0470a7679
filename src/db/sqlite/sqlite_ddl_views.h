// Oracle's dictionary views that the embedded engine reads from its table
// definitions (sqlite_schema_model.h), anew for every query:
//
//   USER_CONSTRAINTS    OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE (C, P, U, R),
//                       TABLE_NAME, SEARCH_CONDITION, R_OWNER,
//                       R_CONSTRAINT_NAME, DELETE_RULE, STATUS (ENABLED,
//                       DISABLED), DEFERRABLE, DEFERRED, VALIDATED, INDEX_NAME
//   USER_CONS_COLUMNS   OWNER, CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME,
//                       POSITION (NULL for C)
//   USER_TABLES, USER_TAB_COLUMNS, USER_INDEXES, USER_IND_COLUMNS,
//   USER_VIEWS, USER_TAB_IDENTITY_COLS, USER_OBJECTS and the module of
//   SYS.ALL_OBJECTS     (their rows: sqlite_dictionary_rows.h)
//
// All are eponymous virtual tables but ALL_OBJECTS; a table whose definition
// the engine cannot take apart has no constraints in them. DEFERRABLE,
// DEFERRED and GENERATED are words of SQLite's own: a query names those
// columns in double quotes.
#pragma once

#include <string>

struct sqlite3;

void Sqlite_InstallConstraintViews(sqlite3* Db, const std::string& Owner);
