/*
 * Handles Oracle's DDL and its COMMIT and ROLLBACK for the embedded engine. Sqlite_PrepareDdl
 * looks at the first word and sends the statement to a Prepare function. Each Prepare function
 * reads the whole statement with TDdlReader when it is prepared, so syntax errors come first. It
 * returns a cursor from Sqlite_Action whose lambda does the work on execution: it opens a
 * TDdlTransaction, resolves names in a TSchemaModel of the current schema, runs SQLite statements
 * with names passed through Ddl_Quote, keeps the comment and constraint catalogs in step, and
 * commits. A null result means the statement is not handled here.
 */
#include "db/sqlite/sqlite_ddl.h"

#include "db/db_fieldtypes.h"
#include "db/sqlite/sqlite_alter_table.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_comment.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_rewrite.h"
#include "db/sqlite/sqlite_sequence.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_table_rebuild.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// ---- Names ----------------------------------------------------------------------------------

// [schema.]name of an object to create: another schema cannot be written.
std::string NameToCreate(TDdlReader& R, const std::string& Owner, const char* Error)
{
    // A schema may be named only when it is the owner's (compared with Ddl_SameName); otherwise
    // the object cannot be created there and ORA-01031 is raised.
    const TDdlName Name = R.TakeQualifiedName(Error);
    if (!Name.Schema.empty() && !Ddl_SameName(Name.Schema, Owner)) throw EDatabaseError("ORA-01031: insufficient privileges");
    return Name.Name;
}

// [schema.]name of an existing object; another schema holds nothing here.
std::string ExistingName(TDdlReader& R, const std::string& Owner, const char* Error, const char* NotFound)
{
    // A different schema is reported with the caller's not-found text, because only the owner's
    // objects exist here.
    const TDdlName Name = R.TakeQualifiedName(Error);
    if (!Name.Schema.empty() && !Ddl_SameName(Name.Schema, Owner)) throw EDatabaseError(NotFound);
    return Name.Name;
}

std::string QuotedList(const std::vector<std::string>& Names)
{
    std::string S;
    // Each name is passed through Ddl_Quote and the names are joined with ", ".
    for (size_t I = 0; I < Names.size(); ++I) S += (I ? ", " : "") + Ddl_Quote(Names[I]);
    return S;
}

// ---- CREATE TABLE -----------------------------------------------------------------------------

// A query's column as Oracle's CREATE TABLE AS gives it a type: its declared
// type, else the kind of its first value.
std::string TypeOfResultColumn(sqlite3_stmt* Stmt, int Column, bool HaveRow)
{
    // The declared type is used only when Db_ParseOracleTypeName recognises it. An unrecognised
    // declaration, like an expression's absent one, falls back to the first row's storage class.
    if (const char* Declared = sqlite3_column_decltype(Stmt, Column)) {
        if (*Declared && Db_ParseOracleTypeName(Declared).Kind != TOracleType::Unknown) return Declared;
    }
    // With no row every column falls through to VARCHAR2(4000), because there is no value to look
    // at.
    const int Storage = HaveRow ? sqlite3_column_type(Stmt, Column) : SQLITE_NULL;
    if (Storage == SQLITE_INTEGER || Storage == SQLITE_FLOAT) return "NUMBER";
    if (Storage == SQLITE_BLOB) return "BLOB";
    if (Storage == SQLITE_TEXT) {
        const unsigned char* Text = sqlite3_column_text(Stmt, Column);
        const std::string_view V(reinterpret_cast<const char*>(Text), static_cast<size_t>(sqlite3_column_bytes(Stmt, Column)));
        // Only the separator positions of the layer's DATE text "YYYY/MM/DD HH:MM:SS" are checked;
        // the digits are not.
        if (V.size() == 19 && V[4] == '/' && V[7] == '/' && V[10] == ' ' && V[13] == ':' && V[16] == ':') return "DATE";
    }
    return "VARCHAR2(4000)";
}

// Completes the columns of CREATE TABLE ... AS subquery from the query.
void ColumnsOfQuery(sqlite3* Db, TCreateTableStatement& S)
{
    // An AS query that SQLite cannot prepare is reported as ORA-00936.
    TSqliteStatement Query(Db, S.AsSelect);
    if (!Query) throw EDatabaseError(DdlOraText::MissingExpression);
    sqlite3_stmt* Stmt = Query.Get();
    const int Count = sqlite3_column_count(Stmt);
    // A statement with no result columns is not a query.
    if (Count == 0) throw EDatabaseError("ORA-00928: missing SELECT keyword");
    if (!S.Def.Columns.empty() && static_cast<int>(S.Def.Columns.size()) != Count)
        throw EDatabaseError("ORA-01730: invalid number of column names specified");
    // One row is stepped only to learn the storage classes. The rows themselves are copied later
    // by re-running the query in the INSERT.
    const bool HaveRow = Query.Step();
    const bool Named = !S.Def.Columns.empty();
    for (int I = 0; I < Count; ++I) {
        // Without a column list, names come from the query and are folded to upper case. With a
        // list, the given names stay and only the types come from the query.
        if (!Named) {
            TColumnDef Column;
            const char* Name = sqlite3_column_name(Stmt, I);
            Column.Name = Sqlite_OracleColumnName(Name ? Name : "");
            // Oracle folds the names of the query's columns.
            Column.Name = Ddl_Upper(Column.Name);
            S.Def.Columns.push_back(std::move(Column));
        }
        TColumnDef& Column = S.Def.Columns[static_cast<size_t>(I)];
        Column.Type = TypeOfResultColumn(Stmt, I, HaveRow);
        // A column read straight from a NOT NULL column stays NOT NULL.
        const char* Schema = sqlite3_column_database_name(Stmt, I);
        const char* Table = sqlite3_column_table_name(Stmt, I);
        const char* Origin = sqlite3_column_origin_name(Stmt, I);
        int NotNull = 0;
        if (Schema && Table && Origin
            && sqlite3_table_column_metadata(Db, Schema, Table, Origin, nullptr, nullptr, &NotNull, nullptr, nullptr) == SQLITE_OK
            && NotNull) {
            TConstraintDef C;
            C.Kind = TConstraintKind::NotNull;
            C.Columns.push_back({Column.Name, false});
            S.Def.Constraints.push_back(std::move(C));
        }
    }
}

