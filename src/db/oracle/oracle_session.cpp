// The Oracle driver: sessions of the Oracle client library behind the
// layer's seam (db_driver.h).
//
// Connection parameters read: Database (a net service name that the client
// resolves through tnsnames.ora, an Easy Connect text host[:port]/service,
// or a connect descriptor), User_Name and Password. Oracle's transactions are
// read committed; large objects are read whole.
//
// The read session is a second logon with the same credentials, on the same
// client environment. Oracle gives every query a consistent view as of its
// start and never lets a reader hold up a writer, so a cursor there keeps its
// rows while the main session writes and commits. It refuses transactions
// and any statement but a query.
#include "db_driver.h"
#include "db_messages.h"
#include "oracle_cursor.h"
#include "oracle_origins.h"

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
    TOracleSession(std::shared_ptr<TOciConnection> Connection, std::string Database, std::string User, std::string Password,
                   bool Reader)
        : Connection(std::move(Connection)), Database(std::move(Database)), User(std::move(User)),
          Password(std::move(Password)), Reader(Reader)
    {
    }

    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        return std::make_unique<TOracleCursor>(Connection, Sql, Reader);
    }

    void StartTransaction() override
    {
        if (Reader) throw EDatabaseError(DbMessage::ReadSessionTakesNoTransactions());
        if (Connection->InTransaction) throw EDatabaseError(DbMessage::TransactionActive());
        // Oracle begins a transaction with its first change, read committed.
        Connection->InTransaction = true;
    }

    void Commit() override
    {
        if (!Connection->InTransaction) return;
        Connection->InTransaction = false;
        Connection->Check(Connection->Lib().TransCommit(Connection->Service(), Connection->Err(), DEFAULT));
    }

    void Rollback() override
    {
        if (!Connection->InTransaction) return;
        Connection->InTransaction = false;
        Connection->Check(Connection->Lib().TransRollback(Connection->Service(), Connection->Err(), DEFAULT));
    }

    bool InTransaction() const override { return Connection->InTransaction; }

    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override
    {
        const std::string Owner = Schema.empty() ? Connection->CurrentSchema() : Schema;
        std::vector<TIndexDef> Found = IndexDefsOf(Owner, Table);
        // An unquoted name in the statement is kept in upper case.
        if (Found.empty() && (Upper(Owner) != Owner || Upper(Table) != Table)) Found = IndexDefsOf(Upper(Owner), Upper(Table));
        return Found;
    }

    std::unique_ptr<TDbSession> OpenReadSession() override
    {
        auto Second = std::make_shared<TOciConnection>(Connection->SharedEnvironment(), Database, User, Password);
        return std::make_unique<TOracleSession>(std::move(Second), Database, User, Password, true);
    }

private:
    std::vector<std::vector<std::string>> Rows(const char* Sql, const std::string& Owner, const std::string& Table)
    {
        TOracleCursor Query(Connection, Sql, false);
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
    std::string Database;
    std::string User;
    std::string Password;
    bool Reader;
};

class TOracleDriver : public TDbDriver {
public:
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        const std::string Database = Params.Value("Database");
        if (Database.empty()) throw EDatabaseError("ORA-12162: TNS:net service name is incorrectly specified");
        std::shared_ptr<TOciEnvironment> Environment = TOciEnvironment::Create(Oci_LoadLibrary());
        const std::string User = Params.Value("User_Name");
        const std::string Password = Params.Value("Password");
        auto Connection = std::make_shared<TOciConnection>(Environment, Database, User, Password);
        return std::make_unique<TOracleSession>(std::move(Connection), Database, User, Password, false);
    }
};

} // namespace

std::unique_ptr<TDbDriver> Db_MakeOracleClientDriver() { return std::make_unique<TOracleDriver>(); }
