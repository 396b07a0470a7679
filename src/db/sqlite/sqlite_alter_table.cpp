/*
 * Carries out an Oracle-style ALTER TABLE on an SQLite database. Sqlite_PrepareAlterTable parses
 * the table name and every clause into TClause values at once, then returns an action that builds
 * a TAlterTable and calls Run when it is executed. Run loads a fresh TSchemaModel and carries out
 * a lone table or column rename directly. Otherwise Change applies each clause in order to the
 * model's in-memory definition. While it does so it records, in Sources, which old column each new
 * column comes from, and it also records which constraints to validate, which indexes a new key
 * replaces and which tables' definitions change. Only after every clause has succeeded in memory
 * does it open a transaction, validate, drop absorbed indexes and hand the new definitions to
 * Sqlite_ApplyTableChanges.
 */
#include "db/sqlite/sqlite_alter_table.h"

#include "db/db_driver.h"
#include "db/db_fieldtypes.h"
#include "db/sqlite/sqlite_ddl.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_table_rebuild.h"

#include <algorithm>
#include <set>
#include <sqlite3.h>

namespace {

// Nothing is the default kind. Change skips Nothing, RenameTable and RenameColumn, because Run
// carries out the two renames on their own.
enum class TClauseKind {
    AddColumn, AddConstraint, ModifyColumn, DropColumns, DropConstraint, Enable, Disable,
    RenameTable, RenameColumn, RenameConstraint, Nothing,
};

// A constraint as a clause names it.
struct TTarget {
    // Name matches a constraint by its name, Primary matches the table's primary key, and Unique
    // matches a unique key with exactly the same set of columns (see FindTarget).
    enum class TBy { Name, Primary, Unique };
    TBy By = TBy::Name;
    std::string Name;
    std::vector<std::string> Columns;

