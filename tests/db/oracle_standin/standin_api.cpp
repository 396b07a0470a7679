// The functions of the stand-in client library, with the signatures of
// Oracle's call interface. Each checks its handles (OCI_INVALID_HANDLE for a
// pointer it did not hand out), clears the error handle's record and leaves
// a new one on failure.
#include "db/sql_lexer.h"
#include "standin_net.h"
#include "standin_session.h"
#include "standin_statement.h"
#include "standin_wire.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

using namespace standin;

// Exports C functions under the call interface's names, which the Oracle driver loads as it would
// a real client. Every function first resolves its handle pointers with Live or LiveAny and
// returns kInvalidHandle when one is not a live handle of the expected type. Handles form a chain
// through Parent up to an environment. A call that a real client would send to the server opens a
// TCallScope on the server and passes through RoundTrip before the work goes to the session,
// statement, network or LOB helpers. Diagnostics are left on the error handle through Fail or
// Warn, or on the environment's Last when there is no error handle yet. The expected order is:
// environment, handles, server attach, server and session set on the service context, session
// begin, prepare, bind and define, execute, fetch, release, session end, detach.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Follows Parent links until it reaches an environment handle. Returns null when the chain ends
// without one, or when H is null.
TEnv* EnvOf(THandle* H)
{
    while (H && H->Type != kHtypeEnv) H = H->Parent;
    return static_cast<TEnv*>(H);
}

// Clears the error handle's record before the caller's work, so an OCIErrorGet after a successful
// call finds no data. Returns null when Err is not a live error handle, and every caller then
// answers kInvalidHandle.
TErrorHandle* ErrorOf(void* Err)
{
    TErrorHandle* E = Live<TErrorHandle>(Err, kHtypeError);
    if (E) E->HasError = false;
    return E;
}

// Answers with ORA-24315 for each attribute or handle kind this library does not serve; What names
// that kind in the message text.
sword Unsupported(TErrorHandle& E, const char* What)
{
    return Fail(E, 24315, std::string("ORA-24315: illegal attribute type (") + What + ")");
}

} // namespace

// The environment is made and handed out even when the character sets are refused. This lets the
// caller read ORA-12715 with OCIErrorGet on the environment, since no error handle exists yet.
STANDIN_EXPORT sword OCIEnvNlsCreate(void** Env, ub4 /*Mode: threaded or not, both served*/, void*, void*, void*, void*,
                                     size_t, void**, ub2 Charset,
                                     ub2 NCharset)
{
    // With no place to put the handle, nothing is allocated.
    if (!Env) return kInvalidHandle;
    auto* Made = new TEnv();
    *Env = Made;
    // Both the character set and the national character set must be kAl32Utf8.
    if (Charset != kAl32Utf8 || NCharset != kAl32Utf8) {
        // The stand-in serves UTF-8 programs only, as the driver is one.
        Made->Last = {12715, "ORA-12715: invalid character set specified"};
        return kError;
    }
    return kSuccess;
}

// Only an environment may be the parent. An unknown type is reported on the environment's Last,
// because this call takes no error handle.
STANDIN_EXPORT sword OCIHandleAlloc(const void* Parent, void** Handle, ub4 Type, size_t, void**)
{
    TEnv* Env = Live<TEnv>(Parent, kHtypeEnv);
    if (!Env || !Handle) return kInvalidHandle;
    switch (Type) {
    case kHtypeError: *Handle = new TErrorHandle(Type, Env); return kSuccess;
    case kHtypeServer: *Handle = new TServer(Type, Env); return kSuccess;
    case kHtypeSvcCtx: *Handle = new TSvcCtx(Type, Env); return kSuccess;
    case kHtypeSession: *Handle = new TSession(Type, Env); return kSuccess;
    case kHtypeStmt: *Handle = new TStmt(Type, Env); return kSuccess;
    default:
        Env->Last = {24315, "ORA-24315: illegal attribute type (handle type " + std::to_string(Type) + ")"};
        return kError;
    }
}

