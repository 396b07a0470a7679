/*
 * Turns Oracle CREATE TABLE and column clauses, and the CREATE TABLE text SQLite stores, into one
 * TTableDef model, and writes that model back as a SQLite CREATE TABLE. The reader's FoldsNames
 * picks the rules. A statement has its types made canonical, its defaults and checks rewritten,
 * and Oracle's options and state words accepted or refused. Stored text is taken nearly as written
 * and may use SQLite-only forms such as ON CONFLICT, AUTOINCREMENT, COLLATE and WITHOUT ROWID.
 * Reading runs from Sqlite_ReadCreateTable through each column clause (ReadType, then
 * ReadColumnParts and ReadConstraintBody) or table constraint, then the table options.
 * Sqlite_CreateTableSql names every constraint it writes and adds a NOT NULL named like the key,
 * which DropImpliedNotNulls removes when the stored text is read back.
 */
#include "db/sqlite/sqlite_table_def.h"

#include "db/sqlite/sqlite_rewrite.h"

#include <algorithm>
#include <array>

namespace {

// ---- Words -------------------------------------------------------------------------

bool IsAnyWord(const TDdlReader& R, std::initializer_list<std::string_view> Words, size_t Ahead = 0)
{
    // True when the token Ahead places past the current one is any of Words; the first match ends
    // the scan.
    for (std::string_view W : Words)
        if (R.IsWord(W, Ahead)) return true;
    return false;
}

// Words that end a column's type or default and start its next part.
bool AtColumnPart(const TDdlReader& R)
{
    // NOT counts only when NULL follows, while a bare NULL counts on its own. ReadType stops
    // collecting type words here, and DefaultEnd ends a default here once past its first token.
    return IsAnyWord(R, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES", "DEFAULT", "COLLATE", "GENERATED",
                         "ENABLE", "DISABLE", "SORT", "VISIBLE", "INVISIBLE", "ENCRYPT", "AS"})
        || (R.IsWord("NOT") && R.IsWord("NULL", 1)) || R.IsWord("NULL");
}

bool AtConstraintState(const TDdlReader& R)
{
    // NOT counts only before DEFERRABLE. USING is in the list, so USING INDEX ends a default in
    // DefaultEnd and is then read by Sqlite_ReadConstraintState.
    return IsAnyWord(R, {"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "DEFERRABLE", "INITIALLY",
                         "USING", "EXCEPTIONS"})
        || (R.IsWord("NOT") && R.IsWord("DEFERRABLE", 1));
}

// Storage words of an index (USING INDEX ...) that mean nothing here.
bool AtIndexOption(const TDdlReader& R)
{
    // Used by ReadUsingIndex to tell an index name from the first storage word: a name that is one
    // of these words is not taken as the index.
    return IsAnyWord(R, {"TABLESPACE", "STORAGE", "PCTFREE", "INITRANS", "MAXTRANS", "LOGGING", "NOLOGGING", "COMPUTE",
                         "LOCAL", "GLOBAL", "REVERSE", "COMPRESS", "NOCOMPRESS", "SORT", "NOSORT", "ONLINE",
                         "PARALLEL", "NOPARALLEL", "VISIBLE", "INVISIBLE", "STATISTICS", "NOSEGMENT"});
}

// Skips option words up to the first token Stop accepts (a parenthesized
// group is skipped whole).
template <typename TStop>
void SkipOptions(TDdlReader& R, TStop Stop)
{
    while (!R.AtEnd() && !Stop(R)) R.SkipItem();
}

// ---- Types -------------------------------------------------------------------------

// Oracle's types the engine keeps, with the name it stores them under.
struct TTypeName {
    // The type words as ReadType joins them: upper case, separated by single spaces.
    std::string_view Written;
    // The type written into the definition; several spellings share one.
    std::string_view Stored;
};

// Looked up by exact match on the joined words, so a spelling not listed here ends in
// InvalidDatatype.
constexpr std::array<TTypeName, 30> OracleTypes{{
    {"VARCHAR2", "VARCHAR2"}, {"NVARCHAR2", "NVARCHAR2"}, {"VARCHAR", "VARCHAR2"}, {"CHAR", "CHAR"},
    {"NCHAR", "NCHAR"}, {"CHARACTER", "CHAR"}, {"CHARACTER VARYING", "VARCHAR2"}, {"CHAR VARYING", "VARCHAR2"},
    {"NATIONAL CHARACTER", "NCHAR"}, {"NATIONAL CHAR", "NCHAR"}, {"NATIONAL CHARACTER VARYING", "NVARCHAR2"},
    {"NATIONAL CHAR VARYING", "NVARCHAR2"}, {"NCHAR VARYING", "NVARCHAR2"}, {"NUMBER", "NUMBER"},
    {"NUMERIC", "NUMBER"}, {"DECIMAL", "NUMBER"}, {"DEC", "NUMBER"}, {"FLOAT", "FLOAT"}, {"REAL", "FLOAT"},
    {"DOUBLE PRECISION", "FLOAT"}, {"BINARY_FLOAT", "BINARY_FLOAT"}, {"BINARY_DOUBLE", "BINARY_DOUBLE"},
    {"DATE", "DATE"}, {"CLOB", "CLOB"}, {"NCLOB", "NCLOB"}, {"BLOB", "BLOB"}, {"LONG", "LONG"},
    {"LONG RAW", "LONG RAW"}, {"RAW", "RAW"}, {"ROWID", "ROWID"},
}};

// Oracle's types that exist but have no meaning here.
constexpr std::array<std::string_view, 9> UnsupportedTypes{
    "INTERVAL", "BFILE", "XMLTYPE", "SYS.XMLTYPE", "SDO_GEOMETRY", "ANYDATA", "MLSLABEL", "JSON", "BOOLEAN"};

