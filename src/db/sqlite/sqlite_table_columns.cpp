/*
 * Answers questions about the columns of tables and views from a per-session cache that is filled
 * lazily from SQLite's catalog. BeginStatement empties the cache whenever the file's schema
 * version differs from the last one seen. Find then answers a name from the cache, or reads the
 * object's row and columns once.
 */
#include "db/sqlite/sqlite_table_columns.h"

#include "common/cs_ascii.h"
#include "db/sqlite/sqlite_statement.h"

const TColumnInfo* TTableInfo::Column(std::string_view Name) const
{
    for (const TColumnInfo& C : Columns)
        if (Cs_AsciiEqualNoCase(C.Name, Name)) return &C;
    return nullptr;
}

void TSqliteColumnCatalog::BeginStatement()
{
    TSqliteStatement Version(Db, "PRAGMA main.schema_version");
    const long long Now = Version.Step() ? Version.Int64(0) : -1;
    // Clearing frees every TTableInfo, so pointers that Find returned earlier are invalid after a
    // schema change.
    if (Now != SchemaVersion) Known.clear();
    SchemaVersion = Now;
}

const TTableInfo* TSqliteColumnCatalog::Find(std::string_view Name)
{
    const std::string Key = Cs_AsciiUpper(Name);
    if (const auto Found = Known.find(Key); Found != Known.end()) return Found->second.get();
    std::unique_ptr<TTableInfo> Info;
    TSqliteStatement Object(Db, "SELECT name, type FROM main.sqlite_schema WHERE type IN ('table', 'view')"
                                " AND name = ?1 COLLATE NOCASE AND substr(name, 1, 7) <> 'TBLMNT$'");
    Object.BindText(1, Name);
    if (Object.Step()) {
        Info = std::make_unique<TTableInfo>();
        Info->Name = Object.Text(0);
        Info->View = Object.Text(1) == "view";
        TSqliteStatement Columns(Db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_xinfo(?1, 'main')"
                                     " WHERE hidden = 0 ORDER BY cid");
        Columns.BindText(1, Info->Name);
        while (Columns.Step()) {
            TColumnInfo C;
            C.Name = Columns.Text(0);
            C.Type = Columns.Text(1);
            C.NotNull = Columns.Int(2) != 0;
            C.HasDefault = !Columns.IsNull(3);
            C.Default = Columns.Text(3);
            C.Identity = Sqlite_IdentityOfDefault(C.Default);
            Info->Columns.push_back(std::move(C));
        }
    }
    const TTableInfo* Result = Info.get();
    // A name with no object is stored as null, so repeated misses run no query until the next
    // clear.
    Known.emplace(Key, std::move(Info));
    return Result;
}
