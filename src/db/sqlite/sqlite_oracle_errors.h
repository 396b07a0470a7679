// SQLite's refusals in Oracle's words. The embedded engine answers with
// Oracle's error numbers and texts, naming the constraint or object as
// Oracle names it, and keeps SQLite's own text as the detail in
// parentheses:
//
//   UNIQUE / PRIMARY KEY       ORA-00001: unique constraint (OWNER.NAME) violated
//   NOT NULL                   ORA-01400: cannot insert NULL into ("OWNER"."T"."C")
//                              ORA-01407: cannot update ("OWNER"."T"."C") to NULL
//   CHECK                      ORA-02290: check constraint (OWNER.NAME) violated
//   FOREIGN KEY                ORA-02291 (parent key not found) or ORA-02292
//                              (child record found), the key named
//   no such table / column     ORA-00942, ORA-00904 "NAME": invalid identifier
//   no such function           ORA-00904, or ORA-03001 for one of Oracle's
//                              functions the engine lacks
//   syntax errors              ORA-00900 (at the first word), ORA-00933,
//                              ORA-00921 (text ends early), ORA-00911
//   and the others of the engine's words listed in sqlite_oracle_errors.cpp.
//
// A text that is Oracle's already (the engine's functions raise ORA-, the
// blocks PLS-) passes unchanged; so do texts without an Oracle counterpart.
#pragma once

#include <sqlite3.h>
#include <string>
#include <string_view>

// Oracle's text for SQLite's failure Rc of Db with the engine's message
// Text. Stmt, when given, is the statement that failed (reset already): a
// foreign key failure is run once more in a savepoint to learn which key
// it was. Sql, when given, is the text that failed to prepare.
std::string Sqlite_OracleErrorText(sqlite3* Db, int Rc, const std::string& Text, sqlite3_stmt* Stmt = nullptr,
                                   std::string_view Sql = {});
