#include "db/sqlite/sqlite_statement.h"

#include "db/db_error.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_errors.h"

int Sqlite_PrepareOne(sqlite3* Db, std::string_view Sql, sqlite3_stmt** Out, bool* SecondStatement)
{
    *Out = nullptr;
    if (SecondStatement) *SecondStatement = false;
    const char* Tail = nullptr;
    sqlite3_stmt* Stmt = nullptr;
    const int Rc = sqlite3_prepare_v2(Db, Sql.data(), static_cast<int>(Sql.size()), &Stmt, &Tail);
    if (Rc != SQLITE_OK) {
        sqlite3_finalize(Stmt);
        return Rc;
    }
    const std::string_view Rest = Tail ? Sql.substr(static_cast<size_t>(Tail - Sql.data())) : std::string_view();
    for (const TSqlToken& T : Sql_Tokenize(Rest).Tokens) {
        if (Sql_IsSymbol(T, ";")) continue;
        sqlite3_finalize(Stmt);
        if (SecondStatement) *SecondStatement = true;
        return SQLITE_ERROR;
    }
    *Out = Stmt;
    return SQLITE_OK;
}

TSqliteStatement::TSqliteStatement(sqlite3* Db_, std::string_view Sql) : Db(Db_)
{
    bool Second = false;
    const int Rc = Sqlite_PrepareOne(Db, Sql, &Stmt, &Second);
    if (Second) throw EDatabaseError(DbOraText::NotProperlyEnded);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc, nullptr, Sql);
}

void TSqliteStatement::BindText(int Index, std::string_view Value)
{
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
    Sqlite_Raise(Db, Rc, Stmt);
}

std::string TSqliteStatement::Text(int Column) const
{
    const unsigned char* P = sqlite3_column_text(Stmt, Column);
    return P ? std::string(reinterpret_cast<const char*>(P), static_cast<size_t>(sqlite3_column_bytes(Stmt, Column)))
             : std::string();
}

void Sqlite_Exec(sqlite3* Db, std::string_view Sql)
{
    TSqliteStatement Statement(Db, Sql);
    if (!Statement) return;
    while (Statement.Step()) {
    }
}

int Sqlite_ExecQuietly(sqlite3* Db, std::string_view Sql) noexcept
{
    sqlite3_stmt* Stmt = nullptr;
    int Rc = Sqlite_PrepareOne(Db, Sql, &Stmt);
    if (Rc != SQLITE_OK || !Stmt) return Rc;
    do Rc = sqlite3_step(Stmt);
    while (Rc == SQLITE_ROW);
    sqlite3_finalize(Stmt);
    return Rc == SQLITE_DONE ? SQLITE_OK : Rc;
}