    // Used in the ORA-02430/02431 messages, so a key that is targeted without a name still gets a
    // readable label there.
    std::string Text() const
    {
        if (By == TBy::Name) return Name;
        return By == TBy::Primary ? "PRIMARY KEY" : "UNIQUE";
    }
};

// One parsed clause; which fields matter depends on Kind. Column and Constraints are used for
// AddColumn and ModifyColumn, Constraints alone for AddConstraint, Columns for DropColumns,
// Target, Cascade and Validate for DropConstraint, Enable and Disable, and OldName and NewName for
// the renames.
struct TClause {
    TClauseKind Kind = TClauseKind::Nothing;
    TColumnClause Column;
    std::vector<TConstraintDef> Constraints;   // the added one, or a column's inline ones
    std::vector<std::string> Columns;          // DROP columns
    TTarget Target;
    bool Cascade = false;
    // Defaults to true, so a plain ENABLE validates; only a written NOVALIDATE clears it.
    bool Validate = true;
    std::string OldName, NewName;
};

// ---- Reading -----------------------------------------------------------------------------

bool AtStorageWord(const TDdlReader& R)
{
    // The first words of storage and physical-attribute clauses. They are compared only against
    // the current token, so a word such as NO or ROW counts only where a clause could begin.
    static constexpr std::string_view Words[] = {"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS", "STORAGE", "LOGGING",
                                                 "NOLOGGING", "CACHE", "NOCACHE", "PARALLEL", "NOPARALLEL", "MONITORING",
                                                 "NOMONITORING", "COMPRESS", "NOCOMPRESS", "MOVE", "ALLOCATE",
                                                 "DEALLOCATE", "SHRINK", "RESULT_CACHE", "INMEMORY", "NO", "TABLESPACE",
                                                 "ROW", "ONLINE", "UPDATE", "SEGMENT", "STATISTICS"};
    for (std::string_view W : Words)
        if (R.IsWord(W)) return true;
    return false;
}

// Marks where a skipped storage clause ends. SET is included so that a following SET UNUSED is
// still read as a clause.
bool AtClauseStart(const TDdlReader& R)
{
    return R.IsWord("ADD") || R.IsWord("MODIFY") || R.IsWord("DROP") || R.IsWord("ENABLE") || R.IsWord("DISABLE")
        || R.IsWord("RENAME") || R.IsWord("SET") || AtStorageWord(R);
}

// KEEP INDEX / DROP INDEX / ONLINE / INVALIDATE / CHECKPOINT n after a drop.
void SkipDropOptions(TDdlReader& R)
{
    // These options may come in any order and may repeat, so the loop runs until none of them
    // matches. CHECKPOINT is followed by a number, and MissingOption is the error given for a
    // missing one.
    while (true) {
        if (R.TakeWords({"KEEP", "INDEX"}) || R.TakeWords({"DROP", "INDEX"}) || R.TakeWord("ONLINE") || R.TakeWord("INVALIDATE")) continue;
        if (R.TakeWord("CHECKPOINT")) {
            R.TakeInteger(DdlOraText::MissingOption);
            continue;
        }
        return;
    }
}

// PRIMARY KEY takes no column list, while UNIQUE must be followed by a parenthesised list that
// FindTarget later matches as a set. Any other word is MissingKeyword.
TTarget ReadTarget(TDdlReader& R)
{
    TTarget Target;
    if (R.TakeWord("CONSTRAINT")) {
        Target.Name = R.TakeName();
    } else if (R.TakeWords({"PRIMARY", "KEY"})) {
        Target.By = TTarget::TBy::Primary;
    } else if (R.TakeWord("UNIQUE")) {
        Target.By = TTarget::TBy::Unique;
        Target.Columns = R.TakeNameList();
    } else {
        throw EDatabaseError(DdlOraText::MissingKeyword);
    }
    return Target;
}

// Handles both "ADD c NUMBER" and "ADD (a NUMBER, CONSTRAINT k UNIQUE (a))". Inside ADD, a table
// constraint among the columns becomes its own AddConstraint clause. A column's inline constraints
// go into that clause's Constraints, and the last argument tells Sqlite_ReadColumnClause that the
// clause is a MODIFY.
void ReadColumnClauses(TDdlReader& R, std::vector<TClause>& Clauses, TClauseKind Kind)
{
    // Without an opening parenthesis the loop reads exactly one item, because it repeats only
    // while Group holds and a comma follows.
    const bool Group = R.TakeSymbol("(");
    do {
        if (Kind == TClauseKind::AddColumn && Sqlite_AtTableConstraint(R)) {
            TClause C;
            C.Kind = TClauseKind::AddConstraint;
            C.Constraints.push_back(Sqlite_ReadTableConstraint(R));
            Clauses.push_back(std::move(C));
            continue;
        }
        TClause C;
        C.Kind = Kind;
        if (Kind == TClauseKind::AddColumn) R.TakeWord("COLUMN");
        C.Column = Sqlite_ReadColumnClause(R, C.Constraints, Kind == TClauseKind::ModifyColumn);
        Clauses.push_back(std::move(C));
    } while (Group && R.TakeSymbol(","));
    if (Group) R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
}

// ENABLE / DISABLE [VALIDATE | NOVALIDATE] target [USING INDEX ...] [CASCADE] [KEEP|DROP INDEX]
void ReadEnableDisable(TDdlReader& R, std::vector<TClause>& Clauses, bool Enable)
{
    // ROW MOVEMENT and TABLE LOCK produce no clause, so enabling or disabling them changes nothing
    // here.
    if (R.TakeWords({"ROW", "MOVEMENT"}) || R.TakeWords({"TABLE", "LOCK"})) return;
    if (R.IsWord("ALL") && R.IsWord("TRIGGERS", 1)) Ddl_Unsupported(std::string(Enable ? "ENABLE" : "DISABLE") + " ALL TRIGGERS");
    TClause C;
    C.Kind = Enable ? TClauseKind::Enable : TClauseKind::Disable;
    if (R.TakeWord("NOVALIDATE")) C.Validate = false;
    else R.TakeWord("VALIDATE");
    C.Target = ReadTarget(R);
    // The USING INDEX and other state words are read into this throwaway definition only to move
    // the reader past them.
    TConstraintDef State;
    Sqlite_ReadConstraintState(R, State);
    if (R.TakeWord("CASCADE")) C.Cascade = true;
    SkipDropOptions(R);
    Clauses.push_back(std::move(C));
}

// Reads clauses until the end of the statement, and each branch consumes one clause. For example,
// "ADD (a NUMBER, CONSTRAINT pk PRIMARY KEY (a)) DROP COLUMN b" yields an AddColumn, an
// AddConstraint and a DropColumns, in that order.
std::vector<TClause> ReadClauses(TDdlReader& R)
{
    std::vector<TClause> Clauses;
    while (!R.AtEnd()) {
        if (R.TakeWord("ADD")) {
            if (R.IsWord("PARTITION") || R.IsWord("SUBPARTITION") || R.IsWord("SUPPLEMENTAL") || R.IsWord("PERIOD"))
                Ddl_Unsupported("ADD " + Ddl_Upper(R.Current().Text));
            if (Sqlite_AtTableConstraint(R)) {
                TClause C;
                C.Kind = TClauseKind::AddConstraint;
                C.Constraints.push_back(Sqlite_ReadTableConstraint(R));
                Clauses.push_back(std::move(C));
            } else {
                ReadColumnClauses(R, Clauses, TClauseKind::AddColumn);
            }
        } else if (R.TakeWord("MODIFY")) {
            // Constraint targets are recognised by CONSTRAINT, PRIMARY KEY, or UNIQUE followed by
            // "(". Anything else after MODIFY is taken as a column modification.
            if (R.IsWord("CONSTRAINT") || (R.IsWord("PRIMARY") && R.IsWord("KEY", 1)) || (R.IsWord("UNIQUE") && R.IsSymbol("(", 1))) {
                TTarget Target = ReadTarget(R);
                TConstraintDef State;
                // Preset to true so that an unmentioned state reads as enabled. Only an explicit
                // ENABLE or DISABLE among the tokens consumed from Start to R.Pos makes a clause.
                // "MODIFY CONSTRAINT c RELY" is accepted and ignored, while "MODIFY CONSTRAINT c
                // DISABLE" becomes a Disable clause.
                State.Enabled = true;
                const size_t Start = R.Pos;
                Sqlite_ReadConstraintState(R, State);
                bool Said = false;
                for (size_t I = Start; I < R.Pos; ++I)
                    if (Sql_IsWord(R.Token(I), "ENABLE") || Sql_IsWord(R.Token(I), "DISABLE")) Said = true;
                bool Cascade = R.TakeWord("CASCADE");
                SkipDropOptions(R);
                if (Said) {
                    TClause C;
                    C.Kind = State.Enabled ? TClauseKind::Enable : TClauseKind::Disable;
                    C.Target = std::move(Target);
                    C.Validate = State.Validate;
                    C.Cascade = Cascade;
                    Clauses.push_back(std::move(C));
                }
            } else if (R.IsWord("PARTITION") || R.IsWord("SUBPARTITION") || R.IsWord("LOB") || R.IsWord("DEFAULT")) {
                Ddl_Unsupported("MODIFY " + Ddl_Upper(R.Current().Text));
            } else {
                ReadColumnClauses(R, Clauses, TClauseKind::ModifyColumn);
            }
        } else if (R.TakeWord("DROP") || (R.IsWord("SET") && R.IsWord("UNUSED", 1))) {
            // DROP and SET UNUSED share this branch. The condition above takes DROP but only peeks
            // at SET UNUSED, so this line consumes SET UNUSED, which then drops the columns just
            // as DROP does.
            const bool Unused = R.TakeWords({"SET", "UNUSED"});
            TClause C;
            // DROP UNUSED COLUMNS produces no clause, since SET UNUSED has already dropped its
            // columns outright.
            if (!Unused && R.TakeWords({"UNUSED", "COLUMNS"})) {
                SkipDropOptions(R);
                continue;
            }
            if (R.IsWord("PARTITION") || R.IsWord("SUBPARTITION") || R.IsWord("SUPPLEMENTAL") || R.IsWord("PERIOD"))
                Ddl_Unsupported("DROP " + Ddl_Upper(R.Current().Text));
            if (R.TakeWord("COLUMN")) {
                C.Kind = TClauseKind::DropColumns;
                C.Columns.push_back(R.TakeName());
            } else if (R.IsSymbol("(")) {
                C.Kind = TClauseKind::DropColumns;
                C.Columns = R.TakeNameList();
            } else if (!Unused) {
                C.Kind = TClauseKind::DropConstraint;
                C.Target = ReadTarget(R);
            } else {
                throw EDatabaseError(DdlOraText::MissingKeyword);
            }
            // Columns take the two-word CASCADE CONSTRAINTS, while constraints take CASCADE alone.
            if (C.Kind == TClauseKind::DropColumns) C.Cascade = R.TakeWords({"CASCADE", "CONSTRAINTS"});
            else C.Cascade = R.TakeWord("CASCADE");
            SkipDropOptions(R);
            Clauses.push_back(std::move(C));
        } else if (R.TakeWord("ENABLE")) {
            ReadEnableDisable(R, Clauses, true);
        } else if (R.TakeWord("DISABLE")) {
            ReadEnableDisable(R, Clauses, false);
        } else if (R.TakeWord("RENAME")) {
            TClause C;
            // Only the new name's Name part is kept; a schema written before it is read and
            // discarded.
            if (R.TakeWord("TO")) {
                C.Kind = TClauseKind::RenameTable;
                const TDdlName Name = R.TakeQualifiedName(DdlOraText::InvalidTableName);
                C.NewName = Name.Name;
            } else {
                // After RENAME, anything but TO or COLUMN must be CONSTRAINT, otherwise ExpectWord
                // fails with InvalidAlterTable.
                C.Kind = R.TakeWord("COLUMN") ? TClauseKind::RenameColumn : TClauseKind::RenameConstraint;
                if (C.Kind == TClauseKind::RenameConstraint) R.ExpectWord("CONSTRAINT", DdlOraText::InvalidAlterTable);
                C.OldName = R.TakeName();
                R.ExpectWord("TO");
                C.NewName = R.TakeName();
            }
            Clauses.push_back(std::move(C));
        } else if (R.IsWord("READ")) {
            Ddl_Unsupported("read-only tables");
        } else if (AtStorageWord(R)) {
            // Storage and physical attributes: SQLite decides these itself.
            R.SkipItem();
            while (!R.AtEnd() && !AtClauseStart(R)) R.SkipItem();
        } else {
            // A clause that starts with any other word is rejected.
            throw EDatabaseError(DdlOraText::InvalidAlterTable);
        }
    }
    // A table or column rename must be the only clause, because Run carries it out alone and never
    // reaches the clause loop. "RENAME COLUMN a TO b ADD c NUMBER" gives two clauses and fails.
    // RenameConstraint is not counted here, since it goes through Change.
    const bool Renames = std::any_of(Clauses.begin(), Clauses.end(), [](const TClause& C) {
        return C.Kind == TClauseKind::RenameTable || C.Kind == TClauseKind::RenameColumn;
    });
    if (Renames && Clauses.size() > 1) throw EDatabaseError(DdlOraText::InvalidAlterTable);
    return Clauses;
}

// ---- Carrying out -------------------------------------------------------------------------

bool AnyRow(sqlite3* Db, const std::string& Sql)
{
    // True when the query yields at least one row; only the first step is ever taken.
    TSqliteStatement Query(Db, Sql);
    return Query.Step();
}

// Groups types whose stored values may stay when the type changes; CheckTypeChange refuses a
// change across groups. VARCHAR2 to CHAR stays in group 1, while NUMBER to VARCHAR2 goes from 2 to
// 1 and is refused. Unknown types all share 0.
int TypeFamily(const TOracleType& T)
{
    switch (T.Kind) {
    case TOracleType::Varchar2:
    case TOracleType::Char: return 1;
    case TOracleType::Number:
    case TOracleType::Float: return 2;
    case TOracleType::Date: return 3;
    case TOracleType::Timestamp: return 4;
    case TOracleType::Clob:
    case TOracleType::Long: return 5;
    case TOracleType::Blob:
    case TOracleType::LongRaw: return 6;
    case TOracleType::Raw: return 7;
    case TOracleType::Rowid: return 8;
    case TOracleType::Unknown: return 0;
    }
    // Reached only for a Kind value that none of the cases names.
    return 0;
}

// Oracle's rules for changing a column's type while it holds values.
void CheckTypeChange(sqlite3* Db, const std::string& Table, const std::string& Column, const std::string& OldType,
                     const std::string& NewType)
{
    // All rules apply only when the column holds at least one non-null value, so an empty or
    // all-NULL column may change to any type. From is the shared query tail, and its caller passes
    // the column's old name.
    const TOracleType A = Db_ParseOracleTypeName(OldType), B = Db_ParseOracleTypeName(NewType);
    const std::string From = " FROM main." + Ddl_Quote(Table) + " WHERE " + Ddl_Quote(Column);
    const bool HasValues = AnyRow(Db, "SELECT 1" + From + " IS NOT NULL LIMIT 1");
    if (!HasValues) return;
    if (TypeFamily(A) != TypeFamily(B)) throw EDatabaseError("ORA-01439: column to be modified must be empty to change datatype");
    // Shortening a character column fails only if some value is too long. With VARCHAR2(20)
    // changed to VARCHAR2(10), a value of 12 characters refuses the change, while a longest value
    // of 8 lets it through.
    if (TypeFamily(A) == 1 && B.Length < A.Length
        && AnyRow(Db, "SELECT 1" + From + " IS NOT NULL AND length(" + Ddl_Quote(Column) + ") > " + std::to_string(B.Length) + " LIMIT 1"))
        throw EDatabaseError("ORA-01441: cannot decrease column length because some value is too big");
    if (TypeFamily(A) == 2) {
        // Any precision put on an unconstrained NUMBER, fewer integer digits (precision minus
        // scale), or a smaller scale counts as narrower, whatever the values are. NUMBER(8,2) to
        // NUMBER(7,2) is refused (5 < 6), while NUMBER(8,2) to NUMBER(10,3) passes (7 ≥ 6 and 3 ≥
        // 2).
        const bool Narrower = (!A.HasPrecision && B.HasPrecision)
                           || (A.HasPrecision && B.HasPrecision
                               && (B.Precision - B.Scale < A.Precision - A.Scale || B.Scale < A.Scale));
        if (Narrower) throw EDatabaseError("ORA-01440: column to be modified must be empty to decrease precision or scale");
    }
}

// Holds the state of one execution. The action builds a new instance each time, so Sources,
// Touched and the other lists always start empty.
class TAlterTable {
public:
    TAlterTable(sqlite3* Db, std::string Owner, std::string Name, std::vector<TClause> Clauses)
        : Db(Db), Owner(std::move(Owner)), Name(std::move(Name)), Clauses(std::move(Clauses))
    {
    }