void CheckColumnNames(const TTableDef& Def)
{
    // Compares every pair with Ddl_SameName, so two names that differ only as Ddl_SameName allows
    // count as duplicates.
    for (size_t I = 0; I < Def.Columns.size(); ++I)
        for (size_t J = 0; J < I; ++J)
            if (Ddl_SameName(Def.Columns[I].Name, Def.Columns[J].Name)) throw EDatabaseError(DdlOraText::DuplicateColumn);
}

std::unique_ptr<TDbCursor> PrepareCreateTable(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    // The position of the name is kept so that a copy of the reader can read the name again for
    // the schema check without moving R.
    const size_t NameAt = R.Pos;
    TCreateTableStatement Statement = Sqlite_ReadCreateTable(R);
    {
        // The schema, when named, must be the owner's.
        TDdlReader Again = R;
        Again.Pos = NameAt;
        Again.TakeWords({"IF", "NOT", "EXISTS"});
        NameToCreate(Again, Owner, DdlOraText::InvalidTableName);
    }
    return Sqlite_Action([Db, Owner, Statement] {
        // The captured statement is const inside the lambda. The copy lets ColumnsOfQuery add
        // columns and NOT NULL constraints.
        TCreateTableStatement S = Statement;
        TDdlTransaction Work(Db, false);
        TSchemaModel Model(Db);
        // Any object kind holding the name blocks creation. IF NOT EXISTS turns that into doing
        // nothing, before the query is even looked at.
        if (Model.KindOf(S.Def.Name) != TSchemaObjectKind::None) {
            if (S.IfNotExists) return;
            throw EDatabaseError(DdlOraText::NameInUse);
        }
        if (!S.AsSelect.empty()) {
            try {
                ColumnsOfQuery(Db, S);
            } catch (const EDatabaseError& Error) {
                // Errors from preparing or reading the query are turned into Oracle's form by
                // Sqlite_RaiseAsOracle.
                Sqlite_RaiseAsOracle(Error);
            }
        }
        TTableDef& Def = S.Def;
        // Duplicate names are checked only after a query has supplied the names, so CREATE TABLE
        // AS with two result columns of the same name is refused too.
        CheckColumnNames(Def);
        Sqlite_CheckNewConstraints(Model, Def, 0, Owner);
        try {
            Sqlite_Exec(Db, Sqlite_CreateTableSql(Def, Def.Name).c_str());
        } catch (const EDatabaseError& Error) {
            Sqlite_RaiseAsOracle(Error);
        }
        // The records of disabled constraints are written once the table exists.
        Sqlite_StoreDisabledConstraints(Db, Def.Name, Def);
        if (!S.AsSelect.empty()) {
            std::vector<std::string> Columns;
            for (const TColumnDef& C : Def.Columns) Columns.push_back(C.Name);
            // The query runs again inside the same transaction. Its columns are inserted by name,
            // in the order of Def.
            Sqlite_Exec(Db, ("INSERT INTO main." + Ddl_Quote(Def.Name) + " (" + QuotedList(Columns) + ") " + S.AsSelect).c_str());
        }
        // Commit is reached only when every step above succeeded; an exception skips it.
        Work.Commit();
    });
}

// ---- CREATE VIEW -----------------------------------------------------------------------------------

struct TCreateView {
    std::string Name;
    std::vector<std::string> Columns;
    std::string Query;
    bool OrReplace = false, Force = false, IfNotExists = false;
};

// Oracle's text for SQLite's refusal of a view's query.
[[noreturn]] void RaiseViewError(const std::string& Text)
{
    // SQLite's message for a column list of the wrong size begins with "expected " and names the
    // "columns for" the view. It becomes ORA-01730; any other message goes through
    // Sqlite_RaiseAsOracle.
    if (Text.find("columns for") != std::string::npos && Text.rfind("expected ", 0) == 0)
        throw EDatabaseError("ORA-01730: invalid number of column names specified");
    Sqlite_RaiseAsOracle(EDatabaseError(Text));
}

