// The seam between the layer and the database engines. A driver opens a
// session from the connection's parameters; a session prepares cursors and
// runs transactions; a cursor runs one statement and, for a query, hands
// out its rows one at a time as they are asked for.
//
// Everything here speaks UTF-8 (the data sets convert to the system's
// Shift-JIS). Failures the database reports are raised as EDatabaseError.
#pragma once

#include "db_error.h"
#include "db_fieldtypes.h"
#include "db_indexdef.h"
#include "db_params.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A value bound to a "?" placeholder.
struct TParamValue {
    enum class TKind { Null, Text, Bytes };
    TKind Kind = TKind::Null;
    std::string Value;   // UTF-8 text, or the raw bytes of a binary value

    static TParamValue Null() { return {}; }
    static TParamValue Text(std::string V) { return {TKind::Text, std::move(V)}; }
    static TParamValue Bytes(std::string V) { return {TKind::Bytes, std::move(V)}; }
};

class TDbCursor {
public:
    virtual ~TDbCursor() = default;

    virtual int ParamCount() const = 0;
    // Binds all placeholders at once; the number of values must match.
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
    // The value of the current row as text (numbers in their plain decimal
    // form, dates "YYYY/MM/DD HH:MM:SS"), or the bytes of a binary value.
    // Valid until the next Fetch.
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
};

class TDbDriver {
public:
    virtual ~TDbDriver() = default;
    // Params holds the connection's named parameters in UTF-8.
    virtual std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) = 0;
};

// The driver that serves a Database parameter: "sqlite:PATH" is the embedded
// engine, anything else Oracle.
TDbDriver& Db_DriverForDatabase(const std::string& Database);
bool Db_IsEmbeddedAlias(const std::string& Database);

// Replaces the Oracle driver (the real one is loaded from the Oracle client
// library; until it is installed a stand-in reports why it cannot connect).
void Db_SetOracleDriver(std::unique_ptr<TDbDriver> Driver);

// The stand-in Oracle driver (db_oracle_client.cpp).
std::unique_ptr<TDbDriver> Db_MakeOracleClientDriver();
// The embedded engine's driver (sqlite/sqlite_session.cpp).
std::unique_ptr<TDbDriver> Db_MakeEmbeddedDriver();