    void Run()
    {
        // KindOf resolves the written name to the stored TableName. The check comes before the
        // empty-clause return, so even a statement made only of storage words fails on a missing
        // table.
        TSchemaModel Model(Db);
        std::string TableName;
        if (Model.KindOf(Name, &TableName) != TSchemaObjectKind::Table) throw EDatabaseError(DbOraText::TableNotFound);
        TSchemaTable& Table = *Model.FindTable(TableName);
        if (!Table.Readable) Ddl_Unsupported("altering table " + TableName + " (" + Table.Unreadable + ")");
        if (Clauses.empty()) return;
        const TClause& First = Clauses.front();
        // ReadClauses guarantees that a rename is the only clause.
        if (First.Kind == TClauseKind::RenameTable) return RenameTable(Model, TableName, First.NewName);
        if (First.Kind == TClauseKind::RenameColumn) return RenameColumn(Model, Table, First);
        Change(Model, Table);
    }

private:
    void RenameTable(TSchemaModel& Model, const std::string& Table, const std::string& NewName)
    {
        TDdlTransaction Work(Db, false);
        // The new name must be free among all object kinds, not just among tables.
        if (Model.KindOf(NewName) != TSchemaObjectKind::None) throw EDatabaseError(DdlOraText::NameInUse);
        Sqlite_RenameTable(Db, Model, Table, NewName);
        Work.Commit();
    }