STANDIN_EXPORT sword OCIHandleFree(void* Handle, ub4 Type)
{
    THandle* H = LiveAny(Handle);
    // The type given must match the handle's own type. LOB and column descriptors are refused
    // here, because they are freed with OCIDescriptorFree.
    if (!H || H->Type != Type || Type == kDtypeLob || Type == kDtypeParam) return kInvalidHandle;
    // A statement from OCIStmtPrepare2 belongs to the statement cache and
    // goes back with OCIStmtRelease.
    if (Type == kHtypeStmt && static_cast<TStmt*>(H)->FromPrepare2) return kError;
    delete H;
    return kSuccess;
}

// Only LOB locators can be allocated. Column descriptors come from OCIParamGet instead.
STANDIN_EXPORT sword OCIDescriptorAlloc(const void* Parent, void** Descriptor, ub4 Type, size_t, void**)
{
    TEnv* Env = Live<TEnv>(Parent, kHtypeEnv);
    if (!Env || !Descriptor || Type != kDtypeLob) return kInvalidHandle;
    *Descriptor = new TLob(Type, Env);
    return kSuccess;
}

STANDIN_EXPORT sword OCIDescriptorFree(void* Descriptor, ub4 Type)
{
    THandle* H = LiveAny(Descriptor);
    // Frees LOB locators and the column descriptors made by OCIParamGet, and nothing else.
    if (!H || H->Type != Type || (Type != kDtypeLob && Type != kDtypeParam)) return kInvalidHandle;
    delete H;
    return kSuccess;
}

// There is at most one record, number 1. For an error handle it exists while HasError is set; for
// an environment it exists while Last has a nonzero code. Any other handle type is kInvalidHandle.
STANDIN_EXPORT sword OCIErrorGet(void* Handle, ub4 RecordNo, text*, sb4* Code, text* Buffer, ub4 BufferSize, ub4 Type)
{
    const TDiagnostic* D = nullptr;
    if (Type == kHtypeError) {
        TErrorHandle* E = Live<TErrorHandle>(Handle, kHtypeError);
        if (!E) return kInvalidHandle;
        if (E->HasError) D = &E->Last;
    } else if (Type == kHtypeEnv) {
        TEnv* E = Live<TEnv>(Handle, kHtypeEnv);
        if (!E) return kInvalidHandle;
        if (E->Last.Code != 0) D = &E->Last;
    } else {
        return kInvalidHandle;
    }
    if (!D || RecordNo != 1) return kNoData;
    if (Code) *Code = D->Code;
    if (Buffer && BufferSize > 0) {
        // Oracle's texts end with a line end.
        const std::string Text = D->Message + "\n";
        // The text is cut to fit and always terminated. For example, a 40-byte message becomes 41
        // bytes with the line end; with BufferSize 20, 19 bytes are copied and Buffer[19] is 0.
        // With BufferSize 1 the result is an empty string.
        const size_t N = std::min<size_t>(Text.size(), BufferSize - 1);
        std::memcpy(Buffer, Text.data(), N);
        Buffer[N] = 0;
    }
    return kSuccess;
}

