// One statement on an Oracle session: typed binds by placeholder name,
// defines per column from the described types, rows fetched in arrays whose
// size grows with the reading, large objects read whole.
//
// Round trips. The first fetch brings the grid's packet (50 rows, prefetched
// with the execution); every further fetch brings twice as many rows as the
// one before, up to what fits the driver's buffer budget (4 MiB of define
// buffers per statement, at most 10,000 rows; 256 rows when the result has
// large objects, whose small values come with the row by LOB prefetch). A
// reader that stops after a packet pays for little more than that packet;
// one that reads everything (the grid's Ctrl+End, an export) needs a small
// fraction of the round trips of a fixed packet. The connection parameter
// RowsPerFetch caps the rows of one fetch.
#pragma once

#include "db/db_driver.h"
#include "db/oracle/oracle_connection.h"
#include "db/oracle/oracle_values.h"

#include <memory>
#include <string>
#include <vector>

// Rows of the first fetch: the grid's packet.
inline constexpr oci::ub4 OraFirstFetchRows = 50;

// The placeholders ":1" ... ":n" of a statement: the numbers that occur, in
// ascending order. Raises EDatabaseError for "?" (ORA-00911) and for ":0" or
// a number Oracle cannot take (ORA-01036).
std::vector<int> Ora_PlaceholderNumbers(std::string_view Sql);

class TOracleCursor : public TDbCursor {
public:
    // Prepares Sql on Connection.
    TOracleCursor(std::shared_ptr<TOciConnection> Connection, std::string_view Sql);
    // Frees what the statement still holds (temporary large objects of rows
    // not read) and ends a transaction the server started for it alone
    // (TOciConnection::EndStrayTransaction).
    ~TOracleCursor() override;
    TOracleCursor(const TOracleCursor&) = delete;
    TOracleCursor& operator=(const TOracleCursor&) = delete;

    int ParamCount() const override { return Placeholders.empty() ? 0 : Placeholders.back(); }
    void Bind(const std::vector<TParamValue>& Params) override;
    void Execute() override;
    bool ReturnsRows() const override { return StatementType == oci::STMT_SELECT; }
    bool Fetch() override;
    int ColumnCount() const override { return static_cast<int>(Columns.size()); }
    TFieldDesc Describe(int Column) const override;
    bool IsNull(int Column) override;
    std::string_view Value(int Column) override;
    int64_t RowsAffected() const override { return Affected; }
    TDbWarning Warning() const override { return ExecWarning; }

private:
    struct TBindValue {
        std::string Data;          // the bytes handed to the client
        oci::sb2 Indicator = 0;
        oci::ub2 Type = 0;
        bool National = false;
        oci::OCIBind* Handle = nullptr;
    };
    // How a column's value becomes the layer's form.
    enum class TRead { Text, Timestamp, Number, Double, Date, LongValue, Lob, Boolean, File };
    struct TColumn {
        TOraColumnInfo Info;
        TFieldDesc Desc;
        TRead Read = TRead::Text;
        oci::ub2 External = 0;      // the type it is defined as
        int FractionDigits = -1;    // timestamps: digits of the text form
        bool Object = false;        // an object type, tried as text
        size_t ElementSize = 0;     // bytes of one row's value in Buffer
        // One element per row of a fetch. Not zero-filled: a LONG column's
        // buffer is large and the client writes what it delivers.
        std::unique_ptr<unsigned char[]> Buffer;
        std::vector<oci::sb2> Indicators;
        std::vector<oci::ub4> Lengths;      // with the 32-bit define
        std::vector<oci::ub2> ShortLengths; // with the 16-bit define of older clients
        std::vector<oci::ub2> Codes;
        std::vector<oci::OCILobLocator*> Locators;
        oci::ub4 LobType = 0;
        oci::OCIDefine* Define = nullptr;
        std::string Text;           // the current value when converted
        std::string_view View;      // the current value (into Text or Buffer)
        bool Null = true;
    };

    void DescribeAndDefine();
    void DefineColumn(TColumn& C, oci::ub4 Position);
    void FreeColumns();
    void ReadColumn(TColumn& C, oci::ub4 Row);
    void ReadLob(TColumn& C, oci::OCILobLocator* Locator);
    void FreeIfTemporary(oci::OCILobLocator* Locator);
    void FreeUnreadLobs();
    void FillBind(TBindValue& B, const TParamValue& P, int Number);
    [[noreturn]] void RaiseExecute(oci::sword Rc);
    [[noreturn]] void RaiseFetch(oci::sword Rc);
    void NoteWarning();
    void FindOrigins() const;
    void EndQuery();

    std::shared_ptr<TOciConnection> Connection;
    std::string Sql;
    oci::OCIStmt* Stmt = nullptr;
    oci::ub2 StatementType = 0;
    std::vector<int> Placeholders;
    std::vector<TBindValue> Binds;   // by placeholder number - 1
    bool Bound = false;
    bool Executed = false;
    bool HasRow = false;
    bool CountedOpen = false;        // counted in the connection's OpenQueries
    int64_t Affected = 0;
    TDbWarning ExecWarning;
    mutable std::vector<TColumn> Columns;
    mutable bool OriginsFound = false;
    std::vector<unsigned char> LobBuffer;

    // The rows of the fetch being handed out.
    oci::ub4 Capacity = 1;        // rows the define buffers hold
    oci::ub4 NextBatch = 1;       // rows the next fetch asks for
    oci::ub4 RowsInBatch = 0;
    oci::ub4 RowInBatch = 0;
    oci::ub4 RowsRead = 0;        // rows of it whose values were read
    bool LastBatch = false;       // the client said OCI_NO_DATA with it
};
