// Turns SQLite failures into database errors with a clear text.
#pragma once

struct sqlite3;

// How long a statement waits for another process's lock before it fails.
inline constexpr int SqliteDefaultBusyTimeoutMs = 5000;

// Raises EDatabaseError for the failure Rc of Db. A busy database gets a text
// that says so and how long it waited (BusyTimeoutMs).
[[noreturn]] void Sqlite_Raise(sqlite3* Db, int Rc, int BusyTimeoutMs = SqliteDefaultBusyTimeoutMs);
// Runs SQL text without results; raises on failure.
void Sqlite_Exec(sqlite3* Db, const char* Sql, int BusyTimeoutMs = SqliteDefaultBusyTimeoutMs);
