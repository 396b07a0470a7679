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
// every transaction runs, and opens, when a result is to be read while the
// main session writes, a read session (TDbSession::OpenReadSession): a
// session of its own on the same database as the same user. A cursor open
// on the read session keeps delivering the rows as they were when it
// started, whatever the main session changes and commits meanwhile, and it
// never keeps the main session from writing. Transactions are read
// committed (or stricter).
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
    // before this session.
    virtual std::unique_ptr<TDbSession> OpenReadSession() = 0;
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
