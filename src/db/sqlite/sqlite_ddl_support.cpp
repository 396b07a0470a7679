/*
 * Supports the engine's DDL statements. TActionCursor wraps a deferred action as a cursor that
 * takes no parameters and returns no rows. Sqlite_CheckNewConstraints validates new constraints
 * against the table definition and the schema model, completes them, and resolves foreign keys
 * through ResolveForeignKey. The remaining functions keep the comment catalog and the stored
 * disabled constraints in step when tables and columns are renamed or dropped.
 * Sqlite_RaiseAsOracle maps SQLite's missing-column and missing-table messages onto Oracle's
 * texts.
 */
#include "db/sqlite/sqlite_ddl_support.h"

#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_statement.h"

#include <algorithm>

// An empty parameter list is accepted, so a caller that binds nothing still succeeds; any value at
// all raises the error text given at construction.
void TActionCursor::Bind(const std::vector<TParamValue>& Params)
{
    if (!Params.empty()) throw EDatabaseError(BindError);
}

// The caller owns the returned cursor; Action runs only when Execute is called, and again on each
// further Execute.
std::unique_ptr<TDbCursor> Sqlite_Action(std::function<void()> Action, const char* BindError)
{
    return std::make_unique<TActionCursor>(std::move(Action), BindError);
}

// The name is quoted as given, with no case folding, so the message shows the caller's spelling.
void Ddl_InvalidIdentifier(const std::string& Name) { throw EDatabaseError("ORA-00904: \"" + Name + "\": invalid identifier"); }

namespace {

// Compares two key column lists as sets, ignoring order and the case of names: (A, B) matches (b,
// a), but (A) never matches (A, B) because the sizes are compared first.
bool SameKeySet(const std::vector<TKeyColumn>& A, const std::vector<TKeyColumn>& B)
{
    if (A.size() != B.size()) return false;
    for (const TKeyColumn& X : A)
        if (std::none_of(B.begin(), B.end(), [&X](const TKeyColumn& Y) { return Ddl_SameName(X.Name, Y.Name); })) return false;
    return true;
}

void ResolveForeignKey(TSchemaModel& Model, const TTableDef& Def, TConstraintDef& C, const std::string& Owner)
{
    // A schema other than Owner's is reported as a missing table, since the model holds only
    // Owner's tables.
    if (!C.RefSchema.empty() && !Ddl_SameName(C.RefSchema, Owner)) throw EDatabaseError(DbOraText::TableNotFound);
    const TTableDef* Parent = nullptr;
    // A self-reference is resolved against Def itself, which may not be in Model yet and holds
    // this statement's new keys.
    if (Ddl_SameName(C.RefTable, Def.Name)) {
        Parent = &Def;
    } else if (TSchemaTable* Found = Model.FindTable(C.RefTable)) {
        // A table the model could not read has no known keys, so a reference to it is refused.
        if (!Found->Readable) Ddl_Unsupported("a foreign key to table " + Found->Def.Name + " (" + Found->Unreadable + ")");
        Parent = &Found->Def;
    }
    if (!Parent) throw EDatabaseError(DbOraText::TableNotFound);
    // The reference is rewritten with the parent's own spelling of its name.
    C.RefTable = Parent->Name;
    // A given column list must have as many columns as the foreign key; an empty list is filled
    // from the parent's key below.
    if (!C.RefColumns.empty() && C.RefColumns.size() != C.Columns.size())
        throw EDatabaseError("ORA-02256: number of referencing columns must match referenced columns");
    for (const std::string& Column : C.RefColumns)
        if (Parent->ColumnIndex(Column) < 0) Ddl_InvalidIdentifier(Column);
    const TConstraintDef* Key = TSchemaModel::ReferencedKey(*Parent, C, false);
    if (!Key) {
        if (C.RefColumns.empty()) throw EDatabaseError("ORA-02268: referenced table does not have a primary key");
        throw EDatabaseError("ORA-02270: no matching unique or primary key for this column-list");
    }
    // Without a column list, the found key's columns become the reference if the counts match:
    // FOREIGN KEY (A, B) REFERENCES P takes P's two-column key in its order.
    if (C.RefColumns.empty()) {
        if (Key->Columns.size() != C.Columns.size())
            throw EDatabaseError("ORA-02256: number of referencing columns must match referenced columns");
        for (const TKeyColumn& K : Key->Columns) C.RefColumns.push_back(K.Name);
    }
    // The parent's columns as it spells them.
    for (std::string& Column : C.RefColumns) Column = Parent->Columns[static_cast<size_t>(Parent->ColumnIndex(Column))].Name;
}

} // namespace

