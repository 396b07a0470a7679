/*
 * Executes a session's statements on SQLite and delivers their results into the program's bind and
 * define buffers the way the Oracle call interface does. ExecuteStatement tokenizes the text and
 * diverts ALTER SESSION, PL/SQL units and COMMENT statements. It then picks a connection (a reader
 * for a query outside a transaction, the session's own otherwise), prepares and binds the
 * statement, and either runs a change to completion or hands a query to RunQuery. RunQuery buffers
 * the first prefetch and describes the columns. FetchRows later moves buffered rows into the
 * defines through Deliver and reads ahead when the buffer is empty, and ReadLob copies out of LOBs
 * that Deliver filled. Failures become ORA diagnostics through Fail and DiagnosticOfEngine.
 */
#include "standin_statement.h"

#include "db/db_error.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_comment.h"
#include "db/sqlite/sqlite_session.h"
#include "standin_charset.h"
#include "standin_long_binds.h"
#include "standin_plsql.h"
#include "standin_session.h"
#include "standin_wire.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace standin {

namespace {

TDiagnostic Diagnostic(int Code, const std::string& Message) { return TDiagnostic{Code, Message}; }

// Returns the text after the first occurrence of Marker, or an empty string when Marker does not
// occur.
std::string After(const std::string& Text, const char* Marker)
{
    const size_t At = Text.find(Marker);
    return At == std::string::npos ? std::string() : Text.substr(At + std::strlen(Marker));
}

// SQLite's failure in Oracle's words.
TDiagnostic DiagnosticOfEngine(sqlite3* Db, const std::string& Owner)
{
    // Classifies the failure by SQLite's message text, testing the cases in order. A message that
    // already starts with "ORA-" passes through unchanged.
    const std::string M = Db ? sqlite3_errmsg(Db) : "unknown failure";
    const int Rc = Db ? sqlite3_extended_errcode(Db) : SQLITE_ERROR;
    if (M.rfind("ORA-", 0) == 0) return DiagnosticOfText(M);
    if (M.find("no such table") != std::string::npos) return Diagnostic(942, "ORA-00942: table or view does not exist");
    // For "no such column: abc" the identifier is the upper-cased text after ": ", which gives
    // "ORA-00904: \"ABC\": invalid identifier".
    if (M.find("no such column") != std::string::npos || M.find("no such function") != std::string::npos)
        return Diagnostic(904, "ORA-00904: \"" + Upper(After(M, ": ")) + "\": invalid identifier");
    if (M.find("UNIQUE constraint failed") != std::string::npos)
        return Diagnostic(1, "ORA-00001: unique constraint (" + Owner + ") violated");
    if (M.find("NOT NULL constraint failed") != std::string::npos) {
        // "NOT NULL constraint failed: T.C" gives table T and column C; without a dot the table
        // part is left empty.
        std::string Column = After(M, ": ");
        const size_t Dot = Column.find('.');
        const std::string Table = Dot == std::string::npos ? std::string() : Column.substr(0, Dot);
        if (Dot != std::string::npos) Column = Column.substr(Dot + 1);
        return Diagnostic(1400, "ORA-01400: cannot insert NULL into (\"" + Owner + "\".\"" + Table + "\".\"" + Column + "\")");
    }
    if (M.find("already exists") != std::string::npos)
        return Diagnostic(955, "ORA-00955: name is already used by an existing object");
    if (M.find("CHECK constraint failed") != std::string::npos)
        return Diagnostic(2290, "ORA-02290: check constraint violated");
    if (M.find("FOREIGN KEY constraint failed") != std::string::npos)
        return Diagnostic(2291, "ORA-02291: integrity constraint violated - parent key not found");
    if (M.find("syntax error") != std::string::npos || M.find("incomplete input") != std::string::npos)
        return Diagnostic(900, "ORA-00900: invalid SQL statement");
    // Masking with 0xFF drops the extended part of the code, so extended busy and locked codes
    // count as busy too.
    if ((Rc & 0xFF) == SQLITE_BUSY || (Rc & 0xFF) == SQLITE_LOCKED)
        return Diagnostic(54, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if ((Rc & 0xFF) == SQLITE_READONLY)
        return Diagnostic(16000, "ORA-16000: database or pluggable database open for read-only access");
    return DiagnosticOfText(M);
}

sword FailWith(TErrorHandle& Err, const TDiagnostic& D) { return Fail(Err, D.Code, D.Message); }

// A failure of Db, one of Ses's connections: the wire's reason when the call
// was stopped (a break, the call timeout, NOWAIT), else SQLite's in Oracle's
// words.
TDiagnostic FailureOf(TSession& Ses, sqlite3* Db)
{
    // StoppedDiagnostic may replace the engine's reason when the wire stopped the call; with no
    // server, the engine's reason is kept.
    const TDiagnostic Engine = DiagnosticOfEngine(Db, Ses.Owner);
    return Ses.Server ? StoppedDiagnostic(*Ses.Server, Engine) : Engine;
}

bool Exec(sqlite3* Db, const char* Sql) { return sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A statement that starts with one of these words commits the session's open transaction before it
// runs.
bool IsDdlWord(const TSqlToken& T)
{
    for (const char* W : {"CREATE", "DROP", "ALTER", "TRUNCATE", "COMMENT", "GRANT", "REVOKE", "RENAME"})
        if (Sql_IsWord(T, W)) return true;
    return false;
}

// ---- Declared types and values as described columns -------------------------

int ArgumentOf(const std::string& Text, size_t Index, int Default)
{
    // Returns the Index-th comma-separated argument inside the first parenthesis as an integer.
    // "NUMBER(10, 2)" gives 10 for index 0 and 2 for index 1. "*" gives -1, and a missing or
    // non-numeric argument gives Default.
    const size_t Open = Text.find('(');
    if (Open == std::string::npos) return Default;
    size_t P = Open + 1;
    for (size_t I = 0; I < Index; ++I) {
        P = Text.find(',', P);
        if (P == std::string::npos) return Default;
        ++P;
    }
    while (P < Text.size() && Text[P] == ' ') ++P;
    if (P < Text.size() && Text[P] == '*') return -1;
    if (P >= Text.size() || !(std::isdigit(static_cast<unsigned char>(Text[P])) || Text[P] == '-')) return Default;
    return std::atoi(Text.c_str() + P);
}

// Fills C from a column's declared type, which is upper-cased and cut at "(" to get the base name.
// Returns false when there is no declared type or the base is unknown, so the caller falls back to
// describing the value.
bool ColumnOfDeclared(const char* Declared, TColumnInfo& C)
{
    if (!Declared || !*Declared) return false;
    const std::string T = Upper(Declared);
    std::string Base = T.substr(0, T.find('('));
    while (!Base.empty() && Base.back() == ' ') Base.pop_back();
    // " CHAR)" marks a length given in characters, as in "VARCHAR2(10 CHAR)".
    const bool InChars = T.find(" CHAR)") != std::string::npos;
    auto Text = [&](ub2 Type, int Default, bool National) {
        const int N = ArgumentOf(T, 0, Default);
        C.Type = Type;
        C.CharSize = static_cast<ub2>(N);
        C.CharUsed = National || InChars;
        C.Form = National ? kCsNchar : kCsImplicit;
        // Size is in bytes: twice the length for a national type, four times a length given in
        // characters, otherwise the length itself. VARCHAR2(10 CHAR) has CharSize 10 and Size 40.
        C.Size = static_cast<ub2>(National ? N * 2 : (InChars ? N * 4 : N));
    };
    if (Base == "VARCHAR2" || Base == "VARCHAR" || Base == "TEXT") Text(kTypeVarchar2, 4000, false);
    else if (Base == "NVARCHAR2") Text(kTypeVarchar2, 2000, true);
    else if (Base == "CHAR" || Base == "CHARACTER") Text(kTypeChar, 1, false);
    else if (Base == "NCHAR") Text(kTypeChar, 1, true);
    else if (Base == "NUMBER" || Base == "NUMERIC" || Base == "DECIMAL") {
        C.Type = kTypeNumber;
        C.Size = 22;
        // Without parentheses a NUMBER gets precision 0 and scale -127; "NUMBER(*,2)" also gets
        // precision 0, because ArgumentOf returns -1 for "*".
        if (T.find('(') == std::string::npos) {
            C.Precision = 0;
            C.Scale = -127;
        } else {
            const int P = ArgumentOf(T, 0, 0);
            C.Precision = static_cast<sb2>(P < 0 ? 0 : P);
            C.Scale = static_cast<sb1>(ArgumentOf(T, 1, 0));
        }
    } else if (Base == "INTEGER" || Base == "INT" || Base == "SMALLINT") {
        C.Type = kTypeNumber;
        C.Size = 22;
        C.Precision = 0;
        C.Scale = 0;
    } else if (Base == "FLOAT" || Base == "REAL" || Base == "DOUBLE PRECISION") {
        C.Type = kTypeNumber;
        C.Size = 22;
        // REAL is fixed at precision 63. FLOAT(n) takes n, and FLOAT or DOUBLE PRECISION without
        // an argument take 126.
        C.Precision = static_cast<sb2>(Base == "REAL" ? 63 : ArgumentOf(T, 0, 126));
        C.Scale = -127;
    } else if (Base == "BINARY_FLOAT") {
        C.Type = kTypeBinaryFloat;
        C.Size = 4;
    } else if (Base == "BINARY_DOUBLE") {
        C.Type = kTypeBinaryDouble;
        C.Size = 8;
    } else if (Base == "DATE") {
        C.Type = kTypeDate;
        C.Size = 7;
    } else if (Base.rfind("TIMESTAMP", 0) == 0) {
        // Only WITH TIME ZONE without LOCAL is the zoned type; WITH LOCAL TIME ZONE is described
        // as a plain timestamp.
        C.Type = T.find("TIME ZONE") != std::string::npos && T.find("LOCAL") == std::string::npos ? kTypeTimestampTz
                                                                                                 : kTypeTimestamp;
        // The fraction digits default to 6 and are also reported as the scale.
        C.FractionDigits = ArgumentOf(T, 0, 6);
        C.Scale = static_cast<sb1>(C.FractionDigits);
        C.Size = 11;
    } else if (Base == "CLOB" || Base == "NCLOB") {
        C.Type = kTypeClob;
        C.Size = 4000;
        C.Form = Base == "NCLOB" ? kCsNchar : kCsImplicit;
    } else if (Base == "BLOB") {
        C.Type = kTypeBlob;
        C.Size = 4000;
    } else if (Base == "RAW") {
        C.Type = kTypeRaw;
        C.Size = static_cast<ub2>(ArgumentOf(T, 0, 2000));
    } else if (Base == "LONG") {
        C.Type = kTypeLong;
    } else if (Base == "LONG RAW") {
        C.Type = kTypeLongRaw;
    } else if (Base == "ROWID") {
        C.Type = kTypeRowid;
        C.Size = 10;
    } else if (Base == "XMLTYPE" || Base == "SYS.XMLTYPE") {
        C.Type = kTypeObject;
        C.TypeName = "SYS.XMLTYPE";
        C.Size = 4000;
    } else if (Base == "JSON") {
        C.Type = kTypeJson;
        C.Size = 4000;
    } else if (Base == "VECTOR") {
        C.Type = kTypeVector;
        C.Size = 4000;
    } else if (Base == "BOOLEAN") {
        C.Type = kTypeBoolean;
        C.Size = 1;
    } else if (Base.find('.') != std::string::npos && Base.find(' ') == std::string::npos) {
        // A type of a schema (MDSYS.SDO_GEOMETRY): an object type.
        C.Type = kTypeObject;
        C.TypeName = Base;
        C.Size = 2000;
    } else {
        return false;
    }
    return true;
}

// A value counts as a date only when it is a text of exactly 19 bytes that DateTimeOfText accepts.
bool LooksLikeDate(const TValue& V)
{
    TDateTime D;
    return V.Kind == TValue::TKind::Text && V.Bytes.size() == 19 && DateTimeOfText(V.Bytes, D);
}

// Used only when the declared type is unknown or absent, as for expressions, and judged from the
// first buffered row. A NULL, or an empty result, is described as VARCHAR2 with 4000 bytes.
void ColumnOfValue(const TValue& V, TColumnInfo& C)
{
    if (V.Kind == TValue::TKind::Integer || V.Kind == TValue::TKind::Real) {
        C.Type = kTypeNumber;
        C.Size = 22;
        C.Precision = 0;
        C.Scale = -127;
    } else if (LooksLikeDate(V)) {
        C.Type = kTypeDate;
        C.Size = 7;
    } else if (V.Kind == TValue::TKind::Blob) {
        C.Type = kTypeRaw;
        C.Size = 2000;
    } else {
        C.Type = kTypeVarchar2;
        C.Size = 4000;
        C.CharSize = 4000;
    }
}

// NULL and any other column type leave V default-constructed, which is the same state
// ReadBindValue produces for a NULL bind.
TValue ValueOfColumn(sqlite3_stmt* P, int I)
{
    TValue V;
    switch (sqlite3_column_type(P, I)) {
    case SQLITE_INTEGER:
        V.Kind = TValue::TKind::Integer;
        V.Int = sqlite3_column_int64(P, I);
        break;
    case SQLITE_FLOAT:
        V.Kind = TValue::TKind::Real;
        V.Real = sqlite3_column_double(P, I);
        break;
    case SQLITE_TEXT:
        V.Kind = TValue::TKind::Text;
        V.Bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(P, I)), static_cast<size_t>(sqlite3_column_bytes(P, I)));
        break;
    case SQLITE_BLOB: {
        V.Kind = TValue::TKind::Blob;
        const void* B = sqlite3_column_blob(P, I);
        // A zero-length blob can come back as a null pointer; Bytes then stays empty.
        if (B) V.Bytes.assign(static_cast<const char*>(B), static_cast<size_t>(sqlite3_column_bytes(P, I)));
        break;
    }
    default:
        break;
    }
    return V;
}

// The next row of the running query into Row; false at the end or on a
// failure (Error then has a code).
bool StepRow(TStmt& S, std::vector<TValue>& Row, TDiagnostic& Error)
{
    const int Rc = sqlite3_step(S.Running);
    if (Rc == SQLITE_ROW) {
        const int Count = sqlite3_column_count(S.Running);
        Row.clear();
        Row.reserve(static_cast<size_t>(Count));
        for (int C = 0; C < Count; ++C) Row.push_back(ValueOfColumn(S.Running, C));
        return true;
    }
    // Any result other than a row or done is a failure. Done leaves Error untouched, so callers
    // tell the end from a failure by Error.Code.
    if (Rc != SQLITE_DONE) Error = FailureOf(*S.Session, S.Db);
    // The end: the read of the file ends with it.
    sqlite3_reset(S.Running);
    return false;
}

// Reads the whole result at its execution (a query of a session with an
// open transaction, standin_session.h).
bool ReadWhole(TStmt& S, TDiagnostic& Error)
{
    // Error must enter with Code 0, because the result is judged only by Error.Code. Reaching the
    // end of the rows is the normal way out of the loop.
    S.ReadWhole = true;
    std::vector<TValue> Row;
    while (StepRow(S, Row, Error)) S.Server.push_back(Row);
    return Error.Code == 0;
}

// Up to Rows rows of the query into the client's buffer: one round trip's
// worth.
bool ReadAhead(TStmt& S, ub4 Rows, TDiagnostic& Error)
{
    // Each pass moves one row into Buffered: from the Server deque when the result was read whole,
    // otherwise by stepping the engine. Reaching the end of either sets Exhausted, and once
    // Exhausted is set the loop moves nothing.
    for (ub4 I = 0; I < Rows && !S.Exhausted; ++I) {
        if (S.ReadWhole) {
            if (S.Server.empty()) {
                S.Exhausted = true;
                break;
            }
            S.Buffered.push_back(std::move(S.Server.front()));
            S.Server.pop_front();
            continue;
        }
        std::vector<TValue> Row;
        if (StepRow(S, Row, Error)) {
            S.Buffered.push_back(std::move(Row));
            continue;
        }
        S.Exhausted = true;
        // A failure also sets Exhausted, so later fetches stop asking the engine.
        if (Error.Code != 0) return false;
    }
    return true;
}

void DescribeColumns(TStmt& S)
{
    sqlite3_stmt* P = S.Running;
    const int Count = sqlite3_column_count(P);
    // Columns is reset to one default entry per result column, and each entry is filled in turn. A
    // column whose declared type is not usable is described from the first buffered row, so this
    // must run after the first ReadAhead.
    S.Columns.assign(static_cast<size_t>(Count), TColumnInfo{});
    for (int I = 0; I < Count; ++I) {
        TColumnInfo& C = S.Columns[static_cast<size_t>(I)];
        if (!ColumnOfDeclared(sqlite3_column_decltype(P, I), C))
            ColumnOfValue(S.Buffered.empty() ? TValue{} : S.Buffered.front()[static_cast<size_t>(I)], C);
        // The name is the origin column name when it matches case-insensitively; otherwise it is
        // the name as returned when the SQL text quotes it, otherwise the name upper-cased. So
        // "SELECT a AS \"Mixed\"" keeps Mixed.
        const char* Raw = sqlite3_column_name(P, I);
        const std::string Name = Raw ? Raw : "";
        const char* Schema = sqlite3_column_database_name(P, I);
        const char* Table = sqlite3_column_table_name(P, I);
        const char* Origin = sqlite3_column_origin_name(P, I);
        // Nullability is looked up only for a column taken straight from a table column;
        // expression columns stay nullable.
        if (Schema && Table && Origin) {
            int NotNull = 0;
            if (sqlite3_table_column_metadata(S.Db, Schema, Table, Origin, nullptr, nullptr, &NotNull, nullptr,
                                              nullptr) == SQLITE_OK)
                C.Nullable = NotNull == 0;
        }
        // Oracle keeps unquoted names in upper case.
        if (Origin && Upper(Origin) == Upper(Name)) C.Name = Origin;
        else if (S.Sql.find("\"" + Name + "\"") != std::string::npos) C.Name = Name;
        else C.Name = Upper(Name);
        if (C.Name == "SYSDATE()") C.Name = "SYSDATE";
    }
}

// Whether the server takes the bind as LONG (standin_long_binds.h).
bool TakenAsLong(const TBind& B, size_t Length)
{
    // LONG and LONG RAW binds are always taken as LONG. Plain character or binary binds are taken
    // as LONG only beyond 4000 bytes and when no maximum data size was set: a 4001-byte CHR bind
    // with MaxDataSize 0 is LONG, and with MaxDataSize 8000 it is not.
    if (B.Type == kSqltLng || B.Type == kSqltLbi) return true;
    const bool Plain = B.Type == kSqltChr || B.Type == kSqltAfc || B.Type == kSqltStr || B.Type == kSqltBin;
    return Plain && Length > 4000 && B.MaxDataSize == 0;
}

sword ReadBindValue(const TBind& B, TValue& V, TErrorHandle& Err);

// The value of a bind as the server gets it: a text in the implicit form
// through the database character set.
sword ReadBind(const TBind& B, TValue& V, bool& Long, TErrorHandle& Err)
{
    // Whether a bind is LONG is judged on its length before the character set conversion.
    // National-form texts are not converted.
    Long = false;
    const sword R = ReadBindValue(B, V, Err);
    if (R != kSuccess || V.Kind == TValue::TKind::Null) return R;
    Long = TakenAsLong(B, V.Bytes.size());
    if (V.Kind == TValue::TKind::Text && B.Form != kCsNchar) V.Bytes = ThroughDatabaseCharset(V.Bytes);
    return kSuccess;
}

sword ReadBindValue(const TBind& B, TValue& V, TErrorHandle& Err)
{
    // V starts as NULL; an indicator of -1, or no value buffer at all, binds NULL.
    V = TValue{};
    if ((B.Indicator && *B.Indicator == -1) || !B.Value) return kSuccess;
    // When ActualLength is given it sets the length; otherwise the buffer size does, with a
    // negative size treated as 0.
    const size_t Length = B.ActualLength ? *B.ActualLength : static_cast<size_t>(std::max<sb4>(B.Size, 0));
    const char* Data = static_cast<const char*>(B.Value);
    switch (B.Type) {
    case kSqltChr:
    case kSqltAfc:
    case kSqltLng:
        // Oracle has no empty text: it is NULL.
        if (Length > 0) {
            V.Kind = TValue::TKind::Text;
            V.Bytes.assign(Data, Length);
        }
        return kSuccess;
    case kSqltStr: {
        // A zero-terminated string is read up to its terminator, but never past Size bytes. An
        // empty string becomes NULL, like the other texts.
        const size_t N = strnlen(Data, static_cast<size_t>(B.Size));
        if (N > 0) {
            V.Kind = TValue::TKind::Text;
            V.Bytes.assign(Data, N);
        }
        return kSuccess;
    }
    case kSqltBin:
    case kSqltLbi:
        if (Length > 0) {
            V.Kind = TValue::TKind::Blob;
            V.Bytes.assign(Data, Length);
        }
        return kSuccess;
    case kSqltVnu: {
        const auto* Bytes = reinterpret_cast<const unsigned char*>(Data);
        // The first byte gives the length of the number bytes that follow. It must be 1 to 21, and
        // the whole must fit in Size; anything else is ORA-01460.
        if (B.Size < 2 || Bytes[0] < 1 || Bytes[0] > 21 || Bytes[0] + 1 > B.Size || !ValueOfNumberBytes(Bytes + 1, Bytes[0], V))
            return Fail(Err, 1460, "ORA-01460: unimplemented or unreasonable conversion requested");
        return kSuccess;
    }
    case kSqltInt:
        V.Kind = TValue::TKind::Integer;
        // An 8-byte integer is copied with memcpy, and the narrower widths are sign-extended; any
        // other size is ORA-03115.
        if (B.Size == 8) std::memcpy(&V.Int, Data, 8);
        else if (B.Size == 4) V.Int = *reinterpret_cast<const int32_t*>(Data);
        else if (B.Size == 2) V.Int = *reinterpret_cast<const int16_t*>(Data);
        else if (B.Size == 1) V.Int = *reinterpret_cast<const int8_t*>(Data);
        else return Fail(Err, 3115, "ORA-03115: unsupported network datatype or representation");
        return kSuccess;
    case kSqltFlt:
    case kSqltBdouble:
    case kSqltBfloat:
        V.Kind = TValue::TKind::Real;
        // The three floating types are read by size alone, 8 bytes as a double and 4 as a float,
        // whatever SQLT code was given.
        if (B.Size == 8) std::memcpy(&V.Real, Data, 8);
        else if (B.Size == 4) V.Real = *reinterpret_cast<const float*>(Data);
        else return Fail(Err, 3115, "ORA-03115: unsupported network datatype or representation");
        return kSuccess;
    case kSqltDat: {
        TDateTime D;
        if (B.Size < 7 || !DateTimeOfBytes(reinterpret_cast<const unsigned char*>(Data), D))
            return Fail(Err, 1858, "ORA-01858: a non-numeric character was found where a numeric was expected");
        // A DATE bind becomes text through TextOfDateTime, so dates reach the database as text.
        V.Kind = TValue::TKind::Text;
        V.Bytes = TextOfDateTime(D);
        return kSuccess;
    }
    default:
        return Fail(Err, 3115, "ORA-03115: unsupported network datatype or representation");
    }
}

// Walks the prepared statement's parameters in order and binds each one from the TBind with the
// same upper-cased name. Unnamed parameters are skipped, and a named parameter with no bind fails
// with ORA-01008.
sword BindAll(TStmt& S, const TSqlTokens& Lexed, TErrorHandle& Err)
{
    sqlite3_stmt* P = S.Running;
    const int Count = sqlite3_bind_parameter_count(P);
    bool TargetsRead = false;
    std::set<std::string> LongTargets;
    for (int I = 1; I <= Count; ++I) {
        const char* Raw = sqlite3_bind_parameter_name(P, I);
        if (!Raw) continue;
        std::string Name = Raw;
        if (Name[0] == '?') Name = ":" + Name.substr(1);   // the engine's ":k" is written "?k"
        const auto Found = S.Binds.find(Upper(Name));
        if (Found == S.Binds.end()) return Fail(Err, 1008, "ORA-01008: not all variables bound");
        TValue V;
        bool Long = false;
        if (const sword R = ReadBind(*Found->second, V, Long, Err); R != kSuccess) return R;
        if (Long) {
            // The LONG targets are computed once, on the first LONG bind. A LONG bind whose name
            // is not among them is ORA-01461.
            if (!TargetsRead) LongTargets = LongBindTargets(Lexed, S.Db);
            TargetsRead = true;
            if (!LongTargets.count(Found->first))
                return Fail(Err, 1461, "ORA-01461: can bind a LONG value only for insert into a LONG column");
        }
        switch (V.Kind) {
        case TValue::TKind::Null: sqlite3_bind_null(P, I); break;
        case TValue::TKind::Integer: sqlite3_bind_int64(P, I, V.Int); break;
        case TValue::TKind::Real: sqlite3_bind_double(P, I, V.Real); break;
        // Texts are bound as UTF-8 and blobs as bytes, both copied by SQLite, so V may change
        // before the next parameter.
        case TValue::TKind::Text: sqlite3_bind_text64(P, I, V.Bytes.data(), V.Bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8); break;
        case TValue::TKind::Blob: sqlite3_bind_blob64(P, I, V.Bytes.data(), V.Bytes.size(), SQLITE_TRANSIENT); break;
        }
    }
    return kSuccess;
}

// Applies the SET name = value pairs to a copy of the NLS settings. The session keeps the copy
// only when every pair is accepted, so one bad pair changes nothing.
sword AlterSession(TSession& Ses, const std::vector<TSqlToken>& T, TErrorHandle& Err)
{
    if (T.size() < 3 || !Sql_IsWord(T[2], "SET")) return Fail(Err, 922, "ORA-00922: missing or invalid option");
    TNls Nls = Ses.Nls;
    size_t I = 3;
    if (I >= T.size()) return Fail(Err, 922, "ORA-00922: missing or invalid option");
    while (I < T.size()) {
        // Each pair needs a word, "=" and a value token. A string literal is unquoted; any other
        // token is taken as its text.
        if (I + 2 >= T.size() || T[I].Kind != TSqlTokenKind::Word || !Sql_IsSymbol(T[I + 1], "="))
            return Fail(Err, 922, "ORA-00922: missing or invalid option");
        const std::string Name = Upper(T[I].Text);
        const std::string Value = T[I + 2].Kind == TSqlTokenKind::String ? Sql_StringValue(T[I + 2]) : std::string(T[I + 2].Text);
        // Sample is only used to check that a format mask works; the formatted text is thrown
        // away.
        const TDateTime Sample{2000, 1, 2, 3, 4, 5, "6"};
        std::string Ignored;
        if (Name == "NLS_DATE_FORMAT" || Name == "NLS_TIMESTAMP_FORMAT" || Name == "NLS_TIMESTAMP_TZ_FORMAT") {
            // A date or timestamp mask is accepted only when formatting Sample with it succeeds.
            if (!FormatDateTime(Sample, Value, 6, Ignored)) return Fail(Err, 1821, "ORA-01821: date format not recognized");
            (Name == "NLS_DATE_FORMAT" ? Nls.DateFormat : Name == "NLS_TIMESTAMP_FORMAT" ? Nls.TimestampFormat
                                                                                         : Nls.TimestampTzFormat) = Value;
        } else if (Name == "NLS_NUMERIC_CHARACTERS") {
            // NLS_NUMERIC_CHARACTERS needs two different characters, and only the first one, the
            // decimal character, is kept.
            if (Value.size() != 2 || Value[0] == Value[1])
                return Fail(Err, 12705, "ORA-12705: Cannot access NLS data files or invalid environment specified");
            Nls.DecimalChar = Value[0];
        } else if (Name != "NLS_LANGUAGE" && Name != "NLS_TERRITORY" && Name != "TIME_ZONE" && Name != "NLS_SORT"
                   && Name != "NLS_COMP") {
            // NLS_LANGUAGE, NLS_TERRITORY, TIME_ZONE, NLS_SORT and NLS_COMP are accepted and
            // ignored; any other name gives ORA-02248.
            return Fail(Err, 2248, "ORA-02248: invalid option for ALTER SESSION");
        }
        I += 3;
    }
    Ses.Nls = Nls;
    return kSuccess;
}

// ---- Values into define buffers -------------------------------------------------

std::string Hex(const std::string& Bytes)
{
    // Writes two upper-case hex digits per byte, high half first: the bytes 0x0A 0xFF give "0AFF".
    static const char Digits[] = "0123456789ABCDEF";
    std::string Text;
    for (unsigned char C : Bytes) {
        Text += Digits[C >> 4];
        Text += Digits[C & 15];
    }
    return Text;
}

bool IsNumberColumn(const TColumnInfo& C)
{
    return C.Type == kTypeNumber || C.Type == kTypeBinaryFloat || C.Type == kTypeBinaryDouble;
}

// The text Oracle's conversion gives for a value of column C.
std::string TextOf(const TColumnInfo& C, const TValue& V, const TNls& Nls)
{
    // Conversions are tried in order: binary values as hex, and a BOOLEAN column's integer as TRUE
    // or FALSE. A date or timestamp text goes through the session's mask for its type, and numbers
    // through the number text with the session's decimal character. Anything else keeps its bytes.
    // A date text that fails to parse or format falls through to the later cases.
    if (V.Kind == TValue::TKind::Blob) return Hex(V.Bytes);
    if (C.Type == kTypeBoolean && V.Kind == TValue::TKind::Integer) return V.Int ? "TRUE" : "FALSE";
    if (C.Type == kTypeDate || C.Type == kTypeTimestamp || C.Type == kTypeTimestampTz) {
        TDateTime D;
        std::string Out;
        const std::string& Mask = C.Type == kTypeDate ? Nls.DateFormat
                                : C.Type == kTypeTimestamp ? Nls.TimestampFormat : Nls.TimestampTzFormat;
        if (V.Kind == TValue::TKind::Text && DateTimeOfText(V.Bytes, D) && FormatDateTime(D, Mask, C.FractionDigits, Out)) return Out;
    }
    if (V.Kind == TValue::TKind::Integer || V.Kind == TValue::TKind::Real) {
        TDecimal N;
        if (DecimalOfValue(V, N)) return OracleNumberText(N, Nls.DecimalChar);
        return V.Real > 0 ? "~" : "-~";
    }
    return V.Bytes;
}

// Writes one value into row Row of the define for Column; defines are keyed from 1. Each row's
// slot lies Size bytes past the previous one, or one pointer per row for LOB locators, and the
// indicator, length and code arrays are indexed by row. Truncated is only ever set, never cleared,
// so the caller can collect it across all columns.
sword Deliver(TStmt& S, size_t Column, const TValue& V, ub4 Row, bool& Truncated, TErrorHandle& Err)
{
    const TColumnInfo& C = S.Columns[Column];
    TDefine& D = *S.Defines.at(static_cast<ub4>(Column + 1));
    // A negative define size is treated as 0 when computing the row's offset.
    char* Target = static_cast<char*>(D.Value) + static_cast<size_t>(Row) * static_cast<size_t>(std::max<sb4>(D.Size, 0));
    sb2* Ind = D.Indicator ? D.Indicator + Row : nullptr;
    ub2* Len = D.ReturnLength ? D.ReturnLength + Row : nullptr;
    ub4* Len4 = D.ReturnLength4 ? D.ReturnLength4 + Row : nullptr;
    ub2* Code = D.ReturnCode ? D.ReturnCode + Row : nullptr;
    const bool Lob = D.Type == kSqltClob || D.Type == kSqltBlob;
    if (Lob) Target = static_cast<char*>(D.Value) + static_cast<size_t>(Row) * sizeof(void*);

    if (V.Kind == TValue::TKind::Null) {
        // A NULL without an indicator is ORA-01405. With an indicator it writes -1, zero lengths
        // and return code 1405, and the fetch succeeds.
        if (!Ind) return Fail(Err, 1405, "ORA-01405: fetched column value is NULL");
        *Ind = -1;
        if (Len) *Len = 0;
        if (Len4) *Len4 = 0;
        if (Code) *Code = 1405;
        return kSuccess;
    }
    std::string Bytes;
    switch (D.Type) {
    case kSqltChr:
    case kSqltAfc:
    case kSqltStr:
    case kSqltLng:
    case kSqltLvc:
        // Every text-like define takes the text from TextOf, so numbers and dates arrive formatted
        // by the session's NLS settings.
        Bytes = TextOf(C, V, S.Session->Nls);
        // Read in the implicit form, a text comes through the database
        // character set: a national column loses what that set lacks.
        if (D.Form != kCsNchar) Bytes = ThroughDatabaseCharset(Bytes);
        break;
    case kSqltBol: {
        if (C.Type != kTypeBoolean && !IsNumberColumn(C))
            return Fail(Err, 932, "ORA-00932: inconsistent datatypes: expected BOOLEAN got CHAR");
        TDecimal N;
        // Truth is 1 only when the value converts to a decimal with at least one digit; a value
        // that does not convert gives 0.
        const int32_t Truth = DecimalOfValue(V, N) && !N.Digits.empty() ? 1 : 0;
        Bytes.assign(reinterpret_cast<const char*>(&Truth), sizeof Truth);
        break;
    }
    case kSqltVnu: {
        TDecimal N;
        bool IsNumber = DecimalOfValue(V, N);
        if (!IsNumber && V.Kind == TValue::TKind::Text) {
            // A text in a number column, read with the session's decimal character.
            if (std::optional<TDecimal> Parsed = DecimalOfText(V.Bytes, S.Session->Nls.DecimalChar)) {
                N = *Parsed;
                IsNumber = true;
            }
        }
        if (!IsNumber) return Fail(Err, 1722, "ORA-01722: invalid number");
        const std::optional<std::string> Number = NumberBytesOf(N);
        if (!Number) return Fail(Err, 1426, "ORA-01426: numeric overflow");
        // The buffer gets a length byte, then the number bytes, padded with zeros to the whole
        // define size, which must be at least 22.
        Bytes = std::string(1, static_cast<char>(Number->size())) + *Number;
        if (static_cast<size_t>(D.Size) < 22) return Fail(Err, 3115, "ORA-03115: unsupported network datatype or representation");
        Bytes.resize(static_cast<size_t>(D.Size), '\0');
        break;
    }
    case kSqltInt:
    case kSqltFlt:
    case kSqltBdouble:
    case kSqltBfloat: {
        TDecimal N;
        if (!DecimalOfValue(V, N)) return Fail(Err, 1722, "ORA-01722: invalid number");
        // Text values that pass DecimalOfValue are read with strtod.
        const double Real = V.Kind == TValue::TKind::Integer ? static_cast<double>(V.Int)
                          : V.Kind == TValue::TKind::Real ? V.Real : std::strtod(V.Bytes.c_str(), nullptr);
        if (D.Type == kSqltInt) {
            // Integer values are copied exactly, and others are rounded half away from zero, so
            // 2.5 becomes 3. An 8-byte define receives 64 bits; any other size receives 32.
            const long long Whole = V.Kind == TValue::TKind::Integer ? V.Int : std::llround(Real);
            if (D.Size == 8) Bytes.assign(reinterpret_cast<const char*>(&Whole), 8);
            else {
                const int32_t Small = static_cast<int32_t>(Whole);
                Bytes.assign(reinterpret_cast<const char*>(&Small), 4);
            }
        } else if (D.Size == 4) {
            // A 4-byte define receives a float, and any other size a double.
            const float Single = static_cast<float>(Real);
            Bytes.assign(reinterpret_cast<const char*>(&Single), 4);
        } else {
            Bytes.assign(reinterpret_cast<const char*>(&Real), 8);
        }
        break;
    }
    case kSqltDat: {
        TDateTime T;
        unsigned char Date[7];
        // Only a text value in a column that is not numeric converts; the text must parse and
        // encode to the 7 date bytes.
        if (IsNumberColumn(C) || V.Kind != TValue::TKind::Text)
            return Fail(Err, 932, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
        if (!DateTimeOfText(V.Bytes, T) || !DateBytesOf(T, Date))
            return Fail(Err, 1861, "ORA-01861: literal does not match format string");
        Bytes.assign(reinterpret_cast<const char*>(Date), 7);
        break;
    }
    case kSqltBin:
    case kSqltLbi:
    case kSqltLvb:
        // Binary defines take the stored bytes as they are, with no character set conversion.
        Bytes = V.Bytes;
        break;
    case kSqltClob:
    case kSqltBlob: {
        // XMLType, JSON and VECTOR have a text form: a CLOB the query makes.
        const bool Made = D.Type == kSqltClob
                       && ((C.Type == kTypeObject && C.TypeName == "SYS.XMLTYPE") || C.Type == kTypeJson
                           || C.Type == kTypeVector);
        // Object types other than the CLOB-readable ones are refused, and any column that is not a
        // LOB is refused unless Made holds.
        if (C.Type == kTypeObject && !Made)
            return Fail(Err, 932, "ORA-00932: inconsistent datatypes: expected CLOB got " + C.TypeName);
        if (C.Type != kTypeClob && C.Type != kTypeBlob && !Made)
            return Fail(Err, 932, "ORA-00932: inconsistent datatypes: expected LOB got another type");
        // The define buffer holds the program's locator pointer, which must be a live LOB
        // descriptor.
        void* Pointer = nullptr;
        std::memcpy(&Pointer, Target, sizeof Pointer);
        TLob* L = Live<TLob>(Pointer, kDtypeLob);
        if (!L) return Fail(Err, 22275, "ORA-22275: invalid LOB locator specified");
        // A temporary value the locator pointed to stays where it is
        // unless the program freed it.
        L->Data = V.Kind == TValue::TKind::Integer || V.Kind == TValue::TKind::Real ? TextOf(C, V, S.Session->Nls) : V.Bytes;
        L->Character = C.Type != kTypeBlob;
        L->Form = C.Form;
        L->Filled = true;
        L->Polling = false;
        L->Owner = S.Session;
        L->Temporary = 0;
        // Each CLOB the query makes gets a fresh number that is added to the session's temporary
        // set. ReadLob refuses the locator once that number has left the set.
        if (Made) {
            static long LastTemporary = 0;
            L->Temporary = ++LastTemporary;
            S.Session->TemporaryLobs.insert(L->Temporary);
        }
        // Prefetched is set only when the define asked for LOB prefetch and the whole value fits
        // in it; ReadLob then makes no round trip.
        L->Prefetched = D.LobPrefetch > 0 && L->Data.size() <= D.LobPrefetch;
        if (Ind) *Ind = 0;
        if (Code) *Code = 0;
        return kSuccess;
    }
    default:
        return Fail(Err, 3115, "ORA-03115: unsupported network datatype or representation");
    }

    // Room is the define size, less one byte for a zero-terminated string's terminator and less
    // four for the length prefix of LVC and LVB. A 10-byte STR define holds 9 bytes of text, and a
    // 10-byte LVC define holds 6.
    size_t Room = static_cast<size_t>(std::max<sb4>(D.Size, 0));
    size_t Prefix = 0;
    if (D.Type == kSqltLvc || D.Type == kSqltLvb) Prefix = sizeof(sb4);
    if (D.Type == kSqltStr) Room = Room > 0 ? Room - 1 : 0;   // room for the terminating zero
    Room = Room >= Prefix ? Room - Prefix : 0;
    const bool Cut = Bytes.size() > Room;
    const size_t Copied = Cut ? Room : Bytes.size();
    // Truncation without an indicator is ORA-01406. With an indicator the value is cut, and the
    // indicator gets the full length, or -2 when that exceeds 32767.
    if (Cut && !Ind) return Fail(Err, 1406, "ORA-01406: fetched column value was truncated");
    // The length prefix records the bytes copied, not the full length of the value.
    if (Prefix) {
        const sb4 Size = static_cast<sb4>(Copied);
        std::memcpy(Target, &Size, sizeof Size);
    }
    std::memcpy(Target + Prefix, Bytes.data(), Copied);
    // The terminator goes right after the copied bytes, in the byte reserved for it.
    if (D.Type == kSqltStr) Target[Copied] = '\0';
    // A 16-bit length cannot say more than 65535 bytes: such a value is
    // reported cut; the 32-bit define (OCIDefineByPos2) says it whole.
    const bool TooLongToSay = Len && Copied > 65535;
    if (TooLongToSay && !Ind) return Fail(Err, 1406, "ORA-01406: fetched column value was truncated");
    if (Ind) *Ind = Cut ? (Bytes.size() > 32767 ? -2 : static_cast<sb2>(Bytes.size())) : TooLongToSay ? -2 : 0;
    if (Len) *Len = static_cast<ub2>(std::min<size_t>(Copied, 65535));
    if (Len4) *Len4 = static_cast<ub4>(Copied);
    if (Code) *Code = Cut || TooLongToSay ? 1406 : 0;
    Truncated = Truncated || Cut || TooLongToSay;
    return kSuccess;
}

} // namespace

// Records Code and Message on Err and returns kError. When TBLMNT_STANDIN_VERSION reads as 23 or
// more and the message starts with an ORA code, a help line naming that five-digit code is
// appended.
sword Fail(TErrorHandle& Err, int Code, const std::string& Message)
{
    Err.HasError = true;
    Err.Last.Code = Code;
    Err.Last.Message = Message;
    const char* Version = std::getenv("TBLMNT_STANDIN_VERSION");
    if (Version && std::atoi(Version) >= 23 && Message.rfind("ORA-", 0) == 0 && Message.size() >= 9)
        Err.Last.Message += "\nHelp: https://docs.oracle.com/error-help/db/ora-" + Message.substr(4, 5) + "/";
    return kError;
}

// Makes the same record as Fail but returns success with info, and never appends the help line.
sword Warn(TErrorHandle& Err, int Code, const std::string& Message)
{
    Err.HasError = true;
    Err.Last.Code = Code;
    Err.Last.Message = Message;
    return kSuccessWithInfo;
}

TDiagnostic DiagnosticOfText(const std::string& Text)
{
    // A text starting "ORA-" keeps the number atoi reads after the prefix. Any other text is
    // wrapped as ORA-00600, with the text as its argument.
    if (Text.rfind("ORA-", 0) == 0 && Text.size() >= 9) return Diagnostic(std::atoi(Text.c_str() + 4), Text);
    return Diagnostic(600, "ORA-00600: internal error code, arguments: [stand-in], [" + Text + "]");
}

// Decides the type from the first token only: WITH counts as SELECT, and an unknown first word
// gives 0.
ub2 StatementTypeOf(std::string_view Sql)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    if (Lexed.Tokens.empty()) return 0;
    const TSqlToken& T = Lexed.Tokens[0];
    const std::pair<const char*, ub2> Types[] = {
        {"SELECT", kStmtSelect}, {"WITH", kStmtSelect}, {"UPDATE", kStmtUpdate}, {"DELETE", kStmtDelete},
        {"INSERT", kStmtInsert}, {"CREATE", kStmtCreate}, {"DROP", kStmtDrop},   {"ALTER", kStmtAlter},
        {"BEGIN", kStmtBegin},   {"DECLARE", kStmtDeclare}, {"CALL", kStmtCall}, {"MERGE", kStmtMerge},
    };
    for (const auto& [Word, Type] : Types)
        if (Sql_IsWord(T, Word)) return Type;
    return 0;
}

