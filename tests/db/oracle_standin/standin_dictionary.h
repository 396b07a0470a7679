// Oracle's dictionary for the stand-in's sessions, beyond what the embedded
// engine already shows (DUAL, USER_TAB_COMMENTS, USER_COL_COMMENTS,
// SYS.ALL_OBJECTS): ALL_TABLES, ALL_TAB_COLUMNS, ALL_OBJECTS with OBJECT_ID,
// ALL_INDEXES, ALL_IND_COLUMNS, ALL_IND_EXPRESSIONS and ALL_CONSTRAINTS as
// temporary views over SQLite's pragmas, SYS_CONTEXT('USERENV', ...), and
// ALL_ERRORS / USER_ERRORS for PL/SQL units (standin_plsql.h).
//
// They answer as Oracle does: a descending index column is a generated
// column (SYS_NCnnnnn$) whose expression is the quoted column name, and a
// primary key on SQLite's row id, which has no index there, shows as the
// index Oracle would have made for it.
#pragma once

#include <string>

struct sqlite3;

namespace standin {

// False with SQLite's message in Error when a view could not be made.
bool InstallDictionary(sqlite3* Db, const std::string& Owner, std::string& Error);

} // namespace standin
