/*
 * Parses COMMENT ON TABLE and COMMENT ON COLUMN statements and writes their text to the
 * TBLMNT$COMMENTS catalog table. Parse runs when the statement is prepared, so a malformed
 * statement raises its Oracle error before anything executes. WriteComment runs only when the
 * returned cursor executes; it looks the table and column up case-insensitively, then inserts,
 * updates or deletes one catalog row. Sqlite_DroppedObjectOf and Sqlite_ForgetComments together
 * let a DROP TABLE or DROP VIEW remove the comments of the object it drops.
 */
#include "db/sqlite/sqlite_comment.h"

#include "common/cs_ascii.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_statement.h"

#include <sqlite3.h>

namespace {

// The statement's names as written, without the owner, and the comment text; an empty Text means
// the comment is to be removed.
struct TCommentTarget {
    std::string Table;
    std::string Column;   // empty for a table comment
    std::string Text;
};

// A name may be a plain word or a double-quoted name; Sql_NameOf gives the form compared later.
bool IsName(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

// Token 0 is taken to be COMMENT, as Sqlite_IsCommentStatement checked. Tokens 1 and 2 must be ON
// and TABLE or COLUMN, followed by the dotted name, IS and a single string literal.
TCommentTarget Parse(const TSqlTokens& Lexed, const std::string& Owner)
{
    if (Lexed.Unterminated) throw EDatabaseError(DbOraText::QuotedNotTerminated);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    size_t End = T.size();
    while (End > 0 && Sql_IsSymbol(T[End - 1], ";")) --End;
    // The size check comes before T[1] and T[2] are read, so a short statement such as "COMMENT
    // ON" gets ORA-00905 rather than reading past the end.
    if (End < 3 || !Sql_IsWord(T[1], "ON")) throw EDatabaseError("ORA-00905: missing keyword");
    const bool OnColumn = Sql_IsWord(T[2], "COLUMN");
    if (!OnColumn && !Sql_IsWord(T[2], "TABLE")) throw EDatabaseError("ORA-00905: missing keyword");

    // [owner.]table or [owner.]table.column
    std::vector<std::string> Parts;
    size_t I = 3;
    // Collects names joined by dots and stops at the first name with no dot after it. For example
    // SCOTT . EMP . ENAME gives Parts {SCOTT, EMP, ENAME}.
    while (I < End && IsName(T[I])) {
        Parts.push_back(Sql_NameOf(T[I]));
        ++I;
        if (I < End && Sql_IsSymbol(T[I], ".")) ++I;
        else break;
    }
    // A column comment takes 2 or 3 parts and a table comment takes 1 or 2; the extra part is the
    // owner. For example ON COLUMN SCOTT.EMP.ENAME has 3 parts, so SCOTT is compared with Owner
    // and then dropped.
    const size_t Wanted = OnColumn ? 2 : 1;
    if (Parts.size() < Wanted || Parts.size() > Wanted + 1) throw EDatabaseError("ORA-00903: invalid table name");
    if (Parts.size() == Wanted + 1) {
        // A name in another schema is reported as a missing table, because only the owner's schema
        // exists here.
        if (!Cs_AsciiEqualNoCase(Parts.front(), Owner)) throw EDatabaseError(DbOraText::TableNotFound);
        Parts.erase(Parts.begin());
    }
    if (I >= End || !Sql_IsWord(T[I], "IS")) throw EDatabaseError("ORA-00905: missing keyword");
    ++I;
    if (I >= End || T[I].Kind != TSqlTokenKind::String) throw EDatabaseError("ORA-01780: string literal required");
    TCommentTarget Target;
    Target.Text = Sql_StringValue(T[I]);
    ++I;
    // Any token left after the literal is refused with ORA-00933.
    if (I != End) throw EDatabaseError(DbOraText::NotProperlyEnded);
    Target.Table = Parts[0];
    if (OnColumn) Target.Column = Parts[1];
    return Target;
}

// Names are written as the table defines them, so that the dictionary finds
// the comment whatever case the statement used.
void WriteComment(sqlite3* Db, const TCommentTarget& Target)
{
    // The table or view is matched without regard to case. The layer's own TBLMNT$ tables and
    // SQLite's internal sqlite_ tables are excluded, so they cannot carry comments. The stored
    // spelling is then used as the catalog key.
    TSqliteStatement FindTable(Db,
                               "SELECT name FROM main.sqlite_schema WHERE type IN ('table', 'view')"
                               " AND name = ?1 COLLATE NOCASE AND substr(name, 1, 7) <> 'TBLMNT$'"
                               " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    FindTable.BindText(1, Target.Table);
    if (!FindTable.Step()) throw EDatabaseError(DbOraText::TableNotFound);
    const std::string Table = FindTable.Text(0);
    std::string Column;
    if (!Target.Column.empty()) {
        TSqliteStatement FindColumn(Db, "SELECT name FROM pragma_table_info(?1, 'main') WHERE name = ?2 COLLATE NOCASE");
        FindColumn.BindText(1, Table);
        FindColumn.BindText(2, Target.Column);
        if (!FindColumn.Step()) throw EDatabaseError("ORA-00904: \"" + Target.Column + "\": invalid identifier");
        Column = FindColumn.Text(0);
    }
    // An empty text deletes the row; any other text is an upsert on (TABLE_NAME, COLUMN_NAME). A
    // table comment is keyed with an empty COLUMN_NAME.
    TSqliteStatement Write(Db,
                           Target.Text.empty()
                               ? "DELETE FROM main.\"TBLMNT$COMMENTS\" WHERE TABLE_NAME = ?1 AND COLUMN_NAME = ?2"
                               : "INSERT INTO main.\"TBLMNT$COMMENTS\" (TABLE_NAME, COLUMN_NAME, COMMENTS) VALUES (?1, ?2, ?3)"
                                 " ON CONFLICT (TABLE_NAME, COLUMN_NAME) DO UPDATE SET COMMENTS = excluded.COMMENTS");
    Write.BindText(1, Table);
    Write.BindText(2, Column);
    // Only the upsert has a third parameter, so the comment text is bound only when it is not
    // empty.
    if (!Target.Text.empty()) Write.BindText(3, Target.Text);
    Write.Step();
}

} // namespace

bool Sqlite_IsCommentStatement(const TSqlTokens& Tokens)
{
    return !Tokens.Tokens.empty() && Sql_IsWord(Tokens.Tokens[0], "COMMENT");
}

// Parse runs in the capture, while the statement is being prepared; the lambda keeps only the
// parsed target.
std::unique_ptr<TDbCursor> Sqlite_PrepareComment(sqlite3* Db, const std::string& Owner, const TSqlTokens& Tokens)
{
    // Binds are refused as in any other statement without placeholders.
    return Sqlite_Action([Db, Target = Parse(Tokens, Owner)] { WriteComment(Db, Target); },
                         "ORA-01036: illegal variable name/number");
}

std::string Sqlite_DroppedObjectOf(const TSqlTokens& Tokens)
{
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    if (Tokens.Unterminated || T.size() < 3 || !Sql_IsWord(T[0], "DROP") || !(Sql_IsWord(T[1], "TABLE") || Sql_IsWord(T[1], "VIEW")))
        return {};
    size_t I = 2;
    if (I + 1 < T.size() && Sql_IsWord(T[I], "IF") && Sql_IsWord(T[I + 1], "EXISTS")) I += 2;
    if (I + 2 < T.size() && IsName(T[I]) && Sql_IsSymbol(T[I + 1], ".")) I += 2;
    return I < T.size() && IsName(T[I]) ? Sql_NameOf(T[I]) : std::string();
}

void Sqlite_ForgetComments(sqlite3* Db, const std::string& Table)
{
    // COLLATE NOCASE removes the table's comment and all its column comments, whatever case the
    // caller's name uses.
    TSqliteStatement Forget(Db, "DELETE FROM main.\"TBLMNT$COMMENTS\" WHERE TABLE_NAME = ?1 COLLATE NOCASE");
    Forget.BindText(1, Table);
    Forget.Step();
}