namespace {

// Where a SELECT's FOR UPDATE clause begins (its token index), or 0.
size_t ForUpdateAt(const std::vector<TSqlToken>& T)
{
    // Scans from the second token for FOR UPDATE at parenthesis depth 0, so a FOR UPDATE inside a
    // subquery is ignored. Index 0 is never checked, so 0 can mean none.
    int Depth = 0;
    for (size_t I = 1; I + 1 < T.size(); ++I) {
        if (Sql_IsSymbol(T[I], "(")) ++Depth;
        else if (Sql_IsSymbol(T[I], ")")) --Depth;
        else if (Depth == 0 && Sql_IsWord(T[I], "FOR") && Sql_IsWord(T[I + 1], "UPDATE")) return I;
    }
    return 0;
}

// Matches the word anywhere in the statement, including subqueries.
bool Mentions(const std::vector<TSqlToken>& T, const char* Word)
{
    for (const TSqlToken& Token : T)
        if (Sql_IsWord(Token, Word)) return true;
    return false;
}

// Begins Ses's transaction with the write lock, waiting for it as the wire
// allows.
bool BeginWriting(TSession& Ses, TDiagnostic& Error)
{
    // InTransaction is set only after the write lock is held, so a failed attempt leaves the
    // session outside a transaction, with the failure translated by FailureOf.
    if (Ses.InTransaction) return true;
    if (!Exec(Ses.Db, "BEGIN IMMEDIATE")) {
        Error = FailureOf(Ses, Ses.Db);
        return false;
    }
    Ses.InTransaction = true;
    return true;
}

// Runs a prepared query up to its first buffered rows, then describes it. On the session's own
// connection the whole result is read first, and the statement is finalized right after
// description because its rows are in memory. With Iterations above 0 the execute also fetches
// that many rows, and reaching the end during that fetch is not an error.
sword RunQuery(TSession& Ses, TStmt& S, TErrorHandle& Err, ub4 Iterations)
{
    S.IsQuery = true;
    TDiagnostic Error;
    // With its own session's changes open the query is read whole now, so
    // that what the session writes next does not show in it.
    if (S.Db == Ses.Db && !ReadWhole(S, Error)) {
        S.Finish();
        return FailWith(Err, Error);
    }
    // The first round trip brings the first prefetch's rows.
    if (!ReadAhead(S, std::max<ub4>(S.PrefetchRows, 1), Error)) {
        S.Finish();
        return FailWith(Err, Error);
    }
    DescribeColumns(S);
    if (S.ReadWhole) {
        sqlite3_finalize(S.Running);
        S.Running = nullptr;
    }
    S.Executed = true;
    if (Iterations > 0) {
        const sword R = FetchRows(S, Err, Iterations);
        return R == kNoData ? kSuccess : R;
    }
    return kSuccess;
}

} // namespace

