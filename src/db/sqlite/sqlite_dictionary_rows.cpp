#include "db/sqlite/sqlite_dictionary_rows.h"

#include "common/cs_ascii.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_column_rules.h"
#include "db/sqlite/sqlite_ddl.h"
#include "db/sqlite/sqlite_identity.h"
#include "db/sqlite/sqlite_plsql.h"
#include "db/sqlite/sqlite_rewrite.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_statement.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

using TText = std::optional<std::string>;

// Text makes a non-NULL cell from a string; Number makes one from an integer's decimal text, so
// Number(22) is "22".
TText Text(std::string S) { return TText(std::move(S)); }
TText Number(long long N) { return TText(std::to_string(N)); }

// A column's type as Oracle's dictionary describes it.
struct TDictType {
    // A field left as nullopt becomes NULL in the row. DataType stays a plain string, and the
    // column rows turn an empty one into NULL.
    std::string DataType;
    TText Length, Precision, Scale, CharLength, CharUsed;
};

// Base is the first word of the uppercased, trimmed declaration, cut at a space or parenthesis:
// "nvarchar2(10)" gives "NVARCHAR2". The rule from Sqlite_ColumnRule chooses the case, and Base
// only refines it.
TDictType DictTypeOf(const std::string& Declared)
{
    TDictType D;
    const TColumnRule R = Sqlite_ColumnRule(Declared);
    const std::string Upper = Cs_AsciiUpper(Cs_AsciiTrim(Declared));
    const std::string Base = Upper.substr(0, Upper.find_first_of(" ("));
    const bool National = Base == "NVARCHAR2" || Base == "NCHAR" || Base == "NATIONAL";
    switch (R.Kind) {
    case TColumnRuleKind::Text:
    case TColumnRuleKind::FixedText: {
        const bool Fixed = R.Kind == TColumnRuleKind::FixedText;
        D.DataType = National ? (Fixed ? "NCHAR" : "NVARCHAR2") : (Fixed ? "CHAR" : "VARCHAR2");
        // For example, VARCHAR2(100 CHAR) gives min(400, 4000) = 400 and CHAR(600 CHAR) gives
        // min(2400, 2000) = 2000. NVARCHAR2(10) gives 2 × 10 = 20, and VARCHAR2(10) in bytes keeps
        // 10. CHAR_LENGTH is always the declared count.
        const long long Bytes = National ? 2LL * R.Length : R.CharSemantics ? std::min(4LL * R.Length, Fixed ? 2000LL : 4000LL) : R.Length;
        D.Length = Number(Bytes);
        D.CharLength = Number(R.Length);
        // CHAR_USED is 'C' for character semantics and 'B' for byte semantics.
        D.CharUsed = Text(R.CharSemantics ? "C" : "B");
        break;
    }
    case TColumnRuleKind::LargeText:
        D.DataType = Base == "NCLOB" ? "NCLOB" : Base == "LONG" ? "LONG" : "CLOB";
        // LONG shows DATA_LENGTH 0 and the LOB types show 4000. All of them show CHAR_LENGTH 0 and
        // no CHAR_USED.
        D.Length = Number(Base == "LONG" ? 0 : 4000);
        D.CharLength = Number(0);
        break;
    case TColumnRuleKind::Number:
        if (Base == "FLOAT" || Base == "REAL" || Base == "DOUBLE") {
            D.DataType = "FLOAT";
            // REAL gets precision 63, while FLOAT and DOUBLE get 126.
            D.Precision = Number(Base == "REAL" ? 63 : 126);
        } else {
            D.DataType = "NUMBER";
            // INTEGER is NUMBER(*,0): no precision, scale 0.
            const bool Integer = Base == "INTEGER" || Base == "INT" || Base == "SMALLINT";
            if (R.HasPrecision && !Integer) D.Precision = Number(R.Precision);
            // The scale is set whenever the rule has a precision, so INTEGER gets scale 0 but no
            // precision. NUMBER(10,2) shows precision 10 and scale 2.
            if (R.HasPrecision) D.Scale = Number(R.Scale);
        }
        // Every NUMBER and FLOAT column shows DATA_LENGTH 22.
        D.Length = Number(22);
        break;
    case TColumnRuleKind::BinaryFloat:
        D.DataType = "BINARY_FLOAT";
        D.Length = Number(4);
        break;
    case TColumnRuleKind::BinaryDouble:
        D.DataType = "BINARY_DOUBLE";
        D.Length = Number(8);
        break;
    case TColumnRuleKind::Date:
        D.DataType = "DATE";
        D.Length = Number(7);
        break;
    case TColumnRuleKind::Timestamp: {
        const bool Zone = Upper.find("TIME ZONE") != std::string::npos;
        const bool Local = Upper.find("LOCAL") != std::string::npos;
        // R.Length goes into the type name and into DATA_SCALE. With a length of 6, "TIMESTAMP
        // WITH TIME ZONE" gives "TIMESTAMP(6) WITH TIME ZONE" and length 13. A LOCAL zone or no
        // zone gives length 11.
        D.DataType = "TIMESTAMP(" + std::to_string(R.Length) + ")" + (Zone ? (Local ? " WITH LOCAL TIME ZONE" : " WITH TIME ZONE") : "");
        D.Length = Number(Zone && !Local ? 13 : 11);
        D.Scale = Number(R.Length);
        break;
    }
    case TColumnRuleKind::Bytes:
        D.DataType = "RAW";
        D.Length = Number(R.Length);
        break;
    case TColumnRuleKind::LargeBytes:
        D.DataType = Base == "LONG" ? "LONG RAW" : "BLOB";
        D.Length = Number(Base == "LONG" ? 0 : 4000);
        break;
    case TColumnRuleKind::None:
        // A view's computed column has no declared type: none is shown.
        D.DataType = Base == "ROWID" || Base == "UROWID" ? Base : Upper;
        // ROWID shows DATA_LENGTH 10, and UROWID has no length.
        if (Base == "ROWID") D.Length = Number(10);
        break;
    }
    return D;
}

