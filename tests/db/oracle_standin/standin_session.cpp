/*
 * Opens the SQLite connections a session works on. BeginSession opens the session's own
 * connection, checks the login and the per-user session limit, and only then fills the session's
 * fields. FreeReader reuses an idle reader connection or opens a new one for queries and makes it
 * query-only. Every new connection goes through ShowOracleFace, which registers the functions,
 * installs both dictionaries and watches the connection. The limits are read from environment
 * variables on every logon.
 */
#include "standin_session.h"

#include "db/db_error.h"
#include "db/sqlite/sqlite_dictionary.h"
#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_login.h"
#include "standin_dictionary.h"
#include "standin_statement.h"
#include "standin_wire.h"

#include <cstdlib>
#include <sqlite3.h>

namespace standin {

namespace {

// No create flag is given, so a file that does not exist fails to open. SQLite's own mutex is off,
// and extended result codes are on.
constexpr int OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;

// The Oracle face every connection of a session shows.
bool ShowOracleFace(sqlite3* Db, TSession& Ses, TDiagnostic& Error)
{
    // The engine helpers report failure by throwing EDatabaseError, while InstallDictionary
    // returns false with text; both end up as a diagnostic in Error.
    try {
        Sqlite_RegisterOracleFunctions(Db);
        Sqlite_InstallDictionary(Db, Ses.Owner);
    } catch (const EDatabaseError& E) {
        Error = DiagnosticOfText(E.what());
        return false;
    }
    std::string Why;
    if (!InstallDictionary(Db, Ses.Owner, Why)) {
        Error = DiagnosticOfText(Why);
        return false;
    }
    WatchConnection(Db, Ses);
    return true;
}

// An unset or empty variable gives 0, which the callers treat as no limit; text that atol cannot
// read also gives 0.
long Limit(const char* Variable)
{
    const char* Text = std::getenv(Variable);
    return Text && *Text ? std::atol(Text) : 0;
}

// Sessions of User logged on to the database file Path.
long SessionsOf(const std::string& Path, const std::string& User)
{
    long Count = 0;
    // Counts only live session handles that have a connection to the same file; owners are
    // compared without regard to case.
    for (THandle* H : LiveHandles(kHtypeSession)) {
        const auto* S = static_cast<TSession*>(H);
        if (S->Db && S->Server && S->Server->Path == Path && Upper(S->Owner) == Upper(User)) ++Count;
    }
    return Count;
}

} // namespace

bool BeginSession(TSession& Ses, TServer& Server, TDiagnostic& Error, TDiagnostic& Warning)
{
    Warning = {};
    sqlite3* Db = nullptr;
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed before
    // returning.
    if (sqlite3_open_v2(Server.Path.c_str(), &Db, OpenFlags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(Db);
        Error = {1034, "ORA-01034: ORACLE not available"};
        return false;
    }
    try {
        Ses.Owner = Sqlite_CheckLogin(Db, Server.Path, Ses.User, Ses.Password);
        // Write-ahead logging lets reader connections keep read transactions of their own while
        // this connection writes.
        sqlite3_exec(Db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    } catch (const EDatabaseError& E) {
        sqlite3_close_v2(Db);
        // A file that is no database of this kind refuses the logon too.
        Error = std::string(E.what()).rfind("ORA-", 0) == 0 ? DiagnosticOfText(E.what())
                                                           : TDiagnostic{1017, "ORA-01017: invalid username/password; logon denied"};
        return false;
    }
    // The profile's limit counts the sessions of the user on this database.
    if (const long Most = Limit("TBLMNT_STANDIN_SESSIONS_PER_USER"); Most > 0 && SessionsOf(Server.Path, Ses.Owner) >= Most) {
        sqlite3_close_v2(Db);
        Error = {2391, "ORA-02391: exceeded simultaneous SESSIONS_PER_USER limit"};
        return false;
    }
    if (!ShowOracleFace(Db, Ses, Error)) {
        sqlite3_close_v2(Db);
        return false;
    }
    // Db and Server are set only after every check has passed, so a refused logon leaves the
    // session without a connection.
    Ses.Db = Db;
    Ses.Server = &Server;
    Ses.InTransaction = false;
    Ses.Nls = TNls{};
    Ses.LoggedOn = std::chrono::system_clock::now();
    Ses.Killed = Ses.KillReported = false;
    if (const long Days = Limit("TBLMNT_STANDIN_PASSWORD_EXPIRES_IN"); Days > 0)
        Warning = {28002, "ORA-28002: the password will expire within " + std::to_string(Days) + " days"};
    return true;
}

std::shared_ptr<TReader> FreeReader(TSession& Ses, TDiagnostic& Error)
{
    // A reader with no running query is reused; otherwise a new one is opened and kept in Readers
    // for later queries.
    for (const std::shared_ptr<TReader>& R : Ses.Readers)
        if (R->Running == 0) return R;
    auto R = std::make_shared<TReader>();
    if (sqlite3_open_v2(Ses.Server->Path.c_str(), &R->Db, OpenFlags, nullptr) != SQLITE_OK) {
        Error = {1034, "ORA-01034: ORACLE not available"};
        return nullptr;
    }
    if (!ShowOracleFace(R->Db, Ses, Error)) return nullptr;
    // A reader never writes: what a query changes runs on the session.
    sqlite3_exec(R->Db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
    Ses.Readers.push_back(R);
    return R;
}

} // namespace standin
