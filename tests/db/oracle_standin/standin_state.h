// The handles of the stand-in client and what they hold. Every handle and
// descriptor is registered while it lives, so that a pointer the library did
// not hand out (or already freed) is refused with OCI_INVALID_HANDLE, and so
// that tests can count what a program has not freed. A handle owns the
// handles allocated under it: freeing it frees them.
#pragma once

#include "standin_oci.h"
#include "standin_values.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

struct THandle {
    THandle(ub4 Type, THandle* Parent);
    virtual ~THandle();
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    ub4 Type;
    THandle* Parent;
    std::vector<THandle*> Children;
};

// The handle of Type at Pointer, or null when Pointer is no live handle of
// that type. The registry may be asked from any thread (OCIBreak).
template <class T> T* Live(const void* Pointer, ub4 Type);
THandle* LiveAny(const void* Pointer);
long LiveCount(ub4 Type);   // 0: every type
std::vector<THandle*> LiveHandles(ub4 Type);

// One diagnostic record.
struct TDiagnostic {
    int Code = 0;
    std::string Message;   // "ORA-nnnnn: text"
};

struct TEnv : THandle {
    explicit TEnv() : THandle(kHtypeEnv, nullptr) {}
    TDiagnostic Last;
};

struct TErrorHandle : THandle {
    using THandle::THandle;
    TDiagnostic Last;
    bool HasError = false;
};

struct TSession;

// Why the running call was stopped (the wire's own reasons, standin_wire.h).
enum class TStop { None, Break, Timeout, NoWait, GaveUp };

struct TServer : THandle {
    using THandle::THandle;
    std::string Path;       // the database file the connect identifier names
    std::string DownFile;   // beside it: while it exists the database is unreachable (standin_wire.h)
    bool Attached = false;
    bool Connected = false; // attached, and the connection did not break since
    // The call running on this connection: when it must give up, and a
    // break asked for from another thread.
    std::atomic<bool> InCall{false};
    std::atomic<bool> BreakAsked{false};
    std::chrono::steady_clock::time_point Deadline{};
    bool HasDeadline = false;
    TStop Stopped = TStop::None;
};

struct TNls {
    std::string DateFormat = "DD-MON-RR";
    std::string TimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";
    std::string TimestampTzFormat = "DD-MON-RR HH.MI.SSXFF AM TZR";
    char DecimalChar = '.';
};

// A connection of its own on which a session's query reads the database
// as of its execution (see standin_session.h); one query at a time.
struct TReader {
    TReader() = default;
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    sqlite3* Db = nullptr;
    int Running = 0;   // queries reading on it
};

struct TSession : THandle {
    using THandle::THandle;
    ~TSession() override;
    std::string User;
    std::string Password;
    TServer* Server = nullptr;
    sqlite3* Db = nullptr;
    std::string Owner;
    bool InTransaction = false;
    long Transaction = 0;        // counts transactions ended, for FOR UPDATE cursors
    TNls Nls;
    std::vector<std::shared_ptr<TReader>> Readers;
    std::chrono::system_clock::time_point LoggedOn{};
    bool Killed = false;
    bool KillReported = false;
    bool NoWait = false;          // the running statement waits for no lock
    std::set<long> TemporaryLobs; // alive in the temporary tablespace
    void Close(bool Commit);
    // Commits or rolls back the open transaction (no round trip of its own).
    bool EndTransaction(bool Commit, std::string& Why);
};

struct TSvcCtx : THandle {
    using THandle::THandle;
    TServer* Server = nullptr;
    TSession* Session = nullptr;
    ub4 CallTimeoutMs = 0;
};

struct TBind : THandle {
    using THandle::THandle;
    std::string Name;   // upper case, with the colon
    void* Value = nullptr;
    sb4 Size = 0;
    ub2 Type = 0;
    sb2* Indicator = nullptr;
    ub2* ActualLength = nullptr;
    ub1 Form = kCsImplicit;
    sb4 MaxDataSize = 0;   // 0: not set
};

struct TDefine : THandle {
    using THandle::THandle;
    ub4 Position = 0;
    void* Value = nullptr;
    sb4 Size = 0;
    ub2 Type = 0;
    sb2* Indicator = nullptr;
    ub2* ReturnLength = nullptr;    // OCIDefineByPos: 16 bits
    ub4* ReturnLength4 = nullptr;   // OCIDefineByPos2: 32 bits
    ub2* ReturnCode = nullptr;
    ub1 Form = kCsImplicit;
    ub4 LobPrefetch = 0;
};

// What a query's column is described as.
struct TColumnInfo {
    std::string Name;
    std::string TypeName;     // an object type's name
    ub2 Type = kTypeVarchar2;
    ub2 Size = 0;
    sb2 Precision = 0;
    sb1 Scale = 0;
    bool Nullable = true;
    bool CharUsed = false;
    ub2 CharSize = 0;
    ub1 Form = kCsImplicit;
    int FractionDigits = 6;   // timestamps
};

struct TParam : THandle {
    using THandle::THandle;
    TColumnInfo Info;
};

struct TLob : THandle {
    using THandle::THandle;
    std::string Data;
    bool Character = false;
    ub1 Form = kCsImplicit;
    bool Filled = false;
    // A value the query made (not a table's): it lives in the session's
    // temporary tablespace until freed or the session ends.
    long Temporary = 0;   // its number there; 0 for a table's value
    TSession* Owner = nullptr;
    bool Prefetched = false;   // came whole with its row
    // A streaming read in progress.
    bool Polling = false;
    size_t NextByte = 0;
    size_t EndByte = 0;
};

struct TStmt : THandle {
    using THandle::THandle;
    ~TStmt() override;
    bool FromPrepare2 = false;
    TSvcCtx* Service = nullptr;
    TSession* Session = nullptr;   // the session it last ran on
    std::string Sql;
    ub2 StatementType = 0;
    ub4 PrefetchRows = 1;
    std::map<std::string, TBind*> Binds;
    std::map<ub4, TDefine*> Defines;

    // After execution.
    bool Executed = false;
    bool IsQuery = false;
    sqlite3_stmt* Running = nullptr;
    sqlite3* Db = nullptr;                 // the connection Running runs on
    std::shared_ptr<TReader> Reader;       // when it reads on one of the session's readers
    std::deque<std::vector<TValue>> Server; // a result read whole at execution
    bool ReadWhole = false;
    bool ForUpdate = false;
    long ForUpdateTransaction = 0;
    std::vector<TColumnInfo> Columns;
    std::deque<std::vector<TValue>> Buffered;   // the client's prefetched rows
    bool Exhausted = false;     // the engine has no more rows
    bool EndReported = false;   // OCI_NO_DATA was returned
    ub4 RowCount = 0;
    ub4 RowsFetched = 0;
    void Finish();
};

// Calls that would cross the network on a real client (standin_wire.h
// simulates the network itself).
void CountRoundTrip();
long RoundTrips();
// Temporary large objects alive in every session.
long TemporaryLobCount();

} // namespace standin