// Each call counts a round trip before anything else, then clears S's previous execution, so a
// failed execute leaves the statement not executed. The statement then takes the first path that
// matches: ALTER SESSION, a PL/SQL unit, COMMENT, a query with columns, and otherwise a change or
// DDL that runs to completion.
sword ExecuteStatement(TSvcCtx& Service, TStmt& S, TErrorHandle& Err, ub4 Iterations, ub4 Mode)
{
    TSession* Ses = Service.Session;
    // Without a logged-on session the call fails with ORA-03114 before any round trip.
    if (!Ses || !Ses->Db || !Ses->Server) return Fail(Err, 3114, "ORA-03114: not connected to ORACLE");
    if (const sword R = RoundTrip(*Ses->Server, Ses, Err); R != kSuccess) return R;
    // Finish finalizes the previous cursor and releases its reader before the statement is reused.
    S.Finish();
    S.Session = Ses;
    S.Executed = false;
    S.IsQuery = false;
    S.ReadWhole = false;
    S.ForUpdate = false;
    S.Exhausted = false;
    S.EndReported = false;
    S.RowCount = 0;
    S.RowsFetched = 0;
    S.Columns.clear();

    // The statement's text reaches the server in its character set.
    const std::string Sql = ThroughDatabaseCharset(S.Sql);
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    if (T.empty()) return Fail(Err, 900, "ORA-00900: invalid SQL statement");
    // Only a SELECT may execute with zero iterations, that is, without fetching; any other
    // statement gets ORA-24333.
    if (S.StatementType != kStmtSelect && Iterations == 0) return Fail(Err, 24333, "ORA-24333: zero iteration count");
    if (T.size() >= 2 && Sql_IsWord(T[0], "ALTER") && Sql_IsWord(T[1], "SESSION")) {
        const sword R = AlterSession(*Ses, T, Err);
        S.Executed = R == kSuccess;
        return R;
    }
    std::string Why;
    if (IsPlsqlUnit(Lexed)) {
        // DDL: what the session changed is committed first.
        Ses->EndTransaction(true, Why);
        const sword R = CreatePlsqlUnit(*Ses, Sql, Lexed, Err);
        S.Executed = R == kSuccess || R == kSuccessWithInfo;
        return R;
    }
    // Oracle takes one statement without a terminator.
    if (Sql_IsSymbol(T.back(), ";")) return Fail(Err, 911, "ORA-00911: invalid character");
    // DDL commits the session's open transaction before it runs.
    if (IsDdlWord(T[0])) Ses->EndTransaction(true, Why);
    // COMMENT ON runs through the engine helper on the session's connection, with no prepare or
    // bind here.
    if (Sqlite_IsCommentStatement(Lexed)) {
        try {
            std::unique_ptr<TDbCursor> Comment = Sqlite_PrepareComment(Ses->Db, Ses->Owner, Lexed);
            Comment->Execute();
        } catch (const EDatabaseError& E) {
            return FailWith(Err, DiagnosticOfText(E.what()));
        }
        S.Executed = true;
        return kSuccess;
    }

    // SELECT ... FOR UPDATE: the rows are locked by a transaction that the
    // statement begins, whoever asked for one.
    std::string Text = Sql;
    const bool Query = S.StatementType == kStmtSelect;
    // For FOR UPDATE the statement itself begins the transaction with the write lock. NOWAIT in
    // the text sets the session's no-wait flag for this attempt only, and the clause is cut off
    // before the text reaches SQLite.
    if (const size_t At = Query ? ForUpdateAt(T) : 0; At > 0) {
        S.ForUpdate = true;
        Ses->NoWait = Mentions(T, "NOWAIT");
        TDiagnostic Error;
        const bool Locked = BeginWriting(*Ses, Error);
        Ses->NoWait = false;
        if (!Locked) return FailWith(Err, Error);
        // Text keeps everything before the FOR token, so "SELECT a FROM t FOR UPDATE NOWAIT"
        // becomes "SELECT a FROM t ".
        Text = Sql.substr(0, T[At].Offset);
    }
    try {
        // A rewrite failure comes back as EDatabaseError text and is reported through
        // DiagnosticOfText.
        Text = Sqlite_RewriteOracleWords(Text);
    } catch (const EDatabaseError& E) {
        return FailWith(Err, DiagnosticOfText(E.what()));
    }

    // A query outside a transaction reads on a reader of its own; anything
    // else runs on the session's connection (standin_session.h).
    sqlite3* Db = Ses->Db;
    // NEXTVAL changes the database, so such a query stays on the session's connection; a FOR
    // UPDATE query is already inside a transaction by this point and stays there too. Raising the
    // reader's Running count marks it busy until S.Finish lowers it.
    if (Query && !Ses->InTransaction && !Mentions(T, "NEXTVAL")) {
        TDiagnostic Error;
        S.Reader = FreeReader(*Ses, Error);
        if (!S.Reader) return FailWith(Err, Error);
        ++S.Reader->Running;
        Db = S.Reader->Db;
    }
    S.Db = Db;
    const char* Tail = nullptr;
    sqlite3_stmt* Prepared = nullptr;
    // The length is passed explicitly, and Tail points just past the first statement.
    if (sqlite3_prepare_v2(Db, Text.c_str(), static_cast<int>(Text.size()), &Prepared, &Tail) != SQLITE_OK) {
        const TDiagnostic D = FailureOf(*Ses, Db);
        S.Finish();
        return FailWith(Err, D);
    }
    // Prepared is null when the text holds nothing to run, such as only a comment.
    if (!Prepared) {
        S.Finish();
        return Fail(Err, 900, "ORA-00900: invalid SQL statement");
    }
    S.Running = Prepared;
    // Any token after the first statement means there is more than one statement, which is
    // ORA-00933.
    if (Tail && !Sql_Tokenize(Tail).Tokens.empty()) {
        S.Finish();
        return Fail(Err, 933, "ORA-00933: SQL command not properly ended");
    }
    if (const sword R = BindAll(S, Lexed, Err); R != kSuccess) {
        S.Finish();
        return R;
    }
    if (Query && sqlite3_column_count(Prepared) > 0) {
        const sword R = RunQuery(*Ses, S, Err, Iterations);
        // The transaction number is saved after execution, so FetchRows can tell when the
        // transaction holding the locks has ended.
        if (S.ForUpdate) S.ForUpdateTransaction = Ses->Transaction;
        return R;
    }

    const bool Change = S.StatementType == kStmtInsert || S.StatementType == kStmtUpdate
                     || S.StatementType == kStmtDelete || S.StatementType == kStmtMerge;
    // BeganHere records whether this statement opened the transaction. A failure rolls back only a
    // transaction this statement began, and an earlier open transaction stays open.
    const bool BeganHere = Change && !Ses->InTransaction;
    if (Change) {
        TDiagnostic Error;
        if (!BeginWriting(*Ses, Error)) {
            S.Finish();
            return FailWith(Err, Error);
        }
    }
    int Rc;
    // Any rows the statement yields are stepped past and dropped.
    while ((Rc = sqlite3_step(Prepared)) == SQLITE_ROW) {
    }
    if (Rc != SQLITE_DONE) {
        const TDiagnostic D = FailureOf(*Ses, Ses->Db);
        S.Finish();
        // Oracle undoes the failed statement only; a transaction that it
        // began holds nothing.
        if (BeganHere) Ses->EndTransaction(false, Why);
        return FailWith(Err, D);
    }
    // sqlite3_changes counts the rows changed by the last statement on the connection; it is read
    // before Finish and kept as the row count.
    S.RowCount = static_cast<ub4>(sqlite3_changes(Ses->Db));
    S.Finish();
    // After a DROP, the comments recorded for the dropped object are removed; a failure there does
    // not fail the statement.
    if (const std::string Dropped = Sqlite_DroppedObjectOf(Lexed); !Dropped.empty()) {
        try {
            Sqlite_ForgetComments(Ses->Db, Dropped);
        } catch (const EDatabaseError&) {
        }
    }
    S.Executed = true;
    // Commit on success commits the session's whole open transaction, earlier statements included.
    if (Mode & kModeCommitOnSuccess) Ses->EndTransaction(true, Why);
    return kSuccess;
}

