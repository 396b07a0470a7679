// The Oracle driver: sessions of the Oracle client library behind the
// layer's seam (db_driver.h).
//
// Connection parameters read: Database (a net service name that the client
// resolves through tnsnames.ora, an Easy Connect text host[:port]/service,
// or a connect descriptor), User_Name and Password; CallTimeout (ms one
// round trip may take, 0 for none; else TBLMNT_CALL_TIMEOUT from the
// environment, else 60000) and RowsPerFetch (the most rows one fetch
// brings; else the driver sizes its fetches itself). Oracle's transactions
// are read committed; large objects are read whole.
//
// One connection is one Oracle session. Oracle gives every query a
// consistent view as of its start and never lets a reader hold up a writer,
// so a result's cursor keeps its rows on this very session while the
// session writes and commits: no read session is opened (OpenReadSession
// gives none), and the grid sees the session's own settings, temporary
// tables and package state.
#include "db/db_driver.h"
#include "db/oracle/oracle_cursor.h"
#include "db/oracle/oracle_driver.h"
#include "db/oracle/oracle_origins.h"

#include <cstdlib>
#include <map>

using namespace oci;

namespace {

// Index columns in creation order (the order of the indexes' object ids).
constexpr const char* IndexColumnsSql =
    "SELECT i.INDEX_NAME, i.UNIQUENESS, c.COLUMN_POSITION, c.COLUMN_NAME, c.DESCEND"
    " FROM ALL_INDEXES i"
    " JOIN ALL_IND_COLUMNS c ON c.INDEX_OWNER = i.OWNER AND c.INDEX_NAME = i.INDEX_NAME"
    " LEFT JOIN ALL_OBJECTS o ON o.OWNER = i.OWNER AND o.OBJECT_NAME = i.INDEX_NAME AND o.OBJECT_TYPE = 'INDEX'"
    " WHERE i.TABLE_OWNER = :1 AND i.TABLE_NAME = :2"
    " ORDER BY o.OBJECT_ID, i.INDEX_NAME, c.COLUMN_POSITION";
// A descending column is stored as a function-based column: its real
// expression (the quoted column name) is here. COLUMN_EXPRESSION is a LONG,
// so it is only selected, never compared.
constexpr const char* IndexExpressionsSql =
    "SELECT INDEX_NAME, COLUMN_POSITION, COLUMN_EXPRESSION FROM ALL_IND_EXPRESSIONS"
    " WHERE TABLE_OWNER = :1 AND TABLE_NAME = :2";
constexpr const char* PrimaryKeySql =
    "SELECT INDEX_NAME FROM ALL_CONSTRAINTS WHERE OWNER = :1 AND TABLE_NAME = :2 AND CONSTRAINT_TYPE = 'P'";

std::string Upper(std::string Text) { return Ora_IdentifierText(Text, false); }

// The column an index expression names: "SEQ" (quoted, as Oracle writes a
// descending column) or a bare identifier. Nothing for any real expression.
std::optional<std::string> ColumnOfExpression(std::string_view Text)
{
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"') {
        std::string Name;
        for (size_t I = 1; I + 1 < Text.size(); ++I) {
            if (Text[I] == '"') {
                if (I + 2 < Text.size() && Text[I + 1] == '"') ++I;
                else return std::nullopt;   // "A"||"B" and the like
            }
            Name += Text[I];
        }
        return Name;
    }
    if (Text.empty()) return std::nullopt;
    for (char C : Text) {
        const bool Ok = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '$'
                     || C == '#';
        if (!Ok) return std::nullopt;
    }
    return Upper(std::string(Text));
}

std::string Join(const std::string& List, const std::string& Item) { return List.empty() ? Item : List + ";" + Item; }

class TOracleSession : public TDbSession {
public:
    explicit TOracleSession(std::shared_ptr<TOciConnection> Connection) : Connection(std::move(Connection)) {}

    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        return std::make_unique<TOracleCursor>(Connection, Sql);
    }

    void StartTransaction() override
    {
        Connection->RequireAlive();
        if (Connection->InTransaction) throw EDatabaseError("a transaction is already active");
        // Oracle begins a transaction with its first change, read committed.
        Connection->InTransaction = true;
    }

    void Commit() override
    {
        // A lost connection took its transaction with it: that is no commit.
        TOciCall Call(*Connection);
        if (!Connection->InTransaction) return;
        Connection->InTransaction = false;
        Connection->Check(Connection->Lib().TransCommit(Connection->Service(), Connection->Err(), DEFAULT));
    }

    void Rollback() override
    {
        if (!Connection->InTransaction) return;
        Connection->InTransaction = false;
        // The server has undone a lost connection's transaction already.
        if (Connection->Lost()) return;
        TOciCall Call(*Connection);
        Connection->Check(Connection->Lib().TransRollback(Connection->Service(), Connection->Err(), DEFAULT));
    }

    bool InTransaction() const override { return Connection->InTransaction && !Connection->Lost(); }

    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override
    {
        const std::string Owner = Schema.empty() ? Connection->CurrentSchema() : Schema;
        std::vector<TIndexDef> Found = IndexDefsOf(Owner, Table);
        // An unquoted name in the statement is kept in upper case.
        if (Found.empty() && (Upper(Owner) != Owner || Upper(Table) != Table)) Found = IndexDefsOf(Upper(Owner), Upper(Table));
        return Found;
    }

    // The cursors of this session keep their rows themselves (above).
    std::unique_ptr<TDbSession> OpenReadSession() override { return nullptr; }

    void Break() override { Connection->Break(); }
    bool Lost() const override { return Connection->Lost(); }
    TDbWarning LogonWarning() const override { return Connection->LogonWarning(); }

