// One logged-on Oracle session of the client library: its environment,
// server attachment, service context and session handles, and the checks
// that turn a failed call into the layer's error.
//
// Calls that can wait on the server go through a TOciCall guard: it refuses
// at once on a connection known to be gone, and lets Break (from another
// thread) know that a call is running. A failure that means the connection
// or the session is gone (ORA-03113, 03114, 03135, 00028, 01012, ..., or the
// server handle no longer connected after any failure) marks the connection
// lost: the error then says to connect again, and every later call fails
// without touching the network.
#pragma once

#include "db/db_driver.h"
#include "db/oracle/oci_library.h"

#include <atomic>
#include <memory>
#include <string>

// The client's environment (AL32UTF8 for texts and national texts, threaded
// so that a break can come from another thread). Freed, with every handle
// still under it, after the connection that made it.
class TOciEnvironment {
public:
    // Raises EDatabaseError.
    static std::shared_ptr<TOciEnvironment> Create(std::shared_ptr<TOciLibrary> Library);
    ~TOciEnvironment();
    TOciEnvironment(const TOciEnvironment&) = delete;
    TOciEnvironment& operator=(const TOciEnvironment&) = delete;

    const TOciLibrary& Lib() const { return *Library; }
    oci::OCIEnv* Env() const { return Handle; }

private:
    TOciEnvironment() = default;
    std::shared_ptr<TOciLibrary> Library;
    oci::OCIEnv* Handle = nullptr;
};

// How the driver uses a connection, from the connection parameters.
struct TOciSettings {
    // Milliseconds one round trip may take (0: no limit).
    oci::ub4 CallTimeoutMs = 60000;
    // The most rows one fetch round trip brings (0: as many as fit the
    // driver's buffer budget).
    oci::ub4 RowsPerFetch = 0;
};

class TOciConnection {
public:
    // Attaches to Database (a net service name, an Easy Connect text or a
    // connect descriptor), logs on and sets the session's formats. Raises
    // EDatabaseError with the client's "ORA-nnnnn: text".
    TOciConnection(std::shared_ptr<TOciEnvironment> Environment, const std::string& Database, const std::string& User,
                   const std::string& Password, const TOciSettings& Settings);
    // Rolls back a transaction the server has open (ending a session would
    // commit it), logs off and detaches; never raises.
    ~TOciConnection();
    TOciConnection(const TOciConnection&) = delete;
    TOciConnection& operator=(const TOciConnection&) = delete;

    const TOciLibrary& Lib() const { return Environment->Lib(); }
    oci::OCIEnv* Env() const { return Environment->Env(); }
    oci::OCISvcCtx* Service() const { return ServiceHandle; }
    oci::OCIError* Err() const { return ErrorHandle; }
    const TOciSettings& Settings() const { return Config; }

    // Raises EDatabaseError unless Rc is a success.
    void Check(oci::sword Rc);
    // Raises the failure Rc reported on the error handle (marking the
    // connection lost when it means so).
    [[noreturn]] void Raise(oci::sword Rc);
    // The text of the failure Rc reported on the error handle, and the
    // Oracle error number (0 when there is none).
    std::string ErrorText(oci::sword Rc, int* Code = nullptr) const;
    // The diagnostic of a call that returned OCI_SUCCESS_WITH_INFO.
    TDbWarning WarningOf(int* Code) const;

    // Runs a statement that returns no rows and commits it (session setup).
    void ExecuteImmediate(const std::string& Sql);

    // A change was made since the last commit or rollback, as the layer
    // sees it (StartTransaction ... Commit / Rollback).
    bool InTransaction = false;
    // The server has a transaction open (one the layer started, or one the
    // server started by itself: SELECT ... FOR UPDATE). Asked of the client
    // without a round trip; the layer's flag where the client cannot tell.
    bool ServerTransactionOpen() const;
    // Ends a transaction the server has open while the layer has none and
    // no query of this session is still open: it holds only locks (of a
    // SELECT ... FOR UPDATE read to its end). Never raises.
    void EndStrayTransaction();
    // Query cursors of this session that are executed and not yet released.
    int OpenQueries = 0;

    // The schema unqualified names refer to, read once when first asked
    // for; ForgetSchema after the session may have changed it.
    const std::string& CurrentSchema();
    void ForgetSchema() { Schema.clear(); }

    // The connection is gone (see above); RequireAlive raises the loss.
    bool Lost() const { return IsLost.load(); }
    void RequireAlive() const;
    // Stops the running call (another thread); nothing when none runs.
    void Break();
    const TDbWarning& LogonWarning() const { return Logon; }

private:
    friend class TOciCall;
    void Release();
    void MarkLost(const std::string& Why);

    std::shared_ptr<TOciEnvironment> Environment;
    TOciSettings Config;
    oci::OCIError* ErrorHandle = nullptr;
    oci::OCIError* BreakErrorHandle = nullptr;   // Break's own: the running call uses ErrorHandle
    oci::OCIServer* ServerHandle = nullptr;
    oci::OCISvcCtx* ServiceHandle = nullptr;
    oci::OCISession* SessionHandle = nullptr;
    bool Attached = false;
    bool LoggedOn = false;
    std::string Schema;
    TDbWarning Logon;
    std::atomic<bool> IsLost{false};
    std::string LostText;
    std::atomic<int> CallsRunning{0};
};

// Wraps a call that may go to the server (see above). Raises
// EDatabaseError at once when the connection is lost.
class TOciCall {
public:
    explicit TOciCall(TOciConnection& Connection);
    ~TOciCall() { Connection.CallsRunning.fetch_sub(1); }
    TOciCall(const TOciCall&) = delete;
    TOciCall& operator=(const TOciCall&) = delete;

private:
    TOciConnection& Connection;
};

// True for the Oracle errors that mean the connection or the session is gone.
bool Ora_IsConnectionLostError(int Code);

// The first line of a message and the lines after it, without their line
// ends ("ORA-00942: ...\nHelp: https://..." gives the two parts).
std::pair<std::string, std::string> Ora_SplitMessage(const std::string& Text);
