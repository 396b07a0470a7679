#include "sqlite_session.h"

#include "sqlite_catalog.h"
#include "sqlite_comment.h"
#include "sqlite_dictionary.h"
#include "sqlite_errors.h"
#include "sqlite_functions.h"
#include "sqlite_login.h"
#include "sql_lexer.h"

#include <cctype>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

bool ContainsNoCase(std::string_view Text, std::string_view Upper)
{
    if (Upper.size() > Text.size()) return false;
    for (size_t I = 0; I + Upper.size() <= Text.size(); ++I) {
        size_t K = 0;
        while (K < Upper.size() && std::toupper(static_cast<unsigned char>(Text[I + K])) == Upper[K]) ++K;
        if (K == Upper.size()) return true;
    }
    return false;
}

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

class TSqliteCursor : public TDbCursor {
public:
    TSqliteCursor(sqlite3* Db, sqlite3_stmt* Stmt, int BusyTimeoutMs, std::string DroppedObject)
        : Db(Db), Stmt(Stmt), BusyTimeoutMs(BusyTimeoutMs), DroppedObject(std::move(DroppedObject))
    {
    }
    ~TSqliteCursor() override { sqlite3_finalize(Stmt); }
    TSqliteCursor(const TSqliteCursor&) = delete;
    TSqliteCursor& operator=(const TSqliteCursor&) = delete;

    int ParamCount() const override { return sqlite3_bind_parameter_count(Stmt); }

    void Bind(const std::vector<TParamValue>& Params) override
    {
        const int Count = ParamCount();
        if (static_cast<int>(Params.size()) < Count) throw EDatabaseError(DbOraText::NotAllBound);
        if (static_cast<int>(Params.size()) > Count) throw EDatabaseError("ORA-01036: illegal variable name/number");
        sqlite3_reset(Stmt);
        for (int I = 0; I < Count; ++I) {
            const TParamValue& P = Params[static_cast<size_t>(I)];
            int Rc = SQLITE_OK;
            if (P.Kind == TParamValue::TKind::Null)
                Rc = sqlite3_bind_null(Stmt, I + 1);
            else if (P.Kind == TParamValue::TKind::Text)
                Rc = sqlite3_bind_text64(Stmt, I + 1, P.Value.data(), P.Value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                Rc = sqlite3_bind_blob64(Stmt, I + 1, P.Value.data(), P.Value.size(), SQLITE_TRANSIENT);
            if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc, BusyTimeoutMs);
        }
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
        if (DroppedObject.empty()) {
            Step();
            return;
        }
        // The object and its comments go together or not at all.
        Sqlite_Exec(Db, "SAVEPOINT TBLMNT_DROP", BusyTimeoutMs);
        try {
            Step();
            Sqlite_ForgetComments(Db, DroppedObject, BusyTimeoutMs);
            Sqlite_Exec(Db, "RELEASE TBLMNT_DROP", BusyTimeoutMs);
        } catch (...) {
            sqlite3_exec(Db, "ROLLBACK TO TBLMNT_DROP; RELEASE TBLMNT_DROP", nullptr, nullptr, nullptr);
            throw;
        }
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
        if (Rc == SQLITE_DONE) return false;
        sqlite3_reset(Stmt);
        Sqlite_Raise(Db, Rc, BusyTimeoutMs);
    }

    int ColumnCount() const override { return sqlite3_column_count(Stmt); }

    TFieldDesc Describe(int Column) const override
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
        // SYSDATE was rewritten into a call; Oracle names the column SYSDATE.
        if (Desc.Name.size() == 9 && Desc.Name.compare(7, 2, "()") == 0 && ContainsNoCase(Desc.Name, "SYSDATE"))
            Desc.Name = "SYSDATE";
        return Desc;
    }

    bool IsNull(int Column) override { return !HasRow || sqlite3_column_type(Stmt, Column) == SQLITE_NULL; }

    std::string_view Value(int Column) override
    {
        if (!HasRow) return {};
        if (sqlite3_column_type(Stmt, Column) == SQLITE_BLOB) {
            const void* Bytes = sqlite3_column_blob(Stmt, Column);
            const int Size = sqlite3_column_bytes(Stmt, Column);
            return Bytes ? std::string_view(static_cast<const char*>(Bytes), static_cast<size_t>(Size)) : std::string_view();
        }
        const unsigned char* Text = sqlite3_column_text(Stmt, Column);
        const int Size = sqlite3_column_bytes(Stmt, Column);
        return Text ? std::string_view(reinterpret_cast<const char*>(Text), static_cast<size_t>(Size)) : std::string_view();
    }

    int64_t RowsAffected() const override { return Affected; }