// Dispatches on the handle type and then on the attribute. Each value is written with that
// attribute's own width (ub1, ub2, ub4, sb1, sb2, pointer or int), so the caller's variable must
// have that width.
STANDIN_EXPORT sword OCIAttrGet(const void* Handle, ub4 HandleType, void* Attribute, ub4* Size, ub4 AttributeType, void* Err)
{
    THandle* H = LiveAny(Handle);
    TErrorHandle* E = ErrorOf(Err);
    // HandleType must equal the type the handle was made with; a mismatch is treated as a bad
    // handle, not as an unsupported attribute.
    if (!H || H->Type != HandleType || !E || !Attribute) return kInvalidHandle;
    if (HandleType == kHtypeStmt) {
        TStmt& S = *static_cast<TStmt*>(H);
        switch (AttributeType) {
        case kAttrStmtType: *static_cast<ub2*>(Attribute) = S.StatementType; return kSuccess;
        case kAttrParamCount: *static_cast<ub4*>(Attribute) = static_cast<ub4>(S.Columns.size()); return kSuccess;
        case kAttrRowCount: *static_cast<ub4*>(Attribute) = S.RowCount; return kSuccess;
        case kAttrRowsFetched: *static_cast<ub4*>(Attribute) = S.RowsFetched; return kSuccess;
        case kAttrPrefetchRows: *static_cast<ub4*>(Attribute) = S.PrefetchRows; return kSuccess;
        default: return Unsupported(*E, "statement");
        }
    }
    if (HandleType == kDtypeParam) {
        const TColumnInfo& C = static_cast<TParam*>(H)->Info;
        switch (AttributeType) {
        case kAttrDataType: *static_cast<ub2*>(Attribute) = C.Type; return kSuccess;
        case kAttrDataSize: *static_cast<ub2*>(Attribute) = C.Size; return kSuccess;
        case kAttrPrecision: *static_cast<sb2*>(Attribute) = C.Precision; return kSuccess;
        case kAttrScale: *static_cast<sb1*>(Attribute) = C.Scale; return kSuccess;
        case kAttrIsNull: *static_cast<ub1*>(Attribute) = C.Nullable ? 1 : 0; return kSuccess;
        case kAttrCharUsed: *static_cast<ub1*>(Attribute) = C.CharUsed ? 1 : 0; return kSuccess;
        case kAttrCharSize: *static_cast<ub2*>(Attribute) = C.CharSize; return kSuccess;
        case kAttrCharsetForm: *static_cast<ub1*>(Attribute) = C.Form; return kSuccess;
        // The pointer refers to the descriptor's own copy of the name, so it is valid only until
        // that descriptor is freed. Size, when given, receives the length in bytes.
        case kAttrName:
            *static_cast<const text**>(Attribute) = reinterpret_cast<const text*>(C.Name.data());
            if (Size) *Size = static_cast<ub4>(C.Name.size());
            return kSuccess;
        default: return Unsupported(*E, "column description");
        }
    }
    if (HandleType == kHtypeSvcCtx) {
        TSvcCtx& V = *static_cast<TSvcCtx*>(H);
        if (AttributeType == kAttrServer) *static_cast<void**>(Attribute) = V.Server;
        else if (AttributeType == kAttrSession) *static_cast<void**>(Attribute) = V.Session;
        else if (AttributeType == kAttrCallTimeout) *static_cast<ub4*>(Attribute) = V.CallTimeoutMs;
        else return Unsupported(*E, "service context");
        return kSuccess;
    }
    // Reports 1 only while the session is logged on (Db set) and InTransaction is true.
    if (HandleType == kHtypeSession && AttributeType == kAttrTransactionInProgress) {
        // Asked of the client: no round trip.
        const auto& Ses = *static_cast<TSession*>(H);
        *static_cast<int*>(Attribute) = Ses.Db && Ses.InTransaction ? 1 : 0;
        return kSuccess;
    }
    // Reports normal status only while Connected is set, which attach sets and detach clears.
    if (HandleType == kHtypeServer && AttributeType == kAttrServerStatus) {
        *static_cast<ub4*>(Attribute) = static_cast<TServer*>(H)->Connected ? kServerNormal : kServerNotConnected;
        return kSuccess;
    }
    return Unsupported(*E, "handle");
}