std::unique_ptr<TDbCursor> PrepareCreateView(sqlite3* Db, const std::string& Owner, TDdlReader& R, bool OrReplace, bool Force)
{
    TCreateView V;
    V.OrReplace = OrReplace;
    V.Force = Force;
    V.IfNotExists = R.TakeWords({"IF", "NOT", "EXISTS"});
    V.Name = NameToCreate(R, Owner, DdlOraText::InvalidIdentifier);
    if (R.TakeSymbol("(")) {
        // An optional column list. A constraint in it is unsupported, and a VISIBLE after a name
        // is accepted and dropped.
        do {
            if (Sqlite_AtTableConstraint(R)) Ddl_Unsupported("constraints on views");
            V.Columns.push_back(R.TakeName());
            R.TakeWord("VISIBLE");
        } while (R.TakeSymbol(","));
        R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    }
    // These view clauses have no counterpart here and are refused as unsupported.
    if (R.IsWord("BEQUEATH") || R.IsWord("SHARING") || R.IsWord("DEFAULT")) Ddl_Unsupported(Ddl_Upper(R.Current().Text) + " of a view");
    R.ExpectWord("AS");
    // WITH READ ONLY / WITH CHECK OPTION at the end: SQLite's views are read
    // only anyway, so both hold.
    size_t QueryEnd = R.End;
    int Depth = 0;
    // Finds the first WITH READ or WITH CHECK outside parentheses. So a WITH inside a subquery,
    // and a leading WITH of a common table expression, stay part of the query. For example "SELECT
    // * FROM t WITH READ ONLY" ends the query at WITH.
    for (size_t I = R.Pos; I < R.End; ++I) {
        const TSqlToken& T = R.Token(I);
        if (Sql_IsSymbol(T, "(")) ++Depth;
        else if (Sql_IsSymbol(T, ")")) --Depth;
        else if (Depth == 0 && Sql_IsWord(T, "WITH") && I + 1 < R.End
                 && (Sql_IsWord(R.Token(I + 1), "READ") || Sql_IsWord(R.Token(I + 1), "CHECK"))) {
            QueryEnd = I;
            break;
        }
    }
    // Nothing between AS and the end, or between AS and WITH READ/CHECK, is a missing expression.
    if (QueryEnd == R.Pos) throw EDatabaseError(DdlOraText::MissingExpression);
    V.Query = Sqlite_RewriteOracleWords(R.Text(R.Pos, QueryEnd));
    R.Pos = QueryEnd;
    if (R.TakeWord("WITH")) {
        if (!R.TakeWords({"READ", "ONLY"}) && !R.TakeWords({"CHECK", "OPTION"})) throw EDatabaseError(DdlOraText::MissingKeyword);
        // An optional "CONSTRAINT name" after the option is read and dropped.
        if (R.TakeWord("CONSTRAINT")) R.TakeName();
    }
    R.ExpectEnd();
    return Sqlite_Action([Db, V] {
        TDdlTransaction Work(Db, false);
        TSchemaModel Model(Db);
        std::string Existing;
        const TSchemaObjectKind Kind = Model.KindOf(V.Name, &Existing);
        // An existing object stops the statement unless it is a view and OR REPLACE was given. In
        // that case the old view is dropped first, within the same transaction.
        if (Kind != TSchemaObjectKind::None) {
            if (V.IfNotExists) return;
            if (Kind != TSchemaObjectKind::View || !V.OrReplace) throw EDatabaseError(DdlOraText::NameInUse);
            Sqlite_Exec(Db, ("DROP VIEW main." + Ddl_Quote(Existing)).c_str());
        }
        std::string Sql = "CREATE VIEW " + Ddl_Quote(V.Name);
        if (!V.Columns.empty()) Sql += " (" + QuotedList(V.Columns) + ")";
        Sql += " AS " + V.Query;
        try {
            Sqlite_Exec(Db, Sql.c_str());
        } catch (const EDatabaseError& Error) {
            RaiseViewError(Error.what());
        }
        const std::string Probe = "SELECT * FROM main." + Ddl_Quote(V.Name) + " LIMIT 0";
        sqlite3_stmt* Stmt = nullptr;
        // Preparing a zero-row read of the new view checks that its query resolves now. Without
        // FORCE a failure is raised in Oracle's form; with FORCE the view is kept as written.
        const int Rc = sqlite3_prepare_v2(Db, Probe.c_str(), -1, &Stmt, nullptr);
        sqlite3_finalize(Stmt);
        // FORCE makes the view even when its query does not work yet.
        if (Rc != SQLITE_OK && !V.Force) RaiseViewError(sqlite3_errmsg(Db));
        // Only when an existing view was replaced and the new one reads,
        // Sqlite_ForgetStaleColumnComments is called for the new view.
        if (!Existing.empty() && Rc == SQLITE_OK) Sqlite_ForgetStaleColumnComments(Db, V.Name);
        Work.Commit();
    });
}

// ---- CREATE INDEX ------------------------------------------------------------------------------------

bool AtIndexOption(const TDdlReader& R)
{
    // Storage and physical options that SQLite has no use for. They and their arguments are read
    // and dropped.
    static constexpr std::string_view Words[] = {"TABLESPACE", "STORAGE", "PCTFREE", "INITRANS", "MAXTRANS", "LOGGING",
                                                 "NOLOGGING", "COMPUTE", "ONLINE", "PARALLEL", "NOPARALLEL", "COMPRESS",
                                                 "NOCOMPRESS", "REVERSE", "NOSORT", "SORT", "VISIBLE", "INVISIBLE", "LOCAL",
                                                 "GLOBAL", "USABLE", "UNUSABLE", "INDEXING", "STATISTICS", "NOSEGMENT"};
    for (std::string_view W : Words)
        if (R.IsWord(W)) return true;
    return false;
}