// The canonical Oracle type of a statement's type words and the numbers of
// their first parenthesized group ("NUMBER(*,2)" gives NUMBER(38,2),
// "VARCHAR2(10 BYTE)" VARCHAR2(10), "DEC" NUMBER(38)).
std::string CanonicalType(const std::string& Words, const std::vector<std::string>& Args)
{
    // Appends the numbers as "(a,b)" with no spaces; with no numbers the base is returned bare.
    auto WithArgs = [&Args](std::string Base) {
        if (Args.empty()) return Base;
        Base += '(';
        for (size_t I = 0; I < Args.size(); ++I) Base += (I ? "," : "") + Args[I];
        return Base + ')';
    };
    // Oracle's NUMBER(38). The name is kept: an INTEGER PRIMARY KEY is
    // SQLite's row id, which numbers rows inserted without a key (this
    // engine's auto-numbered keys).
    if (Words == "INTEGER" || Words == "INT" || Words == "SMALLINT") {
        // INTEGER(5) and the like are refused. The name is returned as written, so INT stays INT,
        // and only an exact INTEGER can later count as HasRowidAlias's row id.
        if (!Args.empty()) throw EDatabaseError(DdlOraText::MissingOption);
        return Words;
    }
    // rfind at position 0 is a prefix test, so every type starting with TIMESTAMP is decided here,
    // and only the three listed spellings pass.
    if (Words.rfind("TIMESTAMP", 0) == 0) {
        if (Words != "TIMESTAMP" && Words != "TIMESTAMP WITH TIME ZONE" && Words != "TIMESTAMP WITH LOCAL TIME ZONE")
            throw EDatabaseError(DdlOraText::InvalidDatatype);
        // At most one number is allowed. TIMESTAMP(6) WITH TIME ZONE arrives as the words
        // "TIMESTAMP WITH TIME ZONE" with Args ["6"] and is returned as "TIMESTAMP WITH TIME
        // ZONE(6)".
        if (Args.size() > 1) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
        // SQLite takes a type's numbers only at its end.
        return WithArgs(Words);
    }
    // UROWID keeps any numbers it was given, unchecked.
    if (Words == "UROWID") return WithArgs("UROWID");
    // A prefix match, so INTERVAL DAY TO SECOND is sent to Ddl_Unsupported by its first word
    // alone.
    for (std::string_view Unsupported : UnsupportedTypes)
        if (Words.rfind(Unsupported, 0) == 0) Ddl_Unsupported("data type " + Words);
    for (const TTypeName& T : OracleTypes) {
        if (Words != T.Written) continue;
        std::vector<std::string> Numbers = Args;
        // NUMBER(*,2) gives Numbers ["*","2"], which becomes ["38","2"], which becomes
        // NUMBER(38,2).
        if (T.Stored == "NUMBER" && !Numbers.empty() && Numbers[0] == "*") Numbers[0] = "38";
        // A bare NUMBER stays unsized, while NUMERIC, DECIMAL or DEC alone become NUMBER(38).
        if (T.Stored == "NUMBER" && Numbers.empty() && T.Written != "NUMBER") Numbers.push_back("38");
        // A "*" still left here belongs to a type other than NUMBER, as in FLOAT(*), and is
        // refused.
        for (const std::string& N : Numbers)
            if (N == "*") throw EDatabaseError(DdlOraText::InvalidDatatype);
        std::string Base(T.Stored);
        if (Numbers.empty()) return Base;
        Base += '(';
        for (size_t I = 0; I < Numbers.size(); ++I) Base += (I ? "," : "") + Numbers[I];
        return Base + ')';
    }
    // The words match no listed, timestamp or unsupported type.
    throw EDatabaseError(DdlOraText::InvalidDatatype);
}

// Reads a column's type. A statement's type is checked and written in the
// canonical form; a stored one is kept as SQLite has it.
std::string ReadType(TDdlReader& R)
{
    // Start is kept so that the stored form can be returned as its original text span.
    const size_t Start = R.Pos;
    std::string Words;
    std::vector<std::string> Args;
    // Only the first parenthesized group fills Args; any later group is stepped over without being
    // examined.
    bool HaveGroup = false;
    while (!R.AtEnd()) {
        if (R.IsSymbol("(")) {
            // ClosingParenthesis gives the matching ")", and the loop walks only the tokens
            // strictly between.
            const size_t Close = R.ClosingParenthesis(R.Pos);
            if (!HaveGroup) {
                // Numbers, "*", and the units BYTE/CHAR that mean nothing here.
                for (size_t I = R.Pos + 1; I < Close; ++I) {
                    const TSqlToken& T = R.Token(I);
                    // VARCHAR2(10 BYTE) gives Args ["10"]; NUMBER(5,-2) gives ["5","-2"], with the
                    // minus joined to its number.
                    if (T.Kind == TSqlTokenKind::Number) Args.emplace_back(T.Text);
                    else if (Sql_IsSymbol(T, "*")) Args.emplace_back("*");
                    else if (Sql_IsSymbol(T, "-") && I + 1 < Close && R.Token(I + 1).Kind == TSqlTokenKind::Number) {
                        Args.push_back("-" + std::string(R.Token(I + 1).Text));
                        // Steps past the number just joined to the minus.
                        ++I;
                    } else if (!Sql_IsSymbol(T, ",") && !Sql_IsWord(T, "BYTE") && !Sql_IsWord(T, "CHAR"))
                        throw EDatabaseError(DdlOraText::InvalidDatatype);
                }
            }
            HaveGroup = true;
            // Reading resumes after the group, so words after it, as in TIMESTAMP(6) WITH TIME
            // ZONE, still join Words.
            R.Pos = Close + 1;
            continue;
        }
        // A symbol other than "(" or a word that starts a column part ends the type.
        if (R.Token(R.Pos).Kind != TSqlTokenKind::Word || AtColumnPart(R)) break;
        if (!Words.empty()) Words += ' ';
        Words += Ddl_Upper(R.Token(R.Pos).Text);
        ++R.Pos;
    }
    // A stored type is returned as raw text, numbers included, without validation.
    if (!R.FoldsNames()) return std::string(R.Text(Start, R.Pos));
    // A statement must name a type; a bare "(10)" leaves Words empty.
    if (Words.empty()) throw EDatabaseError(DdlOraText::InvalidDatatype);
    return CanonicalType(Words, Args);
}

