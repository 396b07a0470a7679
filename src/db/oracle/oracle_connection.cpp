/*
 * Wraps the OCI handles of one session. TOciEnvironment::Create makes the threaded AL32UTF8
 * environment; the TOciConnection constructor allocates the error, server, service context and
 * session handles under it, attaches, logs on and sets the session's formats, and frees whatever
 * it made through Release when any step fails. Every failing status goes through Check and Raise,
 * which read the first diagnostic record, split it into message and details and decide whether the
 * connection is lost. Once MarkLost sets the atomic flag, TOciCall and RequireAlive refuse every
 * later call, and Break relies on the running-call count that TOciCall keeps.
 */
#include "db/oracle/oracle_connection.h"

#include "db/db_error.h"

#include <algorithm>
#include <cstdio>

using namespace oci;

namespace {

// The first record of a handle's diagnostics, without the line end Oracle
// puts after it (a newer server's further lines stay), and its number.
std::string DiagnosticText(const TOciLibrary& Lib, void* Handle, ub4 Type, int* CodeOut = nullptr)
{
    OraText Buffer[3072] = {};
    sb4 Code = 0;
    // Any status other than SUCCESS, NO_DATA for a handle without a record included, leaves the
    // text empty and the code 0.
    if (CodeOut) *CodeOut = 0;
    if (!Handle || Lib.ErrorGet(Handle, 1, nullptr, &Code, Buffer, sizeof Buffer, Type) != SUCCESS) return {};
    // The last byte is forced to zero so the string constructor stops inside the buffer even when
    // the text filled it.
    Buffer[sizeof Buffer - 1] = 0;
    std::string Text(reinterpret_cast<const char*>(Buffer));
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) Text.pop_back();
    // A record with a number but no text gets its number: code 3113 gives "ORA-03113".
    if (Text.empty() && Code != 0) {
        char Number[16];
        std::snprintf(Number, sizeof Number, "ORA-%05d", static_cast<int>(Code));
        Text = Number;
    }
    if (CodeOut) *CodeOut = Code;
    return Text;
}

// Appended once to the message when Raise marks the connection lost; LostText keeps it for every
// later failure.
constexpr const char* LostAdvice =
    " (the connection to the database is lost: connect again; what the database had not committed is undone)";

} // namespace

bool Ora_IsConnectionLostError(int Code)
{
    static constexpr int Lost[] = {22,   28,   31,    45,    378,   602,   603,   609,   1012,  1041,  1043,  1089,  1092,
                                   2396, 3113, 3114,  3122,  3135,  12153, 12537, 12547, 12570, 12583, 27146, 28511, 56600};
    // A linear search over the fixed list; any code not listed, 0 included, does not count as a
    // loss.
    return std::find(std::begin(Lost), std::end(Lost), Code) != std::end(Lost);
}

std::pair<std::string, std::string> Ora_SplitMessage(const std::string& Text)
{
    // Only the first line end splits: "A\r\nB\n" gives "A" and "B"; a text without one is all
    // message and no details.
    const size_t End = Text.find('\n');
    if (End == std::string::npos) return {Text, {}};
    std::string First = Text.substr(0, End);
    if (!First.empty() && First.back() == '\r') First.pop_back();
    std::string Rest = Text.substr(End + 1);
    while (!Rest.empty() && (Rest.back() == '\n' || Rest.back() == '\r')) Rest.pop_back();
    return {First, Rest};
}

std::shared_ptr<TOciEnvironment> TOciEnvironment::Create(std::shared_ptr<TOciLibrary> Library)
{
    // The constructor is private, so the object is made with new here.
    std::shared_ptr<TOciEnvironment> Made(new TOciEnvironment);
    Made->Library = std::move(Library);
    const sword Rc = Made->Library->EnvNlsCreate(&Made->Handle, THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                                 CHARSET_AL32UTF8, CHARSET_AL32UTF8);
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) {
        // A failed creation may leave Handle null; the text is then empty and the status number is
        // shown instead. If the throw leaves, Made's destructor frees any handle that was made.
        std::string Why = DiagnosticText(*Made->Library, Made->Handle, HTYPE_ENV);
        throw EDatabaseError("The Oracle client could not create its environment with the AL32UTF8 character set ("
                             + (Why.empty() ? "status " + std::to_string(Rc) : Why) + ").");
    }
    return Made;
}

