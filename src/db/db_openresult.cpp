/*
 * Runs a prepared cursor that returns rows, fetching the first row at once so that Eof and IsEmpty
 * are known before any Next, and records the column descriptions. Moving hands the cursor,
 * descriptions and statement over through std::exchange, which leaves the source with AtEnd and
 * Empty true and no cursor, the same state Close produces.
 */
#include "db/db_openresult.h"

#include <cassert>
#include <utility>

TOpenResult::TOpenResult(TSQLConnection& Connection, std::unique_ptr<TDbCursor> Prepared, std::string Statement)
    : Conn(&Connection), Sql(std::move(Statement))
{
    assert(Prepared && Prepared->ReturnsRows());
    Prepared->Execute();
    const bool HasRow = Prepared->Fetch();
    // Described after the first fetch: exact for expressions then.
    const int Count = Prepared->ColumnCount();
    Descs.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) Descs.push_back(Prepared->Describe(I));
    Cursor = std::move(Prepared);
    // Empty is fixed by the first fetch and never changes afterwards, while AtEnd is updated by
    // each Next.
    AtEnd = !HasRow;
    Empty = !HasRow;
}

TOpenResult::TOpenResult(TOpenResult&& Other) noexcept
    : Conn(std::exchange(Other.Conn, nullptr)), Cursor(std::move(Other.Cursor)), Descs(std::exchange(Other.Descs, {})),
      Sql(std::exchange(Other.Sql, {})), AtEnd(std::exchange(Other.AtEnd, true)), Empty(std::exchange(Other.Empty, true))
{
}

TOpenResult& TOpenResult::operator=(TOpenResult&& Other) noexcept
{
    if (this != &Other) {
        Close();
        Conn = std::exchange(Other.Conn, nullptr);
        Cursor = std::move(Other.Cursor);
        Descs = std::exchange(Other.Descs, {});
        Sql = std::exchange(Other.Sql, {});
        AtEnd = std::exchange(Other.AtEnd, true);
        Empty = std::exchange(Other.Empty, true);
    }
    return *this;
}

void TOpenResult::Next()
{
    if (Eof()) return;
    // After a failed fetch the rows are over.
    AtEnd = true;
    AtEnd = !Cursor->Fetch();
}

void TOpenResult::Close()
{
    Cursor.reset();
    Conn = nullptr;
    Descs.clear();
    Sql.clear();
    AtEnd = true;
    Empty = true;
}