    // SQLite's RENAME COLUMN rewrites what its own definition holds, but disabled constraints are
    // kept apart, so they are updated here. Old is the column's stored spelling, which keeps the
    // later name comparisons independent of how the statement wrote it.
    void RenameColumn(TSchemaModel& Model, TSchemaTable& Table, const TClause& C)
    {
        TTableDef& Def = Table.Def;
        const int Index = Def.ColumnIndex(C.OldName);
        if (Index < 0) Ddl_InvalidIdentifier(C.OldName);
        if (Def.ColumnIndex(C.NewName) >= 0) throw EDatabaseError(DdlOraText::DuplicateColumn);
        const std::string Old = Def.Columns[static_cast<size_t>(Index)].Name;
        TDdlTransaction Work(Db, false);
        Sqlite_Exec(Db, ("ALTER TABLE main." + Ddl_Quote(Def.Name) + " RENAME COLUMN " + Ddl_Quote(Old) + " TO "
                         + Ddl_Quote(C.NewName)).c_str());
        Sqlite_RenameColumnComments(Db, Def.Name, Old, C.NewName);
        // The disabled constraints are not in SQLite's definition: they are
        // renamed here.
        for (TSchemaTable& T : Model.Tables) {
            bool Changed = false;
            for (TConstraintDef& K : T.Def.Constraints) {
                if (K.Enabled) continue;
                // Key columns and CHECK text are renamed only for this table's own constraints.
                // Foreign keys on any table, this one included, that reference this table have
                // their referenced columns renamed.
                if (&T == &Table) {
                    for (TKeyColumn& Key : K.Columns)
                        if (Ddl_SameName(Key.Name, Old)) {
                            Key.Name = C.NewName;
                            Changed = true;
                        }
                    if (K.Kind == TConstraintKind::Check) {
                        const std::string Renamed = RenameInText(K.Check, Old, C.NewName);
                        Changed = Changed || Renamed != K.Check;
                        K.Check = Renamed;
                    }
                }
                if (K.Kind == TConstraintKind::Foreign && Ddl_SameName(K.RefTable, Def.Name))
                    for (std::string& Ref : K.RefColumns)
                        if (Ddl_SameName(Ref, Old)) {
                            Ref = C.NewName;
                            Changed = true;
                        }
            }
            // Only tables whose disabled constraints actually changed are written back.
            if (Changed) Sqlite_StoreDisabledConstraints(Db, T.Def.Name, T.Def);
        }
        Work.Commit();
    }