private:
    std::vector<std::vector<std::string>> Rows(const char* Sql, const std::string& Owner, const std::string& Table)
    {
        TOracleCursor Query(Connection, Sql);
        Query.Bind({TParamValue::Text(Owner), TParamValue::Text(Table)});
        Query.Execute();
        std::vector<std::vector<std::string>> Result;
        while (Query.Fetch()) {
            Result.emplace_back();
            for (int I = 0; I < Query.ColumnCount(); ++I) Result.back().emplace_back(Query.Value(I));
        }
        return Result;
    }

    std::vector<TIndexDef> IndexDefsOf(const std::string& Owner, const std::string& Table)
    {
        const auto Columns = Rows(IndexColumnsSql, Owner, Table);
        if (Columns.empty()) return {};
        std::map<std::pair<std::string, std::string>, std::string> Expressions;
        for (const auto& Row : Rows(IndexExpressionsSql, Owner, Table)) Expressions[{Row[0], Row[1]}] = Row[2];
        std::string PrimaryIndex;
        for (const auto& Row : Rows(PrimaryKeySql, Owner, Table))
            if (!Row[0].empty()) PrimaryIndex = Row[0];

        std::vector<TIndexDef> Result;
        bool Usable = true;
        for (size_t I = 0; I < Columns.size(); ++I) {
            const std::vector<std::string>& Row = Columns[I];   // name, uniqueness, position, column, descend
            if (I == 0 || Row[0] != Columns[I - 1][0]) {
                if (I > 0 && !Usable) Result.pop_back();
                Result.emplace_back();
                Result.back().Name = Row[0];
                Result.back().Unique = Row[1] == "UNIQUE";
                Result.back().Primary = Row[0] == PrimaryIndex;
                Usable = true;
            }
            std::string Column = Row[3];
            if (auto Expression = Expressions.find({Row[0], Row[2]}); Expression != Expressions.end()) {
                const std::optional<std::string> Named = ColumnOfExpression(Expression->second);
                // An index on an expression has no field to sort by.
                if (!Named) Usable = false;
                else Column = *Named;
            }
            TIndexDef& Def = Result.back();
            Def.Fields = Join(Def.Fields, Column);
            if (Row[4] == "DESC") Def.DescFields = Join(Def.DescFields, Column);
        }
        if (!Usable) Result.pop_back();
        return Result;
    }

    std::shared_ptr<TOciConnection> Connection;
};

// A whole number of a setting: the parameter Name, else the environment's
// Variable, else Default. A text that is no such number is refused.
ub4 Setting(const TConnectionParams& Params, const char* Name, const char* Variable, ub4 Default)
{
    std::string Text = Params.Has(Name) ? Params.Value(Name) : std::string();
    std::string From = Name;
    if (Text.empty() && Variable) {
        const char* Value = std::getenv(Variable);
        if (Value && *Value) {
            Text = Value;
            From = Variable;
        }
    }
    if (Text.empty()) return Default;
    unsigned long long Number = 0;
    for (char C : Text) {
        if (C < '0' || C > '9' || Number > 0xFFFFFFFFull / 10)
            throw EDatabaseError("The setting " + From + "=" + Text + " is no whole number of 0 or more.");
        Number = Number * 10 + static_cast<unsigned>(C - '0');
    }
    if (Number > 0xFFFFFFFFull) throw EDatabaseError("The setting " + From + "=" + Text + " is too large.");
    return static_cast<ub4>(Number);
}

class TOracleDriver : public TDbDriver {
public:
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        const std::string Database = Params.Value("Database");
        if (Database.empty()) throw EDatabaseError("ORA-12162: TNS:net service name is incorrectly specified");
        TOciSettings Settings;
        Settings.CallTimeoutMs = Setting(Params, "CallTimeout", "TBLMNT_CALL_TIMEOUT", Settings.CallTimeoutMs);
        Settings.RowsPerFetch = Setting(Params, "RowsPerFetch", nullptr, 0);
        std::shared_ptr<TOciEnvironment> Environment = TOciEnvironment::Create(Oci_LoadLibrary());
        auto Connection = std::make_shared<TOciConnection>(Environment, Database, Params.Value("User_Name"),
                                                           Params.Value("Password"), Settings);
        return std::make_unique<TOracleSession>(std::move(Connection));
    }
};

} // namespace

std::unique_ptr<TDbDriver> Db_MakeOracleClientDriver() { return std::make_unique<TOracleDriver>(); }

void Db_RegisterOracleDriver() { Db_RegisterDriver("oracle", "", Db_MakeOracleClientDriver()); }