// ---- Expressions ---------------------------------------------------------------------

// The end of a default expression: the first token, at the outer level, that
// starts the column's next part or ends the column.
size_t DefaultEnd(TDdlReader& R)
{
    // Saved is restored at the end. The scan only finds where the default stops and leaves the
    // reader at its start for ReadDefault.
    const size_t Saved = R.Pos;
    int CaseDepth = 0;
    bool First = true;
    while (!R.AtEnd()) {
        // A comma or ")" at this level ends the column. Parentheses inside the default are skipped
        // whole by SkipItem and never seen here.
        if (R.IsSymbol(",") || R.IsSymbol(")")) break;
        // The first token is never treated as a part word, so DEFAULT NULL NOT NULL keeps NULL as
        // the default and stops at NOT.
        if (!First && CaseDepth == 0 && (AtColumnPart(R) || AtConstraintState(R))) break;
        // CASE nesting is counted so that words inside, such as NULL in WHEN x IS NULL, do not end
        // the default. An END with no open CASE is simply skipped.
        if (R.IsWord("CASE")) ++CaseDepth;
        else if (R.IsWord("END") && CaseDepth > 0) --CaseDepth;
        First = false;
        R.SkipItem();
    }
    const size_t End = R.Pos;
    R.Pos = Saved;
    return End;
}

std::string ReadDefault(TDdlReader& R)
{
    // Stored definitions hold one optional sign and one item, as in -1, 'x' or (a + b).
    if (!R.FoldsNames()) {
        // SQLite stores a literal, a signed number, a name or "(expression)".
        const size_t Start = R.Pos;
        if (R.IsSymbol("-") || R.IsSymbol("+")) ++R.Pos;
        // A sign with nothing after it has no expression.
        if (R.AtEnd()) throw EDatabaseError(DdlOraText::MissingExpression);
        R.SkipItem();
        return std::string(R.Text(Start, R.Pos));
    }
    // Checked before the scan, since ON is no part word and would otherwise be taken into the
    // default text.
    if (R.IsWord("ON") && R.IsWord("NULL", 1)) Ddl_Unsupported("DEFAULT ON NULL");
    const size_t Start = R.Pos;
    const size_t End = DefaultEnd(R);
    // End equals Start when the next token already ends the column, as in DEFAULT followed
    // directly by a comma.
    if (End == Start) throw EDatabaseError(DdlOraText::MissingExpression);
    R.Pos = End;
    // The text between is rewritten and, unless it is a literal, wrapped in parentheses by
    // Sqlite_OracleDefault.
    return Sqlite_OracleDefault(R.Text(Start, End));
}

// "(condition)" of a CHECK.
std::string ReadCheck(TDdlReader& R)
{
    if (!R.IsSymbol("(")) throw EDatabaseError(DdlOraText::MissingLeftParenthesis);
    // Only the text strictly inside the parentheses is kept, and an empty "()" is refused.
    const size_t Close = R.ClosingParenthesis(R.Pos);
    const std::string_view Text = R.Text(R.Pos + 1, Close);
    if (Text.empty()) throw EDatabaseError(DdlOraText::MissingExpression);
    R.Pos = Close + 1;
    // Statement conditions have Oracle words rewritten for SQLite; stored ones are kept as
    // written.
    return R.FoldsNames() ? Sqlite_RewriteOracleWords(Text) : std::string(Text);
}

// "(name [ASC|DESC], ...)"
std::vector<TKeyColumn> ReadKeyColumns(TDdlReader& R)
{
    // At least one name is read, because the loop body runs before any comma is tested. Each name
    // may carry ASC or DESC but not COLLATE.
    R.ExpectSymbol("(", DdlOraText::MissingLeftParenthesis);
    std::vector<TKeyColumn> Columns;
    do {
        TKeyColumn Column;
        Column.Name = R.TakeName();
        if (R.IsWord("COLLATE")) Ddl_Unsupported("COLLATE in a key");
        // ASC is taken only to step past it; Desc stays false.
        if (R.TakeWord("DESC")) Column.Desc = true;
        else R.TakeWord("ASC");
        Columns.push_back(std::move(Column));
    } while (R.TakeSymbol(","));
    R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    return Columns;
}

// SQLite's "ON CONFLICT algorithm" (files of other programs).
void ReadConflict(TDdlReader& R, TConstraintDef& C)
{
    // Reads only when both words are present; otherwise the reader is left untouched.
    if (!R.IsWord("ON") || !R.IsWord("CONFLICT", 1)) return;
    // Oracle statements have no ON CONFLICT, so one found there is refused.
    if (R.FoldsNames()) throw EDatabaseError(DdlOraText::MissingOption);
    R.Pos += 2;
    // The algorithm is the next name, upper-cased, and ConflictText writes it back.
    C.Conflict = Ddl_Upper(R.TakeName(DdlOraText::MissingKeyword));
}

void ReadDeferral(TDdlReader& R, TConstraintDef& C)
{
    // Reads a single deferral clause per call; Sqlite_ReadConstraintState and ReadReferences call
    // it again while such words follow.
    if (R.TakeWords({"NOT", "DEFERRABLE"})) C.Deferrable = false;
    else if (R.TakeWord("DEFERRABLE")) C.Deferrable = true;
    else if (R.TakeWord("INITIALLY")) {
        if (R.TakeWord("DEFERRED")) C.InitiallyDeferred = true;
        else R.ExpectWord("IMMEDIATE");
        // INITIALLY DEFERRED implies DEFERRABLE, so DEFERRED alone still comes out as DEFERRABLE
        // INITIALLY DEFERRED in TableClause. IMMEDIATE changes neither flag.
        if (C.InitiallyDeferred) C.Deferrable = true;
    }
}