    // Renames the column Old in the condition Text (names outside literals).
    static std::string RenameInText(const std::string& Text, const std::string& Old, const std::string& New)
    {
        // Tokenizing first means a name inside a string literal is never replaced. Each matching
        // word or quoted name becomes Ddl_Quote(New), and the text between matches is copied
        // unchanged. With Old a, New x, "a > 0 AND b <> 'a'" has its first a replaced, while 'a'
        // is a String token and stays.
        std::string Out;
        size_t Copied = 0;
        for (const TSqlToken& T : Sql_Tokenize(Text).Tokens) {
            if ((T.Kind != TSqlTokenKind::Word && T.Kind != TSqlTokenKind::QuotedName) || !Ddl_SameName(Sql_NameOf(T), Old)) continue;
            Out.append(Text, Copied, T.Offset - Copied);
            Out += Ddl_Quote(New);
            Copied = T.Offset + T.Text.size();
        }
        return Out + Text.substr(Copied);
    }

    // Returns the first match. For Unique, the counts must be equal and every target column
    // present, so UNIQUE (b, a) finds a key on (a, b). The pointer points into Def.Constraints,
    // and any insertion or erasure there leaves it dangling.
    TConstraintDef* FindTarget(TTableDef& Def, const TTarget& Target)
    {
        for (TConstraintDef& C : Def.Constraints) {
            switch (Target.By) {
            case TTarget::TBy::Name:
                if (Ddl_SameName(C.Name, Target.Name)) return &C;
                break;
            case TTarget::TBy::Primary:
                if (C.Kind == TConstraintKind::Primary) return &C;
                break;
            case TTarget::TBy::Unique: {
                if (C.Kind != TConstraintKind::Unique || C.Columns.size() != Target.Columns.size()) break;
                bool Same = true;
                for (const std::string& Column : Target.Columns) Same = Same && C.HasColumn(Column);
                if (Same) return &C;
                break;
            }
            }
        }
        return nullptr;
    }

    // The foreign keys (any table) that reference the key K of Parent.
    std::vector<TSchemaModel::TConstraintRef> ReferencingKeys(TSchemaModel& Model, const TTableDef& Parent, const TConstraintDef& K)
    {
        // ForeignKeysTo lists the foreign keys aimed at Parent's table. ReferencedKey resolves
        // which of Parent's keys each one uses, and a foreign key is kept only when that key has
        // K's exact name.
        std::vector<TSchemaModel::TConstraintRef> Result;
        for (const TSchemaModel::TConstraintRef& Fk : Model.ForeignKeysTo(Parent.Name))
            if (const TConstraintDef* Key = TSchemaModel::ReferencedKey(Parent, Fk.Get(), true); Key && Key->Name == K.Name)
                Result.push_back(Fk);
        return Result;
    }

    // Removes the constraint named ConstraintName from its table.
    void RemoveConstraint(TSchemaModel& Model, const std::string& TableName, const std::string& ConstraintName)
    {
        // The table must exist in the model. Erasure is by exact name, and the table is marked
        // Touched so that its definition is rewritten at the end.
        TSchemaTable* T = Model.FindTable(TableName);
        std::erase_if(T->Def.Constraints, [&ConstraintName](const TConstraintDef& C) { return C.Name == ConstraintName; });
        Touched.insert(T->Def.Name);
    }

    // Drops or refuses the foreign keys that reference key K.
    void DropReferences(TSchemaModel& Model, const TTableDef& Parent, const TConstraintDef& K, bool Cascade, const char* Refusal)
    {
        // Every referencing key is collected before any is removed, because removal edits the
        // constraint lists the references point into. Without Cascade, the first referencing key
        // raises Refusal and nothing is removed.
        std::vector<std::pair<std::string, std::string>> Doomed;
        for (const TSchemaModel::TConstraintRef& Fk : ReferencingKeys(Model, Parent, K)) {
            if (!Cascade) throw EDatabaseError(Refusal);
            if (!Fk.Table->Readable) Ddl_Unsupported("changing table " + Fk.Table->Def.Name + " (" + Fk.Table->Unreadable + ")");
            Doomed.emplace_back(Fk.Table->Def.Name, Fk.Get().Name);
        }
        for (const auto& [Table, Constraint] : Doomed) RemoveConstraint(Model, Table, Constraint);
    }

    void AddConstraints(TSchemaModel& Model, TTableDef& Def, std::vector<TConstraintDef> New)
    {
        // The new constraints are appended, and Sqlite_CheckNewConstraints is told where they
        // start. Enabled ones are queued by name for validation after all clauses have run.
        const size_t First = Def.Constraints.size();
        for (TConstraintDef& C : New) Def.Constraints.push_back(std::move(C));
        Sqlite_CheckNewConstraints(Model, Def, First, Owner);
        for (size_t I = First; I < Def.Constraints.size(); ++I) {
            TConstraintDef& C = Def.Constraints[I];
            if (C.Enabled) ToValidate.push_back(C.Name);
            if (C.Kind != TConstraintKind::Primary && C.Kind != TConstraintKind::Unique) continue;
            // A unique index on the key's columns that the script made for it
            // (USING INDEX, or the index named like the key) is the key's own
            // index in Oracle; here the key brings its own.
            for (const std::string& Index : Model.Indexes) {
                // An index counts as the key's own only if it is named by USING INDEX or shares
                // the key's name, and its keys are exactly the key's columns in the same order on
                // this table.
                const bool Named = (!C.UsingIndex.empty() && Ddl_SameName(Index, C.UsingIndex)) || Ddl_SameName(Index, C.Name);
                if (Named && IndexOnColumns(Index, Def.Name, C.Columns)) Absorbed.push_back(Index);
            }
        }
    }