void Sqlite_CheckNewConstraints(TSchemaModel& Model, TTableDef& Def, size_t First, const std::string& Owner)
{
    // Constraints before First already belong to the table; they are compared against but not
    // checked again.
    for (size_t I = First; I < Def.Constraints.size(); ++I) {
        TConstraintDef& C = Def.Constraints[I];
        for (TKeyColumn& K : C.Columns) {
            // Each key column must exist and takes the table's spelling, so later comparisons and
            // stored definitions agree on case.
            const int Index = Def.ColumnIndex(K.Name);
            if (Index < 0) Ddl_InvalidIdentifier(K.Name);
            K.Name = Def.Columns[static_cast<size_t>(Index)].Name;
        }
        // Each new constraint is compared with every constraint before it, old ones and earlier
        // new ones alike, so every pair is tested once.
        for (size_t J = 0; J < I; ++J) {
            const TConstraintDef& Other = Def.Constraints[J];
            if (!C.Name.empty() && Ddl_SameName(Other.Name, C.Name))
                throw EDatabaseError("ORA-02264: name already used by an existing constraint");
            if (C.Kind == TConstraintKind::Primary && Other.Kind == TConstraintKind::Primary)
                throw EDatabaseError("ORA-02260: table can have only one primary key");
            const bool Keys = (C.Kind == TConstraintKind::Primary || C.Kind == TConstraintKind::Unique)
                           && (Other.Kind == TConstraintKind::Primary || Other.Kind == TConstraintKind::Unique);
            if (Keys && SameKeySet(C.Columns, Other.Columns))
                throw EDatabaseError("ORA-02261: such unique or primary key already exists in the table");
        }
        // Constraint names must also be unique across the schema, not only within this table.
        if (!C.Name.empty() && Model.ConstraintNameUsed(C.Name, &C))
            throw EDatabaseError("ORA-02264: name already used by an existing constraint");
        if (C.Name.empty()) {
            // Also clear of the names this statement gives.
            for (int N = 1;; ++N) {
                // Generated names count up from 1 until one is free: for table T with SYS_C_T_1
                // taken, the constraint gets SYS_C_T_2.
                std::string Name = "SYS_C_" + Def.Name + "_" + std::to_string(N);
                const bool InDef = std::any_of(Def.Constraints.begin(), Def.Constraints.end(),
                                               [&Name](const TConstraintDef& X) { return Ddl_SameName(X.Name, Name); });
                if (!InDef && !Model.ConstraintNameUsed(Name, &C)) {
                    C.Name = std::move(Name);
                    break;
                }
            }
        }
        // Runs after the column and name checks; it fixes C.RefTable and fills C.RefColumns in the
        // parent's spelling.
        if (C.Kind == TConstraintKind::Foreign) ResolveForeignKey(Model, Def, C, Owner);
        if (C.InitiallyDeferred && C.Kind != TConstraintKind::Foreign)
            Ddl_Unsupported("deferred checking of other constraints than foreign keys");
    }
}

// Key constraints list their columns in key order. A CHECK condition is tokenized instead, and
// each word or quoted name that is a column of the table is taken once, in order of first
// appearance: "B > A AND A < 10" gives B, A. Words that name no column, such as AND, are skipped.
std::vector<std::string> Sqlite_CheckColumns(const TConstraintDef& C, const TTableDef& Def)
{
    std::vector<std::string> Columns;
    if (C.Kind != TConstraintKind::Check) {
        for (const TKeyColumn& K : C.Columns) Columns.push_back(K.Name);
        return Columns;
    }
    for (const TSqlToken& T : Sql_Tokenize(C.Check).Tokens) {
        if (T.Kind != TSqlTokenKind::Word && T.Kind != TSqlTokenKind::QuotedName) continue;
        const int Index = Def.ColumnIndex(Sql_NameOf(T));
        if (Index < 0) continue;
        const std::string& Name = Def.Columns[static_cast<size_t>(Index)].Name;
        if (std::find(Columns.begin(), Columns.end(), Name) == Columns.end()) Columns.push_back(Name);
    }
    return Columns;
}