// Accepts only the attributes the driver sets. Each stores the caller's value in the handle for
// later calls, and anything else goes to Unsupported.
STANDIN_EXPORT sword OCIAttrSet(void* Handle, ub4 HandleType, void* Attribute, ub4 Size, ub4 AttributeType, void* Err)
{
    THandle* H = LiveAny(Handle);
    TErrorHandle* E = ErrorOf(Err);
    if (!H || H->Type != HandleType || !E) return kInvalidHandle;
    if (HandleType == kHtypeSvcCtx) {
        TSvcCtx& V = *static_cast<TSvcCtx*>(H);
        if (AttributeType == kAttrServer) {
            // The value must be a live server handle, or a live session handle below. Otherwise
            // the context is left unchanged and the call fails with kInvalidHandle.
            TServer* S = Live<TServer>(Attribute, kHtypeServer);
            if (!S) return kInvalidHandle;
            V.Server = S;
        } else if (AttributeType == kAttrSession) {
            TSession* S = Live<TSession>(Attribute, kHtypeSession);
            if (!S) return kInvalidHandle;
            V.Session = S;
        } else if (AttributeType == kAttrCallTimeout && Attribute) {
            V.CallTimeoutMs = *static_cast<const ub4*>(Attribute);
        } else {
            return Unsupported(*E, "service context");
        }
        return kSuccess;
    }
    // A null Attribute for a bind or a define skips these branches and ends at the final
    // Unsupported for the handle.
    if (HandleType == kHtypeBind && Attribute) {
        TBind& B = *static_cast<TBind*>(H);
        if (AttributeType == kAttrCharsetForm) B.Form = *static_cast<const ub1*>(Attribute);
        else if (AttributeType == kAttrMaxdataSize) B.MaxDataSize = *static_cast<const sb4*>(Attribute);
        else return Unsupported(*E, "bind");
        return kSuccess;
    }
    if (HandleType == kHtypeDefine && Attribute) {
        TDefine& D = *static_cast<TDefine*>(H);
        if (AttributeType == kAttrCharsetForm) D.Form = *static_cast<const ub1*>(Attribute);
        else if (AttributeType == kAttrLobPrefetchSize) D.LobPrefetch = *static_cast<const ub4*>(Attribute);
        else if (AttributeType != kAttrLobPrefetchLength) return Unsupported(*E, "define");
        return kSuccess;
    }
    if (HandleType == kHtypeSession) {
        TSession& S = *static_cast<TSession*>(H);
        // Size is the length in bytes, so the text need not be terminated. A null Attribute stores
        // an empty user name or password.
        const std::string Value = Attribute ? std::string(static_cast<const char*>(Attribute), Size) : std::string();
        if (AttributeType == kAttrUsername) S.User = Value;
        else if (AttributeType == kAttrPassword) S.Password = Value;
        else return Unsupported(*E, "session");
        return kSuccess;
    }
    if (HandleType == kHtypeStmt) {
        TStmt& S = *static_cast<TStmt*>(H);
        if (AttributeType == kAttrPrefetchRows) {
            if (!Attribute) return kInvalidHandle;
            S.PrefetchRows = *static_cast<const ub4*>(Attribute);
        } else if (AttributeType != kAttrPrefetchMemory) {
            return Unsupported(*E, "statement");
        }
        return kSuccess;
    }
    return Unsupported(*E, "handle");
}

// Resolves the connect identifier to a database path and checks that the service is reachable.
// Only then are Attached and Connected set. A second attach on the same server fails with
// ORA-24309.
STANDIN_EXPORT sword OCIServerAttach(void* Server, void* Err, const text* Link, sb4 LinkLength, ub4)
{
    TServer* S = Live<TServer>(Server, kHtypeServer);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E) return kInvalidHandle;
    if (S->Attached) return Fail(*E, 24309, "ORA-24309: already connected to a server");
    // Counted before anything is checked, so an attach that fails still counts as a round trip.
    CountRoundTrip();
    // A negative length is taken as 0, which gives an empty identifier.
    const std::string Identifier = Link ? std::string(reinterpret_cast<const char*>(Link), static_cast<size_t>(std::max(LinkLength, 0)))
                                        : std::string();
    TDiagnostic Why;
    if (!ResolveConnectIdentifier(Identifier, S->Path, Why)) return Fail(*E, Why.Code, Why.Message);
    const size_t Dot = S->Path.rfind('.');
    // Derived from the path by replacing its last extension; for example, ".../main.db" gives
    // ".../main.down". It is set before ServiceReachable, which receives the server.
    S->DownFile = (Dot == std::string::npos ? S->Path : S->Path.substr(0, Dot)) + ".down";
    if (!ServiceReachable(*S, Why)) return Fail(*E, Why.Code, Why.Message);
    S->Attached = true;
    S->Connected = true;
    return kSuccess;
}

STANDIN_EXPORT sword OCIServerDetach(void* Server, void* Err, ub4)
{
    TServer* S = Live<TServer>(Server, kHtypeServer);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E) return kInvalidHandle;
    // Sessions still logged on lose their connection: rolled back.
    for (THandle* H : LiveHandles(kHtypeSession)) {
        auto* Session = static_cast<TSession*>(H);
        if (Session->Server == S) Session->Close(false);
    }
    S->Attached = false;
    S->Connected = false;
    return kSuccess;
}

