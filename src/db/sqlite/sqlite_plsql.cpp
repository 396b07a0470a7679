/*
 * Adds stored procedures and triggers to SQLite: CREATE text is parsed into a TProcedure or
 * TTrigger, and its trimmed text is stored in a catalog table keyed by name. Each enabled trigger
 * becomes one SQLite trigger per event, and that trigger calls the registered function
 * tblmnt_trigger with the NEW/OLD values the body names. At run time SqlTrigger and
 * Sqlite_CallProcedure look the unit up through TPlsqlCache, which rereads the catalog on every
 * lookup and parses the text again when it has changed. DDL statements are parsed when prepared,
 * so syntax errors surface then, while their catalog work runs later in a Sqlite_Action inside a
 * TDdlTransaction. Sqlite_RegisterTriggerFunction must be called on the connection before a
 * created trigger can fire.
 */
#include "db/sqlite/sqlite_plsql.h"

#include "common/cs_ascii.h"
#include "db/db_values.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_ddl_reader.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_rewrite.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_statement_tables.h"
#include "db/sqlite/sqlite_table_rebuild.h"

#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace {

// True when T is any one of Words; an empty list gives false.
bool IsWordOf(const TSqlToken& T, std::initializer_list<std::string_view> Words)
{
    for (std::string_view W : Words)
        if (Sql_IsWord(T, W)) return true;
    return false;
}

// The token after CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE]; 0 when
// the statement is no CREATE.
size_t UnitWordAt(const std::vector<TSqlToken>& T)
{
    // 0 is never a real answer, because token 0 is CREATE, so callers use it to mean "no CREATE".
    if (T.empty() || !Sql_IsWord(T[0], "CREATE")) return 0;
    size_t I = 1;
    if (I + 1 < T.size() && Sql_IsWord(T[I], "OR") && Sql_IsWord(T[I + 1], "REPLACE")) I += 2;
    if (I < T.size() && (Sql_IsWord(T[I], "EDITIONABLE") || Sql_IsWord(T[I], "NONEDITIONABLE"))) ++I;
    // "CREATE OR REPLACE TRIGGER t" gives 3, "CREATE EDITIONABLE PROCEDURE p" gives 2, and a bare
    // "CREATE" gives 0.
    return I < T.size() ? I : 0;
}

// ---- The catalog ---------------------------------------------------------------------------

struct TSource {
    // One catalog row. Table is empty for procedures. Status is VALID for procedures and ENABLED
    // or DISABLED for triggers.
    std::string Name, Type, Table, Status, Text;
};

void EnsureCatalog(sqlite3* Db)
{
    // NAME is the primary key, so procedures and triggers share one namespace and two units can
    // never have the same name.
    Sqlite_Exec(Db, std::string("CREATE TABLE IF NOT EXISTS main.") + SqliteCatalog::SourceTable
                        + " (NAME TEXT NOT NULL PRIMARY KEY, TYPE TEXT NOT NULL, TABLE_NAME TEXT, STATUS TEXT NOT NULL,"
                          " TEXT TEXT NOT NULL)");
}

std::optional<TSource> ReadSource(sqlite3* Db, const std::string& Name)
{
    // Without the catalog table there are no units, and preparing a SELECT against the missing
    // table is avoided.
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SourceTableName)) return std::nullopt;
    TSqliteStatement Find(Db, std::string("SELECT NAME, TYPE, TABLE_NAME, STATUS, TEXT FROM main.") + SqliteCatalog::SourceTable
                                  + " WHERE NAME = ?1");
    Find.BindText(1, Name);
    // NAME is compared with SQLite's default binary collation, so the lookup is case-sensitive.
    if (!Find.Step()) return std::nullopt;
    return TSource{Find.Text(0), Find.Text(1), Find.Text(2), Find.Text(3), Find.Text(4)};
}

void WriteSource(sqlite3* Db, const TSource& S)
{
    // The catalog is created on the first write.
    EnsureCatalog(Db);
    // OR REPLACE overwrites the row with the same NAME, so CREATE OR REPLACE and status changes
    // simply rewrite it.
    TSqliteStatement Write(Db, std::string("INSERT OR REPLACE INTO main.") + SqliteCatalog::SourceTable
                                   + " (NAME, TYPE, TABLE_NAME, STATUS, TEXT) VALUES (?1, ?2, ?3, ?4, ?5)");
    Write.BindText(1, S.Name);
    Write.BindText(2, S.Type);
    // An empty table name is stored as SQL NULL.
    if (S.Table.empty()) sqlite3_bind_null(Write.Get(), 3);
    else Write.BindText(3, S.Table);
    Write.BindText(4, S.Status);
    Write.BindText(5, S.Text);
    Write.Step();
}

void ForgetSource(sqlite3* Db, const std::string& Name)
{
    // Callers reach this only after ReadSource found the row, so the catalog table exists.
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::SourceTable + " WHERE NAME = ?1");
    Forget.BindText(1, Name);
    Forget.Step();
}

// ---- Procedures ----------------------------------------------------------------------------

struct TParameter {
    std::string Name;      // upper case
    std::string Default;   // expression; empty when none
};

