// The network between a program and the server, as much of it as a program
// can tell apart: round trips and their time, calls that do not come back,
// breaks, call timeouts, and connections and sessions that are gone.
//
//   - Every call a real client sends to the server is one round trip
//     (StandIn_RoundTrips counts them). TBLMNT_STANDIN_ROUND_TRIP_MS (a
//     decimal number of milliseconds) makes each one take that long, as a
//     network with that latency would.
//   - A call runs under the call timeout of its service context
//     (OCI_ATTR_CALL_TIMEOUT, ms): a round trip that takes longer (a lock
//     wait, a long statement, a silent network) is stopped with ORA-03156;
//     OCIBreak from another thread stops it with ORA-01013. Both leave the
//     connection usable, unless the network itself was gone.
//   - A lock held by another session is waited for as Oracle waits for a row
//     lock: until it is released, the call is stopped, or (NOWAIT) not at
//     all (ORA-00054); after 120 s the stand-in gives up with ORA-30006.
//   - While a file "<service>.down" lies beside the service's database file
//     ($TBLMNT_STANDIN_DATA/<service>.down), the database is unreachable.
//     Its first word says how: "reset" (or an empty file), the connection
//     is reset: the next round trip fails with ORA-03113, every later one
//     with ORA-03114, new connections with ORA-12541; "silent", a firewall
//     dropped it: a round trip waits until the call timeout or a break
//     (then ORA-03156 or ORA-01013) or 30 s (ORA-03113), and the connection
//     is unusable after it; "kill", every session that logged on before the
//     file was written was killed: its next round trip fails with
//     ORA-00028, every later one with ORA-01012, new sessions work.
//     Meanwhile OCI_ATTR_SERVER_STATUS tells whether the connection stands.
#pragma once

#include "standin_state.h"

struct sqlite3;

namespace standin {

// The span of one call on Server: its deadline from the service context's
// call timeout, and no break yet.
class TCallScope {
public:
    TCallScope(TServer* Server, ub4 CallTimeoutMs);
    ~TCallScope();
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

private:
    TServer* Server;
};

// One round trip of the running call: counted, given the simulated latency,
// and answered as a connection that is down, dropped or killed answers.
// kSuccess, or the failure left on Err.
sword RoundTrip(TServer& Server, TSession* Session, TErrorHandle& Err);

// True when the running call must stop now (a break, the call timeout);
// Server.Stopped says why.
bool MustStop(TServer& Server);

// The failure of a call the wire stopped (Server.Stopped), else Otherwise.
TDiagnostic StoppedDiagnostic(TServer& Server, const TDiagnostic& Otherwise);

// Lets a session's SQLite connection wait for locks and run long statements
// the way the wire allows (busy and progress handlers bound to Session).
void WatchConnection(sqlite3* Db, TSession& Session);

// A break asked for from another thread: stops the running call, if any.
void AskBreak(TServer& Server);

// False with ORA-12541 while the service's database is down for new
// connections.
bool ServiceReachable(const TServer& Server, TDiagnostic& Why);

} // namespace standin