    // Reads the index's CREATE text from sqlite_schema. An index that is missing, belongs to
    // another table, or has keys differing in number, name or order gives false.
    bool IndexOnColumns(const std::string& Index, const std::string& Table, const std::vector<TKeyColumn>& Columns)
    {
        TSqliteStatement Read(Db, "SELECT sql, tbl_name FROM main.sqlite_schema WHERE type = 'index' AND name = ?1");
        Read.BindText(1, Index);
        if (!Read.Step() || !Ddl_SameName(Read.Text(1), Table)) return false;
        const std::vector<std::string> Keys = Sqlite_IndexKeyTexts(Read.Text(0));
        if (Keys.size() != Columns.size()) return false;
        for (size_t I = 0; I < Keys.size(); ++I)
            if (!Ddl_SameName(Keys[I], Columns[I].Name)) return false;
        return true;
    }

    void ModifyColumn(TSchemaModel& Model, TTableDef& Def, TClause& C)
    {
        const int Index = Def.ColumnIndex(C.Column.Column.Name);
        if (Index < 0) Ddl_InvalidIdentifier(C.Column.Column.Name);
        TColumnDef& Column = Def.Columns[static_cast<size_t>(Index)];
        // A column with no source was added earlier in this statement, so it holds no data and
        // needs no type check.
        const bool Existing = !Sources[static_cast<size_t>(Index)].empty();
        if (C.Column.HasType) {
            if (Existing) CheckTypeChange(Db, Def.Name, Sources[static_cast<size_t>(Index)], Column.Type, C.Column.Column.Type);
            Column.Type = C.Column.Column.Type;
        }
        // DEFAULT NULL clears the default instead of storing the word NULL.
        if (C.Column.HasDefault) Column.Default = Ddl_SameName(C.Column.Column.Default, "NULL") ? "" : C.Column.Column.Default;
        auto IsNotNull = [&Column](const TConstraintDef& K) {
            return K.Kind == TConstraintKind::NotNull && K.Enabled && Ddl_SameName(K.Columns.at(0).Name, Column.Name);
        };
        // NULL is refused for a primary key column, or for a column with no enabled NOT NULL.
        // Otherwise every enabled NOT NULL on the column is removed.
        if (C.Column.ExplicitNull) {
            const TConstraintDef* Key = Def.PrimaryKey();
            if ((Key && Key->HasColumn(Column.Name)) || std::none_of(Def.Constraints.begin(), Def.Constraints.end(), IsNotNull))
                throw EDatabaseError("ORA-01451: column to be modified to NULL cannot be modified to NULL");
            std::erase_if(Def.Constraints, IsNotNull);
        }
        for (const TConstraintDef& K : C.Constraints)
            if (K.Kind == TConstraintKind::NotNull && std::any_of(Def.Constraints.begin(), Def.Constraints.end(), IsNotNull))
                throw EDatabaseError("ORA-01442: column to be modified to NOT NULL is already NOT NULL");
        // Inline constraints are bound to the stored column name, so the spelling the statement
        // used does not matter.
        for (TConstraintDef& K : C.Constraints) K.Columns.at(0).Name = Column.Name;
        AddConstraints(Model, Def, std::move(C.Constraints));
    }

    // Requested names are resolved to stored names first, and an unknown one fails before anything
    // changes. Dropping as many names as the table has columns is refused.
    void DropColumns(TSchemaModel& Model, TTableDef& Def, const TClause& C)
    {
        std::vector<std::string> Names;
        for (const std::string& Column : C.Columns) {
            const int Index = Def.ColumnIndex(Column);
            if (Index < 0) Ddl_InvalidIdentifier(Column);
            Names.push_back(Def.Columns[static_cast<size_t>(Index)].Name);
        }
        if (Names.size() >= Def.Columns.size()) throw EDatabaseError("ORA-12983: cannot drop all columns in a table");
        auto Dropped = [&Names](const std::string& Column) {
            return std::any_of(Names.begin(), Names.end(), [&Column](const std::string& N) { return Ddl_SameName(N, Column); });
        };
        // Names first: dropping a key's references may change this list.
        std::vector<std::string> Involved;
        // Collects every constraint that uses a dropped column.
        for (const TConstraintDef& K : Def.Constraints) {
            const std::vector<std::string> Used = Sqlite_CheckColumns(K, Def);
            if (std::any_of(Used.begin(), Used.end(), Dropped)) Involved.push_back(K.Name);
        }
        for (const std::string& KeyName : Involved) {
            const auto Found = std::find_if(Def.Constraints.begin(), Def.Constraints.end(),
                                            [&KeyName](const TConstraintDef& K) { return K.Name == KeyName; });
            if (Found == Def.Constraints.end()) continue;   // went with a key dropped before
            const std::vector<std::string> Used = Sqlite_CheckColumns(*Found, Def);
            // A constraint that also uses kept columns needs CASCADE CONSTRAINTS. With unique (a,
            // b), dropping a alone is refused without it, while dropping both a and b removes the
            // key either way.
            if (!std::all_of(Used.begin(), Used.end(), Dropped) && !C.Cascade)
                throw EDatabaseError("ORA-12991: column is referenced in a multi-column constraint");
            if (Found->Kind == TConstraintKind::Primary || Found->Kind == TConstraintKind::Unique) {
                // A copy, because DropReferences may erase from this very list when the table
                // references itself, leaving Found dangling.
                const TConstraintDef Key = *Found;
                DropReferences(Model, Def, Key, C.Cascade, "ORA-12992: cannot drop parent key column");
            }
            std::erase_if(Def.Constraints, [&KeyName](const TConstraintDef& K) { return K.Name == KeyName; });
        }
        // Walks backwards so each erase shifts only positions already visited. Sources is erased
        // in step, so it stays parallel to Def.Columns. Only columns that had a source, meaning
        // they existed before, go into DroppedColumns.
        for (size_t I = Def.Columns.size(); I-- > 0;) {
            if (!Dropped(Def.Columns[I].Name)) continue;
            if (!Sources[I].empty()) DroppedColumns.push_back(Sources[I]);
            Def.Columns.erase(Def.Columns.begin() + static_cast<std::ptrdiff_t>(I));
            Sources.erase(Sources.begin() + static_cast<std::ptrdiff_t>(I));
        }
    }