TOciEnvironment::~TOciEnvironment()
{
    if (Handle) Library->HandleFree(Handle, HTYPE_ENV);
}

TOciCall::TOciCall(TOciConnection& Connection_) : Connection(Connection_)
{
    // Checked before counting: when it raises the guard is never constructed, its destructor never
    // runs and the count stays balanced.
    Connection.RequireAlive();
    Connection.CallsRunning.fetch_add(1);
}

void TOciConnection::RequireAlive() const
{
    if (Lost()) throw EDatabaseError(LostText);
}

TOciConnection::TOciConnection(std::shared_ptr<TOciEnvironment> Environment_, const std::string& Database,
                               const std::string& User, const std::string& Password, const TOciSettings& Settings)
    : Environment(std::move(Environment_)), Config(Settings)
{
    const TOciLibrary& L = Lib();
    auto Alloc = [&](auto** Target, ub4 Type) {
        if (L.HandleAlloc(Env(), reinterpret_cast<void**>(Target), Type, 0, nullptr) != SUCCESS) {
            // The diagnostics are read before Release frees the handles made so far.
            const std::string Why = DiagnosticText(L, Env(), HTYPE_ENV);
            Release();
            throw EDatabaseError("The Oracle client could not allocate a handle"
                                 + (Why.empty() ? std::string(".") : " (" + Why + ")."));
        }
    };
    // The error handle comes first: every later call reports on it.
    Alloc(&ErrorHandle, HTYPE_ERROR);
    Alloc(&BreakErrorHandle, HTYPE_ERROR);
    Alloc(&ServerHandle, HTYPE_SERVER);
    Alloc(&ServiceHandle, HTYPE_SVCCTX);
    Alloc(&SessionHandle, HTYPE_SESSION);
    try {
        Check(L.ServerAttach(ServerHandle, ErrorHandle, reinterpret_cast<const OraText*>(Database.data()),
                             static_cast<sb4>(Database.size()), DEFAULT));
        // Set only once the attach succeeded, so Release detaches only then.
        Attached = true;
        Check(L.AttrSet(ServiceHandle, HTYPE_SVCCTX, ServerHandle, 0, ATTR_SERVER, ErrorHandle));
        // Every round trip from here on, the logon included, is bounded.
        // A client before 18c has no such limit: it refuses the attribute.
        if (Config.CallTimeoutMs > 0) {
            ub4 Timeout = Config.CallTimeoutMs;
            L.AttrSet(ServiceHandle, HTYPE_SVCCTX, &Timeout, sizeof Timeout, ATTR_CALL_TIMEOUT, ErrorHandle);
        }
        Check(L.AttrSet(SessionHandle, HTYPE_SESSION, const_cast<char*>(User.data()), static_cast<ub4>(User.size()),
                        ATTR_USERNAME, ErrorHandle));
        Check(L.AttrSet(SessionHandle, HTYPE_SESSION, const_cast<char*>(Password.data()),
                        static_cast<ub4>(Password.size()), ATTR_PASSWORD, ErrorHandle));
        sword Rc;
        {
            // The guard ends before Check, so the count is back down whether or not the logon
            // failed.
            TOciCall Call(*this);
            Rc = L.SessionBegin(ServiceHandle, ErrorHandle, SessionHandle, CRED_RDBMS, DEFAULT);
        }
        Check(Rc);
        // From here Release ends the session.
        LoggedOn = true;
        // The password will expire, and the like: shown once after connecting.
        if (Rc == SUCCESS_WITH_INFO) Logon = WarningOf(nullptr);
        // The session joins the service context only after it began.
        Check(L.AttrSet(ServiceHandle, HTYPE_SVCCTX, SessionHandle, 0, ATTR_SESSION, ErrorHandle));
        // The layer's exact forms (db_driver.h): dates and timestamps in
        // one text form whatever the user's locale, "." as the decimal
        // point. Dates and numbers are read in Oracle's own binary forms
        // anyway; these cover timestamps and the texts that SQL compares
        // with dates.
        ExecuteImmediate("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'"
                         " NLS_TIMESTAMP_FORMAT = 'YYYY/MM/DD HH24:MI:SS.FF'"
                         " NLS_TIMESTAMP_TZ_FORMAT = 'YYYY/MM/DD HH24:MI:SS.FF'"
                         " NLS_NUMERIC_CHARACTERS = '.,'");
    } catch (...) {
        // Frees in the order Release keeps whatever the constructor had reached, then passes the
        // failure on.
        Release();
        throw;
    }
}