// Checks are made in order: the server is attached, the session is not already logged on, and the
// credentials are of the RDBMS kind. Only then is a round trip made and BeginSession run.
STANDIN_EXPORT sword OCISessionBegin(void* Service, void* Err, void* Session, ub4 Credentials, ub4)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    TSession* S = Live<TSession>(Session, kHtypeSession);
    if (!V || !E || !S) return kInvalidHandle;
    if (!V->Server || !V->Server->Attached) return Fail(*E, 3114, "ORA-03114: not connected to ORACLE");
    if (S->Db) return Fail(*E, 24309, "ORA-24309: already connected to a server");
    if (Credentials != kCredRdbms) return Fail(*E, 1017, "ORA-01017: invalid username/password; logon denied");
    TCallScope Call(V->Server, V->CallTimeoutMs);
    if (const sword R = RoundTrip(*V->Server, nullptr, *E); R != kSuccess) return R;
    TDiagnostic Why, Warning;
    if (!BeginSession(*S, *V->Server, Why, Warning)) return Fail(*E, Why.Code, Why.Message);
    // The session is placed on the service context before a warning is returned, so a logon that
    // ends with a warning is still usable.
    V->Session = S;
    if (Warning.Code != 0) return Warn(*E, Warning.Code, Warning.Message);
    return kSuccess;
}

STANDIN_EXPORT sword OCISessionEnd(void* Service, void* Err, void* Session, ub4)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    // With a null Session, the session on the service context is ended.
    TSession* S = Session ? Live<TSession>(Session, kHtypeSession) : (V ? V->Session : nullptr);
    if (!V || !E || !S) return kInvalidHandle;
    sword Rc = kSuccess;
    // A session without a server makes no round trip and is closed with a commit, since Rc stays
    // kSuccess.
    if (S->Server) {
        TCallScope Call(S->Server, V->CallTimeoutMs);
        Rc = RoundTrip(*S->Server, S, *E);
    }
    // Ending a session commits what it changed; a session that could not
    // reach the server is gone, and its transaction with it.
    S->Close(Rc == kSuccess);
    if (V->Session == S) V->Session = nullptr;
    return Rc;
}

STANDIN_EXPORT sword OCIStmtPrepare2(void* Service, void** Stmt, void* Err, const text* Text, ub4 TextLength, const text*,
                                     ub4, ub4 Language, ub4)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    if (!V || !E || !Stmt) return kInvalidHandle;
    // A prepare needs a logged-on session on the context; without one, nothing is allocated.
    if (!V->Session || !V->Session->Db) return Fail(*E, 3114, "ORA-03114: not connected to ORACLE");
    if (Language != kNativeSyntax) return Fail(*E, 900, "ORA-00900: invalid SQL statement (only native syntax)");
    auto* S = new TStmt(kHtypeStmt, EnvOf(V));
    // The mark makes OCIHandleFree refuse this statement and OCIStmtRelease accept it.
    S->FromPrepare2 = true;
    S->Service = V;
    S->Sql.assign(reinterpret_cast<const char*>(Text), TextLength);
    // The statement type comes from the text at prepare time, so it is available through
    // OCIAttrGet before any execute.
    S->StatementType = StatementTypeOf(S->Sql);
    *Stmt = S;
    return kSuccess;
}

STANDIN_EXPORT sword OCIStmtRelease(void* Stmt, void* Err, const text*, ub4, ub4)
{
    TStmt* S = Live<TStmt>(Stmt, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E) return kInvalidHandle;
    // A statement from OCIHandleAlloc cannot be released here; it must be freed with
    // OCIHandleFree.
    if (!S->FromPrepare2) return Fail(*E, 24337, "ORA-24337: statement handle not prepared");
    delete S;
    return kSuccess;
}

STANDIN_EXPORT sword OCIStmtExecute(void* Service, void* Stmt, void* Err, ub4 Iterations, ub4, const void*, void*, ub4 Mode)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TStmt* S = Live<TStmt>(Stmt, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    if (!V || !S || !E) return kInvalidHandle;
    // The call scope takes the server of the context's session, or null when no session is set.
    // ExecuteStatement decides everything else.
    TCallScope Call(V->Session ? V->Session->Server : nullptr, V->CallTimeoutMs);
    return ExecuteStatement(*V, *S, *E, Iterations, Mode);
}