// "REFERENCES table [(columns)] [actions]"
void ReadReferences(TDdlReader& R, TConstraintDef& C)
{
    R.ExpectWord("REFERENCES");
    // The schema is kept only in RefSchema; TableClause writes the parent table's name without it.
    const TDdlName Parent = R.TakeQualifiedName(DdlOraText::InvalidTableName);
    C.RefSchema = Parent.Schema;
    C.RefTable = Parent.Name;
    // With no list, RefColumns stays empty, which means the parent's primary key.
    if (R.IsSymbol("(")) C.RefColumns = R.TakeNameList();
    while (!R.AtEnd()) {
        // Actions, MATCH and deferral may follow in any order and any number; the first other
        // token ends the loop.
        if (R.IsWord("ON") && (R.IsWord("DELETE", 1) || R.IsWord("UPDATE", 1))) {
            const bool Delete = R.IsWord("DELETE", 1);
            R.Pos += 2;
            std::string Action;
            // CASCADE and SET NULL are taken from both sources, but SET DEFAULT and RESTRICT only
            // from stored text. NO ACTION is kept as empty, which TableClause leaves unwritten.
            if (R.TakeWord("CASCADE")) Action = "CASCADE";
            else if (R.TakeWords({"SET", "NULL"})) Action = "SET NULL";
            else if (!R.FoldsNames() && R.TakeWords({"SET", "DEFAULT"})) Action = "SET DEFAULT";
            else if (!R.FoldsNames() && R.TakeWord("RESTRICT")) Action = "RESTRICT";
            else if (R.TakeWords({"NO", "ACTION"})) Action = "";
            else throw EDatabaseError(DdlOraText::MissingKeyword);
            // ON UPDATE is read in full before a statement is refused, so bad action words are
            // reported first.
            if (!Delete && R.FoldsNames()) Ddl_Unsupported("ON UPDATE");
            (Delete ? C.OnDelete : C.OnUpdate) = Action;
        } else if (!R.FoldsNames() && R.TakeWord("MATCH")) {
            // MATCH and its name are read and dropped.
            R.TakeName(DdlOraText::MissingKeyword);
        } else if (R.IsWord("DEFERRABLE") || (R.IsWord("NOT") && R.IsWord("DEFERRABLE", 1)) || R.IsWord("INITIALLY")) {
            ReadDeferral(R, C);
        } else {
            // Any other token, such as ENABLE or a comma, is left for the caller.
            break;
        }
    }
}

// ---- Constraints -----------------------------------------------------------------------

void ReadUsingIndex(TDdlReader& R, TConstraintDef& C)
{
    // A parenthesized CREATE INDEX is skipped whole, and nothing of it is kept.
    if (R.IsSymbol("(")) {
        // USING INDEX (CREATE INDEX ...): the constraint's own index.
        R.SkipItem();
        return;
    }
    // A name that is neither a storage word nor a state word is the index's name; its schema is
    // dropped.
    if (R.IsName() && !AtIndexOption(R) && !AtConstraintState(R)) {
        C.UsingIndex = R.TakeQualifiedName(DdlOraText::InvalidIdentifier).Name;
    }
    // Storage words are skipped up to a comma, a ")" or the next state word. USING does not end
    // them and is skipped with them.
    SkipOptions(R, [](const TDdlReader& X) {
        return X.IsSymbol(",") || X.IsSymbol(")") || (AtConstraintState(X) && !X.IsWord("USING"));
    });
}

// The kind and body of a constraint whose name (if any) has been read.
// Inline: a column constraint (no column list); Column is its column.
TConstraintDef ReadConstraintBody(TDdlReader& R, bool Inline, const std::string& Column)
{
    // Kind starts as Check, but each branch below sets Kind or throws.
    TConstraintDef C;
    const bool Primary = R.TakeWords({"PRIMARY", "KEY"});
    if (Primary || R.TakeWord("UNIQUE")) {
        C.Kind = Primary ? TConstraintKind::Primary : TConstraintKind::Unique;
        // An inline key covers only its own column, with an optional ASC or DESC.
        if (Inline) {
            TKeyColumn Key{Column, false};
            if (R.TakeWord("DESC")) Key.Desc = true;
            else R.TakeWord("ASC");
            C.Columns.push_back(Key);
            ReadConflict(R, C);
            // AUTOINCREMENT may follow only an inline primary key, and only in stored text;
            // statements refuse it.
            if (Primary && R.TakeWord("AUTOINCREMENT")) {
                if (R.FoldsNames()) throw EDatabaseError(DdlOraText::MissingOption);
                C.AutoIncrement = true;
            }
        } else {
            // An out-of-line key reads its "(col [ASC|DESC], ...)" list.
            C.Columns = ReadKeyColumns(R);
            ReadConflict(R, C);
        }
    } else if (R.TakeWord("CHECK")) {
        C.Kind = TConstraintKind::Check;
        C.Check = ReadCheck(R);
    } else if (!Inline && R.TakeWords({"FOREIGN", "KEY"})) {
        C.Kind = TConstraintKind::Foreign;
        // The foreign key's own columns, which carry no order.
        for (std::string& Name : R.TakeNameList()) C.Columns.push_back({std::move(Name), false});
        ReadReferences(R, C);
    } else if (Inline && R.IsWord("REFERENCES")) {
        // REFERENCES is only looked at, not taken, because ReadReferences expects it as its first
        // word.
        C.Kind = TConstraintKind::Foreign;
        C.Columns.push_back({Column, false});
        ReadReferences(R, C);
    } else if (Inline && R.TakeWords({"NOT", "NULL"})) {
        // NOT NULL exists only inline; out of line it falls through to the error below.
        C.Kind = TConstraintKind::NotNull;
        C.Columns.push_back({Column, false});
        ReadConflict(R, C);
    } else {
        // Nothing was recognized: an inline clause reports a missing keyword, an out-of-line one
        // an invalid identifier.
        throw EDatabaseError(Inline ? DdlOraText::MissingKeyword : DdlOraText::InvalidIdentifier);
    }
    // Only statements carry Oracle state words such as ENABLE or USING INDEX.
    if (R.FoldsNames()) Sqlite_ReadConstraintState(R, C);
    return C;
}

