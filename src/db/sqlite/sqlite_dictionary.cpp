/*
 * Registers Oracle-style dictionary tables (DUAL, USER_TAB_COMMENTS, USER_COL_COMMENTS,
 * USER_SEQUENCES, ALL_OBJECTS) as virtual tables, each answered by an SQL query. BestIndex picks
 * up to two equality conditions that the query can take as ?1 and ?2. Filter prepares the query,
 * binds those values and :OWNER, and steps to the first row; Next, Eof and Column then read the
 * inner statement directly. All but ALL_OBJECTS are eponymous, and ALL_OBJECTS is created in an
 * attached in-memory SYS database.
 */
#include "db/sqlite/sqlite_dictionary.h"

#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_ddl_views.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_vtab_module.h"

#include <sqlite3.h>
#include <string>

namespace {

// One dictionary table: its columns (with Oracle's types, so that fields read
// from it are described like Oracle's) and the query that produces its rows.
// ?1 and ?2 receive the values of equality conditions on the columns
// FilterColumns[0] and [1] (NULL when the condition is absent), so that the
// lookup of one table's comments does not walk every table; :OWNER receives
// the file's owner.
struct TDictionaryTable {
    const char* Name;
    const char* Declaration;
    std::string Query;
    // A value of -1 marks an unused slot; the indexes count declaration columns from 0.
    int FilterColumns[2];
    // The query once the file has sequences (TBLMNT$SEQUENCES); Query
    // serves a file without them.
    std::string QueryWithSequences = {};
};

const TDictionaryTable& DualTable()
{
    // A single row with the value X and no filterable column.
    static const TDictionaryTable T{"DUAL", "CREATE TABLE x(DUMMY VARCHAR2(1))", "SELECT 'X'", {-1, -1}};
    return T;
}

const TDictionaryTable& TabCommentsTable()
{
    // The LEFT JOIN keeps tables and views that have no comment, giving NULL COMMENTS. The row
    // with an empty COLUMN_NAME is the table's own comment.
    static const TDictionaryTable T{
        "USER_TAB_COMMENTS",
        "CREATE TABLE x(TABLE_NAME VARCHAR2(128), TABLE_TYPE VARCHAR2(11), COMMENTS VARCHAR2(4000))",
        std::string("SELECT m.name, upper(m.type), c.COMMENTS FROM main.sqlite_schema AS m"
                    " LEFT JOIN main.\"TBLMNT$COMMENTS\" AS c ON c.TABLE_NAME = m.name AND c.COLUMN_NAME = ''"
                    " WHERE m.type IN ('table', 'view') AND ")
            + SqliteCatalog::UserObjectCondition + " AND (?1 IS NULL OR m.name = ?1) ORDER BY m.name",
        {0, -1}};
    return T;
}

const TDictionaryTable& ColCommentsTable()
{
    static const TDictionaryTable T{
        "USER_COL_COMMENTS",
        "CREATE TABLE x(TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), COMMENTS VARCHAR2(4000))",
        std::string("SELECT m.name, p.name, c.COMMENTS FROM main.sqlite_schema AS m"
                    " JOIN pragma_table_info(m.name, 'main') AS p"
                    " LEFT JOIN main.\"TBLMNT$COMMENTS\" AS c ON c.TABLE_NAME = m.name AND c.COLUMN_NAME = p.name"
                    " WHERE m.type IN ('table', 'view') AND ")
            + SqliteCatalog::UserObjectCondition
            + " AND (?1 IS NULL OR m.name = ?1) AND (?2 IS NULL OR p.name = ?2) ORDER BY m.name, p.cid",
        {0, 1}};
    return T;
}

const TDictionaryTable& AllObjectsTable()
{
    // Lists the file's tables, views, indexes and triggers under the owner, then fixed rows naming
    // the dictionary tables themselves under SYS.
    static const std::string Objects =
        std::string("SELECT :OWNER, m.name, upper(m.type) FROM main.sqlite_schema AS m"
                    " WHERE m.type IN ('table', 'view', 'index', 'trigger') AND ")
        + SqliteCatalog::UserObjectCondition
        + " UNION ALL SELECT 'SYS', 'DUAL', 'TABLE'"
          " UNION ALL SELECT 'SYS', 'USER_TAB_COMMENTS', 'VIEW'"
          " UNION ALL SELECT 'SYS', 'USER_COL_COMMENTS', 'VIEW'"
          " UNION ALL SELECT 'SYS', 'USER_CONSTRAINTS', 'VIEW'"
          " UNION ALL SELECT 'SYS', 'USER_CONS_COLUMNS', 'VIEW'"
          " UNION ALL SELECT 'SYS', 'USER_SEQUENCES', 'VIEW'"
          " UNION ALL SELECT 'SYS', 'ALL_OBJECTS', 'VIEW'";
    // The second query adds sequences; Filter uses it only when the sequence catalog exists.
    static const TDictionaryTable T{
        "ALL_OBJECTS",
        "CREATE TABLE x(OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_TYPE VARCHAR2(23))",
        Objects,
        {-1, -1},
        Objects + " UNION ALL SELECT :OWNER, SEQUENCE_NAME, 'SEQUENCE' FROM main." + SqliteCatalog::SequenceTable};
    return T;
}

const TDictionaryTable& SequencesTable()
{
    // Without the sequence catalog, the query yields no rows but keeps the eight columns.
    static const TDictionaryTable T{
        "USER_SEQUENCES",
        "CREATE TABLE x(SEQUENCE_NAME VARCHAR2(128), MIN_VALUE NUMBER, MAX_VALUE NUMBER, INCREMENT_BY NUMBER,"
        " CYCLE_FLAG VARCHAR2(1), ORDER_FLAG VARCHAR2(1), CACHE_SIZE NUMBER, LAST_NUMBER NUMBER)",
        "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0",
        {0, -1},
        std::string("SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE,"
                    " CASE WHEN LAST_VALUE IS NULL THEN START_VALUE ELSE LAST_VALUE + INCREMENT_BY END FROM main.")
            + SqliteCatalog::SequenceTable + " WHERE (?1 IS NULL OR SEQUENCE_NAME = ?1) ORDER BY SEQUENCE_NAME"};
    return T;
}

struct TModuleData {
    const TDictionaryTable* Table;
    std::string Owner;
};

struct TDictionaryVtab {
    sqlite3_vtab Base;   // first: SQLite sees this part
    sqlite3* Db;
    const TModuleData* Data;
};

struct TDictionaryCursor {
    sqlite3_vtab_cursor Base;
    TSqliteStatement Statement;
    // AtEnd starts true, so a cursor that was never filtered reads as exhausted. Row counts
    // fetched rows and serves as the rowid.
    bool AtEnd = true;
    sqlite3_int64 Row = 0;
};

int SetError(sqlite3_vtab* Vtab, sqlite3* Db)
{
    // Copies the connection's latest message into the table's zErrMsg, freeing any earlier one,
    // for SQLite to report.
    sqlite3_free(Vtab->zErrMsg);
    Vtab->zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(Db));
    return SQLITE_ERROR;
}

