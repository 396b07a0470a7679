// The seam between the layer and the database engines. A driver opens a
// session from the connection's parameters; a session prepares cursors and
// runs transactions; a cursor runs one statement and, for a query, hands
// out its rows one at a time as they are asked for.
//
// Everything here speaks UTF-8 (the data sets convert to the system's
// Shift-JIS). Failures the database reports are raised as EDatabaseError.
//
// ---- The contract every driver keeps ------------------------------------------
//
// Sessions. A connection has a main session, on which every statement and
// every transaction runs. A result that is read while the main session
// writes (the grid's) needs a cursor that keeps delivering the rows as they
// were when it started, whatever the main session changes and commits
// meanwhile, and that never keeps the main session from writing. Oracle's
// cursors do that on the session itself (statement-level read consistency),
// so on Oracle such a result reads on the main session and the program holds
// exactly one Oracle session per connection (TDbSession::OpenReadSession
// gives no session there). The embedded engine needs a read session for it:
// a second connection to the same file as the same user. Transactions are
// read committed (or stricter).
//
// Warnings. A statement the database ran but reports with a warning (a
// PL/SQL unit or view created with compilation errors) gives the warning in
// TDbCursor::Warning: whoever ran it counts it as failed and shows it. A
// warning given at logon (the password will expire) is kept by the session
// (TDbSession::LogonWarning) and shown once after connecting.
//
// Calls that do not come back. A driver bounds the time one round trip to
// the server may take (Oracle: the connection parameter CallTimeout in
// milliseconds, else the environment's TBLMNT_CALL_TIMEOUT, else 60000; 0
// waits without end); a call that takes longer is stopped and fails with the
// database's error. TDbSession::Break stops the call a session is running,
// from any thread. A session whose connection is gone (Oracle's ORA-03113,
// 03114, 03135, 00028, 01012 and the like) says so with TDbSession::Lost and
// fails every further call at once with a text that says to connect again;
// the connection then opens a new session at the next access.
//
// Placeholders. A statement names its parameters ":1", ":2", ... ":n"
// (Oracle's positional form). ":k" takes the k-th value handed to Bind,
// wherever and however often it appears; ParamCount is the highest k.
// Other placeholder forms are not part of the contract.
//
// Values read (TDbCursor::Value), by the field's data type:
//
//   text (ftString, ftFixedChar, ftMemo)   the text, UTF-8, unchanged
//   numbers (ftSmallint ... ftFMTBcd)      integers in plain decimal ("-42");
//                                          other numbers in the shortest text
//                                          that reads back to exactly the same
//                                          value (db_values.h: 0.1 + 0.2 gives
//                                          "0.30000000000000004"); the point is
//                                          always "."
//   ftDateTime (DATE)                      "YYYY/MM/DD HH:MM:SS"
//   ftTimeStamp (TIMESTAMP(f))             "YYYY/MM/DD HH:MM:SS.ffffff", exactly
//                                          f fraction digits ("." and digits
//                                          left out when f is 0)
//   ftBlob, ftVarBytes                     the bytes, unchanged
//
// A value read and bound back as TParamValue::ForField(type, value) finds
// exactly the row it came from. The embedded engine stores what it is given:
// it hands back a date or timestamp column's text exactly as it is stored
// (the forms above whenever the system wrote it), and a value stored with a
// storage class other than its column's (a text in a number column of a file
// written by another program) as that class's text.
//
// Parameters (TParamValue) are typed and carry the same text forms:
//
//   Number      the forms above, or any decimal such as "12.50" or "1e-3"
//               (Db_ParseNumber); anything else is refused with ORA-01722
//   Date        "YYYY/MM/DD HH:MM:SS"; anything else is refused (ORA-01861)
//   Timestamp   a date text with an optional "." and 1 to 9 fraction digits
//   Text        UTF-8 text
//   Bytes       raw bytes
//   Null        NULL of any type
//
// Field descriptions (TFieldDesc) tell a writer what it needs: Required (NOT
// NULL), LargeObject (CLOB, NCLOB, BLOB, LONG, LONG RAW: left out when a row
// is located by its values), ReadOnly (a column that does not come straight
// from a writable table column: an expression, an aggregate, ROWID, a view's
// computed column, a dictionary view), and OriginTable / OriginColumn, the
// table and column a value is read from, when the engine can tell (empty
// otherwise).
#pragma once

#include "db/db_error.h"
#include "db/db_fieldtypes.h"
#include "db/db_indexdef.h"
#include "db/db_params.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A value bound to a ":k" placeholder, in the text form of its kind (see
// above).
struct TParamValue {
    enum class TKind { Null, Number, Date, Timestamp, Text, Bytes };
    TKind Kind = TKind::Null;
    std::string Value;   // the value's text form, or the raw bytes of a binary value
    // What the value is written to or compared with, when the caller knows
    // (a field's value bound back): a column of the national character set
    // (NCHAR, NVARCHAR2, NCLOB), and a large object or LONG column. A driver
    // binds such a value so that the column takes it whole.
    bool National = false;
    bool LargeObject = false;

