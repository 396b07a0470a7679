// An open query result: the cursor, the descriptions of its columns and the
// statement it runs, with the connection it reads on. A data set keeps its
// open query in one; TCustomSQLDataSet::TakeResult hands it over whole, so
// that whoever takes it (the client data set) is the one owner of the rows
// still to come, and the data set is closed.
//
// A result does not watch its connection: its holder is the connection's
// client (TConnectionClient) and closes the result when the connection
// closes, before the cursor's session ends.
//
// Texts are UTF-8, values in the forms of db_driver.h.
#pragma once

#include "db/db_driver.h"
#include "db/db_fieldtypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;

class TOpenResult {
public:
    // A closed result.
    TOpenResult() = default;
    // Runs Cursor, a query prepared on a session of Connection with its
    // placeholders bound, moves to its first row and takes the columns'
    // descriptions. Raises EDatabaseError (nothing is held then).
    TOpenResult(TSQLConnection& Connection, std::unique_ptr<TDbCursor> Cursor, std::string Statement);
    // Moving leaves the source closed.
    TOpenResult(TOpenResult&& Other) noexcept;
    TOpenResult& operator=(TOpenResult&& Other) noexcept;
    TOpenResult(const TOpenResult&) = delete;
    TOpenResult& operator=(const TOpenResult&) = delete;
    ~TOpenResult() = default;

    bool Active() const { return Cursor != nullptr; }
    // Past the last row (also when closed).
    bool Eof() const { return !Cursor || AtEnd; }
    // The query gave no row at all (also when closed).
    bool IsEmpty() const { return !Cursor || Empty; }
    // Moves to the next row. A failure raises EDatabaseError, and the rows
    // are then over: fetching again would start the statement anew.
    void Next();

    int FieldCount() const { return static_cast<int>(Descs.size()); }
    const std::vector<TFieldDesc>& Fields() const { return Descs; }
    // The current row's values (Column < FieldCount); null and empty past
    // the last row. A value stays valid until Next or Close.
    bool IsNull(int Column) const { return Eof() || Cursor->IsNull(Column); }
    std::string_view Value(int Column) const { return Eof() ? std::string_view() : Cursor->Value(Column); }

    // The statement as the driver got it; empty when closed.
    const std::string& Statement() const { return Sql; }
    // The connection the cursor reads on; null when closed.
    TSQLConnection* Connection() const { return Conn; }

    // Ends the cursor; the result is then closed and empty.
    void Close();

private:
    TSQLConnection* Conn = nullptr;
    std::unique_ptr<TDbCursor> Cursor;
    std::vector<TFieldDesc> Descs;
    std::string Sql;
    bool AtEnd = true;
    bool Empty = true;
};
