#include "db/sqlite/sqlite_oracle_errors.h"

#include "common/cs_ascii.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_statement_tables.h"
#include "db/sqlite/sqlite_unsupported.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

namespace {

// ---- Reading the file without raising (this runs while an error is raised) ----------------

struct TQuery {
    // Row tests Stmt before stepping, so a failed prepare simply yields no rows.
    sqlite3_stmt* Stmt = nullptr;
    TQuery(sqlite3* Db, std::string_view Sql) { Sqlite_PrepareOne(Db, Sql, &Stmt); }
    ~TQuery() { sqlite3_finalize(Stmt); }
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;
    // Any step result other than a row, including an error, ends the caller's loop.
    bool Row() { return Stmt && sqlite3_step(Stmt) == SQLITE_ROW; }
    std::string Text(int Column) const
    {
        const unsigned char* P = sqlite3_column_text(Stmt, Column);
        // A NULL column reads as the empty string.
        return P ? reinterpret_cast<const char*>(P) : "";
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so Value need not outlive the binding.
    void Bind(int Index, const std::string& Value) { sqlite3_bind_text(Stmt, Index, Value.c_str(), -1, SQLITE_TRANSIENT); }
};

// Empty when the owner table is missing or has no row. The names built from it then start with a
// bare dot.
std::string OwnerOf(sqlite3* Db)
{
    TQuery Q(Db, "SELECT USER_NAME FROM main.\"TBLMNT$OWNER\"");
    return Q.Row() ? Q.Text(0) : std::string();
}

std::string Quoted(std::string_view Name) { return "\"" + std::string(Name) + "\""; }

// "E.NAME" as Oracle writes it: "E"."NAME".
std::string QuotedPath(std::string_view Path)
{
    std::string Out;
    size_t Start = 0;
    // Each dot-separated part is quoted on its own. A name without dots gives a single quoted
    // part.
    while (true) {
        const size_t Dot = Path.find('.', Start);
        Out += Quoted(Path.substr(Start, Dot == std::string_view::npos ? std::string_view::npos : Dot - Start));
        if (Dot == std::string_view::npos) return Out;
        Out += '.';
        Start = Dot + 1;
    }
}

// Callers use this only after Starts has matched the same prefix, so the offset is within Text.
std::string After(const std::string& Text, std::string_view Prefix) { return Text.substr(Prefix.size()); }

bool Starts(const std::string& Text, std::string_view Prefix) { return Text.compare(0, Prefix.size(), Prefix) == 0; }

// The statement's first word (INSERT, UPDATE, ...).
std::string KindOf(sqlite3_stmt* Stmt)
{
    const char* Sql = Stmt ? sqlite3_sql(Stmt) : nullptr;
    if (!Sql) return {};
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    return Lexed.Tokens.empty() ? std::string() : Cs_AsciiUpper(Lexed.Tokens[0].Text);
}

// The table an INSERT, UPDATE or DELETE writes.
std::string WrittenTable(sqlite3_stmt* Stmt)
{
    const char* Sql = Stmt ? sqlite3_sql(Stmt) : nullptr;
    if (!Sql) return {};
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    // The first table reference marked as written is taken.
    for (const TTableRef& Ref : Sql_TableRefs(Lexed.Tokens))
        if (Ref.Written) return Sql_NameOf(Lexed.Tokens[Ref.NameToken]);
    return {};
}

// ---- Constraint names ---------------------------------------------------------------------

std::vector<std::string> Split(const std::string& List, char Separator)
{
    std::vector<std::string> Parts;
    size_t Start = 0;
    // Looping while Start <= size yields a final part even after a trailing separator. "A, B"
    // gives {"A","B"}, and "" gives {""}.
    while (Start <= List.size()) {
        const size_t End = std::min(List.find(Separator, Start), List.size());
        Parts.emplace_back(Cs_AsciiTrim(std::string_view(List).substr(Start, End - Start)));
        Start = End + 1;
    }
    return Parts;
}

// The comparison ignores order and case; only the sizes must match exactly.
bool SameColumns(const std::vector<TKeyColumn>& Key, const std::vector<std::string>& Columns)
{
    if (Key.size() != Columns.size()) return false;
    return std::all_of(Columns.begin(), Columns.end(), [&Key](const std::string& C) {
        return std::any_of(Key.begin(), Key.end(), [&C](const TKeyColumn& K) { return Cs_AsciiEqualNoCase(K.Name, C); });
    });
}

// "T.A, T.B" of a UNIQUE failure: the key or unique index on those columns.
std::string UniqueName(sqlite3* Db, const std::string& Detail)
{
    // The "index 'IX'" form drops the seven-character prefix and the closing quote, giving IX.
    if (Starts(Detail, "index '")) return Detail.substr(7, Detail.size() - 8);
    std::string Table;
    std::vector<std::string> Columns;
    // Each part is "T.C", and the table of the last part is kept. "EMP.A, EMP.B" gives EMP with
    // {A, B}. A part without a dot gives an empty table and uses the whole part as the column.
    for (const std::string& Part : Split(Detail, ',')) {
        const size_t Dot = Part.rfind('.');
        Table = Part.substr(0, Dot == std::string::npos ? 0 : Dot);
        Columns.push_back(Part.substr(Dot == std::string::npos ? 0 : Dot + 1));
    }
    try {
        TSchemaModel Model(Db);
        if (const TSchemaTable* T = Model.FindTable(Table))
            for (const TConstraintDef& C : T->Def.Constraints)
                if (C.Enabled && (C.Kind == TConstraintKind::Primary || C.Kind == TConstraintKind::Unique) && SameColumns(C.Columns, Columns))
                    return C.Name;
    } catch (...) {
    }
    // A unique index made by CREATE UNIQUE INDEX.
    TQuery Indexes(Db, "SELECT il.name FROM pragma_index_list(?1) AS il WHERE il.\"unique\" = 1 AND il.origin = 'c'");
    Indexes.Bind(1, Table);
    while (Indexes.Row()) {
        const std::string Index = Indexes.Text(0);
        TQuery Keys(Db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        Keys.Bind(1, Index);
        std::vector<TKeyColumn> Key;
        while (Keys.Row()) Key.push_back({Keys.Text(0), false});
        // Each user-made unique index is compared by its columns in seqno order.
        if (SameColumns(Key, Columns)) return Index;
    }
    // With no match, the name becomes the table followed by the raw detail, such as EMP(EMP.A,
    // EMP.B).
    return Table + "(" + Detail + ")";
}

// The name of the foreign key a failing statement broke, and whether the
// statement wrote the child (a parent key not found) or the parent (a child
// record found).
struct TForeignKey {
    std::string Name;
    // The child side is the default, which leads Translate to ORA-02291.
    bool Child = true;
};

// Each violation: child table, row id, foreign key number.
using TViolations = std::set<std::tuple<std::string, long long, int>>;

// Keyed by table, row id and key number, so that two snapshots can be compared entry by entry.
TViolations Violations(sqlite3* Db, const std::vector<std::string>& Tables)
{
    TViolations Found;
    for (const std::string& Table : Tables) {
        TQuery Q(Db, "SELECT \"table\", rowid, fkid FROM pragma_foreign_key_check(?1)");
        Q.Bind(1, Table);
        while (Q.Row()) Found.emplace(Q.Text(0), sqlite3_column_int64(Q.Stmt, 1), sqlite3_column_int(Q.Stmt, 2));
    }
    return Found;
}

// The constraint of the engine's model behind SQLite's foreign key number
// FkId of Child.
std::string ForeignKeyName(sqlite3* Db, const std::string& Child, int FkId)
{
    // Every row of a composite key shares one id. Ordering by seq keeps the columns in key order.
    TQuery Q(Db, "SELECT \"table\", \"from\" FROM pragma_foreign_key_list(?1) WHERE id = ?2 ORDER BY seq");
    Q.Bind(1, Child);
    sqlite3_bind_int(Q.Stmt, 2, FkId);
    std::string Parent;
    std::vector<std::string> Columns;
    while (Q.Row()) {
        Parent = Q.Text(0);
        Columns.push_back(Q.Text(1));
    }
    try {
        TSchemaModel Model(Db);
        if (const TSchemaTable* T = Model.FindTable(Child))
            for (const TConstraintDef& C : T->Def.Constraints)
                if (C.Enabled && C.Kind == TConstraintKind::Foreign && Cs_AsciiEqualNoCase(C.RefTable, Parent) && SameColumns(C.Columns, Columns))
                    return C.Name;
    } catch (...) {
    }
    // When the model has no matching enabled constraint, the name is CHILD.FKID.
    return Child + "." + std::to_string(FkId);
}

// True when any prepared statement other than Own is partway through execution. BrokenForeignKey
// then skips running the statement again.
bool OtherStatementsRun(sqlite3* Db, sqlite3_stmt* Own)
{
    for (sqlite3_stmt* S = sqlite3_next_stmt(Db, nullptr); S; S = sqlite3_next_stmt(Db, S))
        if (S != Own && sqlite3_stmt_busy(S)) return true;
    return false;
}

TForeignKey BrokenForeignKey(sqlite3* Db, sqlite3_stmt* Stmt)
{
    TForeignKey Result;
    const std::string Kind = KindOf(Stmt);
    const std::string Table = WrittenTable(Stmt);
    // The tables whose keys the statement can break: its own (as a child)
    // and those whose foreign keys name it (as a parent).
    std::vector<std::string> Children;
    {
        // The children are the tables whose foreign keys reference the written table, matched
        // without regard to case.
        TQuery Q(Db, "SELECT DISTINCT m.name FROM main.sqlite_schema AS m, pragma_foreign_key_list(m.name) AS f"
                     " WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE");
        Q.Bind(1, Table);
        while (Q.Row()) Children.push_back(Q.Text(0));
    }
    std::vector<std::string> Tables = Children;
    // A DELETE can break keys only as a parent; other statements also check their own table as a
    // child.
    if (Kind != "DELETE" && !Table.empty()) Tables.push_back(Table);
    // The statement runs once more with the keys checked at the end of a
    // savepoint, which then takes everything back.
    if (Table.empty() || OtherStatementsRun(Db, Stmt) || Sqlite_ExecQuietly(Db, "SAVEPOINT TBLMNT_FK") != SQLITE_OK) {
        // Without a second run the name stays empty, and the side is guessed from the kind: DELETE
        // means a child record was found.
        Result.Child = Kind != "DELETE";
        return Result;
    }
    // Violations already in the file are recorded so that only the ones this run adds count.
    const TViolations Before = Violations(Db, Tables);
    Sqlite_ExecQuietly(Db, "PRAGMA defer_foreign_keys = ON");
    // The statement must be reset before stepping it again; any rows it returns are ignored.
    sqlite3_reset(Stmt);
    int Rc;
    while ((Rc = sqlite3_step(Stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(Stmt);
    // Only a run that completes is inspected. Another failure leaves the name empty.
    if (Rc == SQLITE_DONE) {
        for (const auto& [Child, Row, FkId] : Violations(Db, Tables)) {
            if (Before.count({Child, Row, FkId})) continue;
            Result.Name = ForeignKeyName(Db, Child, FkId);
            // The child side applies only when the broken key belongs to the written table and the
            // statement is not a DELETE. An UPDATE of a parent key gives ORA-02292.
            Result.Child = Cs_AsciiEqualNoCase(Child, Table) && Kind != "DELETE";
            break;
        }
    }
    // The order matters: turn deferral off, roll back to undo the run, then release the savepoint.
    Sqlite_ExecQuietly(Db, "PRAGMA defer_foreign_keys = OFF");
    Sqlite_ExecQuietly(Db, "ROLLBACK TO TBLMNT_FK");
    Sqlite_ExecQuietly(Db, "RELEASE TBLMNT_FK");
    return Result;
}

// "table T has 3 values for 2 columns", "3 values for 2 columns", "table T
// has 2 columns but 3 values were supplied".
const char* ValueCountError(const std::string& Text)
{
    // Every run of digits in Text is collected as a number; only the last two are used, so digits
    // in a table name come earlier and do not count.
    const char* P = Text.c_str();
    std::vector<long> Numbers;
    while (*P) {
        if (*P >= '0' && *P <= '9') {
            char* End = nullptr;
            Numbers.push_back(std::strtol(P, &End, 10));
            P = End;
        } else {
            ++P;
        }
    }
    // With fewer than two numbers the result is null, and Translate goes on to its next case.
    if (Numbers.size() < 2) return nullptr;
    const bool ColumnsFirst = Text.find("columns but") != std::string::npos;
    // "T has 3 values for 2 columns" gives Values 3 and Columns 2. "T has 2 columns but 3 values
    // were supplied" has the reverse order, giving the same counts.
    const long Values = ColumnsFirst ? Numbers[Numbers.size() - 1] : Numbers[Numbers.size() - 2];
    const long Columns = ColumnsFirst ? Numbers[Numbers.size() - 2] : Numbers[Numbers.size() - 1];
    return Values > Columns ? "ORA-00913: too many values" : "ORA-00947: not enough values";
}

std::string Translate(sqlite3* Db, int Rc, const std::string& Text, sqlite3_stmt* Stmt, std::string_view Sql)
{
    // Texts already in Oracle's form, from the engine's functions or the blocks, pass unchanged.
    if (Starts(Text, "ORA-") || Starts(Text, "PLS-")) return Text;
    const std::string Detail = " (" + Text + ")";
    // A lambda, so the owner table is read only for the texts that name the owner.
    auto Owner = [Db] { return OwnerOf(Db); };
    if (Starts(Text, "UNIQUE constraint failed: "))
        return "ORA-00001: unique constraint (" + Owner() + "." + UniqueName(Db, After(Text, "UNIQUE constraint failed: ")) + ") violated" + Detail;
    if (Starts(Text, "NOT NULL constraint failed: ")) {
        const std::string Column = Quoted(Owner()) + "." + QuotedPath(After(Text, "NOT NULL constraint failed: "));
        // The statement's first word decides between the UPDATE text and the INSERT text.
        if (KindOf(Stmt) == "UPDATE") return "ORA-01407: cannot update (" + Column + ") to NULL" + Detail;
        return "ORA-01400: cannot insert NULL into (" + Column + ")" + Detail;
    }
    if (Starts(Text, "CHECK constraint failed: "))
        return "ORA-02290: check constraint (" + Owner() + "." + After(Text, "CHECK constraint failed: ") + ") violated" + Detail;
    if (Starts(Text, "FOREIGN KEY constraint failed")) {
        // Without a statement nothing can be run again, so no name is given and the child side is
        // assumed.
        const TForeignKey Key = Stmt ? BrokenForeignKey(Db, Stmt) : TForeignKey{};
        const std::string Name = Key.Name.empty() ? std::string() : " (" + Owner() + "." + Key.Name + ")";
        if (Key.Child) return "ORA-02291: integrity constraint" + Name + " violated - parent key not found" + Detail;
        return "ORA-02292: integrity constraint" + Name + " violated - child record found" + Detail;
    }
    if (Starts(Text, "no such table: ")) return "ORA-00942: table or view does not exist" + Detail;
    if (Starts(Text, "no such column: ")) return "ORA-00904: " + QuotedPath(After(Text, "no such column: ")) + ": invalid identifier" + Detail;
    if (Starts(Text, "no such function: ")) {
        const std::string Name = After(Text, "no such function: ");
        if (Sqlite_IsOracleFunction(Name)) return "ORA-03001: unimplemented feature: function " + Cs_AsciiUpper(Name) + Detail;
        return "ORA-00904: " + Quoted(Cs_AsciiUpper(Name)) + ": invalid identifier" + Detail;
    }
    if (Starts(Text, "wrong number of arguments to function") || Starts(Text, "DISTINCT aggregates must have exactly one argument"))
        return "ORA-00909: invalid number of arguments" + Detail;
    if (Starts(Text, "near \"") && Text.find("\": syntax error") != std::string::npos) {
        // The word between the six-character prefix `near "` and `": syntax error` is compared
        // with the first token of Sql. A match means the statement's first word itself is invalid.
        const std::string Near = Text.substr(6, Text.find("\": syntax error") - 6);
        const TSqlTokens Lexed = Sql_Tokenize(Sql);
        const bool First = !Lexed.Tokens.empty() && Lexed.Tokens[0].Text == Near;
        return std::string(First ? "ORA-00900: invalid SQL statement" : "ORA-00933: SQL command not properly ended") + Detail;
    }
    if (Text == "incomplete input") return "ORA-00921: unexpected end of SQL command" + Detail;
    if (Starts(Text, "unrecognized token: ")) return "ORA-00911: invalid character" + Detail;
    // When ValueCountError finds no counts, the checks continue below.
    if (Text.find(" values for ") != std::string::npos || Text.find(" values were supplied") != std::string::npos)
        if (const char* Error = ValueCountError(Text)) return Error + Detail;
    if (Starts(Text, "sub-select returns ")) return "ORA-00913: too many values" + Detail;
    if (Starts(Text, "ambiguous column name: ")) return "ORA-00918: column ambiguously defined" + Detail;
    if (Starts(Text, "misuse of aggregate") || Starts(Text, "misuse of window function") || Starts(Text, "misuse of aliased aggregate")
        || Starts(Text, "aggregate functions are not allowed"))
        return "ORA-00934: group function is not allowed here" + Detail;
    if (Starts(Text, "SELECTs to the left and right of")) return "ORA-01789: query block has incorrect number of result columns" + Detail;
    if (Starts(Text, "cannot modify ") && Text.find("because it is a view") != std::string::npos)
        return "ORA-01732: data manipulation operation not legal on this view" + Detail;
    if (Starts(Text, "attempt to write a readonly database")) return "ORA-16000: database open for read-only access" + Detail;
    if (Text == "integer overflow") return "ORA-01426: numeric overflow" + Detail;
    if (Text == "datatype mismatch") return "ORA-00932: inconsistent datatypes" + Detail;
    if (Starts(Text, "too many levels of trigger recursion")) return "ORA-00036: maximum number of recursive SQL levels exceeded" + Detail;
    if (Text == "interrupted") return "ORA-01013: user requested cancel of current operation" + Detail;
    if (Starts(Text, "no such savepoint: "))
        return "ORA-01086: savepoint '" + After(Text, "no such savepoint: ") + "' never established in this session or is invalid" + Detail;
    if (Starts(Text, "no such index: ")) return "ORA-01418: specified index does not exist" + Detail;
    if (Text.find(" already exists") != std::string::npos && (Starts(Text, "table ") || Starts(Text, "index ") || Starts(Text, "view ")))
        return "ORA-00955: name is already used by an existing object" + Detail;
    if (Starts(Text, "duplicate column name: ")) return "ORA-00957: duplicate column name" + Detail;
    if (Starts(Text, "string or blob too big")) return "ORA-01489: result of string concatenation is too long" + Detail;
    if (Text.find("ORDER BY term") != std::string::npos)
        return "ORA-01785: ORDER BY item must be the number of a SELECT-list expression" + Detail;
    if (Text == "no tables specified") return "ORA-00923: FROM keyword not found where expected" + Detail;
    (void)Rc;
    // Messages without an Oracle counterpart are returned exactly as SQLite gave them.
    return Text;
}

} // namespace

std::string Sqlite_OracleErrorText(sqlite3* Db, int Rc, const std::string& Text, sqlite3_stmt* Stmt, std::string_view Sql)
{
    return Translate(Db, Rc, Text, Stmt, Sql);
}