// The column a column clause applies a constraint to.
void ReadColumnParts(TDdlReader& R, TColumnClause& Clause, std::vector<TConstraintDef>& Constraints)
{
    // Statement decides which words are allowed. SORT, VISIBLE and state words are for statements
    // only; COLLATE and a name before DEFAULT are for stored text only.
    const bool Statement = R.FoldsNames();
    TColumnDef& Column = Clause.Column;
    // Parts may come in any order and any number until the comma or ")" that ends the column.
    while (!R.AtEnd() && !R.IsSymbol(",") && !R.IsSymbol(")")) {
        if (R.TakeWord("DEFAULT")) {
            // A second DEFAULT for the same column is refused.
            if (Clause.HasDefault) throw EDatabaseError(DdlOraText::MissingOption);
            Column.Default = ReadDefault(R);
            Clause.HasDefault = true;
            continue;
        }
        // GENERATED and AS start computed columns, which are refused in both sources.
        if (R.IsWord("GENERATED") || R.IsWord("AS")) Ddl_Unsupported(R.IsWord("AS") ? "virtual columns" : "generated columns");
        if (Statement && (R.TakeWord("SORT") || R.TakeWord("VISIBLE"))) continue;
        if (Statement && R.IsWord("INVISIBLE")) Ddl_Unsupported("invisible columns");
        if (Statement && R.IsWord("ENCRYPT")) Ddl_Unsupported("column encryption");
        if (!Statement && R.TakeWord("COLLATE")) {
            Column.Collate = R.TakeName(DdlOraText::MissingKeyword);
            continue;
        }
        std::string Name;
        // The name is local to one pass: it belongs to the part that follows and is lost if that
        // part does not use it.
        if (R.TakeWord("CONSTRAINT")) Name = R.TakeName();
        if (R.TakeWord("NULL")) {
            // NULL is no constraint, so a statement may not give it a name.
            if (!Name.empty() && Statement) throw EDatabaseError(DdlOraText::MissingKeyword);
            Clause.ExplicitNull = true;
            // NULL's conflict and state words are read into a throwaway, only to step past them.
            TConstraintDef Ignored;
            ReadConflict(R, Ignored);
            if (Statement) {
                Sqlite_ReadConstraintState(R, Ignored);
            }
            continue;
        }
        // The name is dropped, and the next pass reads DEFAULT.
        if (!Statement && !Name.empty() && R.IsWord("DEFAULT")) continue;   // SQLite lets a name precede DEFAULT
        TConstraintDef C = ReadConstraintBody(R, true, Column.Name);
        C.Name = std::move(Name);
        // In SQLite, INTEGER PRIMARY KEY DESC is no row id alias, while HasRowidAlias ignores
        // Desc, so such a stored table is refused.
        if (C.Kind == TConstraintKind::Primary && C.Columns[0].Desc && !Statement && Ddl_SameName(Column.Type, "INTEGER"))
            Ddl_Unsupported("INTEGER PRIMARY KEY DESC");
        Constraints.push_back(std::move(C));
    }
}

// Words that may start a table option. ReadTableOptions checks each option against them and also
// stops skipping an option's arguments at the next one.
bool AtTableOption(const TDdlReader& R)
{
    return IsAnyWord(R, {"TABLESPACE", "STORAGE", "PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS", "LOGGING",
                         "NOLOGGING", "FILESYSTEM_LIKE_LOGGING", "COMPRESS", "NOCOMPRESS", "ROW", "COLUMN", "CACHE",
                         "NOCACHE", "RESULT_CACHE", "PARALLEL", "NOPARALLEL", "MONITORING", "NOMONITORING",
                         "ORGANIZATION", "SEGMENT", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "ENABLE", "DISABLE",
                         "LOB", "PARTITION", "OVERFLOW", "PCTTHRESHOLD", "INCLUDING", "MAPPING", "INMEMORY", "NO",
                         "DEFAULT", "NOSEGMENT"});
}

// Oracle's physical attributes after the column list: they choose storage,
// which SQLite decides itself, so they are read and left out. What changes
// the table's meaning is refused.
void ReadTableOptions(TDdlReader& R, const TTableDef& Def)
{
    bool IndexOrganized = false;
    // AS ends the options and starts the subquery.
    while (!R.AtEnd() && !R.IsWord("AS")) {
        if (R.IsWord("ORGANIZATION") && R.IsWord("EXTERNAL", 1)) Ddl_Unsupported("external tables");
        // ORGANIZATION INDEX is allowed but remembered for the key check after the loop.
        if (R.IsWord("ORGANIZATION") && R.IsWord("INDEX", 1)) IndexOrganized = true;
        // These options are refused by their first word alone.
        if (IsAnyWord(R, {"CLUSTER", "FLASHBACK", "NESTED", "ON"})) Ddl_Unsupported("table option " + Ddl_Upper(R.Current().Text));
        // A word that starts no known option is an error.
        if (!AtTableOption(R)) throw EDatabaseError(DdlOraText::MissingOption);
        // LOB is read by hand because its STORE AS holds an AS that the loop condition would take
        // for a subquery.
        if (R.TakeWord("LOB")) {
            // LOB (col) STORE AS [SECUREFILE|BASICFILE] [name] [(...)]: its AS
            // is no subquery.
            R.SkipItem();
            R.ExpectWord("STORE", DdlOraText::MissingKeyword);
            R.ExpectWord("AS", DdlOraText::MissingKeyword);
            if (!R.TakeWord("SECUREFILE")) R.TakeWord("BASICFILE");
            // An optional segment name, taken when it is neither an option word nor AS.
            if (R.IsName() && !AtTableOption(R) && !R.IsWord("AS")) ++R.Pos;
            if (R.IsSymbol("(")) R.SkipItem();
            continue;
        }
        // Skips the option word, then its arguments up to the next AS or option word. For example,
        // TABLESPACE users PCTFREE 10 skips TABLESPACE and users on this pass, and PCTFREE and 10
        // on the next.
        R.SkipItem();
        SkipOptions(R, [](const TDdlReader& X) { return X.IsWord("AS") || AtTableOption(X); });
    }
    // PrimaryKey finds only an enabled key, so a disabled key does not satisfy index organization.
    if (IndexOrganized && !Def.PrimaryKey()) throw EDatabaseError("ORA-25175: no PRIMARY KEY constraint found");
}

