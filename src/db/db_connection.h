// The connection: opened from its named parameters, with a connected flag,
// close, and a read-committed transaction. Queries and data sets that name
// it open it on demand with its current parameters.
//
// It holds a main session, on which every statement and transaction runs,
// and, once a data set asks for it, a read session on which that data set's
// cursor reads while the main session writes (db_driver.h). Both close
// together and open again with the connection.
//
// Texts handed to the connection (parameters) are the system's Shift-JIS;
// the drivers receive them in UTF-8.
#pragma once

#include "db/db_driver.h"
#include "db/db_params.h"

#include <memory>
#include <string>
#include <vector>

enum class TTransIsolationLevel { xilReadCommitted, xilRepeatableRead, xilDirtyRead };

struct TTransactionDesc {
    int TransactionID = 1;
    TTransIsolationLevel IsolationLevel = TTransIsolationLevel::xilReadCommitted;
};

// What holds a cursor on a connection (a data set, a client data set going
// on with a result's rows) and must let go of it before the sessions end.
// Neither call may attach to or detach from the connection.
class TConnectionClient {
public:
    // The connection is closing: every cursor on its sessions ends now.
    virtual void ConnectionClosing() = 0;
    // The connection is being destroyed: forget it.
    virtual void ConnectionGone() = 0;

protected:
    ~TConnectionClient() = default;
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

    bool Connected() const { return Session != nullptr; }
    // Opens or closes; SetConnected(false) when not connected does nothing.
    void SetConnected(bool Value);
    void Open();    // raises EDatabaseError; does nothing when already open
    void Close();   // closes every cursor of its clients first

    void StartTransaction(const TTransactionDesc& Desc);
    void Commit(const TTransactionDesc& Desc);
    void Rollback(const TTransactionDesc& Desc);
    bool InTransaction() const;

    // The open main session, opening the connection first when needed.
    TDbSession& OpenSession();
    // The read session, opened on first use (opening the connection first
    // when needed) and kept until the connection closes.
    TDbSession& OpenReadSession();

    // Clients register themselves so that closing the connection ends their
    // cursors, and a connection that goes away first leaves them unattached.
    void Attach(TConnectionClient* Client);
    void Detach(TConnectionClient* Client);

private:
    std::unique_ptr<TDbSession> Session;
    std::unique_ptr<TDbSession> ReadSession;   // declared after Session: closed first
    std::vector<TConnectionClient*> Clients;
    bool Notifying = false;   // while the clients are told: the list stays as it is
};
