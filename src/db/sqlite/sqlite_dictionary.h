// Oracle's dictionary for the embedded engine, served by virtual tables
// that read SQLite's own schema:
//
//   DUAL                 DUMMY                          one row 'X'
//   USER_TAB_COMMENTS    TABLE_NAME, TABLE_TYPE, COMMENTS
//   USER_COL_COMMENTS    TABLE_NAME, COLUMN_NAME, COMMENTS
//   USER_SEQUENCES       SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY,
//                        CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER
//   USER_CONSTRAINTS, USER_CONS_COLUMNS, USER_TABLES, USER_TAB_COLUMNS,
//   USER_INDEXES, USER_IND_COLUMNS, USER_VIEWS, USER_TAB_IDENTITY_COLS,
//   USER_OBJECTS, SYS.ALL_OBJECTS   (sqlite_ddl_views.h)
//
// All live in the main schema as eponymous virtual tables but
// SYS.ALL_OBJECTS, which needs a schema named SYS: an in-memory database is
// attached under that name and the table is created there (a view could not
// do it, SQLite does not let a view in one schema read another).
#pragma once

#include <string>

struct sqlite3;

// Installs the dictionary on Db; Owner is the file's owner (ALL_OBJECTS'
// OWNER). Raises EDatabaseError.
void Sqlite_InstallDictionary(sqlite3* Db, const std::string& Owner);
