/*
 * Serves USER_CONSTRAINTS and USER_CONS_COLUMNS as virtual tables computed from the table
 * definitions. Each view is registered as its own module, whose data points at one Views entry and
 * the owner. Filter builds a fresh TSchemaModel and lets the entry's row function fill the
 * cursor's vector in full. Next, Eof, Column and Rowid then walk that vector by position. No
 * condition is pushed down, so every query reads the whole schema.
 */
#include "db/sqlite/sqlite_ddl_views.h"

#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_vtab_module.h"

#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

using TRow = std::vector<std::optional<std::string>>;

// One view: the name its module is registered under, the CREATE TABLE text declaring its columns,
// and the function producing its rows, whose values must follow that column order.
struct TView {
    const char* Name;
    const char* Declaration;
    void (*Rows)(TSchemaModel& Model, const std::string& Owner, std::vector<TRow>& Out);
};

// Wraps text as a present value; a std::nullopt in a row becomes SQL NULL.
std::optional<std::string> Text(std::string S) { return std::optional<std::string>(std::move(S)); }

// Produces one row per constraint of each table, with twelve values matching the USER_CONSTRAINTS
// declaration.
void ConstraintRows(TSchemaModel& Model, const std::string& Owner, std::vector<TRow>& Out)
{
    for (TSchemaTable& Table : Model.Tables) {
        for (const TConstraintDef& C : Table.Def.Constraints) {
            TRow Row{Text(Owner), Text(C.Name), Text(std::string(1, C.TypeLetter())), Text(Table.Def.Name)};
            const std::string Condition = C.Condition();
            // An empty condition, as key constraints have, shows as NULL.
            Row.push_back(Condition.empty() ? std::nullopt : Text(Condition));
            std::optional<std::string> ROwner, RName, Rule;
            // Only foreign keys fill R_OWNER, R_CONSTRAINT_NAME and DELETE_RULE; for other kinds
            // these stay NULL. A missing delete rule shows as NO ACTION, and R_CONSTRAINT_NAME
            // stays NULL when the parent or its matching key cannot be found.
            if (C.Kind == TConstraintKind::Foreign) {
                ROwner = Owner;
                Rule = C.OnDelete.empty() ? "NO ACTION" : C.OnDelete;
                if (const TSchemaTable* Parent = Model.FindTable(C.RefTable))
                    if (const TConstraintDef* Key = TSchemaModel::ReferencedKey(Parent->Def, C, true)) RName = Key->Name;
            }
            Row.push_back(ROwner);
            Row.push_back(RName);
            Row.push_back(Rule);
            Row.push_back(Text(C.Enabled ? "ENABLED" : "DISABLED"));
            Row.push_back(Text(C.Deferrable ? "DEFERRABLE" : "NOT DEFERRABLE"));
            Row.push_back(Text(C.InitiallyDeferred ? "DEFERRED" : "IMMEDIATE"));
            // VALIDATED follows STATUS: enabled constraints read VALIDATED, disabled ones NOT
            // VALIDATED.
            Row.push_back(Text(C.Enabled ? "VALIDATED" : "NOT VALIDATED"));
            Out.push_back(std::move(Row));
        }
    }
}

// Produces one row per column of each constraint. Positions count from 1 for keys, so a key on (A,
// B) gives A at 1 and B at 2. They are NULL for CHECK and NOT NULL constraints, whose columns have
// no order.
void ConstraintColumnRows(TSchemaModel& Model, const std::string& Owner, std::vector<TRow>& Out)
{
    for (TSchemaTable& Table : Model.Tables) {
        for (const TConstraintDef& C : Table.Def.Constraints) {
            const bool Positioned = C.Kind != TConstraintKind::Check && C.Kind != TConstraintKind::NotNull;
            std::vector<std::string> Columns;
            if (C.Kind == TConstraintKind::Check) Columns = Sqlite_CheckColumns(C, Table.Def);
            else
                for (const TKeyColumn& K : C.Columns) Columns.push_back(K.Name);
            for (size_t I = 0; I < Columns.size(); ++I)
                Out.push_back({Text(Owner), Text(C.Name), Text(Table.Def.Name), Text(Columns[I]),
                               Positioned ? Text(std::to_string(I + 1)) : std::nullopt});
        }
    }
}