TOciConnection::~TOciConnection() { Release(); }

bool TOciConnection::ServerTransactionOpen() const
{
    // Without a session, or with a lost one, there is nothing to ask.
    if (!LoggedOn || Lost()) return false;
    int InProgress = 0;
    // Before client 12.1 the attribute is not there: the layer's flag is
    // all there is to go by.
    if (Lib().AttrGet(SessionHandle, HTYPE_SESSION, &InProgress, nullptr, ATTR_TRANSACTION_IN_PROGRESS, ErrorHandle)
        != SUCCESS)
        return InTransaction;
    // Either source counts: a change the layer flagged reports open even if the client says none.
    return InProgress != 0 || InTransaction;
}

void TOciConnection::EndStrayTransaction()
{
    // Only when the layer has no transaction and no query of this session is still open, since an
    // open FOR UPDATE cursor still needs its locks.
    if (!LoggedOn || Lost() || InTransaction || OpenQueries > 0 || !ServerTransactionOpen()) return;
    try {
        TOciCall Call(*this);
        // The rollback's status is ignored; only the guard can raise, on a lost connection, and
        // that is swallowed.
        Lib().TransRollback(ServiceHandle, ErrorHandle, DEFAULT);
    } catch (const EDatabaseError&) {
    }
}

void TOciConnection::Release()
{
    // Called from the destructor and from a failed constructor, so each step checks what exists.
    const TOciLibrary& L = Lib();
    if (LoggedOn) {
        // Logging off commits: a transaction the layer did not commit must
        // not persist, whoever started it. A lost session has nothing left
        // to end; the server rolled it back.
        if (!Lost()) {
            if (ServerTransactionOpen()) L.TransRollback(ServiceHandle, ErrorHandle, DEFAULT);
            L.SessionEnd(ServiceHandle, ErrorHandle, SessionHandle, DEFAULT);
        }
        LoggedOn = false;
    }
    if (Attached) {
        L.ServerDetach(ServerHandle, ErrorHandle, DEFAULT);
        Attached = false;
    }
    if (SessionHandle) L.HandleFree(SessionHandle, HTYPE_SESSION);
    if (ServiceHandle) L.HandleFree(ServiceHandle, HTYPE_SVCCTX);
    if (ServerHandle) L.HandleFree(ServerHandle, HTYPE_SERVER);
    if (BreakErrorHandle) L.HandleFree(BreakErrorHandle, HTYPE_ERROR);
    // The error handle goes last: the end and detach calls above report on it.
    if (ErrorHandle) L.HandleFree(ErrorHandle, HTYPE_ERROR);
    // Nulled so a repeated Release frees nothing twice.
    SessionHandle = nullptr;
    ServiceHandle = nullptr;
    ServerHandle = nullptr;
    BreakErrorHandle = nullptr;
    ErrorHandle = nullptr;
}

void TOciConnection::Break()
{
    // Only while a call runs: a break sent to an idle connection could
    // hit the next call instead.
    if (CallsRunning.load() > 0 && !Lost() && ServiceHandle) Lib().Break(ServiceHandle, BreakErrorHandle);
}

void TOciConnection::MarkLost(const std::string& Why)
{
    // The text is written before the atomic store, so a thread that sees Lost() also sees the
    // text.
    LostText = Why;
    // The server rolled back whatever was open, so the layer's flag is cleared.
    InTransaction = false;
    IsLost.store(true);
}

