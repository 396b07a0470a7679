// The part of Oracle's call interface (OCI) that the Oracle driver uses,
// declared here from Oracle's public documentation: the scalar types, the
// opaque handle types, the constants and the signatures of the functions.
// Nothing of Oracle is needed to build the program: the functions are looked
// up in the client library when the first connection is opened
// (oci_library.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace oci {

using ub1 = uint8_t;
using sb1 = int8_t;
using ub2 = uint16_t;
using sb2 = int16_t;
using ub4 = uint32_t;
using sb4 = int32_t;
using sword = int;
using oraub8 = uint64_t;
using OraText = unsigned char;

// Handles and descriptors are opaque: the library allocates them and the
// driver only passes them back.
struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIParam;
struct OCILobLocator;
struct OCISnapshot;

// Return codes.
inline constexpr sword SUCCESS = 0;
inline constexpr sword SUCCESS_WITH_INFO = 1;
inline constexpr sword NEED_DATA = 99;
inline constexpr sword NO_DATA = 100;
inline constexpr sword ERROR = -1;
inline constexpr sword INVALID_HANDLE = -2;
inline constexpr sword STILL_EXECUTING = -3123;

// Modes.
inline constexpr ub4 DEFAULT = 0;
inline constexpr ub4 THREADED = 0x1;   // a break may come from another thread
inline constexpr ub4 COMMIT_ON_SUCCESS = 0x20;
inline constexpr ub4 NTV_SYNTAX = 1;
inline constexpr ub4 CRED_RDBMS = 1;
inline constexpr ub2 FETCH_NEXT = 0x02;

// Handle and descriptor types.
inline constexpr ub4 HTYPE_ENV = 1;
inline constexpr ub4 HTYPE_ERROR = 2;
inline constexpr ub4 HTYPE_SVCCTX = 3;
inline constexpr ub4 HTYPE_STMT = 4;
inline constexpr ub4 HTYPE_BIND = 5;
inline constexpr ub4 HTYPE_DEFINE = 6;
inline constexpr ub4 HTYPE_SERVER = 8;
inline constexpr ub4 HTYPE_SESSION = 9;
inline constexpr ub4 DTYPE_LOB = 50;
inline constexpr ub4 DTYPE_PARAM = 53;
inline constexpr ub4 DTYPE_FILE = 56;

// Attributes.
inline constexpr ub4 ATTR_DATA_SIZE = 1;
inline constexpr ub4 ATTR_DATA_TYPE = 2;
inline constexpr ub4 ATTR_NAME = 4;
inline constexpr ub4 ATTR_PRECISION = 5;
inline constexpr ub4 ATTR_SCALE = 6;
inline constexpr ub4 ATTR_IS_NULL = 7;
inline constexpr ub4 ATTR_SERVER = 6;
inline constexpr ub4 ATTR_SESSION = 7;
inline constexpr ub4 ATTR_ROW_COUNT = 9;
inline constexpr ub4 ATTR_PREFETCH_ROWS = 11;
inline constexpr ub4 ATTR_PARAM_COUNT = 18;
inline constexpr ub4 ATTR_USERNAME = 22;
inline constexpr ub4 ATTR_PASSWORD = 23;
inline constexpr ub4 ATTR_STMT_TYPE = 24;
inline constexpr ub4 ATTR_CHARSET_FORM = 32;     // bind, define: ub1, set after the bind or define call
inline constexpr ub4 ATTR_MAXDATA_SIZE = 33;     // bind: sb4, bytes the server reserves after conversion
inline constexpr ub4 ATTR_SERVER_STATUS = 143;   // server: ub4, local check
inline constexpr ub4 ATTR_ROWS_FETCHED = 197;    // statement: ub4, rows the last fetch delivered
inline constexpr ub4 ATTR_CHAR_USED = 285;
inline constexpr ub4 ATTR_CHAR_SIZE = 286;
inline constexpr ub4 ATTR_LOBPREFETCH_SIZE = 439;       // define: ub4, client 11.1+
inline constexpr ub4 ATTR_LOBPREFETCH_LENGTH = 440;     // define: boolean
inline constexpr ub4 ATTR_TRANSACTION_IN_PROGRESS = 484;   // session: boolean, client 12.1+
inline constexpr ub4 ATTR_CALL_TIMEOUT = 531;           // service context: ub4 ms per round trip, client 18+

// Values of ATTR_SERVER_STATUS.
inline constexpr ub4 SERVER_NOT_CONNECTED = 0;
inline constexpr ub4 SERVER_NORMAL = 1;