// A column counts as NOT NULL only through an enabled NOT NULL or PRIMARY KEY constraint that
// names it. Disabled constraints are ignored.
bool IsNotNull(const TTableDef& Def, const std::string& Column)
{
    for (const TConstraintDef& C : Def.Constraints)
        if (C.Enabled && (C.Kind == TConstraintKind::NotNull || C.Kind == TConstraintKind::Primary) && C.HasColumn(Column)) return true;
    return false;
}

// ---- Indexes --------------------------------------------------------------------------------

struct TIndexColumn {
    // An expression column gets its text from the CREATE INDEX statement and may be empty when
    // that text cannot be paired.
    std::string Name;   // a column, or an index's expression
    bool Desc = false;
};

struct TIndexInfo {
    std::string Name, Table;
    bool Unique = false;
    bool Constraint = false;   // a key's own index
    // Any one expression or descending column is enough to set Expression for the whole index.
    bool Expression = false;   // a column is an expression or descending
    std::vector<TIndexColumn> Columns;
};

// The indexes of the schema in Oracle's view: each enabled key's own index
// under the key's name, then the indexes CREATE INDEX made.
std::vector<TIndexInfo> IndexesOf(const TDictionarySource& Source)
{
    // Key indexes come first, in table and constraint order. Each takes the constraint's name and
    // its columns with their DESC flags, and counts as unique.
    std::vector<TIndexInfo> Result;
    for (const TSchemaTable& T : Source.Model.Tables) {
        for (const TConstraintDef& C : T.Def.Constraints) {
            // Only enabled primary and unique keys have an index here, so disabling a key also
            // removes its index from the listing.
            if (!C.Enabled || (C.Kind != TConstraintKind::Primary && C.Kind != TConstraintKind::Unique)) continue;
            TIndexInfo I;
            I.Name = C.Name;
            I.Table = T.Def.Name;
            I.Unique = true;
            I.Constraint = true;
            for (const TKeyColumn& K : C.Columns) I.Columns.push_back({K.Name, K.Desc});
            Result.push_back(std::move(I));
        }
    }
    // The index statement skips indexes that have no SQL text, which are the ones SQLite makes for
    // its own keys. It also keeps only user objects, and rowid order follows the schema table.
    TSqliteStatement Made(Source.Db, std::string("SELECT m.name, m.tbl_name, m.sql FROM main.sqlite_schema AS m WHERE m.type = 'index'"
                                                 " AND m.sql IS NOT NULL AND ")
                                         + SqliteCatalog::UserObjectCondition + " ORDER BY m.rowid");
    TSqliteStatement Unique(Source.Db, "SELECT \"unique\" FROM pragma_index_list(?1, 'main') WHERE name = ?2");
    // key = 1 drops the rowid and auxiliary columns, so only the declared key columns are
    // returned, in seqno order. An expression column has a NULL name.
    TSqliteStatement Keys(Source.Db, "SELECT name, \"desc\" FROM pragma_index_xinfo(?1, 'main') WHERE key = 1 ORDER BY seqno");
    while (Made.Step()) {
        TIndexInfo I;
        I.Name = Made.Text(0);
        I.Table = Made.Text(1);
        Unique.Reset();
        Unique.BindText(1, I.Table);
        Unique.BindText(2, I.Name);
        I.Unique = Unique.Step() && Unique.Int(0) != 0;
        const std::vector<std::string> Texts = Sqlite_IndexKeyTexts(Made.Text(2));
        Keys.Reset();
        Keys.BindText(1, I.Name);
        for (size_t K = 0; Keys.Step(); ++K) {
            TIndexColumn C;
            C.Desc = Keys.Int(1) != 0;
            C.Name = Keys.IsNull(0) ? (K < Texts.size() ? Sqlite_OracleColumnName(Texts[K]) : std::string()) : Keys.Text(0);
            I.Expression = I.Expression || Keys.IsNull(0) || C.Desc;
            I.Columns.push_back(std::move(C));
        }
        Result.push_back(std::move(I));
    }
    return Result;
}

