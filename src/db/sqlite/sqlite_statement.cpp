/*
 * Wraps SQLite's prepare, bind, step and column-read calls so that each failing return code is
 * passed to Sqlite_Raise with its connection.
 */
#include "db/sqlite/sqlite_statement.h"

#include "db/sqlite/sqlite_errors.h"

TSqliteStatement::TSqliteStatement(sqlite3* Db_, std::string_view Sql, const char** Tail) : Db(Db_)
{
    const int Rc = sqlite3_prepare_v2(Db, Sql.data(), static_cast<int>(Sql.size()), &Stmt, Tail);
    if (Rc != SQLITE_OK) {
        sqlite3_finalize(Stmt);
        Stmt = nullptr;
        Sqlite_Raise(Db, Rc);
    }
}

void TSqliteStatement::BindText(int Index, std::string_view Value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so Value does not need to outlive the call.
    const int Rc = sqlite3_bind_text64(Stmt, Index, Value.data(), Value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

void TSqliteStatement::BindInt(int Index, long long Value)
{
    const int Rc = sqlite3_bind_int64(Stmt, Index, Value);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

bool TSqliteStatement::Step()
{
    const int Rc = sqlite3_step(Stmt);
    if (Rc == SQLITE_ROW) return true;
    if (Rc == SQLITE_DONE) return false;
    sqlite3_reset(Stmt);
    Sqlite_Raise(Db, Rc);
}

std::string TSqliteStatement::Text(int Column) const
{
    const unsigned char* P = sqlite3_column_text(Stmt, Column);
    // The text is read before its byte count is asked for, and the count keeps any embedded zero
    // bytes. A NULL column gives an empty string.
    return P ? std::string(reinterpret_cast<const char*>(P), static_cast<size_t>(sqlite3_column_bytes(Stmt, Column)))
             : std::string();
}