// SQLite's table options: WITHOUT ROWID, STRICT.
void ReadStoredOptions(TDdlReader& R, TTableDef& Def)
{
    // Options may be separated by commas; an unknown option is refused.
    while (!R.AtEnd()) {
        if (R.TakeWords({"WITHOUT", "ROWID"})) Def.WithoutRowid = true;
        else if (R.TakeWord("STRICT")) Def.Strict = true;
        else Ddl_Unsupported("table option " + std::string(R.Current().Text));
        R.TakeSymbol(",");
    }
}

// A primary key's columns carry a NOT NULL named like the key (written so
// that SQLite refuses NULL keys as Oracle does); they are no constraints of
// their own.
void DropImpliedNotNulls(TTableDef& Def)
{
    // An unnamed key has nothing to match on, so nothing is dropped.
    const TConstraintDef* Key = Def.PrimaryKey();
    if (!Key || Key->Name.empty()) return;
    const std::string KeyName = Key->Name;
    // Every NOT NULL carrying the key's name is removed, whatever its column. A key PK on (A, B),
    // written with CONSTRAINT PK NOT NULL on both A and B, reads back as two such constraints, and
    // both are removed.
    std::erase_if(Def.Constraints, [&KeyName](const TConstraintDef& C) {
        return C.Kind == TConstraintKind::NotNull && C.Name == KeyName;
    });
}

std::string KeyList(const std::vector<TKeyColumn>& Columns)
{
    // Builds (A, B DESC) with each name passed through Ddl_Quote and DESC only where it is set.
    std::string S = "(";
    for (size_t I = 0; I < Columns.size(); ++I) {
        if (I) S += ", ";
        S += Ddl_Quote(Columns[I].Name);
        if (Columns[I].Desc) S += " DESC";
    }
    return S + ")";
}

std::string NameList(const std::vector<std::string>& Names)
{
    std::string S = "(";
    // The same for plain names, which carry no order.
    for (size_t I = 0; I < Names.size(); ++I) S += (I ? ", " : "") + Ddl_Quote(Names[I]);
    return S + ")";
}

// Empty when no algorithm was read; otherwise a leading space and the algorithm.
std::string ConflictText(const TConstraintDef& C) { return C.Conflict.empty() ? "" : " ON CONFLICT " + C.Conflict; }

// A constraint's clause as SQLite reads it (NOT NULL only inline).
std::string TableClause(const TConstraintDef& C)
{
    // Every clause starts with the constraint's name, so names survive the round trip.
    std::string S = "CONSTRAINT " + Ddl_Quote(C.Name) + " ";
    switch (C.Kind) {
    case TConstraintKind::Primary:
        return S + "PRIMARY KEY " + KeyList(C.Columns) + ConflictText(C);
    case TConstraintKind::Unique:
        return S + "UNIQUE " + KeyList(C.Columns) + ConflictText(C);
    case TConstraintKind::Check:
        return S + "CHECK (" + C.Check + ")";
    case TConstraintKind::NotNull:
        // SQLite has no table-level NOT NULL. This form serves only Sqlite_ConstraintClause and is
        // read back by the special case in Sqlite_ReadConstraintClause.
        return S + "NOT NULL (" + Ddl_Quote(C.Columns.at(0).Name) + ")";
    case TConstraintKind::Foreign: {
        std::vector<std::string> Columns;
        for (const TKeyColumn& K : C.Columns) Columns.push_back(K.Name);
        // Only the parent table's name is written, without RefSchema.
        S += "FOREIGN KEY " + NameList(Columns) + " REFERENCES " + Ddl_Quote(C.RefTable);
        if (!C.RefColumns.empty()) S += " " + NameList(C.RefColumns);
        if (!C.OnDelete.empty()) S += " ON DELETE " + C.OnDelete;
        if (!C.OnUpdate.empty()) S += " ON UPDATE " + C.OnUpdate;
        // Deferrable without INITIALLY DEFERRED is written INITIALLY IMMEDIATE; a non-deferrable
        // constraint writes nothing here.
        if (C.Deferrable) S += C.InitiallyDeferred ? " DEFERRABLE INITIALLY DEFERRED" : " DEFERRABLE INITIALLY IMMEDIATE";
        return S;
    }
    }
    // Reached only for a Kind outside the enumerators; the bare prefix is returned.
    return S;
}

} // namespace

// ---- The model ----------------------------------------------------------------------------

char TConstraintDef::TypeLetter() const
{
    // NotNull and Check both fall to the default case and give 'C'.
    switch (Kind) {
    case TConstraintKind::Primary: return 'P';
    case TConstraintKind::Unique: return 'U';
    case TConstraintKind::Foreign: return 'R';
    default: return 'C';
    }
}

std::string TConstraintDef::Condition() const
{
    // A NOT NULL reads as its column's IS NOT NULL test. Keys and foreign keys have no condition
    // and give an empty string.
    if (Kind == TConstraintKind::Check) return Check;
    if (Kind == TConstraintKind::NotNull) return Ddl_Quote(Columns.at(0).Name) + " IS NOT NULL";
    return {};
}

bool TConstraintDef::HasColumn(std::string_view Column) const
{
    // Names are compared with Ddl_SameName, not byte for byte.
    return std::any_of(Columns.begin(), Columns.end(), [Column](const TKeyColumn& K) { return Ddl_SameName(K.Name, Column); });
}

int TTableDef::ColumnIndex(std::string_view Column) const
{
    // Returns the first column whose name matches by Ddl_SameName.
    for (size_t I = 0; I < Columns.size(); ++I)
        if (Ddl_SameName(Columns[I].Name, Column)) return static_cast<int>(I);
    return -1;
}

const TConstraintDef* TTableDef::PrimaryKey() const
{
    // Returns the first enabled primary key and passes over disabled ones, so a table whose only
    // key is disabled reports none.
    for (const TConstraintDef& C : Constraints)
        if (C.Kind == TConstraintKind::Primary && C.Enabled) return &C;
    return nullptr;
}