// The names double as module names. A declaration's column count must match the rows its function
// builds, since Column indexes rows directly.
const TView Views[] = {
    {"USER_CONSTRAINTS",
     "CREATE TABLE x(OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), CONSTRAINT_TYPE VARCHAR2(1),"
     " TABLE_NAME VARCHAR2(128), SEARCH_CONDITION VARCHAR2(4000), R_OWNER VARCHAR2(128),"
     " R_CONSTRAINT_NAME VARCHAR2(128), DELETE_RULE VARCHAR2(9), STATUS VARCHAR2(8), \"DEFERRABLE\" VARCHAR2(14),"
     " \"DEFERRED\" VARCHAR2(9), VALIDATED VARCHAR2(13))",
     ConstraintRows},
    {"USER_CONS_COLUMNS",
     "CREATE TABLE x(OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), TABLE_NAME VARCHAR2(128),"
     " COLUMN_NAME VARCHAR2(4000), POSITION NUMBER)",
     ConstraintColumnRows},
};

// Owned by SQLite once passed to sqlite3_create_module_v2, and freed through DestroyData.
struct TModuleData {
    const TView* View;
    std::string Owner;
};

// Base comes first, so SQLite's pointer to it can be cast back to the whole struct.
struct TViewTable {
    sqlite3_vtab Base;
    sqlite3* Db;
    const TModuleData* Data;
};

// Rows holds the full result of one Filter; At is the index of the current row and also serves as
// its rowid.
struct TViewCursor {
    sqlite3_vtab_cursor Base;
    std::vector<TRow> Rows;
    size_t At = 0;
};

int Connect(sqlite3* Db, void* Aux, int, const char* const*, sqlite3_vtab** Out, char** Error)
{
    const auto* Data = static_cast<const TModuleData*>(Aux);
    // Declares the columns from the view's text; on failure, SQLite's message is copied into a
    // string that SQLite frees.
    const int Rc = sqlite3_declare_vtab(Db, Data->View->Declaration);
    if (Rc != SQLITE_OK) {
        *Error = sqlite3_mprintf("%s", sqlite3_errmsg(Db));
        return Rc;
    }
    auto* Table = new TViewTable{};
    Table->Db = Db;
    Table->Data = Data;
    *Out = &Table->Base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* Table)
{
    delete reinterpret_cast<TViewTable*>(Table);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info* Info)
{
    // No constraint is consumed, so SQLite filters every row itself; the fixed cost only gives the
    // planner a number.
    Info->estimatedCost = 1000.0;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** Out)
{
    *Out = &(new TViewCursor{})->Base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* Base)
{
    delete reinterpret_cast<TViewCursor*>(Base);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* Base, int, const char*, int, sqlite3_value**)
{
    auto* Cursor = reinterpret_cast<TViewCursor*>(Base);
    auto* Table = reinterpret_cast<TViewTable*>(Base->pVtab);
    // Reset on each Filter, so a cursor reused for a rescan starts empty.
    Cursor->Rows.clear();
    Cursor->At = 0;
    // The schema is read anew: nothing is cached between statements.
    try {
        TSchemaModel Model(Table->Db);
        Table->Data->View->Rows(Model, Table->Data->Owner, Cursor->Rows);
    } catch (const std::exception& Error) {
        sqlite3_free(Base->pVtab->zErrMsg);
        Base->pVtab->zErrMsg = sqlite3_mprintf("%s", Error.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* Base)
{
    ++reinterpret_cast<TViewCursor*>(Base)->At;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* Base)
{
    const auto* Cursor = reinterpret_cast<TViewCursor*>(Base);
    return Cursor->At >= Cursor->Rows.size() ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* Base, sqlite3_context* Ctx, int Index)
{
    const auto* Cursor = reinterpret_cast<TViewCursor*>(Base);
    const std::optional<std::string>& Value = Cursor->Rows[Cursor->At][static_cast<size_t>(Index)];
    if (!Value) sqlite3_result_null(Ctx);
    else sqlite3_result_text(Ctx, Value->data(), static_cast<int>(Value->size()), SQLITE_TRANSIENT);
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* Base, sqlite3_int64* Out)
{
    *Out = static_cast<sqlite3_int64>(reinterpret_cast<TViewCursor*>(Base)->At);
    return SQLITE_OK;
}

void DestroyData(void* Data) { delete static_cast<TModuleData*>(Data); }

} // namespace

void Sqlite_InstallConstraintViews(sqlite3* Db, const std::string& Owner)
{
    // One module description serves both views; only the module data differs.
    static const sqlite3_module Module = Sqlite_ReadOnlyModule({.Connect = Connect, .BestIndex = BestIndex, .Disconnect = Disconnect,
                                                                .Open = Open, .Close = Close, .Filter = Filter, .Next = Next,
                                                                .Eof = Eof, .Column = Column, .Rowid = Rowid});
    for (const TView& View : Views) {
        // Handed to SQLite, which frees it with DestroyData, even when registration fails.
        auto* Data = new TModuleData{&View, Owner};
        const int Rc = sqlite3_create_module_v2(Db, View.Name, &Module, Data, DestroyData);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    }
}