std::string TOciConnection::ErrorText(sword Rc, int* Code) const
{
    if (Code) *Code = 0;
    // Only these two statuses leave a record on the error handle; the others get fixed texts that
    // name them.
    if (Rc == ERROR || Rc == SUCCESS_WITH_INFO) {
        std::string Text = DiagnosticText(Lib(), ErrorHandle, HTYPE_ERROR, Code);
        if (!Text.empty()) return Text;
        return "The Oracle client reported an error without a text.";
    }
    if (Rc == INVALID_HANDLE) return "The Oracle client refused a handle as invalid (OCI_INVALID_HANDLE).";
    if (Rc == NO_DATA) return "The Oracle client found no data where data was expected (OCI_NO_DATA).";
    if (Rc == NEED_DATA) return "The Oracle client asked for data at run time (OCI_NEED_DATA).";
    if (Rc == STILL_EXECUTING) return "The Oracle client is still executing (OCI_STILL_EXECUTING).";
    return "The Oracle client returned the unexpected status " + std::to_string(Rc) + ".";
}

TDbWarning TOciConnection::WarningOf(int* Code) const
{
    auto [Message, Details] = Ora_SplitMessage(DiagnosticText(Lib(), ErrorHandle, HTYPE_ERROR, Code));
    return TDbWarning{std::move(Message), std::move(Details)};
}

void TOciConnection::Check(sword Rc)
{
    // A SUCCESS_WITH_INFO passes, its record left on the error handle for WarningOf.
    if (Rc == SUCCESS || Rc == SUCCESS_WITH_INFO) return;
    Raise(Rc);
}

void TOciConnection::Raise(sword Rc)
{
    int Code = 0;
    auto [Message, Details] = Ora_SplitMessage(ErrorText(Rc, &Code));
    // Once lost, the stored reason is repeated for every failure, with the details of this one.
    if (Lost()) throw EDatabaseError(LostText, Details);
    // After a failure the client knows whether its connection still stands
    // (a call timeout that could not be cleaned up, a reset); no round trip.
    bool Gone = Ora_IsConnectionLostError(Code);
    // Only for ERROR on an attached server: the status attribute is read from the server handle
    // locally.
    if (!Gone && Rc == ERROR && Attached && ServerHandle) {
        ub4 Status = SERVER_NORMAL;
        // When the attribute cannot be read, Gone stays false and the error is raised as it is.
        if (Lib().AttrGet(ServerHandle, HTYPE_SERVER, &Status, nullptr, ATTR_SERVER_STATUS, ErrorHandle) == SUCCESS)
            Gone = Status != SERVER_NORMAL;
    }
    if (Gone) {
        MarkLost(Message + LostAdvice);
        throw EDatabaseError(LostText, Details);
    }
    // The configured limit is named: with the default it says 60000 ms.
    if (Code == ora::CallTimedOut)
        Message += " (a round trip took longer than " + std::to_string(Config.CallTimeoutMs)
                 + " ms, the connection's CallTimeout, and was stopped)";
    throw EDatabaseError(Message, Details);
}

void TOciConnection::ExecuteImmediate(const std::string& Sql)
{
    const TOciLibrary& L = Lib();
    OCIStmt* Stmt = nullptr;
    Check(L.StmtPrepare2(ServiceHandle, &Stmt, ErrorHandle, reinterpret_cast<const OraText*>(Sql.data()),
                         static_cast<ub4>(Sql.size()), nullptr, 0, NTV_SYNTAX, DEFAULT));
    sword Rc;
    try {
        TOciCall Call(*this);
        // One iteration, committed on success.
        Rc = L.StmtExecute(ServiceHandle, Stmt, ErrorHandle, 1, 0, nullptr, nullptr, COMMIT_ON_SUCCESS);
    } catch (...) {
        L.StmtRelease(Stmt, ErrorHandle, nullptr, 0, DEFAULT);
        throw;
    }
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) {
        try {
            // Raised inside a try so the statement is released before the error leaves.
            Raise(Rc);
        } catch (...) {
            L.StmtRelease(Stmt, ErrorHandle, nullptr, 0, DEFAULT);
            throw;
        }
    }
    L.StmtRelease(Stmt, ErrorHandle, nullptr, 0, DEFAULT);
}
