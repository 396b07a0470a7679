// The handles of the stand-in client and what they hold. Every handle and
// descriptor is registered while it lives, so that a pointer the library did
// not hand out (or already freed) is refused with OCI_INVALID_HANDLE, and so
// that tests can count what a program has not freed. A handle owns the
// handles allocated under it: freeing it frees them.
#pragma once

#include "standin_oci.h"
#include "standin_values.h"

#include <deque>
#include <map>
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
// that type.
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

struct TServer : THandle {
    using THandle::THandle;
    std::string Path;   // the database file the connect identifier names
    bool Attached = false;
};

struct TNls {
    std::string DateFormat = "DD-MON-RR";
    std::string TimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";
    std::string TimestampTzFormat = "DD-MON-RR HH.MI.SSXFF AM TZR";
    char DecimalChar = '.';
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
    TNls Nls;
    void Close(bool Commit);
};

struct TSvcCtx : THandle {
    using THandle::THandle;
    TServer* Server = nullptr;
    TSession* Session = nullptr;
};

struct TBind : THandle {
    using THandle::THandle;
    std::string Name;   // upper case, with the colon
    void* Value = nullptr;
    sb4 Size = 0;
    ub2 Type = 0;
    sb2* Indicator = nullptr;
    ub2* ActualLength = nullptr;
};

struct TDefine : THandle {
    using THandle::THandle;
    ub4 Position = 0;
    void* Value = nullptr;
    sb4 Size = 0;
    ub2 Type = 0;
    sb2* Indicator = nullptr;
    ub2* ReturnLength = nullptr;
    ub2* ReturnCode = nullptr;
};

// What a query's column is described as.
struct TColumnInfo {
    std::string Name;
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
    std::vector<TColumnInfo> Columns;
    std::deque<std::vector<TValue>> Buffered;
    bool Exhausted = false;     // the engine has no more rows
    bool EndReported = false;   // OCI_NO_DATA was returned
    ub4 RowCount = 0;
    ub4 RowsFetched = 0;
    void Finish();
};

// Calls that would cross the network on a real client.
void CountRoundTrip();
long RoundTrips();

} // namespace standin
