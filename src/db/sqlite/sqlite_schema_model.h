// The user's schema of an embedded database as Oracle's DDL sees it: tables
// with their constraints (disabled ones included), views, indexes and
// sequences. Read from SQLite's schema and the engine's catalog each time a
// DDL statement or a dictionary view needs it; nothing is cached, so every
// connection sees what the file holds.
//
// Every constraint has a name: one the definition gives, or, for a
// constraint written without one, a name made from its table and its place
// among the table's unnamed constraints (SYS_C_EMP_1, ...). The engine
// writes that name into the table's definition the next time it changes the
// table, so the name a user saw stays the constraint's name.
#pragma once

#include "db/sqlite/sqlite_table_def.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

struct TSchemaTable {
    TTableDef Def;
    std::string Sql;          // SQLite's definition
    bool Readable = true;     // false: a form the engine cannot take apart
    std::string Unreadable;   // why, when not readable
};

enum class TSchemaObjectKind { None, Table, View, Index, Sequence };

class TSchemaModel {
public:
    explicit TSchemaModel(sqlite3* Db);

    std::vector<TSchemaTable> Tables;   // in SQLite's schema order
    std::vector<std::string> Views;
    std::vector<std::string> Indexes;   // indexes made by CREATE INDEX
    std::vector<std::string> Sequences;

    // Names are compared as SQLite compares them (ASCII letters without
    // case). The object that holds Name, and its exact name in Found.
    TSchemaObjectKind KindOf(std::string_view Name, std::string* Found = nullptr) const;
    TSchemaTable* FindTable(std::string_view Name);

    struct TConstraintRef {
        TSchemaTable* Table = nullptr;
        size_t Index = 0;
        TConstraintDef& Get() const { return Table->Def.Constraints[Index]; }
    };
    std::optional<TConstraintRef> FindConstraint(std::string_view Name);
    // True when a constraint other than Except is named Name.
    bool ConstraintNameUsed(std::string_view Name, const TConstraintDef* Except = nullptr) const;
    // A new constraint name for Table that no constraint has.
    std::string NewConstraintName(std::string_view Table);

    // The foreign keys (enabled or not, of any table) whose parent is Table.
    std::vector<TConstraintRef> ForeignKeysTo(std::string_view Table);
    // The key of Parent (primary or unique, enabled or not when AnyState)
    // that the foreign key Fk references; null when there is none.
    static const TConstraintDef* ReferencedKey(const TTableDef& Parent, const TConstraintDef& Fk, bool AnyState);

private:
    void NameUnnamedConstraints();
};

// Makes the catalog table of disabled constraints when it is missing.
void Sqlite_EnsureDisabledCatalog(sqlite3* Db);
// Stores the disabled constraints of Def (replacing those kept for the
// table named Table).
void Sqlite_StoreDisabledConstraints(sqlite3* Db, const std::string& Table, const TTableDef& Def);
// True when the file has the catalog table Name (sqlite_catalog.h).
bool Sqlite_HasCatalogTable(sqlite3* Db, const char* Name);