STANDIN_EXPORT sword OCIStmtFetch2(void* Stmt, void* Err, ub4 Rows, ub2 Orientation, sb4, ub4)
{
    TStmt* S = Live<TStmt>(Stmt, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E) return kInvalidHandle;
    // Only forward fetching is served; orientation 0 is taken as next.
    if (Orientation != kFetchNext && Orientation != 0) return Fail(*E, 24391, "ORA-24391: invalid fetch operation");
    if (Rows == 0) {
        // Cancels the cursor.
        S->Finish();
        S->EndReported = true;
        return kSuccess;
    }
    // The statement's service context may already be freed. Live then gives null, and the call
    // runs with timeout 0.
    TSvcCtx* V = Live<TSvcCtx>(S->Service, kHtypeSvcCtx);
    TCallScope Call(S->Session ? S->Session->Server : nullptr, V ? V->CallTimeoutMs : 0);
    return FetchRows(*S, *E, Rows);
}

STANDIN_EXPORT sword OCIParamGet(const void* Handle, ub4 HandleType, void* Err, void** Param, ub4 Position)
{
    TStmt* S = Live<TStmt>(Handle, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    // Positions are 1-based, and columns are described only after an execute. Position 0 and any
    // position past the column count are answered with ORA-24334.
    if (!S || !E || !Param || HandleType != kHtypeStmt) return kInvalidHandle;
    if (!S->Executed) return Fail(*E, 24338, "ORA-24338: statement handle not executed");
    if (Position < 1 || Position > S->Columns.size()) return Fail(*E, 24334, "ORA-24334: no descriptor for this position");
    auto* P = new TParam(kDtypeParam, S);
    // The descriptor keeps its own copy of the column's description, so it does not change when
    // the statement does.
    P->Info = S->Columns[Position - 1];
    *Param = P;
    return kSuccess;
}

namespace {

// Shared by both define calls. Exactly one of ReturnLength and ReturnLength4 is non-null,
// depending on which call came in.
sword Define(void* Stmt, void** Define, void* Err, ub4 Position, void* Value, long long ValueSize, ub2 Type,
             void* Indicator, ub2* ReturnLength, ub4* ReturnLength4, ub2* ReturnCode)
{
    TStmt* S = Live<TStmt>(Stmt, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E || !Define) return kInvalidHandle;
    // The upper limit is checked only when the statement has already run as a query. Before
    // execution, any positive position is accepted.
    if (Position == 0 || (S->Executed && S->IsQuery && Position > S->Columns.size()))
        return Fail(*E, 1007, "ORA-01007: variable not in select list");
    static constexpr ub2 Known[] = {kSqltChr, kSqltInt, kSqltFlt,  kSqltStr, kSqltVnu,  kSqltLng,  kSqltDat,
                                    kSqltBfloat, kSqltBdouble, kSqltBin, kSqltLbi, kSqltLvc, kSqltLvb, kSqltAfc,
                                    kSqltClob, kSqltBlob, kSqltBol};
    if (std::find(std::begin(Known), std::end(Known), Type) == std::end(Known))
        return Fail(*E, 3115, "ORA-03115: unsupported network datatype or representation");
    // The size must fit in sb4. For example, 0x80000000 from OCIDefineByPos2 is refused, and so is
    // a negative size.
    if (!Value || ValueSize < 0 || ValueSize > 0x7FFFFFFF)
        return Fail(*E, 3115, "ORA-03115: unsupported network datatype or representation");
    // Defining a position again deletes the earlier define, so only the newest pointers are
    // written by fetches.
    if (auto Old = S->Defines.find(Position); Old != S->Defines.end()) delete Old->second;
    auto* D = new TDefine(kHtypeDefine, S);
    D->Position = Position;
    D->Value = Value;
    D->Size = static_cast<sb4>(ValueSize);
    D->Type = Type;
    D->Indicator = static_cast<sb2*>(Indicator);
    D->ReturnLength = ReturnLength;
    D->ReturnLength4 = ReturnLength4;
    D->ReturnCode = ReturnCode;
    S->Defines[Position] = D;
    *Define = D;
    return kSuccess;
}

} // namespace

// The 16-bit return lengths of older clients go in the ub2 slot.
STANDIN_EXPORT sword OCIDefineByPos(void* Stmt, void** Define_, void* Err, ub4 Position, void* Value, sb4 ValueSize, ub2 Type,
                                    void* Indicator, ub2* ReturnLength, ub2* ReturnCode, ub4)
{
    return Define(Stmt, Define_, Err, Position, Value, ValueSize, Type, Indicator, ReturnLength, nullptr, ReturnCode);
}

// The 32-bit lengths of client 12.1.
STANDIN_EXPORT sword OCIDefineByPos2(void* Stmt, void** Define_, void* Err, ub4 Position, void* Value, long long ValueSize,
                                     ub2 Type, void* Indicator, ub4* ReturnLength, ub2* ReturnCode, ub4)
{
    return Define(Stmt, Define_, Err, Position, Value, ValueSize, Type, Indicator, nullptr, ReturnLength, ReturnCode);
}

// Binds one scalar by placeholder name; array binds, whether MaxArray or CurrentElements, are
// refused with ORA-03115.
STANDIN_EXPORT sword OCIBindByName(void* Stmt, void** Bind, void* Err, const text* Name, sb4 NameLength, void* Value,
                                   sb4 ValueSize, ub2 Type, void* Indicator, ub2* ActualLength, ub2*, ub4 MaxArray,
                                   ub4* CurrentElements, ub4)
{
    TStmt* S = Live<TStmt>(Stmt, kHtypeStmt);
    TErrorHandle* E = ErrorOf(Err);
    if (!S || !E || !Bind || !Name) return kInvalidHandle;
    if (MaxArray != 0 || CurrentElements) return Fail(*E, 3115, "ORA-03115: unsupported network datatype or representation");
    // A negative NameLength means the name is terminated. The name is upper-cased and given a
    // leading colon when it lacks one, so "id" and ":Id" both become ":ID".
    std::string Placeholder = Upper(std::string(reinterpret_cast<const char*>(Name),
                                                 NameLength < 0 ? std::strlen(reinterpret_cast<const char*>(Name))
                                                                : static_cast<size_t>(NameLength)));
    if (Placeholder.empty() || Placeholder[0] != ':') Placeholder.insert(0, ":");
    // The name must occur in the statement as a placeholder.
    const TSqlTokens Lexed = Sql_Tokenize(S->Sql);
    bool Found = false;
    // A match needs a ":" token with the name's token directly after it, at the very next offset.
    // So ": ID", with a space, does not count as a placeholder.
    for (size_t I = 0; I + 1 < Lexed.Tokens.size() && !Found; ++I)
        Found = Sql_IsSymbol(Lexed.Tokens[I], ":") && Lexed.Tokens[I + 1].Offset == Lexed.Tokens[I].Offset + 1
             && ":" + Upper(Lexed.Tokens[I + 1].Text) == Placeholder;
    if (!Found) return Fail(*E, 1036, "ORA-01036: illegal variable name/number");
    // Binding the same name again deletes and replaces the earlier bind.
    if (auto Old = S->Binds.find(Placeholder); Old != S->Binds.end()) delete Old->second;
    auto* B = new TBind(kHtypeBind, S);
    B->Name = Placeholder;
    B->Value = Value;
    B->Size = ValueSize;
    B->Type = Type;
    B->Indicator = static_cast<sb2*>(Indicator);
    B->ActualLength = ActualLength;
    S->Binds[Placeholder] = B;
    *Bind = B;
    return kSuccess;
}

namespace {

// Commit and rollback both require a logged-on session attached to a server, and both count a
// round trip before the session ends its transaction.
sword EndTransaction(void* Service, void* Err, bool Commit)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    if (!V || !E) return kInvalidHandle;
    TSession* S = V->Session;
    if (!S || !S->Db || !S->Server) return Fail(*E, 3114, "ORA-03114: not connected to ORACLE");
    TCallScope Call(S->Server, V->CallTimeoutMs);
    if (const sword R = RoundTrip(*S->Server, S, *E); R != kSuccess) return R;
    if (std::string Why; !S->EndTransaction(Commit, Why))
        return Fail(*E, 600, "ORA-00600: internal error code, arguments: [stand-in], [" + Why + "]");
    return kSuccess;
}

} // namespace