struct TProcedure {
    std::string Name;
    // In declaration order; Sqlite_CallProcedure matches arguments to them by position.
    std::vector<TParameter> Parameters;
    // Shared so the cache and the closures that copy a TProcedure all use one parsed block.
    std::shared_ptr<TPlsqlBlock> Body;
};

// [schema.]name of a unit: another schema cannot be written.
std::string UnitName(TDdlReader& R, const std::string& Owner)
{
    // A schema other than Owner is refused with ORA-01031, and the schema part is dropped from the
    // returned name.
    const TDdlName Name = R.TakeQualifiedName(DdlOraText::InvalidIdentifier);
    if (!Name.Schema.empty() && !Ddl_SameName(Name.Schema, Owner)) throw EDatabaseError("ORA-01031: insufficient privileges");
    return Name.Name;
}

// A unit's body: BEGIN ... END [name]; and nothing after it.
std::shared_ptr<TPlsqlBlock> ReadBody(TDdlReader& R)
{
    // Anything before BEGIN is refused. LANGUAGE or EXTERNAL gets its own message.
    if (!R.IsWord("BEGIN")) {
        if (R.IsWord("LANGUAGE") || R.IsWord("EXTERNAL")) Ddl_Unsupported("external procedures");
        Ddl_Unsupported("PL/SQL declarations (before BEGIN)");
    }
    std::shared_ptr<TPlsqlBlock> Body = Sqlite_ReadPlsqlBlock(R);
    // Any number of trailing semicolons are consumed; after them the text must end.
    while (R.TakeSymbol(";")) {
    }
    if (!R.AtEnd()) throw EDatabaseError(DbOraText::NotProperlyEnded);
    return Body;
}

