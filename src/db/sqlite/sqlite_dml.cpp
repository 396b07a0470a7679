/*
 * Rewrites an Oracle-style INSERT, UPDATE or DELETE into SQLite text so that each value written to
 * a typed column passes through tblmnt_put with the column's spec, and columns left out get their
 * defaults and identities written explicitly. TWriter tokenizes once, drops trailing semicolons
 * and matches parentheses. Run then refuses SQLite-only forms, rewrites the statement by its
 * leading word and finally checks every number literal. KeepDigits records value tokens whose
 * number SQLite cannot hold exactly, so Copy emits them as string literals and CheckLiterals lets
 * them pass. Any other such literal is refused. Other statements, and writes to unknown tables or
 * views, are copied unchanged apart from that check.
 */
#include "db/sqlite/sqlite_dml.h"

#include "db/db_error.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_column_rules.h"
#include "db/sqlite/sqlite_ddl_reader.h"
#include "db/sqlite/sqlite_decimal.h"
#include "db/sqlite/sqlite_statement_tables.h"
#include "db/sqlite/sqlite_table_columns.h"

#include <vector>

namespace {

// The INSERT VALUES list and the row assignment of UPDATE both raise these errors when value and
// column counts differ.
const char* const TooManyValues = "ORA-00913: too many values";
const char* const NotEnoughValues = "ORA-00947: not enough values";

bool IsName(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s'.
std::string Literal(std::string_view Text)
{
    std::string S = "'";
    for (char C : Text) S += C == '\'' ? std::string("''") : std::string(1, C);
    return S + "'";
}

class TWriter {
public:
    // T refers into Lexed, so Lexed must stay declared before T. End stops before the trailing ";"
    // tokens, so "DELETE FROM t;;" ends before both. Match gives, for each "(", the index of its
    // ")", and callers treat an index at or past End as an unclosed parenthesis.
    TWriter(std::string_view Sql, TSqliteColumnCatalog& Catalog, const std::string& Owner)
        : Sql(Sql), Lexed(Sql_Tokenize(Sql)), T(Lexed.Tokens), Catalog(Catalog), Owner(Owner)
    {
        End = T.size();
        while (End > 0 && Sql_IsSymbol(T[End - 1], ";")) --End;
        Match = Sql_MatchingParens(T);
    }

    std::string Run()
    {
        // An empty statement, or one made only of semicolons, is returned untouched and skips the
        // literal check.
        if (End == 0) return std::string(Sql);
        RefuseSqliteForms();
        std::string Result;
        // A value above zero means WITH ... INSERT. The WITH text is handed to Insert, which moves
        // it in front of the subquery.
        const size_t Verb = LeadingWithEnd();
        if (Verb > 0) Result = Insert(Verb, Copy(0, Verb));
        else if (Word(0, "INSERT")) Result = Insert(0, "");
        else if (Word(0, "UPDATE")) Result = Update();
        else if (Word(0, "DELETE")) Result = Delete();
        else Result = Copy(0, End);
        // The check runs last because QuotedNumbers is complete only after the rewrite has read
        // every value.
        CheckLiterals();
        return Result;
    }

private:
    // Both return false at or past End, so lookahead such as Word(I + 1, ...) needs no bounds
    // check of its own.
    bool Word(size_t I, std::string_view W) const { return I < End && Sql_IsWord(T[I], W); }
    bool Symbol(size_t I, std::string_view S) const { return I < End && Sql_IsSymbol(T[I], S); }

    // The source text of tokens [From, To), with the values (token ranges)
    // that go to the column rules as texts replaced.
    std::string Copy(size_t From, size_t To) const
    {
        // Copy keeps the original spacing and comments between tokens and replaces only the
        // recorded number tokens. "1, 123456789012345678901" with the second token recorded gives
        // "1, '123456789012345678901'".
        if (From >= To) return {};
        std::string Out;
        size_t At = T[From].Offset;
        for (size_t I = From; I < To; ++I) {
            if (!IsQuoted(I)) continue;
            Out.append(Sql.substr(At, T[I].Offset - At));
            Out += Literal(T[I].Text);
            At = T[I].Offset + T[I].Text.size();
        }
        const size_t Stop = T[To - 1].Offset + T[To - 1].Text.size();
        Out.append(Sql.substr(At, Stop - At));
        return Out;
    }

    bool IsQuoted(size_t I) const
    {
        for (size_t Q : QuotedNumbers)
            if (Q == I) return true;
        return false;
    }

    // Forms of SQLite that Oracle does not have.
    void RefuseSqliteForms() const
    {
        // REPLACE, INSERT OR and UPDATE OR are refused as invalid statements. RETURNING and ON
        // CONFLICT at any depth are refused as not properly ended. A statement starting with WITH
        // is refused when UPDATE or DELETE appears at the top level.
        if (Word(0, "REPLACE") || (Word(0, "INSERT") && Word(1, "OR")) || (Word(0, "UPDATE") && Word(1, "OR")))
            throw EDatabaseError(DbOraText::InvalidStatement);
        int Depth = 0;
        for (size_t I = 0; I < End; ++I) {
            if (Symbol(I, "(")) ++Depth;
            else if (Symbol(I, ")")) --Depth;
            else if (Word(I, "RETURNING") || (Word(I, "ON") && Word(I + 1, "CONFLICT")))
                throw EDatabaseError(DbOraText::NotProperlyEnded);
            else if (Depth == 0 && Word(0, "WITH") && (Word(I, "UPDATE") || Word(I, "DELETE")))
                throw EDatabaseError("ORA-00928: missing SELECT keyword");
        }
    }

    // WITH ... INSERT (SQLite's order; Oracle puts the WITH into the
    // subquery, where it is moved): the index of INSERT, 0 for any other
    // statement.
    size_t LeadingWithEnd() const
    {
        if (!Word(0, "WITH")) return 0;
        // Parenthesized groups are skipped as a whole through Match, so only a top-level INSERT
        // ends the WITH part.
        for (size_t I = 1; I < End; I = Symbol(I, "(") ? Match[I] + 1 : I + 1)
            if (Word(I, "INSERT")) return I;
        return 0;
    }

    // ---- Targets --------------------------------------------------------------------

    struct TTarget {
        const TTableInfo* Table = nullptr;
        size_t NameFrom = 0, NameTo = 0;   // the table's name tokens
        std::string Alias;                 // as written
        size_t Next = 0;                   // the token after name and alias
    };

    // The name may be dotted (schema.table), but only its last part is looked up. An optional AS
    // is followed by an alias unless the next word is in NotAlias. In "INSERT INTO s.t x VALUES",
    // the name covers s . t, the alias is x and Next points to VALUES.
    TTarget TargetAt(size_t I, std::initializer_list<std::string_view> NotAlias)
    {
        TTarget Target;
        if (I >= End || !IsName(T[I])) throw EDatabaseError(DdlOraText::InvalidTableName);
        Target.NameFrom = I;
        size_t J = I + 1;
        while (Symbol(J, ".") && J + 1 < End && IsName(T[J + 1])) J += 2;
        Target.NameTo = J;
        Target.Table = Catalog.Find(Sql_NameOf(T[J - 1]));
        if (Word(J, "AS")) ++J;
        bool Alias = J < End && IsName(T[J]);
        for (std::string_view W : NotAlias)
            if (Word(J, W)) Alias = false;
        if (Alias) Target.Alias = std::string(T[J++].Text);
        Target.Next = J;
        return Target;
    }

    // The table's name keeps its original spelling, and any alias is written back with an explicit
    // AS.
    std::string TargetText(const TTarget& Target) const
    {
        std::string S = Copy(Target.NameFrom, Target.NameTo);
        if (!Target.Alias.empty()) S += " AS " + Target.Alias;
        return S;
    }

    // A column of the target's table named by tokens at I (a name, or
    // alias.name); advances I.
    const TColumnInfo& ColumnAt(const TTarget& Target, size_t& I) const
    {
        // Only the last part of a dotted name such as x.c is looked up. Target.Table must not be
        // null, which every caller makes sure of before calling. An unknown column raises
        // ORA-00904 with its name.
        if (I >= End || !IsName(T[I])) throw EDatabaseError(DdlOraText::InvalidIdentifier);
        size_t Last = I;
        while (Symbol(Last + 1, ".") && Last + 2 < End && IsName(T[Last + 2])) Last += 2;
        const std::string Name = Sql_NameOf(T[Last]);
        I = Last + 1;
        const TColumnInfo* C = Target.Table->Column(Name);
        if (!C) throw EDatabaseError("ORA-00904: \"" + Name + "\": invalid identifier");
        return *C;
    }

    std::string Spec(const TTarget& Target, const TColumnInfo& C) const
    {
        // The spec from Sqlite_PutSpec reaches tblmnt_put as a quoted string literal.
        return Literal(Sqlite_PutSpec(Owner, Target.Table->Name, C.Name, C.Type));
    }

    static std::string Quote(const std::string& Name)
    {
        std::string S = "\"";
        for (char C : Name) S += C == '"' ? std::string("\"\"") : std::string(1, C);
        return S + "\"";
    }

    // ---- Values ---------------------------------------------------------------------

    // The expressions of a list [From, To) split at its top-level commas.
    std::vector<std::pair<size_t, size_t>> Split(size_t From, size_t To) const
    {
        // A parenthesized group is skipped only when its ")" lies inside the range. An empty range
        // gives no items, while "a," gives a last item that is empty, which ValueText later
        // refuses.
        std::vector<std::pair<size_t, size_t>> Items;
        size_t Start = From;
        for (size_t I = From; I < To; ++I) {
            if (Symbol(I, "(") && Match[I] < To) {
                I = Match[I];
                continue;
            }
            if (Symbol(I, ",")) {
                Items.emplace_back(Start, I);
                Start = I + 1;
            }
        }
        if (Start < To || !Items.empty()) Items.emplace_back(Start, To);
        return Items;
    }

    // A value that is one number literal (with its sign): when SQLite cannot
    // hold its digits, the rules get it as a text.
    void KeepDigits(size_t From, size_t To)
    {
        size_t I = From;
        // Only a lone number token, or a sign followed by one, is a candidate. Its index is
        // recorded when Dec_Held reports that SQLite cannot hold the parsed value.
        if (To - From == 2 && (Symbol(I, "-") || Symbol(I, "+"))) ++I;
        if (I + 1 != To || T[I].Kind != TSqlTokenKind::Number) return;
        const std::optional<TDecimal> D = Dec_Parse(T[I].Text);
        if (D && !Dec_Held(*D)) QuotedNumbers.push_back(I);
    }

    std::string ValueText(size_t From, size_t To)
    {
        // An empty value, as from "VALUES (1, )", raises a missing expression error.
        if (From >= To) throw EDatabaseError(DdlOraText::MissingExpression);
        KeepDigits(From, To);
        const std::string Text = Copy(From, To);
        // A signed number given as text keeps its sign inside the quotes.
        if (To - From == 2 && IsQuoted(From + 1)) return Literal(std::string(T[From].Text) + std::string(T[From + 1].Text));
        return Text;
    }

    // The parentheses keep a default expression as a single operand inside the calls it is put
    // into.
    static std::string DefaultOf(const TColumnInfo& C) { return C.HasDefault ? "(" + C.Default + ")" : "NULL"; }

    std::string Put(const TTarget& Target, const TColumnInfo& C, const std::string& Value) const
    {
        // A column whose declared type has no rule gets the value as written. Every other column
        // gets it through tblmnt_put.
        if (Sqlite_ColumnRule(C.Type).Kind == TColumnRuleKind::None) return Value;
        return "tblmnt_put(" + Spec(Target, C) + ", " + Value + ")";
    }

    // A value given for C in an INSERT (DEFAULT: the column's default).
    std::string Given(const TTarget& Target, const TColumnInfo& C, size_t From, size_t To)
    {
        // A value counts as DEFAULT only when that word is its whole text. An ALWAYS identity
        // takes nothing else. For BY DEFAULT ON NULL, COALESCE replaces a NULL result with the
        // column's default.
        const bool Default = To == From + 1 && Word(From, "DEFAULT");
        if (C.Identity.Mode == TIdentityMode::Always && !Default)
            throw EDatabaseError("ORA-32795: cannot insert into a generated always identity column");
        const std::string Value = Default ? DefaultOf(C) : ValueText(From, To);
        if (C.Identity.Mode == TIdentityMode::ByDefaultOnNull && !Default)
            return "COALESCE(" + Put(Target, C, Value) + ", " + Put(Target, C, DefaultOf(C)) + ")";
        return Put(Target, C, Value);
    }

    // ---- INSERT ---------------------------------------------------------------------

    std::string Insert(size_t Start, const std::string& With)
    {
        // Start is the index of INSERT. With is the leading WITH text, or empty when there is
        // none.
        if (!Word(Start + 1, "INTO")) throw EDatabaseError("ORA-00925: missing INTO keyword");
        // These words are kept from being read as an alias of the target.
        TTarget Target = TargetAt(Start + 2, {"VALUES", "SELECT", "WITH", "DEFAULT"});
        size_t I = Target.Next;
        if (!Target.Table || Target.Table->View) return Copy(0, End);   // SQLite's own refusal follows
        std::vector<const TColumnInfo*> Columns;
        // A "(" that opens a SELECT or WITH subquery is the data, not a column list.
        if (Symbol(I, "(") && !Word(I + 1, "SELECT") && !Word(I + 1, "WITH")) {
            const size_t Close = Match[I];
            if (Close >= End) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
            for (const auto& [From, To] : Split(I + 1, Close)) {
                size_t At = From;
                const TColumnInfo& C = ColumnAt(Target, At);
                // Extra tokens after a column name inside the list are reported as a missing right
                // parenthesis.
                if (At != To) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
                for (const TColumnInfo* Other : Columns)
                    if (Other == &C) throw EDatabaseError(DdlOraText::DuplicateColumn);
                Columns.push_back(&C);
            }
            I = Close + 1;
        } else {
            // Without a list, every table column is expected, in table order.
            for (const TColumnInfo& C : Target.Table->Columns) Columns.push_back(&C);
        }
        // The columns left out that the table fills: defaults and identities.
        std::vector<const TColumnInfo*> Filled;
        // For a table (id identity, a, b default 0), "INSERT INTO t (a) ..." writes the columns a,
        // id and b, and the last two get their defaults through Put.
        for (const TColumnInfo& C : Target.Table->Columns) {
            bool Listed = false;
            for (const TColumnInfo* L : Columns) Listed = Listed || L == &C;
            if (!Listed && (C.HasDefault || C.Identity)) Filled.push_back(&C);
        }
        std::string Names;
        for (const TColumnInfo* C : Columns) Names += (Names.empty() ? "" : ", ") + Quote(C->Name);
        for (const TColumnInfo* C : Filled) Names += (Names.empty() ? "" : ", ") + Quote(C->Name);
        std::string Out = "INSERT INTO " + TargetText(Target) + " (" + Names + ") ";

        // VALUES takes exactly one parenthesized list, which must end the statement. Its item
        // count must equal the number of listed columns.
        if (Word(I, "VALUES")) {
            if (!Symbol(I + 1, "(")) throw EDatabaseError(DdlOraText::MissingLeftParenthesis);
            const size_t Close = Match[I + 1];
            if (Close >= End) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
            if (Close + 1 != End) throw EDatabaseError(DbOraText::NotProperlyEnded);
            const auto Values = Split(I + 2, Close);
            if (Values.size() > Columns.size()) throw EDatabaseError(TooManyValues);
            if (Values.size() < Columns.size()) throw EDatabaseError(NotEnoughValues);
            std::string List;
            for (size_t K = 0; K < Values.size(); ++K)
                List += (K ? ", " : "") + Given(Target, *Columns[K], Values[K].first, Values[K].second);
            for (const TColumnInfo* C : Filled) List += (List.empty() ? "" : ", ") + Put(Target, *C, DefaultOf(*C));
            return Out + "VALUES (" + List + ")";
        }
        // Otherwise the data must be a query, written as SELECT, WITH or in parentheses. After a
        // leading WITH, only a plain SELECT may follow.
        if (!Word(I, "SELECT") && !Word(I, "WITH") && !Symbol(I, "(")) throw EDatabaseError("ORA-00926: missing VALUES keyword");
        if (!With.empty() && !Word(I, "SELECT")) throw EDatabaseError("ORA-00928: missing SELECT keyword");
        // The subquery's rows pass the rules in a WITH around it.
        std::string Names2, Select;
        for (size_t K = 0; K < Columns.size(); ++K) {
            // For two columns the result is "WITH tblmnt_rows(tblmnt_v1, tblmnt_v2) AS (query)
            // SELECT put(v1), put(v2), defaults FROM tblmnt_rows".
            const std::string V = "tblmnt_v" + std::to_string(K + 1);
            Names2 += (K ? ", " : "") + V;
            const TColumnInfo& C = *Columns[K];
            // A query cannot use the DEFAULT keyword, so listing an ALWAYS identity column is
            // refused outright.
            if (C.Identity.Mode == TIdentityMode::Always)
                throw EDatabaseError("ORA-32795: cannot insert into a generated always identity column");
            std::string Value = Put(Target, C, V);
            if (C.Identity.Mode == TIdentityMode::ByDefaultOnNull) Value = "COALESCE(" + Value + ", " + Put(Target, C, DefaultOf(C)) + ")";
            Select += (K ? ", " : "") + Value;
        }
        for (const TColumnInfo* C : Filled) Select += (Select.empty() ? "" : ", ") + Put(Target, *C, DefaultOf(*C));
        // The leading WITH text goes in front of the query, inside tblmnt_rows.
        const std::string Query = With.empty() ? Copy(I, End) : With + " " + Copy(I, End);
        return Out + "WITH tblmnt_rows(" + Names2 + ") AS (" + Query + ") SELECT " + Select + " FROM tblmnt_rows";
    }

    // ---- UPDATE ---------------------------------------------------------------------

    std::string Update()
    {
        // Only SET stops the alias. The missing-SET check comes before the passthrough for unknown
        // tables and views.
        TTarget Target = TargetAt(1, {"SET"});
        size_t I = Target.Next;
        if (!Word(I, "SET")) throw EDatabaseError("ORA-00971: missing SET keyword");
        if (!Target.Table || Target.Table->View) return Copy(0, End);
        ++I;
        // The assignments end at the first WHERE at their level.
        size_t SetEnd = I;
        while (SetEnd < End && !Word(SetEnd, "WHERE")) {
            // A FROM before the WHERE (SQLite's UPDATE ... FROM) is refused as not properly ended.
            if (Word(SetEnd, "FROM")) throw EDatabaseError(DbOraText::NotProperlyEnded);
            SetEnd = Symbol(SetEnd, "(") ? Match[SetEnd] + 1 : SetEnd + 1;
        }
        std::string Set;
        for (const auto& [From, To] : Split(I, std::min(SetEnd, End))) {
            Set += Set.empty() ? "" : ", ";
            // An item that opens with "(" assigns a column list from a subquery.
            if (Symbol(From, "(")) {
                Set += RowAssignment(Target, From, To);
                continue;
            }
            size_t At = From;
            const TColumnInfo& C = ColumnAt(Target, At);
            if (!Symbol(At, "=")) throw EDatabaseError("ORA-00927: missing equal sign");
            if (C.Identity.Mode == TIdentityMode::Always) throw EDatabaseError("ORA-32796: cannot update a generated always identity column");
            // "c = DEFAULT" must be exactly the column, "=" and that word.
            const bool Default = To == At + 2 && Word(At + 1, "DEFAULT");
            Set += Quote(C.Name) + " = " + Put(Target, C, Default ? DefaultOf(C) : ValueText(At + 1, To));
        }
        // The WHERE clause and everything after it are copied as written.
        return "UPDATE " + TargetText(Target) + " SET " + Set + (SetEnd < End ? " " + Copy(SetEnd, End) : "");
    }

    // (c1, c2) = (SELECT a, b FROM ...): the select list's items are wrapped.
    std::string RowAssignment(const TTarget& Target, size_t From, size_t To)
    {
        // The assigned columns must be plain names with no ALWAYS identity. The right side must be
        // one parenthesized SELECT that closes exactly at the end of the item.
        const size_t Close = Match[From];
        if (Close >= To) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
        std::vector<const TColumnInfo*> Columns;
        for (const auto& [A, B] : Split(From + 1, Close)) {
            size_t At = A;
            const TColumnInfo& C = ColumnAt(Target, At);
            if (At != B) throw EDatabaseError(DdlOraText::MissingRightParenthesis);
            if (C.Identity.Mode == TIdentityMode::Always) throw EDatabaseError("ORA-32796: cannot update a generated always identity column");
            Columns.push_back(&C);
        }
        size_t I = Close + 1;
        if (!Symbol(I, "=")) throw EDatabaseError("ORA-00927: missing equal sign");
        ++I;
        if (!Symbol(I, "(") || Match[I] + 1 != To || !Word(I + 1, "SELECT"))
            Ddl_Unsupported("UPDATE ... SET (columns) = anything but (SELECT ...)");
        const size_t QueryEnd = Match[I];
        // The select list: after SELECT [DISTINCT|ALL] up to FROM at its level.
        size_t ListFrom = I + 2;
        // DISTINCT, ALL or UNIQUE is skipped so the list starts at its first item, and Copy(I + 1,
        // ListFrom) writes SELECT and that word back.
        if (Word(ListFrom, "DISTINCT") || Word(ListFrom, "ALL") || Word(ListFrom, "UNIQUE")) ++ListFrom;
        size_t ListTo = ListFrom;
        while (ListTo < QueryEnd && !Word(ListTo, "FROM")) ListTo = Symbol(ListTo, "(") ? Match[ListTo] + 1 : ListTo + 1;
        // Only one select list is rewritten, so a top-level UNION, INTERSECT, EXCEPT or MINUS
        // after it is refused.
        for (size_t K = ListTo; K < QueryEnd; K = Symbol(K, "(") ? Match[K] + 1 : K + 1)
            if (Word(K, "UNION") || Word(K, "INTERSECT") || Word(K, "EXCEPT") || Word(K, "MINUS"))
                Ddl_Unsupported("UPDATE ... SET (columns) = (a query with UNION, INTERSECT or MINUS)");
        const auto Items = Split(ListFrom, ListTo);
        if (Items.size() > Columns.size()) throw EDatabaseError(TooManyValues);
        if (Items.size() < Columns.size()) throw EDatabaseError(NotEnoughValues);
        std::string List;
        for (size_t K = 0; K < Items.size(); ++K) {
            auto [A, B] = Items[K];
            if (B == A + 1 && Symbol(A, "*")) Ddl_Unsupported("UPDATE ... SET (columns) = (SELECT * ...)");
            // An alias of the item is no part of the value.
            if (B >= A + 2 && IsName(T[B - 1]) && (Word(B - 2, "AS") || IsName(T[B - 2]) || T[B - 2].Kind == TSqlTokenKind::Number
                                                   || T[B - 2].Kind == TSqlTokenKind::String || Symbol(B - 2, ")")))
                B -= Word(B - 2, "AS") ? 2 : 1;
            List += (K ? ", " : "") + Put(Target, *Columns[K], ValueText(A, B));
        }
        std::string Names;
        for (const TColumnInfo* C : Columns) Names += (Names.empty() ? "" : ", ") + Quote(C->Name);
        // The result is "(c1, c2) = (SELECT [DISTINCT] put1, put2 FROM ...)", with the part from
        // FROM to the closing parenthesis copied as written.
        return "(" + Names + ") = (" + Copy(I + 1, ListFrom) + " " + List + " " + Copy(ListTo, QueryEnd) + ")";
    }

    // ---- DELETE ---------------------------------------------------------------------

    std::string Delete()
    {
        // FROM is optional in the input but always written. No column rule applies, so the
        // target's table is never used.
        const size_t At = Word(1, "FROM") ? 2 : 1;
        TTarget Target = TargetAt(At, {"WHERE"});
        return "DELETE FROM " + TargetText(Target) + (Target.Next < End ? " " + Copy(Target.Next, End) : "");
    }

    // ---- Literals ---------------------------------------------------------------------

    // A number literal SQLite would hold with other digits than written is
    // refused where no column rule takes it as a text.
    void CheckLiterals() const
    {
        // Number tokens anywhere in the statement, including WHERE clauses and subqueries, are
        // checked. Only those that KeepDigits recorded as value texts are skipped.
        for (size_t I = 0; I < End; ++I) {
            if (T[I].Kind != TSqlTokenKind::Number || IsQuoted(I)) continue;
            const std::optional<TDecimal> D = Dec_Parse(T[I].Text);
            if (D && !Dec_Held(*D))
                Ddl_Unsupported("the number " + std::string(T[I].Text)
                                + " (the embedded engine holds numbers exactly only within 15 to 17 significant digits)");
        }
    }

    std::string_view Sql;
    TSqlTokens Lexed;
    // T refers to Lexed.Tokens, so Lexed must be declared and built first.
    const std::vector<TSqlToken>& T;
    size_t End = 0;
    std::vector<size_t> Match;
    TSqliteColumnCatalog& Catalog;
    const std::string& Owner;
    // QuotedNumbers holds the token indexes that Copy writes as string literals.
    std::vector<size_t> QuotedNumbers;
};

} // namespace

// A new TWriter is made for each call, so no recorded literal carries over between statements.
std::string Sqlite_WrapWrites(std::string_view Sql, TSqliteColumnCatalog& Catalog, const std::string& Owner)
{
    return TWriter(Sql, Catalog, Owner).Run();
}
