// The one owner of a prepared SQLite statement: finalized when it goes out
// of scope, whatever way that happens. Every statement the embedded engine
// prepares lives in one of these.
#pragma once

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>

class TSqliteStatement {
public:
    TSqliteStatement() = default;
    // Prepares Sql on Db; raises EDatabaseError when SQLite refuses it. Tail,
    // when given, receives the text after the first statement.
    TSqliteStatement(sqlite3* Db, std::string_view Sql, const char** Tail = nullptr);
    // Takes over a statement prepared elsewhere (may be null).
    TSqliteStatement(sqlite3* Db, sqlite3_stmt* Prepared) : Db(Db), Stmt(Prepared) {}
    ~TSqliteStatement() { sqlite3_finalize(Stmt); }
    TSqliteStatement(TSqliteStatement&& Other) noexcept
        : Db(std::exchange(Other.Db, nullptr)), Stmt(std::exchange(Other.Stmt, nullptr))
    {
    }
    TSqliteStatement& operator=(TSqliteStatement&& Other) noexcept
    {
        if (this != &Other) {
            sqlite3_finalize(Stmt);
            Db = std::exchange(Other.Db, nullptr);
            Stmt = std::exchange(Other.Stmt, nullptr);
        }
        return *this;
    }
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // Null for a text that held no statement (only blanks or comments).
    sqlite3_stmt* Get() const { return Stmt; }
    explicit operator bool() const { return Stmt != nullptr; }
    sqlite3* Connection() const { return Db; }

    void BindText(int Index, std::string_view Value);
    void BindInt(int Index, long long Value);
    // True when a row came, false when the statement is done; raises
    // EDatabaseError on failure (the statement is reset first).
    bool Step();
    void Reset() { sqlite3_reset(Stmt); }

    bool IsNull(int Column) const { return sqlite3_column_type(Stmt, Column) == SQLITE_NULL; }
    std::string Text(int Column) const;
    int Int(int Column) const { return sqlite3_column_int(Stmt, Column); }

private:
    sqlite3* Db = nullptr;
    sqlite3_stmt* Stmt = nullptr;
};
