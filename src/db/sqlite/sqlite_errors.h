// Turns SQLite failures into database errors with a clear text, and waits
// for another process's lock in a way that lets that text say whether the
// statement waited at all.
#pragma once

#include "db/sqlite/sqlite_statement.h"

#include <chrono>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// How long a statement waits for another process's lock before it fails.
inline constexpr int SqliteDefaultBusyTimeoutMs = 5000;

// How one connection waits for a lock held elsewhere. It must stay in place
// as long as the connection is open (the engine calls back into it).
struct TSqliteBusyWait {
    sqlite3* Db = nullptr;
    int TimeoutMs = SqliteDefaultBusyTimeoutMs;
    std::chrono::steady_clock::time_point Started;
};

// Makes Db wait up to TimeoutMs for a lock held by another connection.
void Sqlite_WaitWhenBusy(sqlite3* Db, TSqliteBusyWait& Wait, int TimeoutMs);

// Raises EDatabaseError for the failure Rc of Db, in Oracle's words
// (sqlite_oracle_errors.h; Stmt is the statement that failed, Sql the text
// that failed to prepare, when known). A busy database gets a text that
// tells a wait that ran out from a refusal that came at once (this session
// still reading an older state of the file, or the file being recovered).
[[noreturn]] void Sqlite_Raise(sqlite3* Db, int Rc, sqlite3_stmt* Stmt = nullptr, std::string_view Sql = {});
