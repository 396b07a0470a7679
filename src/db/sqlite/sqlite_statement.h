// The one owner of a prepared SQLite statement: finalized when it goes out
// of scope, whatever way that happens. Every statement the embedded engine
// prepares lives in one of these or goes through Sqlite_PrepareOne.
//
// One statement per text, by construction: SQLite's own preparing stops
// after the first statement of a text, and its sqlite3_exec runs every
// statement it is given. Neither is used anywhere else in the engine. Here a
// text is prepared only when nothing but blanks, comments and ";" follows
// its first statement; otherwise nothing is prepared and the text is
// refused as a whole, so no second statement can ever run.
#pragma once

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>

// SQLite's code for preparing Sql; SQLITE_OK with *Out set (null for a text
// without a statement), or a failure with *Out null. A text holding a second
// statement gives SQLITE_ERROR with *SecondStatement set (when given).
int Sqlite_PrepareOne(sqlite3* Db, std::string_view Sql, sqlite3_stmt** Out, bool* SecondStatement = nullptr);

class TSqliteStatement {
public:
    TSqliteStatement() = default;
    // Prepares the one statement of Sql on Db; raises EDatabaseError when
    // SQLite refuses it or when a second statement follows (ORA-00933).
    TSqliteStatement(sqlite3* Db, std::string_view Sql);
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
    long long Int64(int Column) const { return sqlite3_column_int64(Stmt, Column); }

private:
    sqlite3* Db = nullptr;
    sqlite3_stmt* Stmt = nullptr;
};

// Runs the one statement of Sql to its end; raises EDatabaseError.
void Sqlite_Exec(sqlite3* Db, std::string_view Sql);
// The same for clean-up paths that must not raise: SQLite's code.
int Sqlite_ExecQuietly(sqlite3* Db, std::string_view Sql) noexcept;