// Delivers up to Rows rows into the defines, row i into slot i. Checks run in order: an executed
// query, end not yet reported, a connection, the FOR UPDATE transaction still open, then every
// define inside the select list and every column defined. Refilling the buffer costs a round trip
// and reads at least PrefetchRows rows, or more when more are wanted: with PrefetchRows 10 and
// Rows 25, after 10 delivered it reads 15. Delivering fewer rows than asked returns kNoData and
// sets EndReported, so the next fetch is ORA-01002.
sword FetchRows(TStmt& S, TErrorHandle& Err, ub4 Rows)
{
    if (!S.Executed || !S.IsQuery) return Fail(Err, 24338, "ORA-24338: statement handle not executed");
    if (S.EndReported) return Fail(Err, 1002, "ORA-01002: fetch out of sequence");
    if (!S.Session || !S.Session->Db || !S.Session->Server) return Fail(Err, 3114, "ORA-03114: not connected to ORACLE");
    // The locks of a FOR UPDATE cursor ended with its transaction.
    if (S.ForUpdate && S.Session->Transaction != S.ForUpdateTransaction)
        return Fail(Err, 1002, "ORA-01002: fetch out of sequence");
    for (const auto& [Position, Define] : S.Defines)
        if (Position > S.Columns.size()) return Fail(Err, 1007, "ORA-01007: variable not in select list");
    for (size_t I = 1; I <= S.Columns.size(); ++I)
        if (!S.Defines.count(static_cast<ub4>(I)))
            return Fail(Err, 24374, "ORA-24374: define not done before fetch or execute and fetch");
    ub4 Delivered = 0;
    bool Truncated = false;
    while (Delivered < Rows) {
        if (S.Buffered.empty()) {
            if (S.Exhausted) break;
            if (const sword R = RoundTrip(*S.Session->Server, S.Session, Err); R != kSuccess) return R;
            TDiagnostic Error;
            if (!ReadAhead(S, std::max(S.PrefetchRows, Rows - Delivered), Error)) return FailWith(Err, Error);
            if (S.Buffered.empty()) break;
        }
        // The row leaves the buffer before delivery, so a failure in one column loses the row, and
        // the columns already written stay written.
        const std::vector<TValue> Row = std::move(S.Buffered.front());
        S.Buffered.pop_front();
        for (size_t C = 0; C < S.Columns.size(); ++C)
            if (const sword R = Deliver(S, C, Row[C], Delivered, Truncated, Err); R != kSuccess) return R;
        ++Delivered;
    }
    S.RowsFetched = Delivered;
    if (Delivered < Rows) {
        S.EndReported = true;
        return kNoData;
    }
    // A truncation warning is returned only when the full count was delivered; a short last batch
    // returns kNoData instead.
    if (Truncated) return Warn(Err, 24345, "ORA-24345: A Truncation or null fetch error occurred");
    return kSuccess;
}