// Statement types (ATTR_STMT_TYPE).
inline constexpr ub2 STMT_SELECT = 1;
inline constexpr ub2 STMT_ALTER = 7;
inline constexpr ub2 STMT_BEGIN = 8;
inline constexpr ub2 STMT_DECLARE = 9;
inline constexpr ub2 STMT_CALL = 10;

// Character sets and forms.
inline constexpr ub2 CHARSET_AL32UTF8 = 873;
inline constexpr ub1 SQLCS_IMPLICIT = 1;
inline constexpr ub1 SQLCS_NCHAR = 2;

// Pieces of a LOB read in streaming mode.
inline constexpr ub1 FIRST_PIECE = 1;
inline constexpr ub1 NEXT_PIECE = 2;

// Column types as described (ATTR_DATA_TYPE). TIMESTAMP and its relatives
// appear under two numbering schemes; both are listed.
namespace col {
inline constexpr ub2 VARCHAR2 = 1;
inline constexpr ub2 NUMBER = 2;
inline constexpr ub2 LONG = 8;
inline constexpr ub2 ROWID_OLD = 11;
inline constexpr ub2 DATE = 12;
inline constexpr ub2 RAW = 23;
inline constexpr ub2 LONG_RAW = 24;
inline constexpr ub2 CHAR = 96;
inline constexpr ub2 BINARY_FLOAT = 100;
inline constexpr ub2 BINARY_DOUBLE = 101;
inline constexpr ub2 ROWID = 104;
inline constexpr ub2 CLOB = 112;
inline constexpr ub2 BLOB = 113;
inline constexpr ub2 BFILE = 114;
inline constexpr ub2 TIMESTAMP_INTERNAL = 180;
inline constexpr ub2 TIMESTAMP_TZ_INTERNAL = 181;
inline constexpr ub2 INTERVAL_YM_INTERNAL = 182;
inline constexpr ub2 INTERVAL_DS_INTERNAL = 183;
inline constexpr ub2 TIMESTAMP = 187;
inline constexpr ub2 TIMESTAMP_TZ = 188;
inline constexpr ub2 INTERVAL_YM = 189;
inline constexpr ub2 INTERVAL_DS = 190;
inline constexpr ub2 UROWID = 208;
inline constexpr ub2 TIMESTAMP_LTZ_INTERNAL = 231;
inline constexpr ub2 TIMESTAMP_LTZ = 232;
inline constexpr ub2 OBJECT = 108;    // XMLType and other object types (SQLT_NTY)
inline constexpr ub2 REF = 110;
inline constexpr ub2 JSON = 119;      // Database 21+
inline constexpr ub2 VECTOR = 127;    // Database 23+
inline constexpr ub2 BOOLEAN = 252;   // Database 23+
} // namespace col

// External types the driver binds and defines with.
namespace sqlt {
inline constexpr ub2 CHR = 1;
inline constexpr ub2 INT = 3;
inline constexpr ub2 VNU = 6;
inline constexpr ub2 LNG = 8;
inline constexpr ub2 DAT = 12;
inline constexpr ub2 BIN = 23;
inline constexpr ub2 LBI = 24;
inline constexpr ub2 BDOUBLE = 22;
inline constexpr ub2 LVC = 94;
inline constexpr ub2 LVB = 95;
inline constexpr ub2 CLOB = 112;
inline constexpr ub2 BLOB = 113;
inline constexpr ub2 BOL = 252;
} // namespace sqlt

// Errors the driver acts on.
namespace ora {
inline constexpr int CompilationError = 24344;   // OCI_SUCCESS_WITH_INFO: created with compilation errors
inline constexpr int NullInAggregate = 24347;    // OCI_SUCCESS_WITH_INFO: a NULL left out of an aggregate
inline constexpr int LongBindMisplaced = 1461;   // a bind taken as LONG outside a LONG or LOB column
inline constexpr int InconsistentTypes = 932;
inline constexpr int CallTimedOut = 3156;
} // namespace ora

// Column-level return codes of a fetch.
inline constexpr ub2 RCODE_NULL = 1405;
inline constexpr ub2 RCODE_TRUNCATED = 1406;

// The functions, as pointer types.
using FnEnvNlsCreate = sword (*)(OCIEnv** Env, ub4 Mode, void* Context, void* (*Malloc)(void*, size_t),
                                 void* (*Realloc)(void*, void*, size_t), void (*Free)(void*, void*), size_t ExtraMemory,
                                 void** UserMemory, ub2 Charset, ub2 NCharset);