bool TTableDef::HasRowidAlias() const
{
    const TConstraintDef* Key = PrimaryKey();
    // Only a single-column enabled key in a rowid table can alias the row id.
    if (WithoutRowid || !Key || Key->Columns.size() != 1) return false;
    const int Index = ColumnIndex(Key->Columns[0].Name);
    // The column's type must match INTEGER by Ddl_SameName, so a key column of type INT or
    // NUMBER(38) gives false.
    return Index >= 0 && Ddl_SameName(Columns[static_cast<size_t>(Index)].Type, "INTEGER");
}

// ---- Reading ----------------------------------------------------------------------------

void Sqlite_ReadConstraintState(TDdlReader& R, TConstraintDef& C)
{
    // State words come in any order until another token; for ENABLE/DISABLE and for
    // VALIDATE/NOVALIDATE, the last word read wins.
    while (!R.AtEnd()) {
        if (R.TakeWord("ENABLE")) C.Enabled = true;
        else if (R.TakeWord("DISABLE")) C.Enabled = false;
        else if (R.TakeWord("VALIDATE")) C.Validate = true;
        else if (R.TakeWord("NOVALIDATE")) C.Validate = false;
        else if (R.TakeWord("RELY") || R.TakeWord("NORELY")) continue;
        else if (R.IsWord("DEFERRABLE") || R.IsWord("INITIALLY") || (R.IsWord("NOT") && R.IsWord("DEFERRABLE", 1))) ReadDeferral(R, C);
        else if (R.TakeWords({"USING", "INDEX"})) ReadUsingIndex(R, C);
        else if (R.IsWord("EXCEPTIONS")) Ddl_Unsupported("EXCEPTIONS INTO");
        else break;
    }
    // Checked after all words are read, so INITIALLY DEFERRED on a key or check is refused
    // whatever came before it.
    if (C.InitiallyDeferred && C.Kind != TConstraintKind::Foreign)
        Ddl_Unsupported("deferred checking of other constraints than foreign keys");
}

bool Sqlite_AtTableConstraint(const TDdlReader& R)
{
    // PRIMARY and FOREIGN count only with KEY after them; other clauses are left to
    // Sqlite_ReadColumnClause.
    return R.IsWord("CONSTRAINT") || (R.IsWord("PRIMARY") && R.IsWord("KEY", 1)) || R.IsWord("UNIQUE")
        || (R.IsWord("FOREIGN") && R.IsWord("KEY", 1)) || R.IsWord("CHECK");
}

TConstraintDef Sqlite_ReadTableConstraint(TDdlReader& R)
{
    std::string Name;
    // An unnamed constraint keeps an empty Name.
    if (R.TakeWord("CONSTRAINT")) Name = R.TakeName();
    // Not inline: column lists are read, and NOT NULL or a bare REFERENCES is an error.
    TConstraintDef C = ReadConstraintBody(R, false, std::string());
    C.Name = std::move(Name);
    return C;
}

TColumnClause Sqlite_ReadColumnClause(TDdlReader& R, std::vector<TConstraintDef>& Constraints, bool TypeOptional)
{
    TColumnClause Clause;
    // The name comes first. A type follows only if the next token is a word that starts no column
    // part, so "A NOT NULL" has no type.
    Clause.Column.Name = R.TakeName();
    const bool Statement = R.FoldsNames();
    const bool TypeFollows = !R.AtEnd() && !R.IsSymbol(",") && !R.IsSymbol(")") && !AtColumnPart(R)
                          && R.Current().Kind == TSqlTokenKind::Word;
    if (TypeFollows) {
        Clause.Column.Type = ReadType(R);
        Clause.HasType = true;
    } else if (Statement && !TypeOptional) {
        // Only statements that require a type reach here; stored text may leave the type out.
        throw EDatabaseError(DdlOraText::InvalidDatatype);
    }
    // Inline constraints go straight into the caller's list.
    ReadColumnParts(R, Clause, Constraints);
    return Clause;
}

TCreateTableStatement Sqlite_ReadCreateTable(TDdlReader& R)
{
    TCreateTableStatement Result;
    if (R.TakeWords({"IF", "NOT", "EXISTS"})) Result.IfNotExists = true;
    const TDdlName Name = R.TakeQualifiedName(DdlOraText::InvalidTableName);
    Result.Def.Name = Name.Name;
    const bool Statement = R.FoldsNames();
    bool AnyTyped = false, AnyUntyped = false;
    // Leaving out the column list is allowed only before AS, for CREATE TABLE ... AS subquery.
    if (R.TakeSymbol("(")) {
        do {
            if (Sqlite_AtTableConstraint(R)) {
                Result.Def.Constraints.push_back(Sqlite_ReadTableConstraint(R));
                continue;
            }
            if (Statement && (R.IsWord("SUPPLEMENTAL") || R.IsWord("PERIOD")))
                Ddl_Unsupported(Ddl_Upper(R.Current().Text));
            // Types are optional at this point. Whether they were needed is decided after the
            // options, once it is known whether AS follows.
            TColumnClause Clause = Sqlite_ReadColumnClause(R, Result.Def.Constraints, true);
            (Clause.HasType ? AnyTyped : AnyUntyped) = true;
            Result.Def.Columns.push_back(std::move(Clause.Column));
        } while (R.TakeSymbol(","));
        R.ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    } else if (!R.IsWord("AS")) {
        throw EDatabaseError(DdlOraText::MissingLeftParenthesis);
    }
    // Statements read Oracle's options, stored text reads SQLite's.
    if (Statement) ReadTableOptions(R, Result.Def);
    else ReadStoredOptions(R, Result.Def);
    if (R.TakeWord("AS")) {
        if (!Statement) Ddl_Unsupported("CREATE TABLE AS");
        // With AS, the columns only rename the subquery's columns, so any typed column is refused.
        if (AnyTyped) throw EDatabaseError("ORA-01773: may not specify column datatypes in this CREATE TABLE");
        if (R.AtEnd()) throw EDatabaseError(DdlOraText::MissingExpression);
        // The whole rest of the text is the subquery, and the reader is then moved to its end.
        Result.AsSelect = Sqlite_RewriteOracleWords(R.Text(R.Pos, R.End));
        Result.ColumnsHaveTypes = false;
        R.Pos = R.End;
    } else if (AnyUntyped && Statement) {
        // Without AS, every column of a statement needs a type.
        throw EDatabaseError(DdlOraText::InvalidDatatype);
    }
    R.ExpectEnd();
    // Only stored text carries the key NOT NULLs that Sqlite_CreateTableSql adds.
    if (!Statement) DropImpliedNotNulls(Result.Def);
    return Result;
}

