// Anonymous blocks for the embedded engine, as far as they are made of
// statements the engine runs:
//
//   BEGIN
//     INSERT ...; UPDATE ...; DELETE ...;   any statement the engine runs
//     EXECUTE IMMEDIATE 'statement';         (DDL included)
//     NULL; COMMIT;
//     BEGIN ... END;                         nested blocks
//   [EXCEPTION WHEN OTHERS THEN NULL;]
//   END;
//
// A block runs as one unit: when a statement fails, everything the block did
// since it began (or since its last COMMIT) is undone and the error is
// raised, unless the block ends in WHEN OTHERS THEN NULL, which drops the
// error. Anything else of PL/SQL (declarations, variables, IF, loops, other
// handlers) is refused with ORA-03001 naming it, before anything runs.
#pragma once

#include "db/sql_lexer.h"

#include <functional>
#include <memory>
#include <string_view>

struct sqlite3;
class TDbCursor;

// True when the statement is a block (BEGIN or DECLARE); SQLite's own
// "BEGIN DEFERRED|IMMEDIATE|EXCLUSIVE|TRANSACTION ..." is none.
bool Sqlite_IsBlock(const TSqlTokens& Tokens);

// How the block prepares the statements inside it (the session's Prepare).
using TPrepareStatement = std::function<std::unique_ptr<TDbCursor>(std::string_view)>;

std::unique_ptr<TDbCursor> Sqlite_PrepareBlock(sqlite3* Db, std::string_view Sql, const TSqlTokens& Tokens,
                                               TPrepareStatement Prepare);
