/*
 * Recognizes CREATE statements for PL/SQL units, checks only their block structure, and stores
 * each unit with its status and compile errors in two tables of the session's database file.
 * ReadHeader parses the leading CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] kind name tokens
 * and marks where the body begins. Compile scans the body from there and returns at most one
 * PLS-00103 error, placed by Place. CreatePlsqlUnit creates both tables when they are missing and
 * refuses an existing unit unless it is replaced. In one immediate transaction it then upserts the
 * unit row, deletes the unit's old errors and inserts the new ones, rolling back if any write
 * fails.
 */
#include "standin_plsql.h"

#include "standin_statement.h"

#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace standin {

namespace {

// The parsed head of a CREATE statement for a unit; Name keeps only the object name, and any
// schema prefix is dropped.
struct TUnitHeader {
    std::string Name;
    std::string Type;
    bool Replace = false;
    size_t BodyStart = 0;   // the first token after the name
};

bool ReadHeader(const std::vector<TSqlToken>& T, TUnitHeader& H)
{
    size_t I = 0;
    auto Word = [&](const char* W) {
        if (I < T.size() && Sql_IsWord(T[I], W)) {
            ++I;
            return true;
        }
        return false;
    };
    if (!Word("CREATE")) return false;
    if (Word("OR")) {
        // OR without REPLACE after it is not a unit header.
        if (!Word("REPLACE")) return false;
        H.Replace = true;
    }
    // At most one of the two edition words is consumed.
    if (!Word("EDITIONABLE")) Word("NONEDITIONABLE");
    if (Word("PROCEDURE")) H.Type = "PROCEDURE";
    else if (Word("FUNCTION")) H.Type = "FUNCTION";
    else if (Word("TRIGGER")) H.Type = "TRIGGER";
    else if (Word("PACKAGE")) H.Type = Word("BODY") ? "PACKAGE BODY" : "PACKAGE";
    else if (Word("TYPE")) H.Type = Word("BODY") ? "TYPE BODY" : "TYPE";
    else return false;
    if (I >= T.size() || (T[I].Kind != TSqlTokenKind::Word && T[I].Kind != TSqlTokenKind::QuotedName)) return false;
    // A quoted name keeps its case through Sql_NameOf; an unquoted name is upper-cased.
    H.Name = T[I].Kind == TSqlTokenKind::QuotedName ? Sql_NameOf(T[I]) : Upper(T[I].Text);
    ++I;
    // In a "schema.name" pair the second word replaces the first. A dot with no token after it is
    // not consumed, so BodyStart then points at the dot.
    if (I + 1 < T.size() && Sql_IsSymbol(T[I], ".")) {
        H.Name = T[I + 1].Kind == TSqlTokenKind::QuotedName ? Sql_NameOf(T[I + 1]) : Upper(T[I + 1].Text);
        I += 2;
    }
    H.BodyStart = I;
    return true;
}

// One compile error; Line and Position both count from 1.
struct TUnitError {
    int Line = 1;
    int Position = 1;
    std::string Text;
};

// Line and column (from 1) of a byte offset.
void Place(const std::string& Sql, size_t Offset, TUnitError& E)
{
    E.Line = 1;
    size_t LineStart = 0;
    for (size_t I = 0; I < Offset && I < Sql.size(); ++I)
        if (Sql[I] == '\n') {
            ++E.Line;
            LineStart = I + 1;
        }
    E.Position = static_cast<int>(Offset - LineStart) + 1;
}

// The block structure: every statement ended by ";" before an END, and the
// unit closed by END [name];.
std::vector<TUnitError> Compile(const std::string& Sql, const std::vector<TSqlToken>& T, const TUnitHeader& H)
{
    // Only an END outside parentheses is checked. It must follow ";", IS or AS; the first END that
    // does not yields a single error and stops the scan.
    std::vector<TUnitError> Errors;
    int Depth = 0;
    for (size_t I = H.BodyStart; I < T.size(); ++I) {
        if (Sql_IsSymbol(T[I], "(")) ++Depth;
        else if (Sql_IsSymbol(T[I], ")")) --Depth;
        if (Depth != 0 || !Sql_IsWord(T[I], "END") || I == 0) continue;
        const TSqlToken& Before = T[I - 1];
        // IS or AS directly before END accepts an empty section such as "IS END;".
        if (Sql_IsSymbol(Before, ";") || Sql_IsWord(Before, "IS") || Sql_IsWord(Before, "AS")) continue;
        TUnitError E;
        Place(Sql, T[I].Offset, E);
        E.Text = "PLS-00103: Encountered the symbol \"END\" when expecting one of the following: := . ( % ;";
        Errors.push_back(E);
        return Errors;
    }
    // The end: END, an optional name, ";".
    const size_t N = T.size();
    // The unit counts as closed when the last token is ";" and END comes either just before it or
    // two tokens before it, which leaves room for one name ("END;" or "END pkg;"). The BodyStart
    // bounds keep header tokens from being counted.
    const bool Closed = N >= H.BodyStart + 2 && Sql_IsSymbol(T[N - 1], ";")
                     && (Sql_IsWord(T[N - 2], "END") || (N >= H.BodyStart + 3 && Sql_IsWord(T[N - 3], "END")));
    if (!Closed) {
        TUnitError E;
        // A missing end is reported at the position just past the last byte of the text.
        Place(Sql, Sql.size(), E);
        E.Text = "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following: ; end";
        Errors.push_back(E);
    }
    return Errors;
}

// Runs Sql with Texts bound to ?1, ?2, ...
bool Run(sqlite3* Db, const char* Sql, const std::vector<std::string>& Texts, std::string& Why)
{
    // Prepares the statement and steps it once; a row counts as success, so at most one step runs.
    // The texts are bound with SQLITE_TRANSIENT, so SQLite copies them.
    sqlite3_stmt* P = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &P, nullptr) != SQLITE_OK) {
        Why = sqlite3_errmsg(Db);
        return false;
    }
    int At = 1;
    for (const std::string& Text : Texts) sqlite3_bind_text(P, At++, Text.c_str(), -1, SQLITE_TRANSIENT);
    const int Rc = sqlite3_step(P);
    if (Rc != SQLITE_DONE && Rc != SQLITE_ROW) Why = sqlite3_errmsg(Db);
    sqlite3_finalize(P);
    return Rc == SQLITE_DONE || Rc == SQLITE_ROW;
}

