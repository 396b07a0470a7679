// The connection: opened from its named parameters, with a connected flag,
// close, and a read-committed transaction. Queries and data sets that name
// it open it on demand with its current parameters.
//
// It holds a main session, on which every statement and transaction runs,
// and, once a data set asks for it and the engine needs one, a read session
// on which that data set's cursor reads while the main session writes
// (db_driver.h; on Oracle such a cursor reads on the main session). Both
// close together and open again with the connection. A main session whose
// connection is lost counts as not connected: the next access opens a new
// one with the current parameters, as after a disconnect.
//
// Texts handed to the connection (parameters) are the system's Shift-JIS;
// the drivers receive them in UTF-8.
#pragma once

#include "db/db_driver.h"
#include "db/db_params.h"

#include <memory>
#include <string>
#include <vector>

class TCustomSQLDataSet;

enum class TTransIsolationLevel { xilReadCommitted, xilRepeatableRead, xilDirtyRead };

struct TTransactionDesc {
    int TransactionID = 1;
    TTransIsolationLevel IsolationLevel = TTransIsolationLevel::xilReadCommitted;
};

class TSQLConnection {
public:
    TSQLConnection() = default;
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    // Descriptive settings of the connection component; the driver is
    // chosen by the Database parameter, not by these.
    std::string ConnectionName;
    std::string DriverName;
    std::string LibraryName;
    std::string GetDriverFunc;
    std::string VendorLib;
    bool LoginPrompt = false;

    TConnectionParams Params;   // "Name=Value" lines, Shift-JIS

    bool Connected() const { return Session != nullptr && !Session->Lost(); }
    // Opens or closes; SetConnected(false) when not connected does nothing.
    void SetConnected(bool Value);
    void Open();    // raises EDatabaseError; does nothing when already open
    void Close();   // closes every data set on this connection first

    void StartTransaction(const TTransactionDesc& Desc);
    void Commit(const TTransactionDesc& Desc);
    void Rollback(const TTransactionDesc& Desc);
    bool InTransaction() const;

    // The open main session, opening the connection first when needed.
    TDbSession& OpenSession();
    // The session results read on while the main session writes: the read
    // session, opened on first use (opening the connection first when
    // needed) and kept until the connection closes, or the main session
    // itself where the engine needs no other (Oracle).
    TDbSession& OpenReadSession();

    // Stops the call the connection's sessions are running (TDbSession::
    // Break). Meant for another thread while this one waits in a call; the
    // connection must not be opened or closed meanwhile.
    void Break();

    // The warning the database gave at the last logon, once: empty after
    // it was taken (the connection module and the query routines show it).
    TDbWarning TakeLogonWarning();

    // Data sets register themselves so that closing the connection closes
    // them, and a connection that goes away first leaves them unattached.
    void AttachDataSet(TCustomSQLDataSet* DataSet);
    void DetachDataSet(TCustomSQLDataSet* DataSet);

private:
    std::unique_ptr<TDbSession> Session;
    std::unique_ptr<TDbSession> ReadSession;   // declared after Session: closed first
    bool ReadOnMain = false;                   // the engine reads results on the main session
    TDbWarning PendingLogonWarning;
    std::vector<TCustomSQLDataSet*> DataSets;
};