private:
    // Runs a statement that returns no rows.
    void Step()
    {
        const int Rc = sqlite3_step(Stmt);
        if (Rc != SQLITE_DONE && Rc != SQLITE_ROW) {
            sqlite3_reset(Stmt);
            Sqlite_Raise(Db, Rc, BusyTimeoutMs);
        }
        Affected = sqlite3_changes64(Db);
        sqlite3_reset(Stmt);
    }

    sqlite3* Db;
    sqlite3_stmt* Stmt;
    int BusyTimeoutMs;
    std::string DroppedObject;
    bool HasRow = false;
    bool Bound = false;
    int64_t Affected = 0;
};

class TSqliteSession : public TDbSession {
public:
    TSqliteSession(sqlite3* Db, std::string Owner, int BusyTimeoutMs)
        : Db(Db), Owner(std::move(Owner)), BusyTimeoutMs(BusyTimeoutMs)
    {
    }
    ~TSqliteSession() override { sqlite3_close_v2(Db); }
    TSqliteSession(const TSqliteSession&) = delete;
    TSqliteSession& operator=(const TSqliteSession&) = delete;

    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        const TSqlTokens Tokens = Sql_Tokenize(Sql);
        if (Sqlite_IsCommentStatement(Tokens)) return Sqlite_PrepareComment(Db, Owner, Tokens, BusyTimeoutMs);

        const std::string Text = Sqlite_RewriteOracleWords(Sql);
        sqlite3_stmt* Stmt = nullptr;
        const char* Tail = nullptr;
        const int Rc = sqlite3_prepare_v2(Db, Text.data(), static_cast<int>(Text.size()), &Stmt, &Tail);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc, BusyTimeoutMs);
        if (!Stmt) throw EDatabaseError(Tokens.Unterminated ? DbOraText::QuotedNotTerminated : DbOraText::InvalidStatement);
        auto Cursor = std::make_unique<TSqliteCursor>(Db, Stmt, BusyTimeoutMs, Sqlite_DroppedObjectOf(Tokens));
        // One statement per text: a second one would otherwise be dropped
        // without a word.
        const std::string_view Rest(Tail, static_cast<size_t>(Text.data() + Text.size() - Tail));
        for (const TSqlToken& T : Sql_Tokenize(Rest).Tokens)
            if (!Sql_IsSymbol(T, ";")) throw EDatabaseError(DbOraText::NotProperlyEnded);
        return Cursor;
    }

    void StartTransaction() override
    {
        if (InTransaction()) throw EDatabaseError("a transaction is already active");
        // IMMEDIATE takes the write lock at once: a transaction that will
        // write never fails halfway because another process wrote first.
        Sqlite_Exec(Db, "BEGIN IMMEDIATE", BusyTimeoutMs);
    }
    void Commit() override
    {
        if (InTransaction()) Sqlite_Exec(Db, "COMMIT", BusyTimeoutMs);
    }
    void Rollback() override
    {
        if (InTransaction()) Sqlite_Exec(Db, "ROLLBACK", BusyTimeoutMs);
    }
    bool InTransaction() const override { return sqlite3_get_autocommit(Db) == 0; }

    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override;

private:
    sqlite3* Db;
    std::string Owner;
    int BusyTimeoutMs;
};

class TStmt {
public:
    TStmt(sqlite3* Db, const std::string& Sql, int BusyTimeoutMs) : Db(Db), BusyTimeoutMs(BusyTimeoutMs)
    {
        const int Rc = sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc, BusyTimeoutMs);
    }
    ~TStmt() { sqlite3_finalize(Stmt); }
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    void Bind(int I, const std::string& V) { sqlite3_bind_text(Stmt, I, V.data(), static_cast<int>(V.size()), SQLITE_TRANSIENT); }
    bool Step()
    {
        const int Rc = sqlite3_step(Stmt);
        if (Rc == SQLITE_ROW) return true;
        if (Rc == SQLITE_DONE) return false;
        Sqlite_Raise(Db, Rc, BusyTimeoutMs);
    }
    void Reset() { sqlite3_reset(Stmt); }
    bool IsNull(int C) const { return sqlite3_column_type(Stmt, C) == SQLITE_NULL; }
    std::string Text(int C) const
    {
        const unsigned char* P = sqlite3_column_text(Stmt, C);
        return P ? reinterpret_cast<const char*>(P) : "";
    }
    int Int(int C) const { return sqlite3_column_int(Stmt, C); }