    static TParamValue Null() { return {}; }
    static TParamValue Number(std::string V) { return {TKind::Number, std::move(V)}; }
    static TParamValue Integer(long long V) { return {TKind::Number, std::to_string(V)}; }
    static TParamValue Real(double V);   // in the shortest exact form
    static TParamValue Date(std::string V) { return {TKind::Date, std::move(V)}; }
    static TParamValue Timestamp(std::string V) { return {TKind::Timestamp, std::move(V)}; }
    static TParamValue Text(std::string V) { return {TKind::Text, std::move(V)}; }
    static TParamValue Bytes(std::string V) { return {TKind::Bytes, std::move(V)}; }

    // The kind that carries a value of a field of type Type.
    static TKind KindFor(TFieldType Type);
    // A value as read from a field of type Type, bound with the matching kind.
    static TParamValue ForField(TFieldType Type, std::string V) { return {KindFor(Type), std::move(V)}; }
    // The same for the field Desc describes, with what its column is.
    static TParamValue ForField(const TFieldDesc& Desc, std::string V)
    {
        TParamValue P = ForField(Desc.DataType, std::move(V));
        P.National = Desc.National;
        P.LargeObject = Desc.LargeObject;
        return P;
    }
};

// A warning that came with a statement or a logon: the database's one-line
// message and the lines that belong to it (a unit's compilation errors).
struct TDbWarning {
    std::string Message;   // empty: no warning
    std::string Details;
    bool Empty() const { return Message.empty(); }
};

class TDbCursor {
public:
    virtual ~TDbCursor() = default;

    // The highest placeholder number of the statement (":3" gives 3).
    virtual int ParamCount() const = 0;
    // Binds all placeholders at once, Params[k - 1] to ":k"; the number of
    // values must equal ParamCount. A value that does not fit its kind's
    // form is refused here.
    virtual void Bind(const std::vector<TParamValue>& Params) = 0;
    // Runs the statement. A query is then positioned before its first row;
    // any other statement has done its work.
    virtual void Execute() = 0;
    virtual bool ReturnsRows() const = 0;
    // Moves to the next row; false at the end of the rows.
    virtual bool Fetch() = 0;

    virtual int ColumnCount() const = 0;
    // Description of a column; exact for expressions once a row was fetched.
    virtual TFieldDesc Describe(int Column) const = 0;
    virtual bool IsNull(int Column) = 0;
    // The value of the current row in its text form (see above), or the
    // bytes of a binary value. Valid until the next Fetch.
    virtual std::string_view Value(int Column) = 0;

    virtual int64_t RowsAffected() const = 0;

    // The warning the last Execute reported, if any (see above).
    virtual TDbWarning Warning() const { return {}; }
};

class TDbSession {
public:
    virtual ~TDbSession() = default;
    virtual std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) = 0;
    virtual void StartTransaction() = 0;   // read committed (or stricter)
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    // The indexes of a table in the engine's order, the primary key included
    // (also one that has no index of its own). Empty for a view or an
    // unknown table. Schema may be empty.
    virtual std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) = 0;
    // A session of its own on the same database as the same user, for
    // reading results while this session writes (see above); no second
    // login is asked for. It only reads: it refuses transactions, and the
    // engine refuses any change made through it. The connection closes it
    // before this session. Null when this session's own cursors already
    // keep their rows while it writes (Oracle): results then read here.
    virtual std::unique_ptr<TDbSession> OpenReadSession() = 0;

    // Stops the call this session is running, from any thread, while the
    // session lives: the call fails with the database's error for a cancel
    // (Oracle's ORA-01013). Does nothing when no call runs.
    virtual void Break() {}
    // The session's connection is gone (see above): every further call
    // fails at once, and the connection opens a new session.
    virtual bool Lost() const { return false; }
    // The warning the database gave when this session logged on.
    virtual TDbWarning LogonWarning() const { return {}; }
};

class TDbDriver {
public:
    virtual ~TDbDriver() = default;
    // Params holds the connection's named parameters in UTF-8.
    virtual std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) = 0;
};

// ---- The driver registry ----------------------------------------------------
//
// The program body (and every test main) registers the drivers it links;
// the layer itself names none. A driver serves the aliases that begin with
// its prefix (compared without case); the driver registered with an empty
// prefix serves every alias no other prefix claims.

// Registers Driver under Name for aliases beginning with AliasPrefix. A
// driver registered earlier under the same name is replaced.
void Db_RegisterDriver(const std::string& Name, const std::string& AliasPrefix, std::unique_ptr<TDbDriver> Driver);

// Removes the driver registered under Name (tests that register their own).
void Db_UnregisterDriver(const std::string& Name);

// The driver that serves a Database parameter. Raises EDatabaseError when no
// registered driver serves it.
TDbDriver& Db_DriverForDatabase(const std::string& Database);

// The name of the driver that serves Database ("" when none does).
std::string Db_DriverNameForDatabase(const std::string& Database);
