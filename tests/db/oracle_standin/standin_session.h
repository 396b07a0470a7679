// Logging on, and the connections a session reads on.
//
// A logon checks the file's owner and password (the embedded engine's
// login), then Oracle's profile limits as the stand-in is told them:
// TBLMNT_STANDIN_SESSIONS_PER_USER=n refuses a user's (n+1)-th session on
// the same database with ORA-02391, and TBLMNT_STANDIN_PASSWORD_EXPIRES_IN=d
// lets every logon succeed with the warning ORA-28002 (the password will
// expire within d days).
//
// Oracle gives a query the database as of its execution, its own session's
// uncommitted changes included, and lets the session write and commit
// while the query's cursor stays open. Over SQLite the stand-in does this
// so: a query of a session with no open transaction reads on a reader, a
// connection of the session's own to the same file (write-ahead log) in a
// read transaction of its own; a query of a session with an open
// transaction (or one that changes the database itself, NEXTVAL) runs on
// the session's connection and is read whole when it executes.
#pragma once

#include "standin_state.h"

#include <memory>

namespace standin {

// Opens the session's database and checks the login and the limits. On
// success Warning may hold a warning for the logon (Code 0: none).
bool BeginSession(TSession& Session, TServer& Server, TDiagnostic& Error, TDiagnostic& Warning);

// A reader of Session that no query uses, opened when there is none.
std::shared_ptr<TReader> FreeReader(TSession& Session, TDiagnostic& Error);

} // namespace standin