// Outer trims the text and strips one pair of outer parentheses only when the first "(" closes at
// the last ")". "((a))" gives "(a)", while "(1)+(2)" stays as it is because depth reaches 0 before
// the end.
std::string Outer(const std::string& Text)
{
    std::string T(Cs_AsciiTrim(Text));
    if (T.size() >= 2 && T.front() == '(' && T.back() == ')') {
        // Only when the parentheses belong together.
        int Depth = 0;
        for (size_t I = 0; I < T.size(); ++I) {
            if (T[I] == '(') ++Depth;
            else if (T[I] == ')' && --Depth == 0 && I + 1 < T.size()) return T;
        }
        return T.substr(1, T.size() - 2);
    }
    return T;
}

// Builds the IDENTITY_OPTIONS text from the sequence catalog row. It returns an empty string when
// the catalog table does not exist or the sequence has no row. The scale, extend, session and keep
// flags are always N.
std::string SequenceOptions(sqlite3* Db, const std::string& Sequence)
{
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SequenceTableName)) return {};
    TSqliteStatement Q(Db, std::string("SELECT START_VALUE, INCREMENT_BY, MAX_VALUE, MIN_VALUE, CYCLE_FLAG, CACHE_SIZE, ORDER_FLAG FROM main.")
                               + SqliteCatalog::SequenceTable + " WHERE SEQUENCE_NAME = ?1");
    Q.BindText(1, Sequence);
    if (!Q.Step()) return {};
    return "START WITH: " + Q.Text(0) + ", INCREMENT BY: " + Q.Text(1) + ", MAX_VALUE: " + Q.Text(2) + ", MIN_VALUE: " + Q.Text(3)
         + ", CYCLE_FLAG: " + Q.Text(4) + ", CACHE_SIZE: " + Q.Text(5) + ", ORDER_FLAG: " + Q.Text(6)
         + ", SCALE_FLAG: N, EXTEND_FLAG: N, SESSION_FLAG: N, KEEP_VALUE: N";
}

} // namespace

// An identity's default becomes "OWNER"."SEQUENCE".nextval. Any other default loses one outer pair
// of parentheses before Sqlite_OracleColumnName rewrites it.
std::string Sqlite_OracleDefaultText(const std::string& SqliteDefault, const std::string& Owner)
{
    if (const TIdentity Identity = Sqlite_IdentityOfDefault(SqliteDefault))
        return "\"" + Owner + "\".\"" + Identity.Sequence + "\".nextval";
    return Sqlite_OracleColumnName(Outer(SqliteDefault));
}

// TABLESPACE_NAME and NUM_ROWS are NULL. IOT_TYPE is 'IOT' only for WITHOUT ROWID tables.
void Sqlite_UserTablesRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    for (const TSchemaTable& T : Source.Model.Tables)
        Out.push_back({Text(T.Def.Name), std::nullopt, Text("VALID"), std::nullopt, Text("N"), Text("NO"), Text("NO"),
                       T.Def.WithoutRowid ? Text("IOT") : std::nullopt});
}

