// What the statements the embedded engine carries out itself (DDL, blocks,
// PL/SQL units, ALTER SESSION) need of their session: the file, its owner,
// the session's settings and the session's own preparing and rewriting, so
// that a query inside a view, a CREATE TABLE ... AS or a block is read
// exactly as the same query given alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
class TDbCursor;
struct TSqliteSessionState;
struct TPlsqlCache;

struct TSqliteEnv {
    sqlite3* Db = nullptr;
    std::string Owner;   // upper case
    std::shared_ptr<TSqliteSessionState> State;
    // The session's Prepare (a block's statements, a procedure's body).
    std::function<std::unique_ptr<TDbCursor>(std::string_view Sql)> Prepare;
    // A query (SELECT or WITH) as SQLite text, as the session reads it:
    // Oracle's spellings, the owner's names, typed date arithmetic; what the
    // engine cannot give is refused (ORA-03001).
    std::function<std::string(std::string_view Query)> RewriteQuery;
    // An INSERT in SQLite text with its values passed through the column
    // rules (sqlite_dml.h).
    std::function<std::string(std::string_view Insert)> WrapWrites;
    // The PL/SQL units the session has read (sqlite_plsql.h).
    std::shared_ptr<TPlsqlCache> Units;
};