STANDIN_EXPORT sword OCITransCommit(void* Service, void* Err, ub4) { return EndTransaction(Service, Err, true); }
STANDIN_EXPORT sword OCITransRollback(void* Service, void* Err, ub4) { return EndTransaction(Service, Err, false); }

// Only plain reads are served: no callback, and a character set of 0 or UTF-8. A server must be
// set on the service context.
STANDIN_EXPORT sword OCILobRead2(void* Service, void* Err, void* Locator, oraub8* ByteAmount, oraub8* CharAmount,
                                 oraub8 Offset, void* Buffer, oraub8 BufferLength, ub1 Piece, void*, void* Callback,
                                 ub2 CharsetId, ub1 CharsetForm)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    TLob* L = Live<TLob>(Locator, kDtypeLob);
    if (!V || !E || !L) return kInvalidHandle;
    if (Callback) return Fail(*E, 24801, "ORA-24801: illegal parameter value in OCI lob function (callbacks)");
    if (CharsetId != 0 && CharsetId != kAl32Utf8) return Fail(*E, 24801, "ORA-24801: illegal parameter value in OCI lob function");
    if (!V->Server) return Fail(*E, 3114, "ORA-03114: not connected to ORACLE");
    TCallScope Call(V->Server, V->CallTimeoutMs);
    return ReadLob(*V->Server, *L, *E, ByteAmount, CharAmount, Offset, Buffer, BufferLength, Piece, CharsetForm);
}

