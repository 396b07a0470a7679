/*
 * Rewrites tables whose definition SQLite cannot alter in place, runs engine DDL in a transaction
 * or savepoint, and checks a table's rows against a constraint. Sqlite_ApplyTableChanges drives
 * the rewrite: for each change it reads the stored CREATE text and calls Rebuild when the column
 * mapping or the generated text differs, then stores the disabled constraints. Rebuild copies rows
 * into a scratch table, drops the old table, renames the copy and recreates the saved indexes and
 * triggers. This relies on TLegacyRename being active. The header expects it all to run inside a
 * TDdlTransaction made with Rebuilds, whose rollback undoes every step when one throws.
 */
#include "db/sqlite/sqlite_table_rebuild.h"

#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_statement.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// Scratch name the new definition is created under; it exists only between the CREATE and the
// RENAME of one Rebuild call.
constexpr const char* RebuildName = "TBLMNT$REBUILD";

bool ForeignKeysOn(sqlite3* Db)
{
    TSqliteStatement Query(Db, "PRAGMA foreign_keys");
    // No row, or a zero first column, both count as off.
    return Query.Step() && Query.Int(0) != 0;
}

// SQLite's legacy rename for the time of a rebuild: the new table takes the
// old name without SQLite rewriting (or first checking) the views and the
// other tables' foreign keys that name it; they name the old table, which is
// the new one once it has been renamed.
class TLegacyRename {
public:
    explicit TLegacyRename(sqlite3* Db) : Db(Db) { Sqlite_Exec(Db, "PRAGMA legacy_alter_table = ON"); }
    ~TLegacyRename() { sqlite3_exec(Db, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr); }
    TLegacyRename(const TLegacyRename&) = delete;
    TLegacyRename& operator=(const TLegacyRename&) = delete;

private:
    sqlite3* Db;
};

std::string Quoted(const std::string& Name) { return Ddl_Quote(Name); }

// Joins the quoted names, each after Prefix. For columns A, B with Prefix "c." and Separator " IS
// NOT NULL AND " it gives c.<A> IS NOT NULL AND c.<B>, so callers append the last condition
// themselves. No columns give "".
std::string ColumnList(const std::vector<TKeyColumn>& Columns, const char* Prefix, const char* Separator)
{
    std::string S;
    for (size_t I = 0; I < Columns.size(); ++I) S += (I ? Separator : "") + std::string(Prefix) + Quoted(Columns[I].Name);
    return S;
}

// True when the query yields at least one row; callers add LIMIT 1 so only the first row is
// fetched.
bool AnyRow(sqlite3* Db, const std::string& Sql)
{
    TSqliteStatement Query(Db, Sql);
    return Query.Step();
}

// True when an index (or its WHERE clause) names one of Columns.
bool IndexUses(const std::string& Sql, const std::vector<std::string>& Columns)
{
    // Every Word or QuotedName token after the first ON and the "(" that follows it is compared,
    // including those of a WHERE clause. For example, CREATE INDEX i ON t (a) WHERE c > 0 with
    // Columns {c} gives true.
    if (Columns.empty()) return false;
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    bool AfterOn = false, InColumns = false;
    for (const TSqlToken& T : Lexed.Tokens) {
        if (!AfterOn) {
            AfterOn = Sql_IsWord(T, "ON");
            continue;
        }
        if (!InColumns) {
            InColumns = Sql_IsSymbol(T, "(");
            continue;
        }
        if (T.Kind != TSqlTokenKind::Word && T.Kind != TSqlTokenKind::QuotedName) continue;
        for (const std::string& C : Columns)
            if (Ddl_SameName(Sql_NameOf(T), C)) return true;
    }
    return false;
}

struct TRowidUse {
    bool HasRowid = false;   // a rowid table whose row ids are not a column
};

