#include "db/sqlite/sqlite_session.h"

#include "common/cs_ascii.h"
#include "db/db_values.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_comment.h"
#include "db/sqlite/sqlite_ddl.h"
#include "db/sqlite/sqlite_dictionary.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_login.h"
#include "db/sqlite/sqlite_rewrite.h"
#include "db/sqlite/sqlite_statement.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The open database file of one session, with the wait for other processes'
// locks that the engine calls back into.
struct TSqliteFile {
    sqlite3* Db = nullptr;
    TSqliteBusyWait Wait;
    TSqliteFile() = default;
    ~TSqliteFile() { sqlite3_close_v2(Db); }
    TSqliteFile(const TSqliteFile&) = delete;
    TSqliteFile& operator=(const TSqliteFile&) = delete;
};

// Opens an existing file for reading and writing, with Oracle's functions and
// dictionary installed.
std::unique_ptr<TSqliteFile> OpenFile(const std::string& Path, int BusyTimeoutMs)
{
    auto File = std::make_unique<TSqliteFile>();
    // Without SQLITE_OPEN_CREATE: a mistyped path must not leave a new file.
    // NOMUTEX: a session is used by one thread only (the user-interface
    // thread), so SQLite's per-call locking would be pure cost.
    const int Rc = sqlite3_open_v2(Path.c_str(), &File->Db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (Rc != SQLITE_OK) {
        const std::string Why = File->Db ? sqlite3_errmsg(File->Db) : sqlite3_errstr(Rc);
        throw EDatabaseError("The database file " + Path + " could not be opened: " + Why);
    }
    Sqlite_WaitWhenBusy(File->Db, File->Wait, BusyTimeoutMs);
    return File;
}

void InstallOracleFace(sqlite3* Db, const std::string& Owner)
{
    Sqlite_RegisterOracleFunctions(Db);
    Sqlite_InstallDictionary(Db, Owner);
    // Foreign keys hold as in Oracle.
    Sqlite_Exec(Db, "PRAGMA foreign_keys = ON");
    // "X" names a column, never a text, as in Oracle (SQLite would take a
    // double-quoted name that matches no column for a string).
    sqlite3_db_config(Db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
}

// Binds one typed value; raises Oracle's text for a value that does not fit
// its kind.
void BindValue(sqlite3_stmt* Stmt, sqlite3* Db, int Index, const TParamValue& P)
{
    int Rc = SQLITE_OK;
    switch (P.Kind) {
    case TParamValue::TKind::Null:
        Rc = sqlite3_bind_null(Stmt, Index);
        break;
    case TParamValue::TKind::Number: {
        const auto Number = Db_ParseNumber(P.Value);
        if (!Number) throw EDatabaseError("ORA-01722: invalid number (:" + std::to_string(Index) + " = '" + P.Value + "')");
        if (const long long* Whole = std::get_if<long long>(&*Number)) Rc = sqlite3_bind_int64(Stmt, Index, *Whole);
        else Rc = sqlite3_bind_double(Stmt, Index, std::get<double>(*Number));
        break;
    }
    case TParamValue::TKind::Date:
    case TParamValue::TKind::Timestamp: {
        const bool Fits = P.Kind == TParamValue::TKind::Date ? Db_IsDateText(P.Value) : Db_IsTimestampText(P.Value);
        if (!Fits)
            throw EDatabaseError("ORA-01861: literal does not match format string (:" + std::to_string(Index) + " = '"
                                 + P.Value + "', expected YYYY/MM/DD HH:MM:SS"
                                 + (P.Kind == TParamValue::TKind::Timestamp ? "[.fffffffff])" : ")"));
        Rc = sqlite3_bind_text64(Stmt, Index, P.Value.data(), P.Value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case TParamValue::TKind::Text:
        Rc = sqlite3_bind_text64(Stmt, Index, P.Value.data(), P.Value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case TParamValue::TKind::Bytes:
        Rc = sqlite3_bind_blob64(Stmt, Index, P.Value.data(), P.Value.size(), SQLITE_TRANSIENT);
        break;
    }
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

// What the cursor learns once about a table its columns come from.
struct TOriginTable {
    std::string Schema;
    std::string Table;
    bool Writable = false;
    bool HasRowidColumn = false;   // a declared column named "rowid"
};

class TSqliteCursor : public TDbCursor {
public:
    TSqliteCursor(sqlite3* Db, TSqliteStatement Statement)
        : Db(Db), Statement(std::move(Statement)), Stmt(this->Statement.Get()),
          NumberText(static_cast<size_t>(sqlite3_column_count(Stmt)))
    {
    }

    int ParamCount() const override { return sqlite3_bind_parameter_count(Stmt); }

    void Bind(const std::vector<TParamValue>& Params) override
    {
        const int Count = ParamCount();
        if (static_cast<int>(Params.size()) < Count) throw EDatabaseError(DbOraText::NotAllBound);
        if (static_cast<int>(Params.size()) > Count) throw EDatabaseError("ORA-01036: illegal variable name/number");
        sqlite3_reset(Stmt);
        Bound = false;
        for (int I = 0; I < Count; ++I) BindValue(Stmt, Db, I + 1, Params[static_cast<size_t>(I)]);
        Bound = true;
    }

    void Execute() override
    {
        // A placeholder nobody gave a value for would silently be NULL.
        if (!Bound && ParamCount() > 0) throw EDatabaseError(DbOraText::NotAllBound);
        sqlite3_reset(Stmt);
        HasRow = false;
        Affected = 0;
        if (ReturnsRows()) return;
        Step();
    }

    bool ReturnsRows() const override { return sqlite3_column_count(Stmt) > 0; }

    bool Fetch() override
    {
        const int Rc = sqlite3_step(Stmt);
        if (Rc == SQLITE_ROW) {
            HasRow = true;
            return true;
        }
        HasRow = false;
        if (Rc == SQLITE_DONE) {
            // Ends the statement's read of the file at once rather than when
            // the cursor is closed.
            sqlite3_reset(Stmt);
            return false;
        }
        sqlite3_reset(Stmt);
        Sqlite_Raise(Db, Rc);
    }

    int ColumnCount() const override { return sqlite3_column_count(Stmt); }

    TFieldDesc Describe(int Column) const override;

    bool IsNull(int Column) override { return !HasRow || sqlite3_column_type(Stmt, Column) == SQLITE_NULL; }

    std::string_view Value(int Column) override
    {
        if (!HasRow) return {};
        switch (sqlite3_column_type(Stmt, Column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_FLOAT:
            // SQLite's own text keeps 15 digits; the shortest exact form
            // reads back to the same value.
            return Db_FormatNumber(sqlite3_column_double(Stmt, Column), NumberText[static_cast<size_t>(Column)].data());
        case SQLITE_BLOB: {
            const void* Bytes = sqlite3_column_blob(Stmt, Column);
            const int Size = sqlite3_column_bytes(Stmt, Column);
            return Bytes ? std::string_view(static_cast<const char*>(Bytes), static_cast<size_t>(Size)) : std::string_view();
        }
        default: {
            const unsigned char* Text = sqlite3_column_text(Stmt, Column);
            const int Size = sqlite3_column_bytes(Stmt, Column);
            return Text ? std::string_view(reinterpret_cast<const char*>(Text), static_cast<size_t>(Size)) : std::string_view();
        }
        }
    }

    int64_t RowsAffected() const override { return Affected; }

private:
    // Runs a statement that returns no rows.
    void Step()
    {
        const int Rc = sqlite3_step(Stmt);
        if (Rc != SQLITE_DONE && Rc != SQLITE_ROW) {
            sqlite3_reset(Stmt);
            Sqlite_Raise(Db, Rc);
        }
        Affected = sqlite3_changes64(Db);
        sqlite3_reset(Stmt);
    }

    const TOriginTable& OriginOf(const char* Schema, const char* Table) const;
    void DescribeOrigin(int Column, TFieldDesc& Desc) const;

    sqlite3* Db;
    TSqliteStatement Statement;
    sqlite3_stmt* Stmt;
    bool HasRow = false;
    bool Bound = false;
    int64_t Affected = 0;
    std::vector<std::array<char, DbNumberTextMax>> NumberText;   // per column: a REAL's text
    mutable std::vector<TOriginTable> Origins;
};

// A "YYYY/MM/DD HH:MM:SS" text: what TO_DATE and SYSDATE give.
bool LooksLikeDate(std::string_view V)
{
    static constexpr std::string_view Pattern = "9999/99/99 99:99:99";
    if (V.size() != Pattern.size()) return false;
    for (size_t I = 0; I < V.size(); ++I) {
        if (Pattern[I] == '9' ? !std::isdigit(static_cast<unsigned char>(V[I])) : V[I] != Pattern[I]) return false;
    }
    return true;
}

TFieldDesc TSqliteCursor::Describe(int Column) const
{
    const char* Declared = sqlite3_column_decltype(Stmt, Column);
    TOracleType Type = Db_ParseOracleTypeName(Declared ? Declared : "");
    if (Type.Kind == TOracleType::Unknown) {
        // An expression: described by the value it gave on the first row.
        const int Storage = HasRow ? sqlite3_column_type(Stmt, Column) : SQLITE_NULL;
        if (Storage == SQLITE_INTEGER || Storage == SQLITE_FLOAT) {
            Type.Kind = TOracleType::Number;
        } else if (Storage == SQLITE_BLOB) {
            Type.Kind = TOracleType::Blob;
        } else if (Storage == SQLITE_TEXT
                   && LooksLikeDate(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Column)),
                                                     static_cast<size_t>(sqlite3_column_bytes(Stmt, Column))))) {
            Type.Kind = TOracleType::Date;
        } else {
            Type.Kind = TOracleType::Varchar2;
            Type.Length = 4000;
        }
    }
    TFieldDesc Desc = Db_FieldDescForOracleType(Type);
    const char* Name = sqlite3_column_name(Stmt, Column);
    Desc.Name = Name ? Name : "";
    // Oracle's words were rewritten (SYSDATE into SYSDATE(), || into a
    // call); the column keeps the name Oracle gives it.
    Desc.Name = Sqlite_OracleColumnName(Desc.Name);
    DescribeOrigin(Column, Desc);
    return Desc;
}

const TOriginTable& TSqliteCursor::OriginOf(const char* Schema, const char* Table) const
{
    for (const TOriginTable& Known : Origins)
        if (Known.Schema == Schema && Known.Table == Table) return Known;
    TOriginTable Found;
    Found.Schema = Schema;
    Found.Table = Table;
    // A plain table of the file; not a virtual table (the dictionary's, a
    // full-text index) and not one of SQLite's own.
    std::string Quoted = "\"";
    for (char C : Found.Schema) Quoted += C == '"' ? std::string("\"\"") : std::string(1, C);
    Quoted += '"';
    TSqliteStatement Kind(Db, "SELECT sql FROM " + Quoted + ".sqlite_schema WHERE type = 'table' AND name = ?1");
    Kind.BindText(1, Found.Table);
    if (Kind.Step()) {
        const std::string Sql = Kind.Text(0);
        Found.Writable = !Cs_AsciiStartsWithNoCase(Sql, 0, "CREATE VIRTUAL") && !Cs_AsciiStartsWithNoCase(Found.Table, 0, "SQLITE_");
    }
    TSqliteStatement Rowid(Db, "SELECT 1 FROM pragma_table_info(?1, ?2) WHERE name = 'rowid'");
    Rowid.BindText(1, Found.Table);
    Rowid.BindText(2, Found.Schema);
    Found.HasRowidColumn = Rowid.Step();
    Origins.push_back(std::move(Found));
    return Origins.back();
}

void TSqliteCursor::DescribeOrigin(int Column, TFieldDesc& Desc) const
{
    const char* Schema = sqlite3_column_database_name(Stmt, Column);
    const char* Table = sqlite3_column_table_name(Stmt, Column);
    const char* Origin = sqlite3_column_origin_name(Stmt, Column);
    // An expression, an aggregate, a subquery: nothing to write back to.
    if (!Schema || !Table || !Origin) {
        Desc.ReadOnly = true;
        return;
    }
    Desc.OriginTable = Table;
    Desc.OriginColumn = Origin;
    const char* DeclaredType = nullptr;
    const char* Collation = nullptr;
    int NotNull = 0, PrimaryKey = 0, AutoIncrement = 0;
    const int Rc = sqlite3_table_column_metadata(Db, Schema, Table, Origin, &DeclaredType, &Collation, &NotNull,
                                                 &PrimaryKey, &AutoIncrement);
    if (Rc != SQLITE_OK) {
        // A table-valued function or an eponymous virtual table (DUAL and the
        // dictionary views).
        Desc.ReadOnly = true;
        return;
    }
    Desc.Required = NotNull != 0;
    const TOriginTable& From = OriginOf(Schema, Table);
    // SQLite names the row id "rowid" whichever of its names the query used;
    // a declared INTEGER PRIMARY KEY is reported by its own name instead.
    const bool RowId = std::string_view(Origin) == "rowid" && !From.HasRowidColumn;
    Desc.ReadOnly = !From.Writable || RowId;
}

class TSqliteSession : public TDbSession {
public:
    TSqliteSession(std::unique_ptr<TSqliteFile> File, std::string Path, std::string Owner, int BusyTimeoutMs, bool Reader)
        : File(std::move(File)), Db(this->File->Db), Path(std::move(Path)), Owner(std::move(Owner)),
          BusyTimeoutMs(BusyTimeoutMs), Reader(Reader)
    {
    }

    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        const TSqlTokens Tokens = Sql_Tokenize(Sql);
        if (Sqlite_IsCommentStatement(Tokens)) return Sqlite_PrepareComment(Db, Owner, Tokens);
        if (std::unique_ptr<TDbCursor> Own = Sqlite_PrepareDdl(Db, Owner, Sql, Tokens,
                                                               [this](std::string_view Inner) { return Prepare(Inner); }))
            return Own;

        const std::string Text = Sqlite_RewriteOracleWords(Sql);
        const char* Tail = nullptr;
        TSqliteStatement Statement(Db, Text, &Tail);
        if (!Statement) throw EDatabaseError(Tokens.Unterminated ? DbOraText::QuotedNotTerminated : DbOraText::InvalidStatement);
        // One statement per text: a second one would otherwise be dropped
        // without a word.
        const std::string_view Rest(Tail, static_cast<size_t>(Text.data() + Text.size() - Tail));
        for (const TSqlToken& T : Sql_Tokenize(Rest).Tokens)
            if (!Sql_IsSymbol(T, ";")) throw EDatabaseError(DbOraText::NotProperlyEnded);
        return std::make_unique<TSqliteCursor>(Db, std::move(Statement));
    }

    void StartTransaction() override
    {
        if (Reader) throw EDatabaseError("A read session takes no transactions; changes are made on the main session.");
        if (InTransaction()) throw EDatabaseError("a transaction is already active");
        // IMMEDIATE takes the write lock at once: a transaction that will
        // write never fails halfway because another process wrote first.
        Sqlite_Exec(Db, "BEGIN IMMEDIATE");
    }
    void Commit() override
    {
        if (InTransaction()) Sqlite_Exec(Db, "COMMIT");
    }
    void Rollback() override
    {
        if (InTransaction()) Sqlite_Exec(Db, "ROLLBACK");
    }
    bool InTransaction() const override { return sqlite3_get_autocommit(Db) == 0; }

    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override;

    std::unique_ptr<TDbSession> OpenReadSession() override
    {
        std::unique_ptr<TSqliteFile> ReadFile = OpenFile(Path, BusyTimeoutMs);
        InstallOracleFace(ReadFile->Db, Owner);
        // The engine itself refuses any change made through this session.
        Sqlite_Exec(ReadFile->Db, "PRAGMA query_only = ON");
        return std::make_unique<TSqliteSession>(std::move(ReadFile), Path, Owner, BusyTimeoutMs, true);
    }

    // SQLite's own interrupt: safe from another thread, nothing when idle.
    void Break() override { sqlite3_interrupt(Db); }

private:
    std::unique_ptr<TSqliteFile> File;
    sqlite3* Db;
    std::string Path;
    std::string Owner;
    int BusyTimeoutMs;
    bool Reader;
};

std::string AppendListItem(const std::string& List, const std::string& Item)
{
    return List.empty() ? Item : List + ";" + Item;
}

std::vector<TIndexDef> TSqliteSession::IndexDefs(const std::string& Schema, const std::string& Table)
{
    std::vector<TIndexDef> Result;
    std::string SchemaName = "main";
    if (!Schema.empty()) {
        const std::string Upper = Sqlite_NormalizeUser(Schema);
        if (Upper == "TEMP") SchemaName = "temp";
        else if (Upper != "MAIN" && Upper != Owner) return Result;
    }
    TSqliteStatement FindTable(Db, "SELECT name FROM " + SchemaName
                                       + ".sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    FindTable.BindText(1, Table);
    if (!FindTable.Step()) return Result;
    const std::string Name = FindTable.Text(0);

    // Indexes in the order they were made (the schema's row order); SQLite
    // makes the indexes of a table's constraints in the order they are
    // declared.
    TSqliteStatement Indexes(Db, "SELECT il.name, il.\"unique\", il.origin FROM pragma_index_list(?1, ?2) AS il"
                                 " LEFT JOIN " + SchemaName + ".sqlite_schema AS s ON s.type = 'index' AND s.name = il.name"
                                 " ORDER BY s.rowid");
    Indexes.BindText(1, Name);
    Indexes.BindText(2, SchemaName);
    TSqliteStatement Columns(Db, "SELECT name, \"desc\" FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno");
    bool HavePrimary = false;
    while (Indexes.Step()) {
        TIndexDef Def;
        Def.Name = Indexes.Text(0);
        Def.Unique = Indexes.Int(1) != 0;
        Def.Primary = Indexes.Text(2) == "pk";
        Columns.Reset();
        Columns.BindText(1, Def.Name);
        Columns.BindText(2, SchemaName);
        bool OnExpression = false;
        while (Columns.Step()) {
            // An index on an expression has no field to sort by.
            if (Columns.IsNull(0)) OnExpression = true;
            const std::string Column = Columns.Text(0);
            Def.Fields = AppendListItem(Def.Fields, Column);
            if (Columns.Int(1) != 0) Def.DescFields = AppendListItem(Def.DescFields, Column);
        }
        if (OnExpression || Def.Fields.empty()) continue;
        HavePrimary = HavePrimary || Def.Primary;
        Result.push_back(std::move(Def));
    }
    if (!HavePrimary) {
        // A primary key on the row id (INTEGER PRIMARY KEY) has no index of
        // its own; it is still the table's key.
        TSqliteStatement Key(Db, "SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk");
        Key.BindText(1, Name);
        Key.BindText(2, SchemaName);
        TIndexDef Def;
        while (Key.Step()) Def.Fields = AppendListItem(Def.Fields, Key.Text(0));
        if (!Def.Fields.empty()) {
            Def.Name = Name + "_PK";
            Def.Primary = true;
            Def.Unique = true;
            Result.insert(Result.begin(), std::move(Def));
        }
    }
    return Result;
}

int BusyTimeoutOf(const TConnectionParams& Params)
{
    const std::string Text = Params.Value("BusyTimeout");
    if (Text.empty()) return SqliteDefaultBusyTimeoutMs;
    char* End = nullptr;
    const long Value = std::strtol(Text.c_str(), &End, 10);
    if (End == Text.c_str() || *End != '\0' || Value < 0 || Value > 600000)
        throw EDatabaseError("BusyTimeout must be a number of milliseconds between 0 and 600000: " + Text);
    return static_cast<int>(Value);
}

// Results are read on a second connection while the main one writes; that
// needs write-ahead logging. Files made by this program have it; another
// program's file is switched over when nobody else has it open (the setting
// stays with the file). Where that cannot be done at once the file keeps
// its mode, and a change made while a result is still being read waits for
// the reader like for any other process.
void UseWriteAheadLog(TSqliteFile& File)
{
    TSqliteStatement Mode(File.Db, "PRAGMA journal_mode");
    if (Mode.Step() && Cs_AsciiStartsWithNoCase(Mode.Text(0), 0, "WAL")) return;
    Mode.Reset();
    const int Patience = File.Wait.TimeoutMs;
    File.Wait.TimeoutMs = 0;
    sqlite3_exec(File.Db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    File.Wait.TimeoutMs = Patience;
}

class TSqliteDriver : public TDbDriver {
public:
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        const std::string Path = Sqlite_PathOfAlias(Params.Value("Database"));
        const int BusyTimeoutMs = BusyTimeoutOf(Params);
        if (Path.empty()) throw EDatabaseError("The alias names no database file; write it as sqlite:PATH.");
        struct stat Info {};
        if (stat(Path.c_str(), &Info) != 0)
            throw EDatabaseError("The database file " + Path + " does not exist. Create it with"
                                 " tblmnt --create-database PATH --user NAME, or check the alias.");
        if (S_ISDIR(Info.st_mode)) throw EDatabaseError("The database file " + Path + " is a folder, not a database file.");

        std::unique_ptr<TSqliteFile> File = OpenFile(Path, BusyTimeoutMs);
        const std::string Owner = Sqlite_CheckLogin(File->Db, Path, Params.Value("User_Name"), Params.Value("Password"));
        UseWriteAheadLog(*File);
        InstallOracleFace(File->Db, Owner);
        return std::make_unique<TSqliteSession>(std::move(File), Path, Owner, BusyTimeoutMs, false);
    }
};

} // namespace

std::string Sqlite_PathOfAlias(const std::string& Database)
{
    std::string Path = Database.size() > 7 ? Database.substr(7) : std::string();
    // SQLite would read "file:..." as a URI whose options could create the
    // file or open another; an alias always names a plain path.
    if (Path.size() >= 5 && (Path.compare(0, 5, "file:") == 0 || Path.compare(0, 5, "FILE:") == 0)) Path = "./" + Path;
    return Path;
}

std::unique_ptr<TDbDriver> Db_MakeEmbeddedDriver() { return std::make_unique<TSqliteDriver>(); }

void Db_RegisterEmbeddedDriver() { Db_RegisterDriver("sqlite", DbEmbeddedAliasPrefix, Db_MakeEmbeddedDriver()); }