TTableDef Sqlite_ReadStoredTable(std::string_view Sql)
{
    // Tokenized here and read with a non-folding reader, so every rule for stored text applies.
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    TDdlReader R(Sql, Lexed, false);
    R.ExpectWord("CREATE", DdlOraText::MissingKeyword);
    if (R.TakeWord("TEMP") || R.TakeWord("TEMPORARY")) Ddl_Unsupported("temporary tables");
    if (R.IsWord("VIRTUAL")) Ddl_Unsupported("virtual tables");
    R.ExpectWord("TABLE", DdlOraText::MissingKeyword);
    return Sqlite_ReadCreateTable(R).Def;
}

// ---- Writing ----------------------------------------------------------------------------

std::string Sqlite_CreateTableSql(const TTableDef& Def, const std::string& TableName)
{
    // The key and whether it is the row id decide, per column, whether the key's NOT NULL is
    // added.
    const TConstraintDef* Key = Def.PrimaryKey();
    const bool KeyIsRowid = Def.HasRowidAlias();
    std::string S = "CREATE TABLE " + Ddl_Quote(TableName) + " (";
    bool First = true;
    // Next puts ",\n  " before each item except the first.
    auto Next = [&S, &First] {
        S += First ? "\n  " : ",\n  ";
        First = false;
    };
    for (const TColumnDef& Column : Def.Columns) {
        Next();
        S += Ddl_Quote(Column.Name);
        if (!Column.Type.empty()) S += " " + Column.Type;
        if (!Column.Default.empty()) S += " DEFAULT " + Column.Default;
        if (!Column.Collate.empty()) S += " COLLATE " + Column.Collate;
        // NotNull records whether a constraint already covers the column, so the key's implied NOT
        // NULL is not written a second time.
        bool NotNull = false;
        for (const TConstraintDef& C : Def.Constraints) {
            // Each enabled NOT NULL on this column is written inline under its own name.
            if (!C.Enabled || C.Kind != TConstraintKind::NotNull || !Ddl_SameName(C.Columns.at(0).Name, Column.Name)) continue;
            S += " CONSTRAINT " + Ddl_Quote(C.Name) + " NOT NULL" + ConflictText(C);
            NotNull = true;
        }
        // The row id takes no NOT NULL: SQLite gives a NULL key a new number.
        if (Key && !KeyIsRowid && !NotNull && Key->HasColumn(Column.Name))
            S += " CONSTRAINT " + Ddl_Quote(Key->Name) + " NOT NULL";
        // An AUTOINCREMENT key is written inline on its first column, since SQLite accepts
        // AUTOINCREMENT only there; the loop below then skips it.
        if (Key && Key->AutoIncrement && Ddl_SameName(Key->Columns.at(0).Name, Column.Name))
            S += " CONSTRAINT " + Ddl_Quote(Key->Name) + " PRIMARY KEY" + ConflictText(*Key) + " AUTOINCREMENT";
    }
    for (const TConstraintDef& C : Def.Constraints) {
        // Leaves out disabled constraints, NOT NULLs (already written inline) and the
        // autoincrement key.
        if (!C.Enabled || C.Kind == TConstraintKind::NotNull || C.AutoIncrement) continue;
        Next();
        S += TableClause(C);
    }
    S += "\n)";
    if (Def.WithoutRowid) S += " WITHOUT ROWID";
    // With both options set, the text ends with WITHOUT ROWID, STRICT.
    if (Def.Strict) S += Def.WithoutRowid ? ", STRICT" : " STRICT";
    return S;
}

// The same text as in a CREATE TABLE, except for NOT NULL's table form.
std::string Sqlite_ConstraintClause(const TConstraintDef& C) { return TableClause(C); }

TConstraintDef Sqlite_ReadConstraintClause(std::string_view Clause)
{
    const TSqlTokens Lexed = Sql_Tokenize(Clause);
    TDdlReader R(Clause, Lexed, false);
    // The NOT NULL form from TableClause: tokens 0 to 3 are CONSTRAINT, the name, NOT and NULL, so
    // the name must be a single token.
    if (R.IsWord("CONSTRAINT") && R.IsWord("NOT", 2) && R.IsWord("NULL", 3)) {
        TConstraintDef C;
        // Goes back to the name, then past NOT NULL to the "(col)" list, whose first entry is the
        // column.
        R.Pos = 1;
        C.Name = R.TakeName();
        R.Pos += 2;
        C.Kind = TConstraintKind::NotNull;
        C.Columns.push_back({R.TakeNameList().at(0), false});
        return C;
    }
    // Any other clause is read as a table constraint and must use up all the text.
    TConstraintDef C = Sqlite_ReadTableConstraint(R);
    R.ExpectEnd();
    return C;
}

std::string Sqlite_OracleDefault(std::string_view Expression)
{
    // The rewrite comes first, so the literal test looks at the SQLite text.
    std::string Text = Sqlite_RewriteOracleWords(Expression);
    const TSqlTokens Lexed = Sql_Tokenize(Text);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    // A literal is one string, number or NULL token, or a sign followed by a number. So -5 stays
    // -5, while rewritten text 1 + 2 becomes (1 + 2).
    const bool Literal = (T.size() == 1 && (T[0].Kind == TSqlTokenKind::String || T[0].Kind == TSqlTokenKind::Number
                                            || Sql_IsWord(T[0], "NULL")))
                      || (T.size() == 2 && (Sql_IsSymbol(T[0], "-") || Sql_IsSymbol(T[0], "+"))
                          && T[1].Kind == TSqlTokenKind::Number);
    return Literal ? Text : "(" + Text + ")";
}
