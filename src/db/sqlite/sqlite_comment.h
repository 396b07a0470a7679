// COMMENT ON TABLE t IS '...' and COMMENT ON COLUMN t.c IS '...' for the
// embedded engine. The statement is parsed here and its names and text are
// written to the catalog with bound values, so no part of a comment ever
// becomes SQL. An empty comment removes it, as Oracle does.
#pragma once

#include "db/db_driver.h"
#include "db/sql_lexer.h"

#include <memory>
#include <string>

struct sqlite3;

bool Sqlite_IsCommentStatement(const TSqlTokens& Tokens);

// The table or view a "DROP TABLE/VIEW [IF EXISTS] name" statement removes;
// empty for any other statement.
std::string Sqlite_DroppedObjectOf(const TSqlTokens& Tokens);
// Removes the comments of a table or view that is being dropped, so that a
// new one of the same name does not inherit them. Raises EDatabaseError.
void Sqlite_ForgetComments(sqlite3* Db, const std::string& Table);

// Parses the statement (raising EDatabaseError with Oracle's texts for a
// malformed one) and returns a cursor that writes the comment when executed.
std::unique_ptr<TDbCursor> Sqlite_PrepareComment(sqlite3* Db, const std::string& Owner, const TSqlTokens& Tokens);