// The parts of a CREATE INDEX statement that the lambda needs, copied in when it is prepared.
struct TCreateIndex {
    std::string Name, Table;
    bool Unique = false, IfNotExists = false;
    std::vector<std::string> Keys;   // SQLite text of each key, with DESC
    std::vector<std::string> Columns;   // the keys that are plain columns
    std::string Where;
};

std::unique_ptr<TDbCursor> PrepareCreateIndex(sqlite3* Db, const std::string& Owner, TDdlReader& R, bool Unique)
{
    TCreateIndex X;
    X.Unique = Unique;
    X.IfNotExists = R.TakeWords({"IF", "NOT", "EXISTS"});
    X.Name = NameToCreate(R, Owner, DdlOraText::InvalidIdentifier);
    R.ExpectWord("ON");
    X.Table = ExistingName(R, Owner, DdlOraText::InvalidTableName, DbOraText::TableNotFound);
    R.ExpectSymbol("(", DdlOraText::MissingLeftParenthesis);
    do {
        const size_t Start = R.Pos;
        while (!R.AtEnd() && !R.IsSymbol(",") && !R.IsSymbol(")")) R.SkipItem();
        size_t End = R.Pos;
        if (End == Start) throw EDatabaseError(DdlOraText::MissingExpression);
        std::string Order;
        if (Sql_IsWord(R.Token(End - 1), "DESC") || Sql_IsWord(R.Token(End - 1), "ASC")) {
            Order = Sql_IsWord(R.Token(End - 1), "DESC") ? " DESC" : "";
            --End;
        }
        if (End == Start) throw EDatabaseError(DdlOraText::MissingExpression);
        const TSqlToken& First = R.Token(Start);
        // A key of a single name is a column: its folded name is quoted and also kept in Columns
        // for the existence check. Any other key is an expression passed through
        // Sqlite_RewriteOracleWords. For example "ename DESC" becomes the quoted folded name
        // followed by " DESC".
        const bool Column = End == Start + 1 && (First.Kind == TSqlTokenKind::Word || First.Kind == TSqlTokenKind::QuotedName);
        if (Column) X.Columns.push_back(Ddl_FoldName(First));
        X.Keys.push_back((Column ? Ddl_Quote(Ddl_FoldName(First)) : Sqlite_RewriteOracleWords(R.Text(Start, End))) + Order);
    } while (R.TakeSymbol(","));
    R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    // After the key list, WHERE takes the rest of the statement as the index condition. Each
    // option word skips the tokens that follow it, up to the next option, WHERE or INDEXTYPE. Any
    // other word is ORA-00922.
    while (!R.AtEnd()) {
        if (R.IsWord("INDEXTYPE")) Ddl_Unsupported("domain indexes (INDEXTYPE)");
        if (R.IsWord("FROM")) Ddl_Unsupported("bitmap join indexes");
        if (R.TakeWord("WHERE")) {
            X.Where = Sqlite_RewriteOracleWords(R.Text(R.Pos, R.End));
            R.Pos = R.End;
            break;
        }
        if (!AtIndexOption(R)) throw EDatabaseError(DdlOraText::MissingOption);
        R.SkipItem();
        while (!R.AtEnd() && !AtIndexOption(R) && !R.IsWord("WHERE") && !R.IsWord("INDEXTYPE")) R.SkipItem();
    }
    return Sqlite_Action([Db, X] {
        TDdlTransaction Work(Db, false);
        TSchemaModel Model(Db);
        std::string Table;
        // Resolves the table to its stored name. A view gets ORA-01702; anything that is not a
        // table is reported as missing.
        const TSchemaObjectKind TableKind = Model.KindOf(X.Table, &Table);
        if (TableKind == TSchemaObjectKind::View) throw EDatabaseError("ORA-01702: a view is not appropriate here");
        if (TableKind != TSchemaObjectKind::Table) throw EDatabaseError(DbOraText::TableNotFound);
        if (Model.KindOf(X.Name) != TSchemaObjectKind::None) {
            if (X.IfNotExists) return;
            throw EDatabaseError(DdlOraText::NameInUse);
        }
        // A key that names no column is refused (SQLite would index the
        // quoted name as a text).
        const TSchemaTable* Target = Model.FindTable(Table);
        for (const std::string& Column : X.Columns)
            if (Target && Target->Readable && Target->Def.ColumnIndex(Column) < 0) Ddl_InvalidIdentifier(Column);
        std::string Sql = std::string("CREATE ") + (X.Unique ? "UNIQUE " : "") + "INDEX " + Ddl_Quote(X.Name) + " ON "
                        + Ddl_Quote(Table) + " (";
        for (size_t I = 0; I < X.Keys.size(); ++I) Sql += (I ? ", " : "") + X.Keys[I];
        Sql += ")";
        if (!X.Where.empty()) Sql += " WHERE " + X.Where;
        try {
            Sqlite_Exec(Db, Sql.c_str());
        } catch (const EDatabaseError& Error) {
            // SQLite's "UNIQUE constraint failed" while building a unique index means the existing
            // rows already repeat a key.
            if (std::string(Error.what()).rfind("UNIQUE constraint failed", 0) == 0)
                throw EDatabaseError("ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found");
            Sqlite_RaiseAsOracle(Error);
        }
        Work.Commit();
    });
}