// Used both at CREATE time and by TPlsqlCache on stored text, so a change here changes how stored
// procedures read back.
TProcedure ReadProcedure(std::string_view Text, const std::string& Owner)
{
    const TSqlTokens Lexed = Sql_Tokenize(Text);
    TDdlReader R(Text, Lexed);
    R.End = Lexed.Tokens.size();
    R.Pos = UnitWordAt(Lexed.Tokens);
    R.ExpectWord("PROCEDURE");
    TProcedure P;
    P.Name = UnitName(R, Owner);
    if (R.TakeSymbol("(")) {
        do {
            TParameter Parameter;
            Parameter.Name = R.TakeName();
            // IN OUT is recognised by peeking one token past IN.
            if (R.IsWord("OUT") || (R.IsWord("IN") && R.IsWord("OUT", 1))) Ddl_Unsupported("OUT parameters");
            // IN is optional and carries no meaning here.
            R.TakeWord("IN");
            if (R.IsWord("NOCOPY")) Ddl_Unsupported("NOCOPY parameters");
            // The type (with %TYPE) up to a default or the next parameter.
            const size_t TypeStart = R.Pos;
            while (!R.AtEnd() && !R.IsSymbol(",") && !R.IsSymbol(")") && !R.IsWord("DEFAULT") && !R.IsSymbol(":")) R.SkipItem();
            // A parameter with no tokens before its default, comma or ")" has no type.
            if (R.Pos == TypeStart) throw EDatabaseError("PLS-00103: Encountered a symbol when expecting a type");
            // Short-circuiting means Pos moves past ":=" only when both symbols are present; Pos
            // += 2 is always nonzero, so the test holds.
            if (R.TakeWord("DEFAULT") || (R.IsSymbol(":") && R.IsSymbol("=", 1) && (R.Pos += 2))) {
                const size_t Start = R.Pos;
                while (!R.AtEnd() && !R.IsSymbol(",") && !R.IsSymbol(")")) R.SkipItem();
                // The default is kept as raw text; Sqlite_CallProcedure evaluates it at call time
                // with SELECT ... FROM DUAL.
                Parameter.Default = std::string(R.Text(Start, R.Pos));
            }
            // Duplicates are found by exact comparison of TakeName's results.
            for (const TParameter& Other : P.Parameters)
                if (Other.Name == Parameter.Name) throw EDatabaseError("PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
            P.Parameters.push_back(std::move(Parameter));
        } while (R.TakeSymbol(","));
        R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    }
    // Checked after the optional parameter list; "PROCEDURE p BEGIN" fails here.
    if (!R.TakeWord("IS") && !R.TakeWord("AS")) throw EDatabaseError("PLS-00103: Encountered a symbol when expecting IS or AS");
    P.Body = ReadBody(R);
    return P;
}

// ---- Triggers ------------------------------------------------------------------------------

struct TTriggerEvent {
    std::string Event;                  // INSERT, UPDATE, DELETE
    std::vector<std::string> Columns;   // UPDATE OF
};

struct TTrigger {
    std::string Name, Table;
    std::string Timing;   // BEFORE, AFTER
    std::vector<TTriggerEvent> Events;
    // Set only by FOR EACH ROW; it controls whether WHEN and NEW/OLD references are allowed.
    bool Row = false;
    bool Enabled = true;
    std::string When;     // the condition as written
    std::shared_ptr<TPlsqlBlock> Body;
    std::vector<std::string> Refs;   // NEW.C and OLD.C the body names, in order
};

// Finds four-token runs ":" NEW|OLD "." name and records "NEW.X" or "OLD.X", with the side
// upper-cased and the column folded. The first occurrence wins, so ":NEW.SAL + :new.sal" gives one
// entry. The resulting order is the order of tblmnt_trigger's extra arguments. The loop bound
// guarantees the name token exists.
void CollectRefs(std::string_view Text, std::vector<std::string>& Refs)
{
    const TSqlTokens Lexed = Sql_Tokenize(Text);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    for (size_t I = 0; I + 3 < T.size(); ++I) {
        if (!Sql_IsSymbol(T[I], ":") || !(Sql_IsWord(T[I + 1], "NEW") || Sql_IsWord(T[I + 1], "OLD")) || !Sql_IsSymbol(T[I + 2], "."))
            continue;
        const std::string Ref = Cs_AsciiUpper(T[I + 1].Text) + "." + Sql_FoldedName(T[I + 3]);
        if (std::find(Refs.begin(), Refs.end(), Ref) == Refs.end()) Refs.push_back(Ref);
    }
}

// Walks every step recursively: its text (skipped for dynamic steps), its arguments, inner blocks,
// and each branch's condition and body.
void CollectRefs(const TPlsqlBlock& Block, std::vector<std::string>& Refs)
{
    for (const TPlsqlStep& Step : Block.Steps) {
        if (!Step.Dynamic) CollectRefs(Step.Text, Refs);
        for (const std::string& A : Step.Arguments) CollectRefs(A, Refs);
        if (Step.Inner) CollectRefs(*Step.Inner, Refs);
        for (const auto& [Condition, Branch] : Step.Branches) {
            CollectRefs(Condition, Refs);
            CollectRefs(*Branch, Refs);
        }
    }
}

TTrigger ReadTrigger(std::string_view Text, const std::string& Owner)
{
    const TSqlTokens Lexed = Sql_Tokenize(Text);
    TDdlReader R(Text, Lexed);
    R.End = Lexed.Tokens.size();
    R.Pos = UnitWordAt(Lexed.Tokens);
    R.ExpectWord("TRIGGER");
    TTrigger T;
    T.Name = UnitName(R, Owner);
    if (R.IsWord("INSTEAD")) Ddl_Unsupported("INSTEAD OF triggers");
    if (R.IsWord("FOR")) Ddl_Unsupported("compound triggers");
    // The timing is the current token upper-cased, taken before Pos moves past it.
    if (!R.IsWord("BEFORE") && !R.IsWord("AFTER")) throw EDatabaseError("ORA-04071: missing BEFORE, AFTER or INSTEAD OF keyword");
    T.Timing = Ddl_Upper(R.Current().Text);
    ++R.Pos;
    do {
        TTriggerEvent E;
        if (R.TakeWord("INSERT")) E.Event = "INSERT";
        else if (R.TakeWord("DELETE")) E.Event = "DELETE";
        else if (R.TakeWord("UPDATE")) {
            E.Event = "UPDATE";
            // UPDATE OF keeps its column list; MakeSqliteTriggers resolves it against the table.
            if (R.TakeWord("OF")) {
                do E.Columns.push_back(R.TakeName());
                while (R.TakeSymbol(","));
            }
        } else {
            Ddl_Unsupported("triggers on " + (R.AtEnd() ? std::string("this event") : Ddl_Upper(R.Current().Text)));
        }
        // Each event may appear only once, so even "UPDATE OF a OR UPDATE OF b" is refused with
        // ORA-04079.
        for (const TTriggerEvent& Other : T.Events)
            if (Other.Event == E.Event) throw EDatabaseError("ORA-04079: invalid trigger specification");
        T.Events.push_back(std::move(E));
    } while (R.TakeWord("OR"));
    R.ExpectWord("ON", "ORA-04072: invalid trigger type");
    if (R.IsWord("DATABASE") || R.IsWord("SCHEMA")) Ddl_Unsupported("database and schema event triggers");
    const TDdlName Table = R.TakeQualifiedName(DdlOraText::InvalidTableName);
    // A table in another schema is reported as not found.
    if (!Table.Schema.empty() && !Ddl_SameName(Table.Schema, Owner)) throw EDatabaseError(DbOraText::TableNotFound);
    T.Table = Table.Name;
    if (R.IsWord("REFERENCING")) Ddl_Unsupported("REFERENCING");
    if (R.TakeWords({"FOR", "EACH", "ROW"})) T.Row = true;
    if (R.IsWord("FOLLOWS") || R.IsWord("PRECEDES")) Ddl_Unsupported(Ddl_Upper(R.Current().Text));
    // With neither ENABLE nor DISABLE, the trigger is enabled.
    if (R.TakeWord("DISABLE")) T.Enabled = false;
    else R.TakeWord("ENABLE");
    if (R.TakeWord("WHEN")) {
        if (!T.Row) throw EDatabaseError("ORA-04077: WHEN clause cannot be used with table level triggers");
        if (!R.IsSymbol("(")) throw EDatabaseError(DdlOraText::MissingLeftParenthesis);
        const size_t Close = R.ClosingParenthesis(R.Pos);
        // The condition is stored without its parentheses, and Pos jumps past the closing one.
        T.When = std::string(R.Text(R.Pos + 1, Close));
        R.Pos = Close + 1;
    }
    T.Body = ReadBody(R);
    // References are collected from the body only. The WHEN text is rewritten separately by
    // WhenFor and handed to SQLite.
    CollectRefs(*T.Body, T.Refs);
    if (!T.Row && !T.Refs.empty()) throw EDatabaseError("ORA-04082: NEW or OLD references not allowed in table level triggers");
    return T;
}

// DropSqliteTriggers relies on this scheme: trigger T on INSERT becomes TBLMNT$TRG$T$INSERT.
std::string SqliteTriggerName(const std::string& Name, const std::string& Event) { return "TBLMNT$TRG$" + Name + "$" + Event; }

// Doubles each quote, so O'Brien becomes 'O''Brien'.
std::string Literal(const std::string& Text)
{
    std::string S = "'";
    for (char C : Text) S += C == '\'' ? std::string("''") : std::string(1, C);
    return S + "'";
}

// The table's own spelling of Column; raises PLS-00049 for a column it has not.
std::string ColumnOf(sqlite3* Db, const std::string& Table, const std::string& Column, const std::string& Ref)
{
    // Matches case-insensitively and returns the table's own spelling. An unknown table also
    // yields no row and so PLS-00049, quoting Ref.
    TSqliteStatement Find(Db, "SELECT name FROM pragma_table_info(?1, 'main') WHERE name = ?2 COLLATE NOCASE");
    Find.BindText(1, Table);
    Find.BindText(2, Column);
    if (!Find.Step()) throw EDatabaseError("PLS-00049: bad bind variable '" + Ref + "'");
    return Find.Text(0);
}

// The WHEN condition for one event: the row that event has not is NULL.
std::string WhenFor(const std::string& When, const std::string& Event)
{
    const std::string Rewritten = Sqlite_RewriteOracleWords(When);
    const TSqlTokens Lexed = Sql_Tokenize(Rewritten);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::string Out;
    size_t Copied = 0;
    for (size_t I = 0; I + 2 < T.size(); ++I) {
        const bool Missing = (Event == "INSERT" && Sql_IsWord(T[I], "OLD")) || (Event == "DELETE" && Sql_IsWord(T[I], "NEW"));
        if (!Missing || !Sql_IsSymbol(T[I + 1], ".")) continue;
        Out.append(Rewritten, Copied, T[I].Offset - Copied);
        Out += "NULL";
        // Resumes after the column token and skips the "." and the name, so the reference is
        // replaced as a whole.
        Copied = T[I + 2].Offset + T[I + 2].Text.size();
        I += 2;
    }
    Out.append(Rewritten, Copied, std::string::npos);
    return Out;
}

// Makes the SQLite triggers of T.
void MakeSqliteTriggers(sqlite3* Db, const TTrigger& T, const std::string& Table)
{
    // Every event becomes a FOR EACH ROW SQLite trigger, even for a statement trigger, so
    // statement triggers fire once per changed row.
    for (const TTriggerEvent& E : T.Events) {
        std::string Sql = "CREATE TRIGGER " + Ddl_Quote(SqliteTriggerName(T.Name, E.Event)) + " " + T.Timing + " " + E.Event;
        if (!E.Columns.empty()) {
            Sql += " OF ";
            for (size_t I = 0; I < E.Columns.size(); ++I)
                Sql += (I ? ", " : "") + Ddl_Quote(ColumnOf(Db, Table, E.Columns[I], E.Columns[I]));
        }
        Sql += " ON " + Ddl_Quote(Table) + " FOR EACH ROW";
        // The condition is rewritten per event, so each SQLite trigger gets a WHEN it can compile.
        if (!T.When.empty()) Sql += " WHEN (" + WhenFor(T.When, E.Event) + ")";
        // The name and event come first. Then there is one value per Ref in Refs order, because
        // SqlTrigger maps Argv[I + 2] back to Refs[I].
        Sql += " BEGIN SELECT tblmnt_trigger(" + Literal(T.Name) + ", " + Literal(E.Event);
        for (const std::string& Ref : T.Refs) {
            // Refs have the form "NEW.col" or "OLD.col": the first three characters are the side,
            // and the column starts at index 4.
            const std::string Side = Ref.substr(0, 3);
            const std::string Column = ColumnOf(Db, Table, Ref.substr(4), ":" + Ref);
            // The side this event lacks is passed as NULL, matching what WhenFor does.
            const bool Missing = (E.Event == "INSERT" && Side == "OLD") || (E.Event == "DELETE" && Side == "NEW");
            Sql += ", " + (Missing ? std::string("NULL") : Side + "." + Ddl_Quote(Column));
        }
        Sql += "); END";
        Sqlite_Exec(Db, Sql);
    }
}

// All three possible names are dropped with IF EXISTS, so this works whichever events the trigger
// had.
void DropSqliteTriggers(sqlite3* Db, const std::string& Name)
{
    for (const char* Event : {"INSERT", "UPDATE", "DELETE"})
        Sqlite_Exec(Db, "DROP TRIGGER IF EXISTS main." + Ddl_Quote(SqliteTriggerName(Name, Event)));
}

} // namespace