    void EnableOrDisable(TSchemaModel& Model, TTableDef& Def, const TClause& C)
    {
        const bool Enable = C.Kind == TClauseKind::Enable;
        TConstraintDef* K = FindTarget(Def, C.Target);
        if (!K)
            throw EDatabaseError(std::string(Enable ? "ORA-02430: cannot enable constraint (" : "ORA-02431: cannot disable constraint (")
                                 + C.Target.Text() + ") - no such constraint");
        // Asking for the state a constraint already has does nothing; in that case Validate stays
        // as it was and nothing is queued.
        if (K->Enabled == Enable) return;
        const std::string KeyName = K->Name;
        if (Enable) {
            if (K->Kind == TConstraintKind::Foreign) {
                // A foreign key on its own table resolves its parent to Def directly. Any other
                // parent must be found in the model, and a missing one raises TableNotFound.
                const TSchemaTable* Parent = Ddl_SameName(K->RefTable, Def.Name) ? nullptr : Model.FindTable(K->RefTable);
                const TTableDef* ParentDef = Parent ? &Parent->Def : Ddl_SameName(K->RefTable, Def.Name) ? &Def : nullptr;
                if (!ParentDef) throw EDatabaseError(DbOraText::TableNotFound);
                const TConstraintDef* ParentKey = TSchemaModel::ReferencedKey(*ParentDef, *K, false);
                if (!ParentKey) throw EDatabaseError("ORA-02270: no matching unique or primary key for this column-list");
                // A foreign key written without referenced columns takes the parent key's columns,
                // in order.
                if (K->RefColumns.empty())
                    for (const TKeyColumn& Column : ParentKey->Columns) K->RefColumns.push_back(Column.Name);
            }
            K->Enabled = true;
            K->Validate = C.Validate;
            ToValidate.push_back(KeyName);
            return;
        }
        if (K->Kind == TConstraintKind::Primary || K->Kind == TConstraintKind::Unique) {
            // Disabling a referenced key is refused while any enabled foreign key uses it, unless
            // CASCADE is given. With CASCADE those keys are disabled, and their tables are marked
            // for rewriting.
            for (const TSchemaModel::TConstraintRef& Fk : ReferencingKeys(Model, Def, *K)) {
                if (!Fk.Get().Enabled) continue;
                if (!C.Cascade)
                    throw EDatabaseError("ORA-02297: cannot disable constraint (" + Owner + "." + KeyName + ") - dependencies exist");
                Fk.Get().Enabled = false;
                Touched.insert(Fk.Table->Def.Name);
            }
        }
        // Looked up again: the cascade may have changed the list it lives in.
        FindTarget(Def, C.Target)->Enabled = false;
    }

    // The error chosen depends on how the missing target was named.
    void DropConstraint(TSchemaModel& Model, TTableDef& Def, const TClause& C)
    {
        TConstraintDef* K = FindTarget(Def, C.Target);
        if (!K) {
            if (C.Target.By == TTarget::TBy::Primary) throw EDatabaseError("ORA-02441: Cannot drop nonexistent primary key");
            if (C.Target.By == TTarget::TBy::Unique) throw EDatabaseError("ORA-02442: Cannot drop nonexistent unique key");
            throw EDatabaseError("ORA-02443: Cannot drop constraint  - nonexistent constraint");
        }
        // The name is copied first, because DropReferences may invalidate K before the erase.
        const std::string KeyName = K->Name;
        if (K->Kind == TConstraintKind::Primary || K->Kind == TConstraintKind::Unique)
            DropReferences(Model, Def, *K, C.Cascade, "ORA-02273: this unique/primary key is referenced by some foreign keys");
        std::erase_if(Def.Constraints, [&KeyName](const TConstraintDef& X) { return X.Name == KeyName; });
    }

    void RenameConstraint(TSchemaModel& Model, TTableDef& Def, const TClause& C)
    {
        TTarget Target;
        Target.Name = C.OldName;
        TConstraintDef* K = FindTarget(Def, Target);
        if (!K) throw EDatabaseError("ORA-23292: The constraint does not exist");
        // Checked across the whole model, with K passed along with the new name.
        if (Model.ConstraintNameUsed(C.NewName, K)) throw EDatabaseError("ORA-02264: name already used by an existing constraint");
        K->Name = C.NewName;
    }

