// What the statement rewriting needs to know of the tables and views a
// statement names: their columns in order, with declared types, NOT NULL,
// defaults and identity. Read from SQLite's table_xinfo when first asked
// for, and kept by the session until the file's schema version changes
// (every connection's schema change raises it).
#pragma once

#include "db/sqlite/sqlite_identity.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

struct TColumnInfo {
    std::string Name;
    std::string Type;       // the declared type as SQLite keeps it
    std::string Default;    // SQLite's text of the default; empty when none
    bool HasDefault = false;
    bool NotNull = false;
    TIdentity Identity;
};

struct TTableInfo {
    std::string Name;   // as the schema spells it
    bool View = false;
    std::vector<TColumnInfo> Columns;
    // The column Name (compared as SQLite compares names); null when none.
    const TColumnInfo* Column(std::string_view Name) const;
};

class TSqliteColumnCatalog {
public:
    explicit TSqliteColumnCatalog(sqlite3* Db) : Db(Db) {}
    // Checks the file's schema version once per statement; call before a
    // statement asks for tables.
    void BeginStatement();
    // The table or view Name of the main schema (compared as SQLite compares
    // names); null when there is none. The engine's own catalog tables are
    // none.
    const TTableInfo* Find(std::string_view Name);

private:
    sqlite3* Db;
    long long SchemaVersion = -1;
    std::map<std::string, std::unique_ptr<TTableInfo>> Known;   // upper-cased name: the table, or null
};