// ---- DROP, TRUNCATE, RENAME ----------------------------------------------------------------------------

std::unique_ptr<TDbCursor> PrepareDropTable(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const bool IfExists = R.TakeWords({"IF", "EXISTS"});
    const std::string Name = ExistingName(R, Owner, DdlOraText::InvalidTableName, DbOraText::TableNotFound);
    // CASCADE CONSTRAINTS is remembered, and PURGE is accepted with no effect.
    const bool Cascade = R.TakeWords({"CASCADE", "CONSTRAINTS"});
    R.TakeWord("PURGE");
    R.ExpectEnd();
    return Sqlite_Action([Db, Owner, Name, IfExists, Cascade] {
        std::vector<TTableChange> Children;
        std::string Table;
        {
            // The model lives only in this block, so it is gone before the transaction starts.
            TSchemaModel Model(Db);
            if (Model.KindOf(Name, &Table) != TSchemaObjectKind::Table) {
                if (IfExists) return;
                throw EDatabaseError(DbOraText::TableNotFound);
            }
            // Every foreign key from another table blocks the drop unless CASCADE CONSTRAINTS was
            // given; a table's references to itself go with it. With CASCADE, each child table is
            // listed once, starting from its current definition, and each referring constraint is
            // removed from its new definition.
            for (const TSchemaModel::TConstraintRef& Fk : Model.ForeignKeysTo(Table)) {
                if (Ddl_SameName(Fk.Table->Def.Name, Table)) continue;
                if (!Cascade) throw EDatabaseError("ORA-02449: unique/primary keys in table referenced by foreign keys");
                if (!Fk.Table->Readable) Ddl_Unsupported("dropping the foreign keys of table " + Fk.Table->Def.Name);
                auto Known = std::find_if(Children.begin(), Children.end(),
                                          [&Fk](const TTableChange& C) { return C.Table == Fk.Table->Def.Name; });
                if (Known == Children.end()) {
                    // One change per child table, even when it has several keys to this table; its
                    // new definition keeps the same columns.
                    Children.push_back({Fk.Table->Def.Name, Fk.Table->Def, Sqlite_SameColumns(Fk.Table->Def), {}});
                    Known = Children.end() - 1;
                }
                const std::string FkName = Fk.Get().Name;
                std::erase_if(Known->NewDef.Constraints, [&FkName](const TConstraintDef& C) { return C.Name == FkName; });
            }
        }
        // The children are rebuilt without those keys before the table is dropped, in the same
        // transaction.
        TDdlTransaction Work(Db, !Children.empty());
        if (!Children.empty()) Sqlite_ApplyTableChanges(Db, Children);
        Sqlite_Exec(Db, ("DROP TABLE main." + Ddl_Quote(Table)).c_str());
        // The dropped table's comments and its records of disabled constraints are removed too, so
        // a new table of the same name starts with none.
        Sqlite_ForgetComments(Db, Table);
        Sqlite_ForgetDisabledConstraints(Db, Table);
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareDropView(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const bool IfExists = R.TakeWords({"IF", "EXISTS"});
    const std::string Name = ExistingName(R, Owner, DdlOraText::InvalidIdentifier, DbOraText::TableNotFound);
    // CASCADE CONSTRAINTS is accepted for a view and has no effect.
    R.TakeWords({"CASCADE", "CONSTRAINTS"});
    R.ExpectEnd();
    return Sqlite_Action([Db, Name, IfExists] {
        TDdlTransaction Work(Db, false);
        std::string View;
        if (TSchemaModel(Db).KindOf(Name, &View) != TSchemaObjectKind::View) {
            if (IfExists) return;
            throw EDatabaseError(DbOraText::TableNotFound);
        }
        Sqlite_Exec(Db, ("DROP VIEW main." + Ddl_Quote(View)).c_str());
        Sqlite_ForgetComments(Db, View);
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareDropIndex(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const bool IfExists = R.TakeWords({"IF", "EXISTS"});
    // One text serves both an index in another schema and an index that does not exist. It points
    // to a string literal, so the lambda may capture the pointer.
    const char* NotFound = "ORA-01418: specified index does not exist";
    const std::string Name = ExistingName(R, Owner, DdlOraText::InvalidIdentifier, NotFound);
    R.TakeWord("ONLINE");
    R.TakeWord("FORCE");
    R.ExpectEnd();
    return Sqlite_Action([Db, Name, IfExists, NotFound] {
        TDdlTransaction Work(Db, false);
        std::string Index;
        if (TSchemaModel(Db).KindOf(Name, &Index) != TSchemaObjectKind::Index) {
            if (IfExists) return;
            throw EDatabaseError(NotFound);
        }
        Sqlite_Exec(Db, ("DROP INDEX main." + Ddl_Quote(Index)).c_str());
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareTruncate(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    R.ExpectWord("TABLE");
    const std::string Name = ExistingName(R, Owner, DdlOraText::InvalidTableName, DbOraText::TableNotFound);
    bool Cascade = false;
    while (!R.AtEnd()) {
        // Storage and materialized-view-log clauses are accepted and have no effect; CASCADE may
        // come among them in any order.
        if (R.TakeWords({"PRESERVE", "MATERIALIZED", "VIEW", "LOG"}) || R.TakeWords({"PURGE", "MATERIALIZED", "VIEW", "LOG"})
            || R.TakeWords({"DROP", "ALL", "STORAGE"}) || R.TakeWords({"DROP", "STORAGE"}) || R.TakeWords({"REUSE", "STORAGE"}))
            continue;
        if (R.TakeWord("CASCADE")) {
            Cascade = true;
            continue;
        }
        throw EDatabaseError(DbOraText::NotProperlyEnded);
    }
    return Sqlite_Action([Db, Name, Cascade] {
        TDdlTransaction Work(Db, false);
        TSchemaModel Model(Db);
        std::string Table;
        if (Model.KindOf(Name, &Table) != TSchemaObjectKind::Table) throw EDatabaseError(DbOraText::TableNotFound);
        // Self-references and disabled keys are skipped. An enabled key from another table needs
        // CASCADE, and with CASCADE it must also be ON DELETE CASCADE.
        for (const TSchemaModel::TConstraintRef& Fk : Model.ForeignKeysTo(Table)) {
            if (Ddl_SameName(Fk.Table->Def.Name, Table) || !Fk.Get().Enabled) continue;
            if (!Cascade) throw EDatabaseError("ORA-02266: unique/primary keys in table referenced by enabled foreign keys");
            if (Fk.Get().OnDelete != "CASCADE")
                throw EDatabaseError("ORA-14705: unique or primary keys referenced by enabled foreign keys in table \""
                                     + Fk.Table->Def.Name + "\"");
        }
        // Every row is removed with a plain DELETE; the table and its indexes stay.
        Sqlite_Exec(Db, ("DELETE FROM main." + Ddl_Quote(Table)).c_str());
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareRename(sqlite3* Db, TDdlReader& R)
{
    const std::string Name = R.TakeName(DdlOraText::InvalidIdentifier);
    R.ExpectWord("TO");
    const std::string NewName = R.TakeName(DdlOraText::InvalidIdentifier);
    R.ExpectEnd();
    return Sqlite_Action([Db, Name, NewName] {
        TDdlTransaction Work(Db, false);
        TSchemaModel Model(Db);
        std::string Found;
        const TSchemaObjectKind Kind = Model.KindOf(Name, &Found);
        // Tables, sequences and views can be renamed; an index or a missing name gets ORA-04043.
        // The new name must be free for every object kind.
        if (Kind == TSchemaObjectKind::None || Kind == TSchemaObjectKind::Index)
            throw EDatabaseError("ORA-04043: object " + Name + " does not exist");
        if (Model.KindOf(NewName) != TSchemaObjectKind::None) throw EDatabaseError(DdlOraText::NameInUse);
        if (Kind == TSchemaObjectKind::Table) {
            Sqlite_RenameTable(Db, Model, Found, NewName);
        } else if (Kind == TSchemaObjectKind::Sequence) {
            Sqlite_RenameSequence(Db, Found, NewName);
        } else {
            // A view is made again under its new name.
            TSqliteStatement Read(Db, "SELECT sql FROM main.sqlite_schema WHERE type = 'view' AND name = ?1");
            Read.BindText(1, Found);
            if (!Read.Step()) throw EDatabaseError(DbOraText::TableNotFound);
            const std::string Sql = Read.Text(0);
            const TSqlTokens Lexed = Sql_Tokenize(Sql);
            TDdlReader View(Sql, Lexed, false);
            View.ExpectWord("CREATE");
            if (!View.TakeWord("TEMP")) View.TakeWord("TEMPORARY");
            View.ExpectWord("VIEW");
            View.TakeWords({"IF", "NOT", "EXISTS"});
            View.TakeQualifiedName(DdlOraText::InvalidIdentifier);
            const TSqlToken& LastOfName = Lexed.Tokens[View.Pos - 1];
            const std::string Renamed = "CREATE VIEW " + Ddl_Quote(NewName) + Sql.substr(LastOfName.Offset + LastOfName.Text.size());
            Sqlite_Exec(Db, ("DROP VIEW main." + Ddl_Quote(Found)).c_str());
            Sqlite_Exec(Db, Renamed.c_str());
            // The view's comments move to the new name in the same transaction.
            Sqlite_RenameComments(Db, Found, NewName);
        }
        Work.Commit();
    });
}

// ---- Transactions ---------------------------------------------------------------------------------------

std::unique_ptr<TDbCursor> PrepareEndTransaction(sqlite3* Db, TDdlReader& R, bool Commit)
{
    R.TakeWord("WORK");
    // The text of COMMIT COMMENT must be a string literal; it is read and dropped.
    if (Commit && R.TakeWord("COMMENT")) {
        if (!R.IsString()) throw EDatabaseError("ORA-01780: string literal required");
        ++R.Pos;
    }
    if (Commit && (R.IsWord("WRITE") || R.IsWord("FORCE"))) Ddl_Unsupported("COMMIT " + Ddl_Upper(R.Current().Text));
    R.ExpectEnd();
    // Oracle ends a transaction that is there; without one there is nothing
    // to do (SQLite would call it an error).
    return Sqlite_Action([Db, Commit] {
        // sqlite3_get_autocommit is 0 only while a transaction is open. With none open nothing
        // runs, so a lone COMMIT or ROLLBACK succeeds.
        if (sqlite3_get_autocommit(Db) == 0) Sqlite_Exec(Db, Commit ? "COMMIT" : "ROLLBACK");
    });
}

bool IsWordOf(const TSqlToken& T, std::initializer_list<std::string_view> Words)
{
    for (std::string_view W : Words)
        if (Sql_IsWord(T, W)) return true;
    return false;
}

std::unique_ptr<TDbCursor> PrepareCreate(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    R.ExpectWord("CREATE");
    // OR REPLACE, FORCE, NO FORCE, NOFORCE and the edition words are read first. OR REPLACE counts
    // only for views; after it, TABLE, SEQUENCE and INDEX fall through to the unsupported message.
    const bool OrReplace = R.TakeWords({"OR", "REPLACE"});
    bool Force = false;
    if (R.TakeWord("FORCE")) Force = true;
    else if (!R.TakeWords({"NO", "FORCE"})) R.TakeWord("NOFORCE");
    if (!R.TakeWord("EDITIONABLE") && !R.TakeWord("NONEDITIONABLE")) R.TakeWord("EDITIONING");
    if (R.TakeWord("VIEW")) return PrepareCreateView(Db, Owner, R, OrReplace, Force);
    if (R.IsWord("GLOBAL") || R.IsWord("PRIVATE") || R.IsWord("TEMPORARY") || R.IsWord("TEMP"))
        Ddl_Unsupported("temporary tables");
    if (!OrReplace && R.TakeWord("TABLE")) return PrepareCreateTable(Db, Owner, R);
    if (!OrReplace && R.TakeWord("SEQUENCE")) return Sqlite_PrepareCreateSequence(Db, Owner, R);
    if (!OrReplace) {
        const bool Unique = R.TakeWord("UNIQUE");
        // BITMAP is read only when UNIQUE was not. UNIQUE or BITMAP with no INDEX after it is
        // ORA-00905.
        const bool Bitmap = !Unique && R.TakeWord("BITMAP");
        if (R.TakeWord("INDEX")) return PrepareCreateIndex(Db, Owner, R, Unique);
        if (Unique || Bitmap) throw EDatabaseError(DdlOraText::MissingKeyword);
    }
    // CREATE VIRTUAL TABLE is left for SQLite.
    if (R.IsWord("VIRTUAL")) return nullptr;   // SQLite's virtual tables
    std::string What = "CREATE";
    // Builds the message from at most two words. The second word is added only after PUBLIC,
    // MATERIALIZED, DATABASE, PACKAGE or TYPE. For example "CREATE MATERIALIZED VIEW" or "CREATE
    // SYNONYM".
    for (size_t I = R.Pos; I < R.End && I < R.Pos + 2; ++I) {
        if (R.Token(I).Kind != TSqlTokenKind::Word) break;
        const std::string Word = Ddl_Upper(R.Token(I).Text);
        What += " " + Word;
        if (Word != "PUBLIC" && Word != "MATERIALIZED" && Word != "DATABASE" && Word != "PACKAGE" && Word != "TYPE") break;
    }
    Ddl_Unsupported(What);
}

std::unique_ptr<TDbCursor> PrepareAlter(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    R.ExpectWord("ALTER");
    if (R.TakeWord("TABLE")) return Sqlite_PrepareAlterTable(Db, Owner, R);
    if (R.TakeWord("SEQUENCE")) return Sqlite_PrepareAlterSequence(Db, Owner, R);
    if (R.IsWord("VIEW") && R.IsWord("COMPILE", 2)) {
        // Views are checked whenever they are read; there is nothing to compile.
        R.Pos += 3;
        R.ExpectEnd();
        return Sqlite_Action([] {});
    }
    if (R.IsWord("INDEX") && (R.IsWord("REBUILD", 2) || R.IsWord("COALESCE", 2))) {
        // SQLite keeps its indexes in shape itself.
        return Sqlite_Action([] {});
    }
    std::string What = "ALTER";
    if (!R.AtEnd() && R.Current().Kind == TSqlTokenKind::Word) What += " " + Ddl_Upper(R.Current().Text);
    Ddl_Unsupported(What);
}

std::unique_ptr<TDbCursor> PrepareDrop(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    R.ExpectWord("DROP");
    if (R.TakeWord("TABLE")) return PrepareDropTable(Db, Owner, R);
    if (R.TakeWord("VIEW")) return PrepareDropView(Db, Owner, R);
    if (R.TakeWord("INDEX")) return PrepareDropIndex(Db, Owner, R);
    if (R.TakeWord("SEQUENCE")) return Sqlite_PrepareDropSequence(Db, Owner, R);
    // DROP TRIGGER is left for SQLite.
    if (R.IsWord("TRIGGER")) return nullptr;   // triggers of files of other programs
    std::string What = "DROP";
    if (!R.AtEnd() && R.Current().Kind == TSqlTokenKind::Word) What += " " + Ddl_Upper(R.Current().Text);
    Ddl_Unsupported(What);
}

} // namespace

std::unique_ptr<TDbCursor> Sqlite_PrepareDdl(sqlite3* Db, const std::string& Owner, std::string_view Sql,
                                             const TSqlTokens& Tokens, const TPrepareStatement& Prepare)
{
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    // Only statements that begin with a word are looked at. PL/SQL blocks go to
    // Sqlite_PrepareBlock before any other test.
    if (T.empty() || T[0].Kind != TSqlTokenKind::Word) return nullptr;
    if (Sqlite_IsBlock(Tokens)) return Sqlite_PrepareBlock(Db, Sql, Tokens, Prepare);
    const TSqlToken& First = T[0];
    if (IsWordOf(First, {"GRANT", "REVOKE", "AUDIT", "NOAUDIT", "PURGE", "FLASHBACK", "LOCK", "MERGE", "CALL", "EXPLAIN",
                         "ASSOCIATE", "DISASSOCIATE", "ADMINISTER", "SET"}))
        Ddl_Unsupported(Ddl_Upper(First.Text) + (Sql_IsWord(First, "SET") && T.size() > 1 ? " " + Ddl_Upper(T[1].Text) : ""));
    // Any first word outside this list returns null, and so does ANALYZE other than ANALYZE TABLE,
    // INDEX or CLUSTER.
    if (!IsWordOf(First, {"CREATE", "ALTER", "DROP", "TRUNCATE", "RENAME", "COMMIT", "ROLLBACK", "ANALYZE"})) return nullptr;
    if (Sql_IsWord(First, "ANALYZE")) {
        // Oracle's statistics; SQLite's own ANALYZE goes on to SQLite.
        if (T.size() > 1 && IsWordOf(T[1], {"TABLE", "INDEX", "CLUSTER"})) return Sqlite_Action([] {});
        return nullptr;
    }
    if (Sql_IsWord(First, "ROLLBACK")) {
        size_t I = 1;
        if (I < T.size() && Sql_IsWord(T[I], "WORK")) ++I;
        // The rest of the text from the token after TO is passed on. For example "ROLLBACK WORK TO
        // SAVEPOINT sp1" runs "ROLLBACK TO SAVEPOINT sp1".
        if (I < T.size() && Sql_IsWord(T[I], "TO")) {
            // ROLLBACK [WORK] TO [SAVEPOINT] name: SQLite's own words.
            if (I + 1 >= T.size()) throw EDatabaseError(DdlOraText::MissingKeyword);
            const std::string Statement = "ROLLBACK TO " + std::string(Sql.substr(T[I + 1].Offset));
            return Sqlite_Action([Db, Statement] { Sqlite_Exec(Db, Statement.c_str()); });
        }
    }
    // CREATE, ALTER and DROP are only tested here because their Prepare functions expect the word
    // themselves. TRUNCATE, RENAME and COMMIT are taken here.
    TDdlReader R(Sql, Tokens);
    if (R.IsWord("CREATE")) return PrepareCreate(Db, Owner, R);
    if (R.IsWord("ALTER")) return PrepareAlter(Db, Owner, R);
    if (R.IsWord("DROP")) return PrepareDrop(Db, Owner, R);
    if (R.TakeWord("TRUNCATE")) return PrepareTruncate(Db, Owner, R);
    if (R.TakeWord("RENAME")) return PrepareRename(Db, R);
    if (R.TakeWord("COMMIT")) return PrepareEndTransaction(Db, R, true);
    // Only ROLLBACK can remain once the other words have been tested.
    R.ExpectWord("ROLLBACK");
    return PrepareEndTransaction(Db, R, false);
}

std::vector<std::string> Sqlite_IndexKeyTexts(std::string_view CreateIndexSql)
{
    std::vector<std::string> Keys;
    const TSqlTokens Lexed = Sql_Tokenize(CreateIndexSql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    // The key list is the first "(" after the first ON. Without one the result is empty.
    size_t I = 0;
    while (I < T.size() && !Sql_IsWord(T[I], "ON")) ++I;
    while (I < T.size() && !Sql_IsSymbol(T[I], "(")) ++I;
    if (I >= T.size()) return Keys;
    int Depth = 0;
    size_t Start = I + 1;
    for (size_t K = I + 1; K < T.size(); ++K) {
        // Whether this ")" closes the list is decided before the depth changes, so only the
        // parenthesis matching the opening one ends the scan.
        const bool Close = Sql_IsSymbol(T[K], ")") && Depth == 0;
        if (Sql_IsSymbol(T[K], "(")) ++Depth;
        else if (Sql_IsSymbol(T[K], ")") && Depth > 0) --Depth;
        if (Close || (Depth == 0 && Sql_IsSymbol(T[K], ","))) {
            size_t End = K;
            // ASC/DESC and COLLATE name are no part of the key.
            if (End > Start && (Sql_IsWord(T[End - 1], "ASC") || Sql_IsWord(T[End - 1], "DESC"))) --End;
            if (End >= Start + 2 && Sql_IsWord(T[End - 2], "COLLATE")) End -= 2;
            if (End > Start) {
                const size_t B = T[Start].Offset;
                std::string Key(CreateIndexSql.substr(B, T[End - 1].Offset + T[End - 1].Text.size() - B));
                // A key of one token is returned through Sql_NameOf. A longer key is the exact
                // source text from its first token to its last.
                if (End == Start + 1) Key = Sql_NameOf(T[Start]);
                Keys.push_back(std::move(Key));
            }
            Start = K + 1;
            if (Close) break;
        }
    }
    return Keys;
}