// ---- The units a session has read -------------------------------------------------------------

struct TPlsqlCache {
    // Text is the source these pointers were parsed from. After a successful Find, exactly one of
    // Procedure or Trigger is set.
    struct TEntry {
        std::string Text;
        std::shared_ptr<const TProcedure> Procedure;
        std::shared_ptr<const TTrigger> Trigger;
    };
    // Keyed by unit name, as in the catalog.
    std::map<std::string, TEntry> Units;

    // The unit Name as the catalog holds it now (read again when its text changed).
    const TEntry* Find(sqlite3* Db, const std::string& Name, const std::string& Owner)
    {
        // The catalog is read on every lookup, so dropped units leave the cache and replaced ones
        // are noticed.
        const std::optional<TSource> Source = ReadSource(Db, Name);
        if (!Source) {
            Units.erase(Name);
            return nullptr;
        }
        TEntry& Entry = Units[Name];
        // If parsing throws, the entry is left with both pointers null, so the next lookup parses
        // again instead of trusting the stale Text.
        if (Entry.Text != Source->Text || (!Entry.Procedure && !Entry.Trigger)) {
            Entry = TEntry{Source->Text, nullptr, nullptr};
            // Any type other than PROCEDURE is read as a trigger.
            if (Source->Type == "PROCEDURE") Entry.Procedure = std::make_shared<const TProcedure>(ReadProcedure(Source->Text, Owner));
            else Entry.Trigger = std::make_shared<const TTrigger>(ReadTrigger(Source->Text, Owner));
        }
        return &Entry;
    }
};