STANDIN_EXPORT sword OCILobIsTemporary(void* Env, void* Err, void* Locator, int* IsTemporary)
{
    TErrorHandle* E = ErrorOf(Err);
    TLob* L = Live<TLob>(Locator, kDtypeLob);
    if (!Live<TEnv>(Env, kHtypeEnv) || !E || !L || !IsTemporary) return kInvalidHandle;
    *IsTemporary = L->Temporary && L->Owner && L->Owner->TemporaryLobs.count(L->Temporary) ? 1 : 0;
    return kSuccess;
}

// The round trip is counted even when the locator turns out not to be temporary.
STANDIN_EXPORT sword OCILobFreeTemporary(void* Service, void* Err, void* Locator)
{
    TSvcCtx* V = Live<TSvcCtx>(Service, kHtypeSvcCtx);
    TErrorHandle* E = ErrorOf(Err);
    TLob* L = Live<TLob>(Locator, kDtypeLob);
    if (!V || !E || !L) return kInvalidHandle;
    if (!V->Server) return Fail(*E, 3114, "ORA-03114: not connected to ORACLE");
    TCallScope Call(V->Server, V->CallTimeoutMs);
    if (const sword R = RoundTrip(*V->Server, V->Session, *E); R != kSuccess) return R;
    // The id is erased from the owner's set and then zeroed, so freeing the same locator twice
    // fails the second time with ORA-22275.
    if (!L->Temporary || !L->Owner || !L->Owner->TemporaryLobs.erase(L->Temporary))
        return Fail(*E, 22275, "ORA-22275: invalid LOB locator specified");
    L->Temporary = 0;
    return kSuccess;
}

// From another thread: the call running on the service context stops.
STANDIN_EXPORT sword OCIBreak(void* Handle, void* Err)
{
    TSvcCtx* V = Live<TSvcCtx>(Handle, kHtypeSvcCtx);
    // Accepts a service context, whose server is used, or a server handle directly.
    TServer* S = V ? V->Server : Live<TServer>(Handle, kHtypeServer);
    // The error handle is only checked here, not cleared, so a record left by the call being
    // stopped stays readable.
    if (!S || !Live<TErrorHandle>(Err, kHtypeError)) return kInvalidHandle;
    AskBreak(*S);
    return kSuccess;
}

// ---- For the tests ------------------------------------------------------------

// Handles and descriptors of Type (0: all) not freed yet.
STANDIN_EXPORT long StandIn_LiveHandles(unsigned Type) { return LiveCount(Type); }
// Calls so far that a real client would have sent to the server.
STANDIN_EXPORT long StandIn_RoundTrips() { return RoundTrips(); }
// Temporary large objects alive in all sessions (not freed).
STANDIN_EXPORT long StandIn_TemporaryLobs() { return TemporaryLobCount(); }
