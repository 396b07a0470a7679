/*
 * Reads the user's schema from an SQLite file into TSchemaModel and keeps the engine's catalog of
 * disabled constraints. The constructor takes tables, views and indexes from sqlite_schema in
 * rowid order and parses each table's stored SQL. It then appends the disabled constraints kept in
 * the catalog table to their tables, lists the sequences from the sequence catalog, and finally
 * names every constraint still without a name. Lookups scan these vectors linearly and compare
 * names with Ddl_SameName. Sqlite_StoreDisabledConstraints writes a table's disabled constraints
 * back to the catalog.
 */
#include "db/sqlite/sqlite_schema_model.h"

#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_statement.h"

#include <algorithm>

namespace {

// True when Key holds the names in Columns in any order: (A, B) matches a key on (B, A). The sizes
// must agree, and each column must appear in Key.
bool SameColumnSet(const std::vector<TKeyColumn>& Key, const std::vector<std::string>& Columns)
{
    if (Key.size() != Columns.size()) return false;
    for (const std::string& C : Columns)
        if (std::none_of(Key.begin(), Key.end(), [&C](const TKeyColumn& K) { return Ddl_SameName(K.Name, C); })) return false;
    return true;
}

} // namespace

bool Sqlite_HasCatalogTable(sqlite3* Db, const char* Name)
{
    TSqliteStatement Find(Db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = ?1");
    Find.BindText(1, Name);
    // A returned row means a table of that name exists in the main schema.
    return Find.Step();
}

TSchemaModel::TSchemaModel(sqlite3* Db)
{
    TSqliteStatement Objects(Db, std::string("SELECT m.type, m.name, m.sql FROM main.sqlite_schema AS m"
                                             " WHERE m.type IN ('table', 'view', 'index') AND ")
                                     + SqliteCatalog::UserObjectCondition + " ORDER BY m.rowid");
    while (Objects.Step()) {
        const std::string Type = Objects.Text(0);
        const std::string Name = Objects.Text(1);
        if (Type == "view") {
            Views.push_back(Name);
        } else if (Type == "index") {
            // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have NULL sql and are
            // left out.
            if (!Objects.IsNull(2)) Indexes.push_back(Name);
        } else {
            TSchemaTable Table;
            Table.Sql = Objects.Text(2);
            try {
                // A definition the reader refuses still yields an entry, marked unreadable with
                // the reason, so the table stays known by name.
                Table.Def = Sqlite_ReadStoredTable(Table.Sql);
            } catch (const EDatabaseError& Why) {
                Table.Readable = false;
                Table.Unreadable = Why.what();
                const std::string Prefix = "ORA-03001: unimplemented feature: ";
                // The shared prefix is dropped: "ORA-03001: unimplemented feature: X" keeps only
                // X.
                if (Table.Unreadable.rfind(Prefix, 0) == 0) Table.Unreadable.erase(0, Prefix.size());
            }
            // Set after parsing, so an unreadable table whose Def stayed empty still carries the
            // schema row's name.
            Table.Def.Name = Name;
            Tables.push_back(std::move(Table));
        }
    }
    if (Sqlite_HasCatalogTable(Db, SqliteCatalog::DisabledTableName)) {
        TSqliteStatement Disabled(Db, std::string("SELECT TABLE_NAME, DEFINITION FROM main.") + SqliteCatalog::DisabledTable
                                          + " ORDER BY rowid");
        while (Disabled.Step()) {
            TSchemaTable* Table = FindTable(Disabled.Text(0));
            // Rows for tables that are absent or unreadable are ignored.
            if (!Table || !Table->Readable) continue;
            TConstraintDef C = Sqlite_ReadConstraintClause(Disabled.Text(1));
            C.Enabled = false;
            Table->Def.Constraints.push_back(std::move(C));
        }
    }
    if (Sqlite_HasCatalogTable(Db, SqliteCatalog::SequenceTableName)) {
        TSqliteStatement Names(Db, std::string("SELECT SEQUENCE_NAME FROM main.") + SqliteCatalog::SequenceTable
                                       + " ORDER BY SEQUENCE_NAME");
        while (Names.Step()) Sequences.push_back(Names.Text(0));
    }
    // Runs last, so the disabled constraints from the catalog get names too, and each new name is
    // checked against every name read so far.
    NameUnnamedConstraints();
}

void TSchemaModel::NameUnnamedConstraints()
{
    for (TSchemaTable& Table : Tables) {
        for (TConstraintDef& C : Table.Def.Constraints) {
            // Each new name is checked against every table's constraints, including those named
            // earlier in this loop.
            if (C.Name.empty()) C.Name = NewConstraintName(Table.Def.Name);
        }
    }
}

TSchemaObjectKind TSchemaModel::KindOf(std::string_view Name, std::string* Found) const
{
    auto Look = [&](const std::vector<std::string>& Names, TSchemaObjectKind Kind) {
        for (const std::string& N : Names)
            if (Ddl_SameName(N, Name)) {
                if (Found) *Found = N;
                return Kind;
            }
        return TSchemaObjectKind::None;
    };
    // Tables are searched first, then views, indexes and sequences. The first match wins, and
    // Found gets the stored spelling.
    for (const TSchemaTable& T : Tables)
        if (Ddl_SameName(T.Def.Name, Name)) {
            if (Found) *Found = T.Def.Name;
            return TSchemaObjectKind::Table;
        }
    for (auto Kind : {TSchemaObjectKind::View, TSchemaObjectKind::Index, TSchemaObjectKind::Sequence}) {
        const std::vector<std::string>& Names = Kind == TSchemaObjectKind::View ? Views
                                              : Kind == TSchemaObjectKind::Index ? Indexes
                                                                                 : Sequences;
        const TSchemaObjectKind Result = Look(Names, Kind);
        if (Result != TSchemaObjectKind::None) return Result;
    }
    return TSchemaObjectKind::None;
}

TSchemaTable* TSchemaModel::FindTable(std::string_view Name)
{
    for (TSchemaTable& T : Tables)
        if (Ddl_SameName(T.Def.Name, Name)) return &T;
    return nullptr;
}

std::optional<TSchemaModel::TConstraintRef> TSchemaModel::FindConstraint(std::string_view Name)
{
    for (TSchemaTable& T : Tables)
        for (size_t I = 0; I < T.Def.Constraints.size(); ++I)
            if (Ddl_SameName(T.Def.Constraints[I].Name, Name)) return TConstraintRef{&T, I};
    return std::nullopt;
}

bool TSchemaModel::ConstraintNameUsed(std::string_view Name, const TConstraintDef* Except) const
{
    for (const TSchemaTable& T : Tables)
        for (const TConstraintDef& C : T.Def.Constraints)
            if (&C != Except && Ddl_SameName(C.Name, Name)) return true;
    return false;
}

std::string TSchemaModel::NewConstraintName(std::string_view Table)
{
    for (int N = 1;; ++N) {
        // Tries SYS_C_EMP_1, SYS_C_EMP_2 and so on for table EMP and returns the first name unused
        // in any table.
        std::string Name = "SYS_C_" + std::string(Table) + "_" + std::to_string(N);
        if (!ConstraintNameUsed(Name)) return Name;
    }
}

std::vector<TSchemaModel::TConstraintRef> TSchemaModel::ForeignKeysTo(std::string_view Table)
{
    std::vector<TConstraintRef> Result;
    for (TSchemaTable& T : Tables)
        for (size_t I = 0; I < T.Def.Constraints.size(); ++I) {
            const TConstraintDef& C = T.Def.Constraints[I];
            if (C.Kind == TConstraintKind::Foreign && Ddl_SameName(C.RefTable, Table)) Result.push_back({&T, I});
        }
    return Result;
}

const TConstraintDef* TSchemaModel::ReferencedKey(const TTableDef& Parent, const TConstraintDef& Fk, bool AnyState)
{
    for (const TConstraintDef& C : Parent.Constraints) {
        if (!AnyState && !C.Enabled) continue;
        // A foreign key without referenced columns matches the parent's primary key. Otherwise a
        // primary or unique key on the same column set matches, and the first match in definition
        // order is returned.
        if (Fk.RefColumns.empty()) {
            if (C.Kind == TConstraintKind::Primary) return &C;
        } else if ((C.Kind == TConstraintKind::Primary || C.Kind == TConstraintKind::Unique) && SameColumnSet(C.Columns, Fk.RefColumns)) {
            return &C;
        }
    }
    return nullptr;
}

void Sqlite_EnsureDisabledCatalog(sqlite3* Db)
{
    TSqliteStatement Create(Db, std::string("CREATE TABLE IF NOT EXISTS main.") + SqliteCatalog::DisabledTable
                                    + " (CONSTRAINT_NAME TEXT NOT NULL PRIMARY KEY, TABLE_NAME TEXT NOT NULL,"
                                      " DEFINITION TEXT NOT NULL)");
    Create.Step();
}

void Sqlite_StoreDisabledConstraints(sqlite3* Db, const std::string& Table, const TTableDef& Def)
{
    const bool AnyDisabled = std::any_of(Def.Constraints.begin(), Def.Constraints.end(), [](const TConstraintDef& C) { return !C.Enabled; });
    // With nothing disabled and no catalog yet, nothing is written, so a file that never disabled
    // a constraint gets no catalog table.
    if (!AnyDisabled && !Sqlite_HasCatalogTable(Db, SqliteCatalog::DisabledTableName)) return;
    Sqlite_EnsureDisabledCatalog(Db);
    // Rows are removed under Table but written under Def.Name, so the two names may differ.
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::DisabledTable
                                    + " WHERE TABLE_NAME = ?1 COLLATE NOCASE");
    Forget.BindText(1, Table);
    Forget.Step();
    TSqliteStatement Keep(Db, std::string("INSERT INTO main.") + SqliteCatalog::DisabledTable
                                  + " (CONSTRAINT_NAME, TABLE_NAME, DEFINITION) VALUES (?1, ?2, ?3)");
    for (const TConstraintDef& C : Def.Constraints) {
        if (C.Enabled) continue;
        // Reset before each rebind, so one prepared insert serves every disabled constraint.
        Keep.Reset();
        Keep.BindText(1, C.Name);
        Keep.BindText(2, Def.Name);
        // The definition is stored as clause text, which the constructor reads back with
        // Sqlite_ReadConstraintClause.
        Keep.BindText(3, Sqlite_ConstraintClause(C));
        Keep.Step();
    }
}