namespace {

// Falls back to one process-wide cache when the environment carries none.
TPlsqlCache& CacheOf(const TSqliteEnv& Env)
{
    static TPlsqlCache Shared;   // an environment without its own (not expected)
    return Env.Units ? *Env.Units : Shared;
}

// The Call closure copies Env, so calls nested in a body go back through Sqlite_CallProcedure with
// the same session.
TPlsqlRun RunOf(const TSqliteEnv& Env, bool InTrigger)
{
    TPlsqlRun Run;
    Run.Db = Env.Db;
    Run.Prepare = Env.Prepare;
    Run.InTrigger = InTrigger;
    Run.Call = [Env](const std::string& Name, const std::vector<TParamValue>& Arguments, const TPlsqlRun& Caller) {
        Sqlite_CallProcedure(Env, Name, Arguments, Caller);
    };
    return Run;
}

// ---- Statements -------------------------------------------------------------------------------

std::unique_ptr<TDbCursor> PrepareCreateProcedure(const TSqliteEnv& Env, std::string_view Sql, bool OrReplace)
{
    // Parsing here makes syntax errors appear at prepare time; the catalog keeps the trimmed
    // original text, not the parsed form.
    const TProcedure P = ReadProcedure(Sql, Env.Owner);
    const std::string Text(Cs_AsciiTrim(Sql));
    return Sqlite_Action([Env, P, Text, OrReplace] {
        TDdlTransaction Work(Env.Db, false);
        const std::optional<TSource> Existing = ReadSource(Env.Db, P.Name);
        // An existing unit may be replaced only with OR REPLACE and only by one of the same type.
        if (Existing && (!OrReplace || Existing->Type != "PROCEDURE")) throw EDatabaseError(DdlOraText::NameInUse);
        // A new name must also not be taken by any other schema object.
        if (!Existing && TSchemaModel(Env.Db).KindOf(P.Name) != TSchemaObjectKind::None) throw EDatabaseError(DdlOraText::NameInUse);
        WriteSource(Env.Db, {P.Name, "PROCEDURE", "", "VALID", Text});
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareCreateTrigger(const TSqliteEnv& Env, std::string_view Sql, bool OrReplace)
{
    const TTrigger T = ReadTrigger(Sql, Env.Owner);
    const std::string Text(Cs_AsciiTrim(Sql));
    return Sqlite_Action([Env, T, Text, OrReplace] {
        TDdlTransaction Work(Env.Db, false);
        const std::optional<TSource> Existing = ReadSource(Env.Db, T.Name);
        if (Existing && (!OrReplace || Existing->Type != "TRIGGER")) throw EDatabaseError(DdlOraText::NameInUse);
        TSchemaModel Model(Env.Db);
        std::string Table;
        // KindOf also writes the table's stored name into Table, which is used for the SQLite
        // triggers and the catalog.
        const TSchemaObjectKind Kind = Model.KindOf(T.Table, &Table);
        if (Kind == TSchemaObjectKind::View) Ddl_Unsupported("triggers on views");
        if (Kind != TSchemaObjectKind::Table) throw EDatabaseError(DbOraText::TableNotFound);
        // When replacing, the old SQLite triggers go first, so a disabled replacement leaves none
        // behind.
        if (Existing) DropSqliteTriggers(Env.Db, T.Name);
        if (T.Enabled) MakeSqliteTriggers(Env.Db, T, Table);
        WriteSource(Env.Db, {T.Name, "TRIGGER", Table, T.Enabled ? "ENABLED" : "DISABLED", Text});
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareAlterTrigger(const TSqliteEnv& Env, TDdlReader& R)
{
    const std::string Name = UnitName(R, Env.Owner);
    // COMPILE moves Pos to the end, so anything written after it is accepted and ignored.
    int Enable = -1;   // -1: COMPILE
    if (R.TakeWord("ENABLE")) Enable = 1;
    else if (R.TakeWord("DISABLE")) Enable = 0;
    else if (R.TakeWord("COMPILE")) R.Pos = R.End;
    else if (R.IsWord("RENAME")) Ddl_Unsupported("ALTER TRIGGER ... RENAME");
    else throw EDatabaseError(DdlOraText::MissingOption);
    R.ExpectEnd();
    return Sqlite_Action([Env, Name, Enable] {
        TDdlTransaction Work(Env.Db, false);
        std::optional<TSource> Source = ReadSource(Env.Db, Name);
        if (!Source || Source->Type != "TRIGGER") throw EDatabaseError("ORA-04080: trigger '" + Name + "' does not exist");
        // Only a real status change acts, so ENABLE on an enabled trigger and COMPILE just check
        // that the trigger exists.
        if (Enable >= 0 && (Source->Status == "ENABLED") != (Enable == 1)) {
            DropSqliteTriggers(Env.Db, Name);
            // The stored text is parsed again and rebuilt on the table name held in the catalog.
            if (Enable == 1) MakeSqliteTriggers(Env.Db, ReadTrigger(Source->Text, Env.Owner), Source->Table);
            Source->Status = Enable == 1 ? "ENABLED" : "DISABLED";
            WriteSource(Env.Db, *Source);
        }
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> PrepareDropUnit(const TSqliteEnv& Env, TDdlReader& R, const char* Type)
{
    const std::string Name = UnitName(R, Env.Owner);
    R.ExpectEnd();
    const std::string Kind = Type;
    return Sqlite_Action([Env, Name, Kind] {
        TDdlTransaction Work(Env.Db, false);
        const std::optional<TSource> Source = ReadSource(Env.Db, Name);
        // For DROP TRIGGER, a SQLite trigger not created here (no TBLMNT$ prefix) is matched
        // case-insensitively and dropped.
        if (!Source || Source->Type != Kind) {
            // A trigger of another program's file.
            if (Kind == "TRIGGER") {
                TSqliteStatement Find(Env.Db, "SELECT name FROM main.sqlite_schema WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE"
                                              " AND substr(name, 1, 7) <> 'TBLMNT$'");
                Find.BindText(1, Name);
                if (Find.Step()) {
                    Sqlite_Exec(Env.Db, "DROP TRIGGER main." + Ddl_Quote(Find.Text(0)));
                    Work.Commit();
                    return;
                }
                throw EDatabaseError("ORA-04080: trigger '" + Name + "' does not exist");
            }
            throw EDatabaseError("ORA-04043: object " + Name + " does not exist");
        }
        // A trigger loses its SQLite triggers before its catalog row.
        if (Kind == "TRIGGER") DropSqliteTriggers(Env.Db, Name);
        ForgetSource(Env.Db, Name);
        Work.Commit();
    });
}

// CALL name(arguments)
std::unique_ptr<TDbCursor> PrepareCall(const TSqliteEnv& Env, std::string_view Sql, const TSqlTokens& Tokens)
{
    // CALL becomes a one-step block so the argument text is handled the same way as a call inside
    // a block.
    TDdlReader R(Sql, Tokens);
    R.ExpectWord("CALL");
    auto Block = std::make_shared<TPlsqlBlock>();
    TPlsqlStep Step;
    Step.Kind = TPlsqlStep::TKind::Call;
    Step.Text = R.TakeQualifiedName(DdlOraText::InvalidIdentifier).Name;
    if (!R.IsSymbol("(")) throw EDatabaseError(DdlOraText::MissingLeftParenthesis);
    // The arguments, as a block's call reads them.
    const std::string Call = std::string(R.Text(R.Pos, R.End)) + ";";
    const TSqlTokens ArgTokens = Sql_Tokenize(Call);
    TDdlReader Args(Call, ArgTokens);
    Args.End = ArgTokens.Tokens.size();
    const size_t Close = Args.ClosingParenthesis(0);
    if (Close + 2 != Args.End) throw EDatabaseError(DbOraText::NotProperlyEnded);
    // Arguments are split at top-level commas only; Depth tracks nested parentheses. "(1, f(2,3))"
    // gives "1" and " f(2,3)", and "()" gives no argument because of I > 1.
    size_t Start = 1;
    int Depth = 0;
    for (size_t I = 1; I <= Close; ++I) {
        if (I < Close && Args.IsSymbol("(", I)) ++Depth;
        else if (I < Close && Args.IsSymbol(")", I)) --Depth;
        if ((I == Close && I > 1) || (Depth == 0 && I < Close && Args.IsSymbol(",", I))) {
            Step.Arguments.emplace_back(Args.Text(Start, I));
            Start = I + 1;
        }
    }
    Block->Steps.push_back(std::move(Step));
    // The block runs with no bound values and outside a trigger.
    return Sqlite_Action([Env, Block] { Sqlite_RunPlsqlBlock(*Block, {}, RunOf(Env, false)); });
}

// ---- Firing -----------------------------------------------------------------------------------

TParamValue ValueOf(sqlite3_value* V)
{
    // Maps each SQLite storage class to a TParamValue; anything else is read as text.
    switch (sqlite3_value_type(V)) {
    case SQLITE_NULL: return TParamValue::Null();
    case SQLITE_INTEGER: return TParamValue::Integer(sqlite3_value_int64(V));
    case SQLITE_FLOAT: return TParamValue::Real(sqlite3_value_double(V));
    case SQLITE_BLOB:
        return TParamValue::Bytes(std::string(static_cast<const char*>(sqlite3_value_blob(V)), static_cast<size_t>(sqlite3_value_bytes(V))));
    default:
        return TParamValue::Text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(V)), static_cast<size_t>(sqlite3_value_bytes(V))));
    }
}

std::string TextOf(sqlite3_value* V)
{
    // NULL becomes an empty string.
    const unsigned char* T = sqlite3_value_text(V);
    return T ? std::string(reinterpret_cast<const char*>(T), static_cast<size_t>(sqlite3_value_bytes(V))) : std::string();
}

void SqlTrigger(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    // The user data is the heap copy of the environment made by Sqlite_RegisterTriggerFunction.
    const TSqliteEnv& Env = *static_cast<const TSqliteEnv*>(sqlite3_user_data(Ctx));
    try {
        const std::string Name = TextOf(Argv[0]), Event = TextOf(Argv[1]);
        const TPlsqlCache::TEntry* Entry = CacheOf(Env).Find(Env.Db, Name, Env.Owner);
        if (!Entry || !Entry->Trigger) throw EDatabaseError("ORA-04098: trigger '" + Name + "' is invalid and failed re-validation");
        const std::shared_ptr<const TTrigger> T = Entry->Trigger;
        // The argument count must match the Refs parsed from the current text. A mismatch means
        // the SQLite trigger was built from other references, for example after the table was
        // rebuilt.
        if (Argc != static_cast<int>(T->Refs.size()) + 2)
            throw EDatabaseError("ORA-04098: trigger '" + Name + "' is invalid and failed re-validation (its table changed)");
        TPlsqlValues Values;
        // Values are keyed by the Refs strings, such as "NEW.SAL", which the body resolves.
        for (size_t I = 0; I < T->Refs.size(); ++I) Values[T->Refs[I]] = ValueOf(Argv[I + 2]);
        // INSERTING, UPDATING and DELETING are 1 for the firing event and 0 otherwise.
        Values["INSERTING"] = TParamValue::Integer(Event == "INSERT");
        Values["UPDATING"] = TParamValue::Integer(Event == "UPDATE");
        Values["DELETING"] = TParamValue::Integer(Event == "DELETE");
        Sqlite_RunPlsqlBody(*T->Body, Values, RunOf(Env, true));
        sqlite3_result_null(Ctx);
    } catch (const std::exception& Error) {
        // The error becomes the SQL function's error, so the firing statement fails.
        sqlite3_result_error(Ctx, Error.what(), -1);
    }
}

// SQLite's destructor for the function's user data; it frees the copy made at registration.
void ForgetEnv(void* Env) { delete static_cast<TSqliteEnv*>(Env); }

} // namespace

bool Sqlite_IsPlsqlUnit(const TSqlTokens& Tokens)
{
    // Every listed unit kind counts, including ones Sqlite_PreparePlsql does not handle, so their
    // text is kept whole.
    if (Sqlite_IsBlock(Tokens)) return true;
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    const size_t I = UnitWordAt(T);
    return I > 0 && IsWordOf(T[I], {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "LIBRARY", "JAVA"});
}

bool Sqlite_IsPlsqlStatement(const TSqlTokens& Tokens)
{
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    if (T.empty()) return false;
    if (Sql_IsWord(T[0], "CALL")) return true;
    // A CREATE of any other unit kind is not carried out here.
    if (const size_t I = UnitWordAt(T); I > 0) return IsWordOf(T[I], {"PROCEDURE", "TRIGGER"});
    return T.size() > 1 && (Sql_IsWord(T[0], "ALTER") || Sql_IsWord(T[0], "DROP")) && IsWordOf(T[1], {"PROCEDURE", "TRIGGER"});
}

std::unique_ptr<TDbCursor> Sqlite_PreparePlsql(const TSqliteEnv& Env, std::string_view Sql, const TSqlTokens& Tokens)
{
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    // Expects a non-empty token list that Sqlite_IsPlsqlStatement accepted; T[0] is read
    // unchecked.
    if (Sql_IsWord(T[0], "CALL")) return PrepareCall(Env, Sql, Tokens);
    if (const size_t I = UnitWordAt(T); I > 0) {
        // "CREATE EDITIONABLE PROCEDURE" gives I = 2, but T[1] is not OR, so OrReplace stays
        // false.
        const bool OrReplace = I > 1 && Sql_IsWord(T[1], "OR");
        if (Sql_IsWord(T[I], "PROCEDURE")) return PrepareCreateProcedure(Env, Sql, OrReplace);
        // Any other unit word is taken as TRIGGER, relying on Sqlite_IsPlsqlStatement's filter.
        return PrepareCreateTrigger(Env, Sql, OrReplace);
    }
    TDdlReader R(Sql, Tokens);
    const bool Alter = R.TakeWord("ALTER");
    if (!Alter) R.ExpectWord("DROP");
    const bool Trigger = R.TakeWord("TRIGGER");
    if (!Trigger) R.ExpectWord("PROCEDURE");
    if (!Alter) return PrepareDropUnit(Env, R, Trigger ? "TRIGGER" : "PROCEDURE");
    if (Trigger) return PrepareAlterTrigger(Env, R);
    // ALTER PROCEDURE name COMPILE: nothing to compile.
    const std::string Name = UnitName(R, Env.Owner);
    if (!R.TakeWord("COMPILE")) throw EDatabaseError(DdlOraText::MissingOption);
    R.Pos = R.End;
    // Only checks existence; no transaction is opened because nothing is written.
    return Sqlite_Action([Env, Name] {
        const std::optional<TSource> Source = ReadSource(Env.Db, Name);
        if (!Source || Source->Type != "PROCEDURE") throw EDatabaseError("ORA-04043: object " + Name + " does not exist");
    });
}

void Sqlite_CallProcedure(const TSqliteEnv& Env, const std::string& Name, const std::vector<TParamValue>& Arguments,
                          const TPlsqlRun& Caller)
{
    // Fewer arguments than parameters are allowed when the remaining parameters have defaults. For
    // p(a, b DEFAULT 5) called as p(1), a is 1 and b comes from "SELECT 5 FROM DUAL", converted by
    // the column's data type.
    const TPlsqlCache::TEntry* Entry = CacheOf(Env).Find(Env.Db, Name, Env.Owner);
    if (!Entry || !Entry->Procedure) throw EDatabaseError("PLS-00201: identifier '" + Name + "' must be declared");
    const std::shared_ptr<const TProcedure> P = Entry->Procedure;
    if (Arguments.size() > P->Parameters.size())
        throw EDatabaseError("PLS-00306: wrong number or types of arguments in call to '" + P->Name + "'");
    TPlsqlValues Values;
    // A copy of the caller's run, so settings such as InTrigger carry into the procedure.
    TPlsqlRun Run = Caller;
    for (size_t I = 0; I < P->Parameters.size(); ++I) {
        const TParameter& Parameter = P->Parameters[I];
        if (I < Arguments.size()) {
            Values[Parameter.Name] = Arguments[I];
            continue;
        }
        if (Parameter.Default.empty()) throw EDatabaseError("PLS-00306: wrong number or types of arguments in call to '" + P->Name + "'");
        std::unique_ptr<TDbCursor> Cursor = Env.Prepare("SELECT " + Parameter.Default + " FROM DUAL");
        Cursor->Execute();
        Cursor->Fetch();
        Values[Parameter.Name] = Cursor->IsNull(0) ? TParamValue::Null()
                                                   : TParamValue::ForField(Cursor->Describe(0).DataType, std::string(Cursor->Value(0)));
    }
    Sqlite_RunPlsqlBody(*P->Body, Values, Run);
}

std::shared_ptr<TPlsqlCache> Sqlite_NewPlsqlCache() { return std::make_shared<TPlsqlCache>(); }

void Sqlite_RegisterTriggerFunction(sqlite3* Db, const TSqliteEnv& Env)
{
    // Arity -1 accepts any number of arguments. The function owns a heap copy of Env, which
    // ForgetEnv frees.
    const int Rc = sqlite3_create_function_v2(Db, "TBLMNT_TRIGGER", -1, SQLITE_UTF8, new TSqliteEnv(Env), SqlTrigger, nullptr, nullptr,
                                              ForgetEnv);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

void Sqlite_RenameTriggerTable(sqlite3* Db, const std::string& Table, const std::string& NewName)
{
    // Without the catalog table there is nothing to move.
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SourceTableName)) return;
    TSqliteStatement Move(Db, std::string("UPDATE main.") + SqliteCatalog::SourceTable
                                  + " SET TABLE_NAME = ?2 WHERE TABLE_NAME = ?1 COLLATE NOCASE");
    Move.BindText(1, Table);
    Move.BindText(2, NewName);
    Move.Step();
}

void Sqlite_ForgetTriggersOf(sqlite3* Db, const std::string& Table)
{
    // Removes only the catalog rows; SQLite drops its own triggers together with their table.
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SourceTableName)) return;
    TSqliteStatement Forget(Db, std::string("DELETE FROM main.") + SqliteCatalog::SourceTable
                                    + " WHERE TYPE = 'TRIGGER' AND TABLE_NAME = ?1 COLLATE NOCASE");
    Forget.BindText(1, Table);
    Forget.Step();
}

std::vector<TPlsqlUnitInfo> Sqlite_PlsqlUnits(sqlite3* Db)
{
    std::vector<TPlsqlUnitInfo> Units;
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SourceTableName)) return Units;
    // Lists procedures and triggers together, sorted by name.
    TSqliteStatement List(Db, std::string("SELECT NAME, TYPE, TABLE_NAME, STATUS FROM main.") + SqliteCatalog::SourceTable + " ORDER BY NAME");
    while (List.Step()) Units.push_back({List.Text(0), List.Text(1), List.Text(2), List.Text(3)});
    return Units;
}
