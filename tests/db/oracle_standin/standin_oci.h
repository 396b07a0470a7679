// The stand-in's own view of the Oracle call interface: the scalar types and
// numbers it answers to, written from Oracle's public documentation
// independently of the driver's declarations, so that a wrong number on
// either side shows as a failing test rather than agreeing with itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

using ub1 = uint8_t;
using sb1 = int8_t;
using ub2 = uint16_t;
using sb2 = int16_t;
using ub4 = uint32_t;
using sb4 = int32_t;
using sword = int;
using oraub8 = uint64_t;
using text = unsigned char;

enum : sword {
    kSuccess = 0,
    kSuccessWithInfo = 1,
    kNeedData = 99,
    kNoData = 100,
    kError = -1,
    kInvalidHandle = -2,
};

enum : ub4 {
    kHtypeEnv = 1,
    kHtypeError = 2,
    kHtypeSvcCtx = 3,
    kHtypeStmt = 4,
    kHtypeBind = 5,
    kHtypeDefine = 6,
    kHtypeServer = 8,
    kHtypeSession = 9,
    kDtypeLob = 50,
    kDtypeParam = 53,
};

enum : ub4 {
    kModeDefault = 0,
    kModeThreaded = 0x1,
    kModeDescribeOnly = 0x10,
    kModeCommitOnSuccess = 0x20,
    kNativeSyntax = 1,
    kCredRdbms = 1,
};

enum : ub2 { kFetchNext = 0x02 };

enum : ub4 {
    kAttrDataSize = 1,
    kAttrDataType = 2,
    kAttrName = 4,
    kAttrPrecision = 5,
    kAttrScale = 6,
    kAttrIsNull = 7,
    kAttrServer = 6,
    kAttrSession = 7,
    kAttrRowCount = 9,
    kAttrPrefetchRows = 11,
    kAttrPrefetchMemory = 13,
    kAttrParamCount = 18,
    kAttrUsername = 22,
    kAttrPassword = 23,
    kAttrStmtType = 24,
    kAttrCharsetForm = 32,
    kAttrMaxdataSize = 33,
    kAttrServerStatus = 143,
    kAttrRowsFetched = 197,
    kAttrCharUsed = 285,
    kAttrCharSize = 286,
    kAttrLobPrefetchSize = 439,
    kAttrLobPrefetchLength = 440,
    kAttrTransactionInProgress = 484,
    kAttrCallTimeout = 531,
};

enum : ub4 { kServerNotConnected = 0, kServerNormal = 1 };

enum : ub2 {
    kStmtSelect = 1,
    kStmtUpdate = 2,
    kStmtDelete = 3,
    kStmtInsert = 4,
    kStmtCreate = 5,
    kStmtDrop = 6,
    kStmtAlter = 7,
    kStmtBegin = 8,
    kStmtDeclare = 9,
    kStmtCall = 10,
    kStmtMerge = 16,
};

// Described column types.
enum : ub2 {
    kTypeVarchar2 = 1,
    kTypeNumber = 2,
    kTypeLong = 8,
    kTypeDate = 12,
    kTypeRaw = 23,
    kTypeLongRaw = 24,
    kTypeChar = 96,
    kTypeBinaryFloat = 100,
    kTypeBinaryDouble = 101,
    kTypeRowid = 104,
    kTypeClob = 112,
    kTypeBlob = 113,
    kTypeTimestamp = 187,
    kTypeTimestampTz = 188,
    kTypeObject = 108,    // XMLType and other object types
    kTypeJson = 119,
    kTypeVector = 127,
    kTypeBoolean = 252,
};

// External types a program may bind or define with.
enum : ub2 {
    kSqltChr = 1,
    kSqltInt = 3,
    kSqltFlt = 4,
    kSqltStr = 5,
    kSqltVnu = 6,
    kSqltLng = 8,
    kSqltDat = 12,
    kSqltBfloat = 21,
    kSqltBdouble = 22,
    kSqltBin = 23,
    kSqltLbi = 24,
    kSqltLvc = 94,
    kSqltLvb = 95,
    kSqltAfc = 96,
    kSqltClob = 112,
    kSqltBlob = 113,
    kSqltBol = 252,
};

enum : ub1 { kCsImplicit = 1, kCsNchar = 2 };
enum : ub1 { kOnePiece = 0, kFirstPiece = 1, kNextPiece = 2 };
enum : ub2 { kAl32Utf8 = 873 };

} // namespace standin