int Connect(sqlite3* Db, void* Aux, int, const char* const*, sqlite3_vtab** Out, char** Error)
{
    const auto* Data = static_cast<const TModuleData*>(Aux);
    int Rc = sqlite3_declare_vtab(Db, Data->Table->Declaration);
    if (Rc != SQLITE_OK) {
        *Error = sqlite3_mprintf("%s", sqlite3_errmsg(Db));
        return Rc;
    }
    auto* Vtab = new TDictionaryVtab{};
    Vtab->Db = Db;
    Vtab->Data = Data;
    *Out = &Vtab->Base;
    return SQLITE_OK;
}

// Creating the table (CREATE VIRTUAL TABLE) is connecting; a function of its
// own keeps the module from also being reachable under its module name.
int Create(sqlite3* Db, void* Aux, int Argc, const char* const* Argv, sqlite3_vtab** Out, char** Error)
{
    return Connect(Db, Aux, Argc, Argv, Out, Error);
}

int Disconnect(sqlite3_vtab* Vtab)
{
    delete reinterpret_cast<TDictionaryVtab*>(Vtab);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* Vtab, sqlite3_index_info* Info)
{
    const TDictionaryTable& Table = *reinterpret_cast<TDictionaryVtab*>(Vtab)->Data->Table;
    // Chosen[K] is the index in aConstraint of the first usable equality on FilterColumns[K];
    // later duplicates are ignored.
    int Chosen[2] = {-1, -1};
    for (int I = 0; I < Info->nConstraint; ++I) {
        const auto& C = Info->aConstraint[I];
        if (!C.usable || C.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        for (int K = 0; K < 2; ++K)
            if (Table.FilterColumns[K] >= 0 && C.iColumn == Table.FilterColumns[K] && Chosen[K] < 0) Chosen[K] = I;
    }
    int Next = 1;
    Info->idxNum = 0;
    for (int K = 0; K < 2; ++K) {
        if (Chosen[K] < 0) continue;
        // Argument numbers follow K order, which Filter relies on when it reads Argv. With only
        // COLUMN_NAME chosen, that condition gets argvIndex 1 and is bound to ?2.
        Info->aConstraintUsage[Chosen[K]].argvIndex = Next++;
        // SQLite checks the condition again: the inner query compares the
        // same way, but a second look costs nothing and keeps results exact.
        Info->aConstraintUsage[Chosen[K]].omit = 0;
        // Bit K of idxNum tells Filter which of ?1 and ?2 to bind.
        Info->idxNum |= 1 << K;
    }
    // The cost falls with each bound filter: 1000 with none, 10 with one, 1 with both, so the
    // planner prefers passing the values.
    Info->estimatedCost = Info->idxNum == 0 ? 1000.0 : Info->idxNum == 3 ? 1.0 : 10.0;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** Out)
{
    auto* Cursor = new TDictionaryCursor{};
    *Out = &Cursor->Base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* Base)
{
    delete reinterpret_cast<TDictionaryCursor*>(Base);
    return SQLITE_OK;
}

int Step(TDictionaryCursor* Cursor)
{
    // A row sets AtEnd to false and advances the rowid. SQLITE_DONE or any error sets AtEnd to
    // true, and only an error code is returned.
    const int Rc = sqlite3_step(Cursor->Statement.Get());
    if (Rc == SQLITE_ROW) {
        Cursor->AtEnd = false;
        ++Cursor->Row;
        return SQLITE_OK;
    }
    Cursor->AtEnd = true;
    return Rc == SQLITE_DONE ? SQLITE_OK : Rc;
}

bool HasSequences(sqlite3* Db)
{
    // Checked on every Filter, so a sequence table created after installation is seen. A failed
    // prepare counts as no table.
    sqlite3_stmt* Find = nullptr;
    bool Found = false;
    if (sqlite3_prepare_v2(Db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = 'TBLMNT$SEQUENCES'", -1,
                           &Find, nullptr) == SQLITE_OK)
        Found = sqlite3_step(Find) == SQLITE_ROW;
    sqlite3_finalize(Find);
    return Found;
}

int Filter(sqlite3_vtab_cursor* Base, int IdxNum, const char*, int Argc, sqlite3_value** Argv)
{
    auto* Cursor = reinterpret_cast<TDictionaryCursor*>(Base);
    auto* Vtab = reinterpret_cast<TDictionaryVtab*>(Base->pVtab);
    Cursor->Row = 0;
    const TModuleData& Data = *Vtab->Data;
    // Prepared by hand: a failure must reach SQLite as a code, not as an
    // exception thrown through its frames.
    sqlite3_stmt* Prepared = nullptr;
    // Only tables that have a second query look for the sequence catalog.
    const std::string& Query = !Data.Table->QueryWithSequences.empty() && HasSequences(Vtab->Db)
                                 ? Data.Table->QueryWithSequences
                                 : Data.Table->Query;
    const int Rc = sqlite3_prepare_v2(Vtab->Db, Query.c_str(), -1, &Prepared, nullptr);
    // Assigned before the check, replacing the statement of any earlier Filter on this cursor.
    Cursor->Statement = TSqliteStatement(Vtab->Db, Prepared);
    if (Rc != SQLITE_OK) return SetError(Base->pVtab, Vtab->Db);
    int Arg = 0;
    for (int K = 0; K < 2; ++K)
        if ((IdxNum & (1 << K)) && Arg < Argc) sqlite3_bind_value(Cursor->Statement.Get(), K + 1, Argv[Arg++]);
    // Only queries that contain :OWNER receive it; an index of 0 means the query has no such
    // parameter.
    const int OwnerParam = sqlite3_bind_parameter_index(Cursor->Statement.Get(), ":OWNER");
    if (OwnerParam > 0)
        sqlite3_bind_text(Cursor->Statement.Get(), OwnerParam, Data.Owner.data(), static_cast<int>(Data.Owner.size()), SQLITE_STATIC);
    // The first row is fetched here, so Eof is correct straight after Filter.
    if (Step(Cursor) != SQLITE_OK) return SetError(Base->pVtab, Vtab->Db);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* Base)
{
    auto* Cursor = reinterpret_cast<TDictionaryCursor*>(Base);
    if (Step(Cursor) != SQLITE_OK) return SetError(Base->pVtab, reinterpret_cast<TDictionaryVtab*>(Base->pVtab)->Db);
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* Base) { return reinterpret_cast<TDictionaryCursor*>(Base)->AtEnd ? 1 : 0; }

int Column(sqlite3_vtab_cursor* Base, sqlite3_context* Ctx, int Index)
{
    auto* Cursor = reinterpret_cast<TDictionaryCursor*>(Base);
    // Each inner query selects its columns in declaration order, so the virtual table's column
    // index serves as the statement's column index.
    sqlite3_result_value(Ctx, sqlite3_column_value(Cursor->Statement.Get(), Index));
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* Base, sqlite3_int64* Out)
{
    *Out = reinterpret_cast<TDictionaryCursor*>(Base)->Row;
    return SQLITE_OK;
}

sqlite3_module MakeModule(bool Eponymous)
{
    // Without Create, SQLite treats the module as eponymous only: the table exists under the
    // module's name without CREATE VIRTUAL TABLE.
    return Sqlite_ReadOnlyModule({.Create = Eponymous ? nullptr : Create, .Connect = Connect, .BestIndex = BestIndex,
                                  .Disconnect = Disconnect, .Open = Open, .Close = Close, .Filter = Filter, .Next = Next,
                                  .Eof = Eof, .Column = Column, .Rowid = Rowid});
}

void DestroyModuleData(void* Data) { delete static_cast<TModuleData*>(Data); }

void Register(sqlite3* Db, const char* ModuleName, const TDictionaryTable& Table, const std::string& Owner, bool Eponymous)
{
    // Two module descriptions are built once and shared by every registration; only the module
    // data differs.
    static const sqlite3_module EponymousModule = MakeModule(true);
    static const sqlite3_module CreatedModule = MakeModule(false);
    auto* Data = new TModuleData{&Table, Owner};
    // SQLite owns Data from here on, also when registering fails.
    const int Rc = sqlite3_create_module_v2(Db, ModuleName, Eponymous ? &EponymousModule : &CreatedModule, Data,
                                            DestroyModuleData);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

} // namespace

void Sqlite_InstallDictionary(sqlite3* Db, const std::string& Owner)
{
    // Module names equal the table names, so each eponymous table is queried by its own name.
    Register(Db, DualTable().Name, DualTable(), Owner, true);
    Register(Db, TabCommentsTable().Name, TabCommentsTable(), Owner, true);
    Register(Db, ColCommentsTable().Name, ColCommentsTable(), Owner, true);
    Register(Db, SequencesTable().Name, SequencesTable(), Owner, true);
    Sqlite_InstallConstraintViews(Db, Owner);
    // ALL_OBJECTS gets a separate module name and the non-eponymous module, so it exists only
    // where it is created.
    Register(Db, "TBLMNT_ALL_OBJECTS", AllObjectsTable(), Owner, false);
    // An in-memory database attached as SYS provides the name SYS.ALL_OBJECTS without writing the
    // virtual table into the user's file. This must follow the module's registration above.
    Sqlite_Exec(Db, "ATTACH DATABASE ':memory:' AS SYS;"
                    "CREATE VIRTUAL TABLE SYS.ALL_OBJECTS USING TBLMNT_ALL_OBJECTS;");
}