    void Change(TSchemaModel& Model, TSchemaTable& Table)
    {
        TTableDef& Def = Table.Def;
        // Starts with each current column mapped to its own old name. The altered table is always
        // rewritten, even when a clause changes nothing.
        Sources = Sqlite_SameColumns(Def);
        Touched.insert(Def.Name);
        bool TableHasRows = false, RowsKnown = false;
        // Rows are queried at most once and the answer is cached. The table itself stays unchanged
        // until the end, so the answer always reflects its rows before this statement.
        auto HasRows = [&] {
            if (!RowsKnown) TableHasRows = AnyRow(Db, "SELECT 1 FROM main." + Ddl_Quote(Def.Name) + " LIMIT 1");
            RowsKnown = true;
            return TableHasRows;
        };
        for (TClause& C : Clauses) {
            switch (C.Kind) {
            case TClauseKind::AddColumn: {
                if (Def.ColumnIndex(C.Column.Column.Name) >= 0)
                    throw EDatabaseError("ORA-01430: column being added already exists in table");
                const bool Mandatory = std::any_of(C.Constraints.begin(), C.Constraints.end(), [](const TConstraintDef& K) {
                    return K.Kind == TConstraintKind::NotNull && K.Enabled;
                });
                // A new mandatory column needs a default, unless the table is empty.
                if (Mandatory && !C.Column.HasDefault && HasRows())
                    throw EDatabaseError("ORA-01758: table must be empty to add mandatory (NOT NULL) column");
                Def.Columns.push_back(C.Column.Column);
                // The new column has no old column, which the empty source records.
                Sources.emplace_back();
                AddConstraints(Model, Def, std::move(C.Constraints));
                break;
            }
            case TClauseKind::AddConstraint:
                AddConstraints(Model, Def, std::move(C.Constraints));
                break;
            case TClauseKind::ModifyColumn:
                ModifyColumn(Model, Def, C);
                break;
            case TClauseKind::DropColumns:
                DropColumns(Model, Def, C);
                break;
            case TClauseKind::DropConstraint:
                DropConstraint(Model, Def, C);
                break;
            case TClauseKind::Enable:
            case TClauseKind::Disable:
                EnableOrDisable(Model, Def, C);
                break;
            case TClauseKind::RenameConstraint:
                RenameConstraint(Model, Def, C);
                break;
            case TClauseKind::RenameTable:
            case TClauseKind::RenameColumn:
            case TClauseKind::Nothing:
                break;
            }
        }

        // Opened only after every clause has succeeded in memory, so a refused clause throws
        // before this file writes anything.
        TDdlTransaction Work(Db, true);
        // New and enabled constraints are checked against the rows as they
        // are; a constraint on a column this statement adds is checked when
        // the rows are copied.
        for (const std::string& KeyName : ToValidate) {
            const auto Found = std::find_if(Def.Constraints.begin(), Def.Constraints.end(),
                                            [&KeyName](const TConstraintDef& K) { return K.Name == KeyName; });
            // Skips constraints that a later clause in the same statement dropped or disabled.
            if (Found == Def.Constraints.end() || !Found->Enabled) continue;
            const std::vector<std::string> Used = Sqlite_CheckColumns(*Found, Def);
            // A constraint is validated now only if every column it uses is an unchanged old
            // column. ADD c NUMBER DEFAULT 0 CHECK (c >= 0) uses c, whose source is empty, so its
            // check is left to the copy.
            const bool OnOldColumns = std::all_of(Used.begin(), Used.end(), [this, &Def](const std::string& Column) {
                const int Index = Def.ColumnIndex(Column);
                return Index >= 0 && Sources[static_cast<size_t>(Index)] == Def.Columns[static_cast<size_t>(Index)].Name;
            });
            if (OnOldColumns) Sqlite_ValidateConstraint(Db, Def.Name, *Found, Owner);
        }
        for (const std::string& Index : Absorbed) Sqlite_Exec(Db, ("DROP INDEX main." + Ddl_Quote(Index)).c_str());
        std::vector<TTableChange> Changes;
        // Touched is a set, so each table appears once, in name order. Tables other than the
        // altered one, whose foreign keys were dropped or disabled, keep all their columns.
        for (const std::string& Name : Touched) {
            TSchemaTable* T = Model.FindTable(Name);
            TTableChange Change{Name, T->Def, Sqlite_SameColumns(T->Def), {}};
            if (T == &Table) {
                Change.SourceColumns = Sources;
                Change.DroppedColumns = DroppedColumns;
            }
            Changes.push_back(std::move(Change));
        }
        Sqlite_ApplyTableChanges(Db, Changes);
        // Receives old column names, which are the names the stored comments were made under.
        for (const std::string& Column : DroppedColumns) Sqlite_ForgetColumnComments(Db, Def.Name, Column);
        Work.Commit();
    }

    sqlite3* Db;
    std::string Owner;
    std::string Name;
    std::vector<TClause> Clauses;
    std::vector<std::string> Sources;          // for each column of the new definition: its old column, or ""
    // Old names of dropped columns that existed before the statement.
    std::vector<std::string> DroppedColumns;
    std::vector<std::string> ToValidate;       // constraint names of the altered table
    std::vector<std::string> Absorbed;         // indexes a new key takes the place of
    std::set<std::string> Touched;             // tables whose definition changes
};

} // namespace

// Syntax errors surface while preparing, but the table's existence and all changes wait until the
// action runs. A schema other than Owner is reported as TableNotFound. The lambda copies its
// captured clauses into each TAlterTable it builds, so running it never consumes them.
std::unique_ptr<TDbCursor> Sqlite_PrepareAlterTable(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const TDdlName Name = R.TakeQualifiedName(DdlOraText::InvalidTableName);
    if (!Name.Schema.empty() && !Ddl_SameName(Name.Schema, Owner)) throw EDatabaseError(DbOraText::TableNotFound);
    std::vector<TClause> Clauses = ReadClauses(R);
    const std::string Table = Name.Name;
    return Sqlite_Action([Db, Owner, Table, Clauses] {
        TAlterTable Alter(Db, Owner, Table, Clauses);
        Alter.Run();
    });
}
