// How the stand-in finds the database a connect identifier names. There is
// no network: a service name stands for a SQLite file (made with
// tblmnt --create-database) in the folder named by TBLMNT_STANDIN_DATA,
// "<service name in lower case>.db". The identifier is read as a real client
// reads it:
//
//   - a net service name is looked up in tnsnames.ora in $TNS_ADMIN, else in
//     $ORACLE_HOME/network/admin; its entry's SERVICE_NAME (and HOST) count;
//   - an Easy Connect text [//]host[:port][/service] names them directly;
//   - a connect descriptor (DESCRIPTION=...) is read like a name file entry.
//
// Hosts other than this machine (localhost, 127.0.0.1, ::1) are unreachable.
#pragma once

#include "standin_state.h"

#include <string>

namespace standin {

// The database file of Identifier, or false with Oracle's error in Error.
bool ResolveConnectIdentifier(const std::string& Identifier, std::string& Path, TDiagnostic& Error);

} // namespace standin