using FnHandleAlloc = sword (*)(const void* Parent, void** Handle, ub4 Type, size_t ExtraMemory, void** UserMemory);
using FnHandleFree = sword (*)(void* Handle, ub4 Type);
using FnDescriptorAlloc = sword (*)(const void* Parent, void** Descriptor, ub4 Type, size_t ExtraMemory,
                                    void** UserMemory);
using FnDescriptorFree = sword (*)(void* Descriptor, ub4 Type);
using FnErrorGet = sword (*)(void* Handle, ub4 RecordNo, OraText* SqlState, sb4* ErrorCode, OraText* Buffer,
                             ub4 BufferSize, ub4 Type);
using FnAttrGet = sword (*)(const void* Handle, ub4 HandleType, void* Attribute, ub4* Size, ub4 AttributeType,
                            OCIError* Err);
using FnAttrSet = sword (*)(void* Handle, ub4 HandleType, void* Attribute, ub4 Size, ub4 AttributeType, OCIError* Err);
using FnServerAttach = sword (*)(OCIServer* Server, OCIError* Err, const OraText* Link, sb4 LinkLength, ub4 Mode);
using FnServerDetach = sword (*)(OCIServer* Server, OCIError* Err, ub4 Mode);
using FnSessionBegin = sword (*)(OCISvcCtx* Service, OCIError* Err, OCISession* Session, ub4 Credentials, ub4 Mode);
using FnSessionEnd = sword (*)(OCISvcCtx* Service, OCIError* Err, OCISession* Session, ub4 Mode);
using FnStmtPrepare2 = sword (*)(OCISvcCtx* Service, OCIStmt** Stmt, OCIError* Err, const OraText* Text, ub4 TextLength,
                                 const OraText* Key, ub4 KeyLength, ub4 Language, ub4 Mode);
using FnStmtRelease = sword (*)(OCIStmt* Stmt, OCIError* Err, const OraText* Key, ub4 KeyLength, ub4 Mode);
using FnStmtExecute = sword (*)(OCISvcCtx* Service, OCIStmt* Stmt, OCIError* Err, ub4 Iterations, ub4 RowOffset,
                                const OCISnapshot* SnapIn, OCISnapshot* SnapOut, ub4 Mode);
using FnStmtFetch2 = sword (*)(OCIStmt* Stmt, OCIError* Err, ub4 Rows, ub2 Orientation, sb4 Offset, ub4 Mode);
using FnParamGet = sword (*)(const void* Handle, ub4 HandleType, OCIError* Err, void** Param, ub4 Position);
using FnDefineByPos = sword (*)(OCIStmt* Stmt, OCIDefine** Define, OCIError* Err, ub4 Position, void* Value, sb4 ValueSize,
                                ub2 Type, void* Indicator, ub2* ReturnLength, ub2* ReturnCode, ub4 Mode);
using FnDefineByPos2 = sword (*)(OCIStmt* Stmt, OCIDefine** Define, OCIError* Err, ub4 Position, void* Value,
                                 int64_t ValueSize, ub2 Type, void* Indicator, ub4* ReturnLength, ub2* ReturnCode,
                                 ub4 Mode);
using FnBindByName = sword (*)(OCIStmt* Stmt, OCIBind** Bind, OCIError* Err, const OraText* Name, sb4 NameLength,
                               void* Value, sb4 ValueSize, ub2 Type, void* Indicator, ub2* ActualLength,
                               ub2* ReturnCode, ub4 MaxArrayLength, ub4* CurrentElements, ub4 Mode);
using FnTransCommit = sword (*)(OCISvcCtx* Service, OCIError* Err, ub4 Flags);
using FnTransRollback = sword (*)(OCISvcCtx* Service, OCIError* Err, ub4 Flags);
using LobReadCallback = sb4 (*)(void* Context, const void* Buffer, oraub8 Length, ub1 Piece, void** ChangedBuffer,
                                 oraub8* ChangedLength);
using FnLobRead2 = sword (*)(OCISvcCtx* Service, OCIError* Err, OCILobLocator* Locator, oraub8* ByteAmount,
                             oraub8* CharAmount, oraub8 Offset, void* Buffer, oraub8 BufferLength, ub1 Piece,
                             void* Context, LobReadCallback Callback, ub2 CharsetId, ub1 CharsetForm);
// The environment handle, not a service context: a local check.
using FnLobIsTemporary = sword (*)(OCIEnv* Env, OCIError* Err, OCILobLocator* Locator, int* IsTemporary);
using FnLobFreeTemporary = sword (*)(OCISvcCtx* Service, OCIError* Err, OCILobLocator* Locator);
// Stops the call running on a service context, from another thread in a
// threaded environment; the call returns ORA-01013.
using FnBreak = sword (*)(void* Handle, OCIError* Err);

} // namespace oci