private:
    sqlite3* Db;
    int BusyTimeoutMs;
    sqlite3_stmt* Stmt = nullptr;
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
    TStmt FindTable(Db, "SELECT name FROM " + SchemaName + ".sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                    BusyTimeoutMs);
    FindTable.Bind(1, Table);
    if (!FindTable.Step()) return Result;
    const std::string Name = FindTable.Text(0);

    // Indexes in the order they were made (the schema's row order); SQLite
    // makes the indexes of a table's constraints in the order they are
    // declared.
    TStmt Indexes(Db,
                  "SELECT il.name, il.\"unique\", il.origin FROM pragma_index_list(?1, ?2) AS il"
                  " LEFT JOIN " + SchemaName + ".sqlite_schema AS s ON s.type = 'index' AND s.name = il.name"
                  " ORDER BY s.rowid",
                  BusyTimeoutMs);
    Indexes.Bind(1, Name);
    Indexes.Bind(2, SchemaName);
    TStmt Columns(Db, "SELECT name, \"desc\" FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno", BusyTimeoutMs);
    bool HavePrimary = false;
    while (Indexes.Step()) {
        TIndexDef Def;
        Def.Name = Indexes.Text(0);
        Def.Unique = Indexes.Int(1) != 0;
        Def.Primary = Indexes.Text(2) == "pk";
        Columns.Reset();
        Columns.Bind(1, Def.Name);
        Columns.Bind(2, SchemaName);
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
        TStmt Key(Db, "SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk", BusyTimeoutMs);
        Key.Bind(1, Name);
        Key.Bind(2, SchemaName);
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

        sqlite3* Db = nullptr;
        // Without SQLITE_OPEN_CREATE: a mistyped path must not leave a new file.
        // NOMUTEX: a session is used by one thread only (the user-interface
        // thread), so SQLite's per-call locking would be pure cost.
        const int Rc = sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        if (Rc != SQLITE_OK) {
            std::string Why = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(Rc);
            sqlite3_close_v2(Db);
            throw EDatabaseError("The database file " + Path + " could not be opened: " + Why);
        }
        try {
            sqlite3_busy_timeout(Db, BusyTimeoutMs);
            const std::string Owner =
                Sqlite_CheckLogin(Db, Path, Params.Value("User_Name"), Params.Value("Password"));
            Sqlite_RegisterOracleFunctions(Db);
            Sqlite_InstallDictionary(Db, Owner);
            return std::make_unique<TSqliteSession>(Db, Owner, BusyTimeoutMs);
        } catch (...) {
            sqlite3_close_v2(Db);
            throw;
        }
    }
};

} // namespace

std::string Sqlite_RewriteOracleWords(std::string_view Sql)
{
    if (!ContainsNoCase(Sql, "SYSDATE")) return std::string(Sql);
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::string Out;
    Out.reserve(Sql.size() + 8);
    size_t Copied = 0;
    for (size_t I = 0; I < T.size(); ++I) {
        if (!Sql_IsWord(T[I], "SYSDATE")) continue;
        if (I > 0 && Sql_IsSymbol(T[I - 1], ".")) continue;
        if (I + 1 < T.size() && Sql_IsSymbol(T[I + 1], "(")) continue;
        const size_t End = T[I].Offset + T[I].Text.size();
        Out.append(Sql.substr(Copied, End - Copied));
        Out.append("()");
        Copied = End;
    }
    Out.append(Sql.substr(Copied));
    return Out;
}

std::string Sqlite_PathOfAlias(const std::string& Database)
{
    std::string Path = Database.size() > 7 ? Database.substr(7) : std::string();
    // SQLite would read "file:..." as a URI whose options could create the
    // file or open another; an alias always names a plain path.
    if (Path.size() >= 5 && (Path.compare(0, 5, "file:") == 0 || Path.compare(0, 5, "FILE:") == 0)) Path = "./" + Path;
    return Path;
}

std::unique_ptr<TDbDriver> Db_MakeEmbeddedDriver() { return std::make_unique<TSqliteDriver>(); }