// HasRowid stays false for a table that is not found or is WITHOUT ROWID (a nonzero wr). Otherwise
// it is true only when no column is named rowid, oid or _rowid_ and the key is not a single
// INTEGER primary key, i.e. the ids can be reached only through rowid.
TRowidUse RowidOf(sqlite3* Db, const std::string& Table)
{
    TRowidUse Use;
    TSqliteStatement List(Db, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
    List.BindText(1, Table);
    if (!List.Step() || List.Int(0) != 0) return Use;
    TSqliteStatement Columns(Db, "SELECT count(*) FROM pragma_table_info(?1, 'main')"
                                 " WHERE lower(name) IN ('rowid', 'oid', '_rowid_')"
                                 " OR (pk = 1 AND upper(type) = 'INTEGER'"
                                 " AND (SELECT count(*) FROM pragma_table_info(?1, 'main') WHERE pk > 0) = 1)");
    Columns.BindText(1, Table);
    Use.HasRowid = Columns.Step() && Columns.Int(0) == 0;
    return Use;
}

void Rebuild(sqlite3* Db, const TTableChange& Change)
{
    // Indexes and triggers are saved by their SQL text before the DROP removes them. Automatic
    // indexes have NULL sql and are skipped; CREATE TABLE makes them again from the new
    // definition.
    struct TSaved {
        std::string Type, Sql;
    };
    std::vector<TSaved> Saved;
    {
        TSqliteStatement Dependents(Db, "SELECT type, sql FROM main.sqlite_schema WHERE tbl_name = ?1"
                                        " AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid");
        Dependents.BindText(1, Change.Table);
        while (Dependents.Step()) Saved.push_back({Dependents.Text(0), Dependents.Text(1)});
    }
    // Row ids are copied only when the old table has hidden ones and the new one keeps them
    // hidden; a new alias column gets its values from its source column instead.
    const bool CopyRowid = RowidOf(Db, Change.Table).HasRowid && !Change.NewDef.WithoutRowid && !Change.NewDef.HasRowidAlias();

    Sqlite_Exec(Db, Sqlite_CreateTableSql(Change.NewDef, RebuildName).c_str());
    std::string Targets = CopyRowid ? "rowid" : "", Sources = CopyRowid ? "rowid" : "";
    // A new column without a source (empty entry, or past the end of SourceColumns) is left out of
    // both lists, so it takes its default. Targets and Sources stay in step, one entry each.
    for (size_t I = 0; I < Change.NewDef.Columns.size(); ++I) {
        if (I >= Change.SourceColumns.size() || Change.SourceColumns[I].empty()) continue;
        if (!Targets.empty()) {
            Targets += ", ";
            Sources += ", ";
        }
        Targets += Quoted(Change.NewDef.Columns[I].Name);
        Sources += Quoted(Change.SourceColumns[I]);
    }
    // With no rowid and no sourced column there is nothing to name, and the INSERT is skipped: the
    // table is recreated empty.
    if (!Targets.empty()) {
        const std::string Copy = "INSERT INTO main." + Quoted(RebuildName) + " (" + Targets + ") SELECT " + Sources
                               + " FROM main." + Quoted(Change.Table);
        Sqlite_Exec(Db, Copy.c_str());
    }
    // The DROP must come before the RENAME, because the scratch table then takes the freed name.
    // Foreign keys are off and legacy renaming is on, so tables and views that name this table are
    // not rewritten and refer to the new one afterwards.
    Sqlite_Exec(Db, ("DROP TABLE main." + Quoted(Change.Table)).c_str());
    Sqlite_Exec(Db, ("ALTER TABLE main." + Quoted(RebuildName) + " RENAME TO " + Quoted(Change.Table)).c_str());
    // The saved SQL names the original table, so it can run only after the rename. Indexes over
    // dropped columns are left out; triggers are always recreated, in their original rowid order.
    for (const TSaved& Object : Saved) {
        if (Object.Type == "index" && IndexUses(Object.Sql, Change.DroppedColumns)) continue;
        Sqlite_Exec(Db, Object.Sql.c_str());
    }
}

} // namespace

// ---- Transactions --------------------------------------------------------------------------