// Matches the old name case-insensitively and moves every comment row of the table, both the
// table's own row and its columns' rows.
void Sqlite_RenameComments(sqlite3* Db, const std::string& Table, const std::string& NewTable)
{
    TSqliteStatement Move(Db, std::string("UPDATE main.") + SqliteCatalog::CommentTable
                                  + " SET TABLE_NAME = ?2 WHERE TABLE_NAME = ?1 COLLATE NOCASE");
    Move.BindText(1, Table);
    Move.BindText(2, NewTable);
    Move.Step();
}

void Sqlite_RenameColumnComments(sqlite3* Db, const std::string& Table, const std::string& Column, const std::string& NewColumn)
{
    TSqliteStatement Move(Db, std::string("UPDATE main.") + SqliteCatalog::CommentTable
                                  + " SET COLUMN_NAME = ?3 WHERE TABLE_NAME = ?1 COLLATE NOCASE AND COLUMN_NAME = ?2 COLLATE NOCASE");
    Move.BindText(1, Table);
    Move.BindText(2, Column);
    Move.BindText(3, NewColumn);
    Move.Step();
}

// Removes one column's comment, matching both names case-insensitively.
void Sqlite_ForgetColumnComments(sqlite3* Db, const std::string& Table, const std::string& Column)
{
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::CommentTable
                                    + " WHERE TABLE_NAME = ?1 COLLATE NOCASE AND COLUMN_NAME = ?2 COLLATE NOCASE");
    Forget.BindText(1, Table);
    Forget.BindText(2, Column);
    Forget.Step();
}

void Sqlite_ForgetStaleColumnComments(sqlite3* Db, const std::string& Table)
{
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::CommentTable
                                    + " WHERE TABLE_NAME = ?1 COLLATE NOCASE AND COLUMN_NAME <> ''"
                                      " AND COLUMN_NAME NOT IN (SELECT name FROM pragma_table_info(?1, 'main'))");
    Forget.BindText(1, Table);
    Forget.Step();
}

void Sqlite_RaiseAsOracle(const EDatabaseError& Error)
{
    const std::string Text = Error.what();
    // Only the message prefix is matched: "no such column: X" becomes ORA-00904 for X, after
    // dropping the 16 characters before the name.
    if (Text.rfind("no such column: ", 0) == 0) Ddl_InvalidIdentifier(Text.substr(16));
    if (Text.rfind("no such table: ", 0) == 0) throw EDatabaseError(DbOraText::TableNotFound);
    throw Error;
}

void Sqlite_ForgetDisabledConstraints(sqlite3* Db, const std::string& Table)
{
    // Without the catalog table there is nothing to forget, and the DELETE would fail on a missing
    // table.
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::DisabledTableName)) return;
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::DisabledTable
                                    + " WHERE TABLE_NAME = ?1 COLLATE NOCASE");
    Forget.BindText(1, Table);
    Forget.Step();
}

void Sqlite_RenameTable(sqlite3* Db, TSchemaModel& Model, const std::string& Table, const std::string& NewName)
{
    // SQLite's rename runs first; if it throws, nothing below runs, and the comments and the model
    // stay unchanged.
    Sqlite_Exec(Db, ("ALTER TABLE main." + Ddl_Quote(Table) + " RENAME TO " + Ddl_Quote(NewName)).c_str());
    Sqlite_RenameComments(Db, Table, NewName);
    // Disabled foreign keys are kept outside SQLite's schema, so ALTER TABLE does not rename their
    // references. Each one pointing at the old name is rewritten here, and every table touched has
    // its disabled constraints stored again.
    for (TSchemaTable& T : Model.Tables) {
        bool Changed = Ddl_SameName(T.Def.Name, Table);
        for (TConstraintDef& C : T.Def.Constraints)
            if (!C.Enabled && C.Kind == TConstraintKind::Foreign && Ddl_SameName(C.RefTable, Table)) {
                C.RefTable = NewName;
                Changed = true;
            }
        if (!Changed) continue;
        // The stored set is removed under the old name before Def.Name changes; the store below
        // then writes it under the new name.
        if (Ddl_SameName(T.Def.Name, Table)) {
            Sqlite_ForgetDisabledConstraints(Db, T.Def.Name);
            T.Def.Name = NewName;
        }
        Sqlite_StoreDisabledConstraints(Db, T.Def.Name, T.Def);
    }
}