void Sqlite_UserTabColumnsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    // DEFAULT_LENGTH is the length in bytes of the converted default text, and both default cells
    // are NULL when there is no default. CHAR_LENGTH falls back to 0.
    auto Row = [&Out](const std::string& Table, const std::string& Column, const std::string& Type, bool NotNull, int Id,
                      const std::string& Default, bool Identity) {
        const TDictType D = DictTypeOf(Type);
        Out.push_back({Text(Table), Text(Column), D.DataType.empty() ? std::nullopt : Text(D.DataType), D.Length, D.Precision, D.Scale, Text(NotNull ? "N" : "Y"),
                       Number(Id), Default.empty() ? std::nullopt : Number(static_cast<long long>(Default.size())),
                       Default.empty() ? std::nullopt : Text(Default), D.CharLength ? D.CharLength : Number(0), D.CharUsed,
                       Text(Identity ? "YES" : "NO")});
    };
    for (const TSchemaTable& T : Source.Model.Tables) {
        // COLUMN_ID starts at 1 for each table and follows the model's column order.
        int Id = 0;
        for (const TColumnDef& C : T.Def.Columns) {
            // The identity flag is tested on the raw SQLite default, not on the converted text.
            const std::string Default = C.Default.empty() ? std::string() : Sqlite_OracleDefaultText(C.Default, Source.Owner);
            Row(T.Def.Name, C.Name, C.Type, IsNotNull(T.Def, C.Name), ++Id, Default, static_cast<bool>(Sqlite_IdentityOfDefault(C.Default)));
        }
    }
    TSqliteStatement Columns(Source.Db, "SELECT name, type FROM pragma_table_info(?1, 'main') ORDER BY cid");
    for (const std::string& View : Source.Model.Views) {
        Columns.Reset();
        Columns.BindText(1, View);
        int Id = 0;
        try {
            while (Columns.Step()) Row(View, Columns.Text(0), Columns.Text(1), false, ++Id, "", false);
        } catch (const std::exception&) {
            // A view whose query does not work (made with FORCE) has no columns yet.
        }
    }
}

// INDEX_TYPE is 'FUNCTION-BASED NORMAL' when any column is an expression or descending.
// CONSTRAINT_INDEX is YES only for a key's own index.
void Sqlite_UserIndexesRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    for (const TIndexInfo& I : IndexesOf(Source))
        Out.push_back({Text(I.Name), Text(I.Expression ? "FUNCTION-BASED NORMAL" : "NORMAL"), Text(Source.Owner), Text(I.Table), Text("TABLE"),
                       Text(I.Unique ? "UNIQUE" : "NONUNIQUE"), Text("VALID"), Text("N"), Text(I.Constraint ? "YES" : "NO")});
}

void Sqlite_UserIndColumnsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    for (const TIndexInfo& I : IndexesOf(Source)) {
        const TSchemaTable* Table = Source.Model.FindTable(I.Table);
        for (size_t K = 0; K < I.Columns.size(); ++K) {
            const TIndexColumn& C = I.Columns[K];
            // When the name matches no column of a known table, as for an expression,
            // COLUMN_LENGTH is NULL and CHAR_LENGTH is 0.
            TText Length, CharLength = Number(0);
            if (Table) {
                const int Index = Table->Def.ColumnIndex(C.Name);
                if (Index >= 0) {
                    const TDictType D = DictTypeOf(Table->Def.Columns[static_cast<size_t>(Index)].Type);
                    Length = D.Length;
                    if (D.CharLength) CharLength = D.CharLength;
                }
            }
            // COLUMN_POSITION is 1-based, in key order.
            Out.push_back({Text(I.Name), Text(I.Table), Text(C.Name), Number(static_cast<long long>(K + 1)), Length, CharLength,
                           Text(C.Desc ? "DESC" : "ASC")});
        }
    }
}