// Copies part of a LOB into Buffer. A one-piece or first-piece call sets the range from a 1-based
// Offset and an amount, counted in characters for a character LOB (UTF-8 continuation bytes are
// skipped) and in bytes otherwise; next-piece calls continue from NextByte. Each call copies at
// most BufferLength bytes without splitting a character, and returns kNeedData while a polled read
// has bytes left.
sword ReadLob(TServer& Server, TLob& L, TErrorHandle& Err, oraub8* ByteAmount, oraub8* CharAmount, oraub8 Offset,
              void* Buffer, oraub8 BufferLength, ub1 Piece, ub1 Form)
{
    // A value that came with its row is read without asking the server.
    if (!L.Prefetched)
        if (const sword R = RoundTrip(Server, L.Owner, Err); R != kSuccess) return R;
    if (!L.Filled) return Fail(Err, 22275, "ORA-22275: invalid LOB locator specified");
    // A temporary LOB stays readable only while its number is still in its owner session's set.
    if (L.Temporary && (!L.Owner || !L.Owner->TemporaryLobs.count(L.Temporary)))
        return Fail(Err, 22275, "ORA-22275: invalid LOB locator specified");
    // The form must match only for a character LOB.
    if (L.Character && Form != L.Form) return Fail(Err, 24806, "ORA-24806: LOB form mismatch");
    if (!ByteAmount || !Buffer) return Fail(Err, 24801, "ORA-24801: illegal parameter value in OCI lob function");
    const std::string& Data = L.Data;
    auto IsContinuation = [&Data](size_t At) { return (static_cast<unsigned char>(Data[At]) & 0xC0) == 0x80; };
    if (Piece == kNextPiece) {
        if (!L.Polling) return Fail(Err, 24801, "ORA-24801: illegal parameter value in OCI lob function");
    } else {
        // Offsets count from 1, so 0 is illegal.
        if (Offset == 0) return Fail(Err, 24801, "ORA-24801: illegal parameter value in OCI lob function");
        // Offsets and amounts count characters in a character LOB.
        size_t Start = 0;
        if (L.Character) {
            // For "aé" with Offset 2, Start moves past 'a' and lands on the first byte of é.
            for (oraub8 Chars = 1; Chars < Offset && Start < Data.size(); ++Chars) {
                ++Start;
                while (Start < Data.size() && IsContinuation(Start)) ++Start;
            }
        } else {
            Start = static_cast<size_t>(std::min<oraub8>(Offset - 1, Data.size()));
        }
        // An offset past the end sets both amounts to zero and returns kNoData.
        if (Start >= Data.size()) {
            *ByteAmount = 0;
            if (CharAmount) *CharAmount = 0;
            return kNoData;
        }
        size_t End = Data.size();
        // A nonzero character amount takes precedence for a character LOB, and an amount of zero
        // reads to the end.
        const oraub8 Wanted = L.Character && CharAmount && *CharAmount > 0 ? *CharAmount : *ByteAmount;
        if (Wanted > 0) {
            if (L.Character && CharAmount && *CharAmount > 0) {
                End = Start;
                for (oraub8 Chars = 0; Chars < Wanted && End < Data.size(); ++Chars) {
                    ++End;
                    while (End < Data.size() && IsContinuation(End)) ++End;
                }
            } else {
                End = static_cast<size_t>(std::min<oraub8>(Start + Wanted, Data.size()));
            }
        }
        L.NextByte = Start;
        L.EndByte = End;
        L.Polling = Piece == kFirstPiece;
    }
    // Room shrinks while it would end inside a character, so each piece ends on a character
    // boundary. A buffer too small for even one character is ORA-24801.
    size_t Room = static_cast<size_t>(std::min<oraub8>(BufferLength, L.EndByte - L.NextByte));
    if (L.Character)
        while (Room > 0 && L.NextByte + Room < L.EndByte && IsContinuation(L.NextByte + Room)) --Room;
    if (Room == 0 && L.NextByte < L.EndByte) return Fail(Err, 24801, "ORA-24801: illegal parameter value in OCI lob function");
    std::memcpy(Buffer, Data.data() + L.NextByte, Room);
    oraub8 Chars = 0;
    // The character amount counts the bytes that start a character in the copied piece; for a
    // binary LOB the byte count is reported instead.
    for (size_t I = L.NextByte; I < L.NextByte + Room; ++I)
        if (!IsContinuation(I)) ++Chars;
    L.NextByte += Room;
    *ByteAmount = Room;
    if (CharAmount) *CharAmount = L.Character ? Chars : Room;
    if (L.Polling && L.NextByte < L.EndByte) return kNeedData;
    L.Polling = false;
    return kSuccess;
}

} // namespace standin
