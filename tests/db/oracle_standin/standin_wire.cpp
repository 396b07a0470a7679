/*
 * Simulates the network and the server's interruptions around each client call. TCallScope marks a
 * call as running, with an optional deadline. AskBreak, the deadline and the SQLite busy and
 * progress handlers installed by WatchConnection all report through MustStop, which records the
 * reason in Server.Stopped. StoppedDiagnostic then turns that reason into an ORA error. RoundTrip
 * also reads a "down file" whose first word selects reset, silent or kill behaviour, and can add
 * latency from an environment variable.
 */
#include "standin_wire.h"

#include "standin_statement.h"

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace standin {

namespace {

using TClock = std::chrono::steady_clock;

enum class TDown { No, Reset, Silent, Kill };

// What the down file says, and when it was written.
TDown DownState(const std::string& File, std::chrono::system_clock::time_point* Written = nullptr)
{
    struct stat St {};
    // No configured file, or no such file, means the service is up. An existing file whose first
    // word is neither "silent" nor "kill", including an empty file, means reset.
    if (File.empty() || ::stat(File.c_str(), &St) != 0) return TDown::No;
    if (Written)
        *Written = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(St.st_mtim.tv_sec) + std::chrono::nanoseconds(St.st_mtim.tv_nsec)));
    std::ifstream In(File);
    std::string Word;
    In >> Word;
    if (Word == "silent") return TDown::Silent;
    if (Word == "kill") return TDown::Kill;
    return TDown::Reset;
}

void Latency()
{
    const char* Ms = std::getenv("TBLMNT_STANDIN_ROUND_TRIP_MS");
    if (!Ms || !*Ms) return;
    // Takes fractional milliseconds, e.g. "2.5" sleeps 2500 microseconds; zero, negative or
    // non-numeric values add nothing.
    const double Value = std::atof(Ms);
    if (Value > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(Value * 1000)));
}

constexpr auto LockWaitLimit = std::chrono::seconds(120);
constexpr auto SilentLimit = std::chrono::seconds(30);

// SQLite busy handler: returning 0 makes the locked statement fail and returning 1 retries. Count
// is 0 on the first retry of each wait, which restarts the thread-local clock. A NOWAIT session, a
// break, a deadline or 120 seconds of waiting each stop the wait and leave its own reason in
// Stopped.
int WaitForLock(void* Arg, int Count)
{
    auto& Ses = *static_cast<TSession*>(Arg);
    TServer* Server = Ses.Server;
    if (!Server) return 0;
    if (Ses.NoWait) {
        Server->Stopped = TStop::NoWait;
        return 0;
    }
    if (MustStop(*Server)) return 0;
    static thread_local TClock::time_point Started;
    if (Count == 0) Started = TClock::now();
    if (TClock::now() - Started > LockWaitLimit) {
        Server->Stopped = TStop::GaveUp;
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Returning nonzero interrupts the running SQLite statement; this happens only while a call is
// marked in progress and a break or deadline is due.
int WatchProgress(void* Arg)
{
    TServer* Server = static_cast<TSession*>(Arg)->Server;
    return Server && Server->InCall.load() && MustStop(*Server) ? 1 : 0;
}

} // namespace

// Clears any stop left from the previous call. With a timeout of 0 there is no deadline.
TCallScope::TCallScope(TServer* Server_, ub4 CallTimeoutMs) : Server(Server_)
{
    if (!Server) return;
    Server->BreakAsked = false;
    Server->Stopped = TStop::None;
    Server->HasDeadline = CallTimeoutMs > 0;
    Server->Deadline = TClock::now() + std::chrono::milliseconds(CallTimeoutMs);
    Server->InCall = true;
}

TCallScope::~TCallScope()
{
    if (!Server) return;
    // With InCall false, AskBreak ignores breaks that arrive between calls.
    Server->InCall = false;
    Server->BreakAsked = false;
    Server->HasDeadline = false;
}

bool MustStop(TServer& Server)
{
    // A break is checked before the deadline, so when both apply the call reports ORA-01013.
    if (Server.BreakAsked.load()) {
        Server.Stopped = TStop::Break;
        return true;
    }
    if (Server.HasDeadline && TClock::now() >= Server.Deadline) {
        Server.Stopped = TStop::Timeout;
        return true;
    }
    return false;
}

TDiagnostic StoppedDiagnostic(TServer& Server, const TDiagnostic& Otherwise)
{
    switch (Server.Stopped) {
    case TStop::Break: return {1013, "ORA-01013: user requested cancel of current operation"};
    case TStop::Timeout: return {3156, "ORA-03156: OCI call timed out"};
    case TStop::NoWait: return {54, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"};
    case TStop::GaveUp: return {30006, "ORA-30006: resource busy; acquire with WAIT timeout expired"};
    case TStop::None: break;
    }
    return Otherwise;
}

// The checks run in order: not connected, then the down file, then a killed session, then a
// pending stop. A reset drops the connection, so later calls get ORA-03114.
sword RoundTrip(TServer& Server, TSession* Session, TErrorHandle& Err)
{
    CountRoundTrip();
    Latency();
    if (!Server.Connected) return Fail(Err, 3114, "ORA-03114: not connected to ORACLE");
    std::chrono::system_clock::time_point Written;
    switch (DownState(Server.DownFile, &Written)) {
    case TDown::Reset:
        Server.Connected = false;
        return Fail(Err, 3113, "ORA-03113: end-of-file on communication channel");
    case TDown::Silent: {
        // Nothing comes back: the call waits for its timeout, a break, or
        // the network stack to give up.
        const TClock::time_point Started = TClock::now();
        while (!MustStop(Server) && TClock::now() - Started < SilentLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Server.Connected = false;
        const TDiagnostic D = StoppedDiagnostic(Server, {3113, "ORA-03113: end-of-file on communication channel"});
        return Fail(Err, D.Code, D.Message);
    }
    case TDown::Kill:
        // Only sessions that logged on no later than the kill file's modification time are killed;
        // a session opened afterwards keeps working.
        if (Session && Session->Db && Session->LoggedOn <= Written) Session->Killed = true;
        break;
    case TDown::No:
        break;
    }
    if (Session && Session->Killed) {
        // The first call after a kill reports ORA-00028 and every later one ORA-01012.
        if (Session->KillReported) return Fail(Err, 1012, "ORA-01012: not logged on");
        Session->KillReported = true;
        return Fail(Err, 28, "ORA-00028: your session has been killed");
    }
    if (MustStop(Server)) {
        const TDiagnostic D = StoppedDiagnostic(Server, {});
        return Fail(Err, D.Code, D.Message);
    }
    return kSuccess;
}

void WatchConnection(sqlite3* Db, TSession& Session)
{
    // SQLite keeps the address of Session, so the session must outlive the connection's use of
    // these handlers.
    sqlite3_busy_handler(Db, WaitForLock, &Session);
    sqlite3_progress_handler(Db, 1000, WatchProgress, &Session);
}

void AskBreak(TServer& Server)
{
    if (Server.InCall.load()) Server.BreakAsked = true;
}

// Only reset and silent make a new connection fail; a kill file leaves the listener reachable.
bool ServiceReachable(const TServer& Server, TDiagnostic& Why)
{
    const TDown State = DownState(Server.DownFile);
    if (State == TDown::Reset || State == TDown::Silent) {
        Why = {12541, "ORA-12541: TNS:no listener"};
        return false;
    }
    return true;
}

} // namespace standin
