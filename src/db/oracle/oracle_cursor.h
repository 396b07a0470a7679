// One statement on an Oracle session: typed binds by placeholder name,
// defines per column from the described types, rows fetched one at a time
// from the client's prefetch buffer, large objects read whole.
#pragma once

#include "db/db_driver.h"
#include "db/oracle/oracle_connection.h"
#include "db/oracle/oracle_values.h"

#include <memory>
#include <string>
#include <vector>

// Rows the client fetches ahead in one round trip: the grid's packet.
inline constexpr oci::ub4 OraPrefetchRows = 50;

// The placeholders ":1" ... ":n" of a statement: the numbers that occur, in
// ascending order. Raises EDatabaseError for "?" (ORA-00911) and for ":0" or
// a number Oracle cannot take (ORA-01036).
std::vector<int> Ora_PlaceholderNumbers(std::string_view Sql);

class TOracleCursor : public TDbCursor {
public:
    // Prepares Sql on Connection. A cursor of a read session refuses any
    // statement but a query.
    TOracleCursor(std::shared_ptr<TOciConnection> Connection, std::string_view Sql, bool ReadSession);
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

private:
    struct TBindValue {
        std::string Data;          // the bytes handed to the client
        oci::sb2 Indicator = 0;
        oci::ub2 Type = 0;
        oci::OCIBind* Handle = nullptr;
    };
    struct TColumn {
        TOraColumnInfo Info;
        TFieldDesc Desc;
        oci::ub2 External = 0;     // the type it is defined as
        int FractionDigits = -1;   // timestamps: digits of the text form
        // Not zero-filled: a LONG column's buffer is large and the client
        // writes what it delivers.
        std::unique_ptr<unsigned char[]> Buffer;
        size_t BufferSize = 0;
        void Allocate(size_t Size)
        {
            Buffer.reset(new unsigned char[Size]);
            BufferSize = Size;
        }
        oci::sb2 Indicator = -1;
        oci::ub2 Length = 0;
        oci::ub2 ReturnCode = 0;
        oci::OCILobLocator* Lob = nullptr;
        oci::ub4 LobType = 0;
        std::string Text;          // the current row's value in its text form
        bool Null = true;
    };

    void DescribeAndDefine();
    void FreeColumns();
    void ReadColumn(TColumn& C);
    void ReadLob(TColumn& C);
    void FillBind(TBindValue& B, const TParamValue& P, int Number);
    void FindOrigins() const;

    std::shared_ptr<TOciConnection> Connection;
    std::string Sql;
    oci::OCIStmt* Stmt = nullptr;
    oci::ub2 StatementType = 0;
    std::vector<int> Placeholders;
    std::vector<TBindValue> Binds;   // by placeholder number - 1
    bool Bound = false;
    bool Executed = false;
    bool HasRow = false;
    int64_t Affected = 0;
    mutable std::vector<TColumn> Columns;
    mutable bool OriginsFound = false;
    std::vector<unsigned char> LobBuffer;
};