// True only when a row with the same name and type exists; a failed prepare also returns false.
bool Exists(sqlite3* Db, const TUnitHeader& H)
{
    sqlite3_stmt* P = nullptr;
    if (sqlite3_prepare_v2(Db, "SELECT 1 FROM main.\"TBLMNT$STANDIN_UNITS\" WHERE NAME = ?1 AND TYPE = ?2", -1, &P, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_text(P, 1, H.Name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(P, 2, H.Type.c_str(), -1, SQLITE_TRANSIENT);
    const bool Found = sqlite3_step(P) == SQLITE_ROW;
    sqlite3_finalize(P);
    return Found;
}

} // namespace

bool IsPlsqlUnit(const TSqlTokens& Lexed)
{
    TUnitHeader H;
    return ReadHeader(Lexed.Tokens, H);
}

// Both tables are created before Exists runs, so the lookup always has a table to read.
sword CreatePlsqlUnit(TSession& Ses, const std::string& Sql, const TSqlTokens& Lexed, TErrorHandle& Err)
{
    TUnitHeader H;
    if (!ReadHeader(Lexed.Tokens, H)) return Fail(Err, 900, "ORA-00900: invalid SQL statement");
    std::string Why;
    if (!Run(Ses.Db,
             "CREATE TABLE IF NOT EXISTS main.\"TBLMNT$STANDIN_UNITS\" (NAME TEXT NOT NULL, TYPE TEXT NOT NULL,"
             " STATUS TEXT NOT NULL, SOURCE TEXT NOT NULL, PRIMARY KEY (NAME, TYPE))",
             {}, Why)
        || !Run(Ses.Db,
                "CREATE TABLE IF NOT EXISTS main.\"TBLMNT$STANDIN_ERRORS\" (NAME TEXT NOT NULL, TYPE TEXT NOT NULL,"
                " SEQUENCE INTEGER NOT NULL, LINE INTEGER NOT NULL, POSITION INTEGER NOT NULL, TEXT TEXT NOT NULL,"
                " ATTRIBUTE TEXT NOT NULL, MESSAGE_NUMBER INTEGER NOT NULL)",
                {}, Why))
        return Fail(Err, 600, "ORA-00600: internal error code, arguments: [stand-in], [" + Why + "]");
    // The key is the pair (NAME, TYPE), so the same name with a different type, such as a PACKAGE
    // and its PACKAGE BODY, does not conflict.
    if (!H.Replace && Exists(Ses.Db, H)) return Fail(Err, 955, "ORA-00955: name is already used by an existing object");

    // Compile runs before the transaction starts. Its result decides whether the row stores VALID
    // or INVALID, and the row also holds the full source text.
    const std::vector<TUnitError> Errors = Compile(Sql, Lexed.Tokens, H);
    // BEGIN IMMEDIATE takes the write lock before any write. The && chain stops at the first
    // failure and leaves that failure's message in Why.
    const bool Ok = Run(Ses.Db, "BEGIN IMMEDIATE", {}, Why)
                 && Run(Ses.Db, "INSERT OR REPLACE INTO main.\"TBLMNT$STANDIN_UNITS\" VALUES (?1, ?2, ?3, ?4)",
                        {H.Name, H.Type, Errors.empty() ? "VALID" : "INVALID", Sql}, Why)
                 && Run(Ses.Db, "DELETE FROM main.\"TBLMNT$STANDIN_ERRORS\" WHERE NAME = ?1 AND TYPE = ?2", {H.Name, H.Type}, Why);
    bool Written = Ok;
    long long Sequence = 0;
    // Sequence numbers a unit's errors from 1; once one insert fails, the remaining errors are
    // skipped.
    for (const TUnitError& E : Errors) {
        if (!Written) break;
        sqlite3_stmt* P = nullptr;
        Written = sqlite3_prepare_v2(Ses.Db,
                                     "INSERT INTO main.\"TBLMNT$STANDIN_ERRORS\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'ERROR', ?7)",
                                     -1, &P, nullptr)
               == SQLITE_OK;
        if (Written) {
            sqlite3_bind_text(P, 1, H.Name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(P, 2, H.Type.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(P, 3, ++Sequence);
            sqlite3_bind_int64(P, 4, E.Line);
            sqlite3_bind_int64(P, 5, E.Position);
            sqlite3_bind_text(P, 6, E.Text.c_str(), -1, SQLITE_TRANSIENT);
            // atoll of the text after "PLS-" gives the message number, for example 103 from
            // "PLS-00103: ...".
            sqlite3_bind_int64(P, 7, std::atoll(E.Text.c_str() + 4));   // "PLS-nnnnn"
            Written = sqlite3_step(P) == SQLITE_DONE;
        }
        if (!Written) Why = sqlite3_errmsg(Ses.Db);
        sqlite3_finalize(P);
    }
    // A failed write or commit rolls back the whole change, so the previous row and errors for
    // this name and type stay as they were. The failure is reported as ORA-00600 carrying SQLite's
    // message.
    if (!Written || !Run(Ses.Db, "COMMIT", {}, Why)) {
        sqlite3_exec(Ses.Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(Err, 600, "ORA-00600: internal error code, arguments: [stand-in], [" + Why + "]");
    }
    if (Errors.empty()) return kSuccess;
    // A unit with errors is still stored; the call reports success with info and ORA-24344 on Err.
    return Warn(Err, 24344, "ORA-24344: success with compilation error");
}

} // namespace standin