TDdlTransaction::TDdlTransaction(sqlite3* Db, bool Rebuilds) : Db(Db), Rebuilds(Rebuilds)
{
    // A savepoint nests inside the session's open transaction, or starts one when there is none.
    if (!Rebuilds) {
        Sqlite_Exec(Db, "SAVEPOINT TBLMNT_DDL");
        Open = true;
        return;
    }
    // Oracle's DDL commits what the session has done so far.
    if (sqlite3_get_autocommit(Db) == 0) Sqlite_Exec(Db, "COMMIT");
    ForeignKeysWereOn = ForeignKeysOn(Db);
    if (ForeignKeysWereOn) Sqlite_Exec(Db, "PRAGMA foreign_keys = OFF");
    try {
        Sqlite_Exec(Db, "BEGIN IMMEDIATE");
    } catch (...) {
        if (ForeignKeysWereOn) sqlite3_exec(Db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        throw;
    }
    Open = true;
}

TDdlTransaction::~TDdlTransaction()
{
    // Leaving without Commit rolls back. Open is false after Commit, so nothing runs twice.
    if (Open) Finish(false);
}

void TDdlTransaction::Commit() { Finish(true); }

void TDdlTransaction::Finish(bool Keep)
{
    // Cleared first, so a Finish that throws is not repeated by the destructor.
    Open = false;
    if (!Rebuilds) {
        if (Keep) {
            Sqlite_Exec(Db, "RELEASE TBLMNT_DDL");
            return;
        }
        // ROLLBACK TO leaves the savepoint on the stack; the RELEASE removes it. Errors are
        // ignored because this runs from the destructor.
        sqlite3_exec(Db, "ROLLBACK TO TBLMNT_DDL; RELEASE TBLMNT_DDL", nullptr, nullptr, nullptr);
        return;
    }
    auto RestoreForeignKeys = [this] {
        if (ForeignKeysWereOn) sqlite3_exec(Db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    };
    if (Keep) {
        try {
            Sqlite_Exec(Db, "COMMIT");
        } catch (...) {
            sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
            RestoreForeignKeys();
            throw;
        }
    } else if (sqlite3_get_autocommit(Db) == 0) {
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    RestoreForeignKeys();
}

// ---- Changes ---------------------------------------------------------------------------------

std::vector<std::string> Sqlite_SameColumns(const TTableDef& Def)
{
    // Used as an identity SourceColumns: new column i comes from the old column of the same name.
    std::vector<std::string> Columns;
    for (const TColumnDef& C : Def.Columns) Columns.push_back(C.Name);
    return Columns;
}

void Sqlite_ApplyTableChanges(sqlite3* Db, const std::vector<TTableChange>& Changes)
{
    // Taken before any change, so views that were already broken do not cause a refusal.
    const std::vector<std::string> BrokenBefore = Sqlite_BrokenViews(Db);
    TLegacyRename Legacy(Db);
    for (const TTableChange& Change : Changes) {
        std::string Current;
        {
            TSqliteStatement Find(Db, "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ?1");
            Find.BindText(1, Change.Table);
            if (!Find.Step()) throw EDatabaseError(DbOraText::TableNotFound);
            Current = Find.Text(0);
        }
        // A rebuild is skipped only when the columns map one to one, none are dropped, and the
        // CREATE text generated for the new definition equals the stored text exactly.
        const bool SameColumns = Change.SourceColumns == Sqlite_SameColumns(Change.NewDef) && Change.DroppedColumns.empty();
        if (!SameColumns || Sqlite_CreateTableSql(Change.NewDef, Change.Table) != Current) Rebuild(Db, Change);
        // Runs for every change, rebuilt or not.
        Sqlite_StoreDisabledConstraints(Db, Change.Table, Change.NewDef);
    }
    // A view that worked before must still work.
    std::string Why;
    // Throwing here undoes nothing itself; the rebuilt tables are only discarded when the
    // enclosing transaction rolls back.
    for (const std::string& View : Sqlite_BrokenViews(Db, &Why))
        if (std::find(BrokenBefore.begin(), BrokenBefore.end(), View) == BrokenBefore.end())
            throw EDatabaseError("ORA-04063: view \"" + View + "\" has errors (" + Why + "); the change would break it and was not made");
}

std::vector<std::string> Sqlite_BrokenViews(sqlite3* Db, std::string* FirstWhy)
{
    std::vector<std::string> Views, Broken;
    {
        TSqliteStatement List(Db, "SELECT name FROM main.sqlite_schema WHERE type = 'view'");
        while (List.Step()) Views.push_back(List.Text(0));
    }
    for (const std::string& View : Views) {
        // Preparing with LIMIT 0 resolves the view's tables and columns without reading rows; a
        // missing one makes the prepare fail.
        const std::string Sql = "SELECT * FROM main." + Quoted(View) + " LIMIT 0";
        sqlite3_stmt* Stmt = nullptr;
        const int Rc = sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr);
        if (Rc != SQLITE_OK && FirstWhy && Broken.empty()) *FirstWhy = sqlite3_errmsg(Db);
        // sqlite3_finalize accepts the null handle a failed prepare leaves.
        sqlite3_finalize(Stmt);
        if (Rc != SQLITE_OK) Broken.push_back(View);
    }
    return Broken;
}

// ---- Validation ------------------------------------------------------------------------------

void Sqlite_ValidateConstraint(sqlite3* Db, const std::string& Table, const TConstraintDef& C, const std::string& Owner)
{
    const std::string Name = "(" + Owner + "." + C.Name + ")";
    const std::string From = " FROM main." + Quoted(Table);
    switch (C.Kind) {
    case TConstraintKind::NotNull:
        // Only the first column is checked; at() throws when Columns is empty.
        if (AnyRow(Db, "SELECT 1" + From + " WHERE " + Quoted(C.Columns.at(0).Name) + " IS NULL LIMIT 1"))
            throw EDatabaseError("ORA-02296: cannot enable " + Name + " - null values found");
        return;
    case TConstraintKind::Check:
        // A row where the check is NULL is not found, because NOT NULL is NULL. So, as in SQL,
        // such rows pass.
        if (AnyRow(Db, "SELECT 1" + From + " WHERE NOT (" + C.Check + ") LIMIT 1"))
            throw EDatabaseError("ORA-02293: cannot validate " + Name + " - check constraint violated");
        return;
    case TConstraintKind::Primary:
        // For key columns A, B this gives WHERE A IS NULL OR B IS NULL; duplicates are looked for
        // only after no null was found.
        if (AnyRow(Db, "SELECT 1" + From + " WHERE " + ColumnList(C.Columns, "", " IS NULL OR ") + " IS NULL LIMIT 1"))
            throw EDatabaseError("ORA-01449: column contains NULL values; cannot alter to NOT NULL");
        if (AnyRow(Db, "SELECT 1" + From + " GROUP BY " + ColumnList(C.Columns, "", ", ") + " HAVING count(*) > 1 LIMIT 1"))
            throw EDatabaseError("ORA-02437: cannot validate " + Name + " - primary key violated");
        return;
    case TConstraintKind::Unique:
        // Only rows with every key column non-null are grouped, so rows with a null never count as
        // duplicates.
        if (AnyRow(Db, "SELECT 1" + From + " WHERE " + ColumnList(C.Columns, "", " IS NOT NULL AND ") + " IS NOT NULL GROUP BY "
                           + ColumnList(C.Columns, "", ", ") + " HAVING count(*) > 1 LIMIT 1"))
            throw EDatabaseError("ORA-02299: cannot validate " + Name + " - duplicate keys found");
        return;
    case TConstraintKind::Foreign: {
        // Unlike the other kinds, a foreign key is checked only when C.Validate is set.
        if (!C.Validate) return;
        std::string Sql = "SELECT 1" + From + " AS c WHERE " + ColumnList(C.Columns, "c.", " IS NOT NULL AND ")
                        + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main." + Quoted(C.RefTable) + " AS p WHERE ";
        for (size_t I = 0; I < C.Columns.size(); ++I)
            Sql += (I ? " AND p." : "p.") + Quoted(C.RefColumns.at(I)) + " = c." + Quoted(C.Columns[I].Name);
        Sql += ") LIMIT 1";
        if (AnyRow(Db, Sql)) throw EDatabaseError("ORA-02298: cannot validate " + Name + " - parent keys not found");
        return;
    }
    }
}