void Sqlite_UserViewsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    // Without the view catalog table, Written becomes a query that never returns a row. It still
    // has parameter ?1, so the same Reset, Bind and Step code falls through to SQLite's stored
    // text.
    const bool Kept = Sqlite_HasCatalogTable(Source.Db, SqliteCatalog::ViewTableName);
    TSqliteStatement Written(Source.Db, Kept ? std::string("SELECT TEXT FROM main.") + SqliteCatalog::ViewTable + " WHERE VIEW_NAME = ?1"
                                             : std::string("SELECT NULL WHERE 0 AND ?1"));
    TSqliteStatement Stored(Source.Db, "SELECT sql FROM main.sqlite_schema WHERE type = 'view' AND name = ?1");
    for (const std::string& View : Source.Model.Views) {
        Written.Reset();
        Written.BindText(1, View);
        std::string Query;
        if (Written.Step()) {
            Query = Written.Text(0);
        } else {
            // A view of an older file or another program: SQLite's text after AS.
            Stored.Reset();
            Stored.BindText(1, View);
            if (Stored.Step()) {
                const std::string Sql = Stored.Text(0);
                const TSqlTokens Lexed = Sql_Tokenize(Sql);
                for (const TSqlToken& T : Lexed.Tokens)
                    if (Sql_IsWord(T, "AS")) {
                        // The text starts after the two characters of the first AS word token,
                        // with its leading whitespace kept. A view with no AS or no schema row
                        // gets an empty TEXT and TEXT_LENGTH 0.
                        Query = Sqlite_OracleColumnName(Sql.substr(T.Offset + 2));
                        break;
                    }
            }
        }
        // TEXT_LENGTH is the byte size of the text as shown.
        Out.push_back({Text(View), Number(static_cast<long long>(Query.size())), Text(Query), Text("N")});
    }
}

void Sqlite_UserTabIdentityColsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    // Only columns whose default decodes as an identity are listed, with GENERATION_TYPE from the
    // identity's mode.
    for (const TSchemaTable& T : Source.Model.Tables)
        for (const TColumnDef& C : T.Def.Columns)
            if (const TIdentity Identity = Sqlite_IdentityOfDefault(C.Default))
                Out.push_back({Text(T.Def.Name), Text(C.Name), Text(Sqlite_IdentityGeneration(Identity.Mode)), Text(Identity.Sequence),
                               Text(SequenceOptions(Source.Db, Identity.Sequence))});
}

// Each USER_OBJECTS row gets the owner inserted as its first cell. Then the dictionary views
// themselves follow under SYS, with DUAL as a TABLE and the rest as VIEWs.
void Sqlite_AllObjectsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    std::vector<TDictionaryRow> Own;
    Sqlite_UserObjectsRows(Source, Own);
    for (TDictionaryRow& Row : Own) {
        Row.insert(Row.begin(), Text(Source.Owner));
        Out.push_back(std::move(Row));
    }
    for (const char* View : {"DUAL", "USER_TAB_COMMENTS", "USER_COL_COMMENTS", "USER_CONSTRAINTS", "USER_CONS_COLUMNS", "USER_SEQUENCES",
                             "USER_TABLES", "USER_TAB_COLUMNS", "USER_INDEXES", "USER_IND_COLUMNS", "USER_VIEWS",
                             "USER_TAB_IDENTITY_COLS", "USER_OBJECTS", "ALL_OBJECTS"})
        Out.push_back({Text("SYS"), Text(View), Text(std::string(View) == "DUAL" ? "TABLE" : "VIEW"), Text("VALID")});
}

// Objects are listed in this order: tables, views, every index (key indexes included), sequences,
// PL/SQL units, then triggers by name. STATUS is always VALID.
void Sqlite_UserObjectsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out)
{
    for (const TSchemaTable& T : Source.Model.Tables) Out.push_back({Text(T.Def.Name), Text("TABLE"), Text("VALID")});
    for (const std::string& V : Source.Model.Views) Out.push_back({Text(V), Text("VIEW"), Text("VALID")});
    for (const TIndexInfo& I : IndexesOf(Source)) Out.push_back({Text(I.Name), Text("INDEX"), Text("VALID")});
    for (const std::string& S : Source.Model.Sequences) Out.push_back({Text(S), Text("SEQUENCE"), Text("VALID")});
    for (const TPlsqlUnitInfo& U : Sqlite_PlsqlUnits(Source.Db)) Out.push_back({Text(U.Name), Text(U.Type), Text("VALID")});
    // Triggers another program wrote.
    TSqliteStatement Triggers(Source.Db, std::string("SELECT m.name FROM main.sqlite_schema AS m WHERE m.type = 'trigger' AND ")
                                             + SqliteCatalog::UserObjectCondition + " ORDER BY m.name");
    while (Triggers.Step()) Out.push_back({Text(Triggers.Text(0)), Text("TRIGGER"), Text("VALID")});
}
