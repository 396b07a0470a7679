/*
 * Finds the table references of a tokenized statement in one forward pass. Run looks at every
 * token: a FROM outside EXTRACT, TRIM or SUBSTRING starts FromList, and the words that name a
 * written table start Item directly. Item reads one dotted name with its link and alias into Refs,
 * and steps over a subquery or table function as a whole. Run still visits their inner tokens,
 * which is how nested FROM lists are found. Paren matching is computed once and shared by every
 * step.
 */
#include "db/sqlite/sqlite_statement_tables.h"

#include "common/cs_ascii.h"

#include <array>

namespace {

bool IsName(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

// Words that end a FROM item or its list, or that cannot be an alias.
bool IsStopWord(const TSqlToken& T)
{
    static constexpr std::array<std::string_view, 46> Words{
        "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "CONNECT", "START",
        "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER", "ON", "USING", "SET", "VALUES",
        "SELECT", "WITH", "FOR", "LIMIT", "OFFSET", "FETCH", "WINDOW", "RETURNING", "MODEL", "PIVOT", "UNPIVOT",
        "PARTITION", "SAMPLE", "AS", "LATERAL", "APPLY", "VERSIONS", "DEFAULT", "WHEN", "THEN", "ELSE", "END",
        "LOG", "INTO"};
    if (T.Kind != TSqlTokenKind::Word) return false;
    for (std::string_view W : Words)
        if (Sql_IsWord(T, W)) return true;
    return false;
}

bool IsJoinWord(const TSqlToken& T)
{
    return Sql_IsWord(T, "JOIN") || Sql_IsWord(T, "INNER") || Sql_IsWord(T, "LEFT") || Sql_IsWord(T, "RIGHT")
        || Sql_IsWord(T, "FULL") || Sql_IsWord(T, "CROSS") || Sql_IsWord(T, "NATURAL") || Sql_IsWord(T, "OUTER");
}

class TScanner {
public:
    explicit TScanner(const std::vector<TSqlToken>& T) : T(T), Match(Sql_MatchingParens(T)) {}

    std::vector<TTableRef> Run()
    {
        for (size_t I = 0; I < T.size(); ++I) {
            if (Sql_IsWord(T[I], "FROM") && !InsideFunction(I)) {
                // DELETE FROM names the table it writes.
                const bool Delete = I > 0 && Sql_IsWord(T[I - 1], "DELETE");
                FromList(I + 1, Delete);
            } else if (Sql_IsWord(T[I], "UPDATE") && !(I > 0 && Sql_IsWord(T[I - 1], "FOR"))
                       && !(I > 0 && Sql_IsWord(T[I - 1], "DO"))) {
                Item(I + 1, true);
            } else if (Sql_IsWord(T[I], "INTO") && I > 0 && (Sql_IsWord(T[I - 1], "INSERT") || Sql_IsWord(T[I - 1], "MERGE"))) {
                Item(I + 1, true);
            } else if (Sql_IsWord(T[I], "DELETE") && I + 1 < T.size() && !Sql_IsWord(T[I + 1], "FROM")) {
                Item(I + 1, true);
            } else if (Sql_IsWord(T[I], "USING") && Merging(I)) {
                Item(I + 1, false);
            }
        }
        return std::move(Refs);
    }

private:
    // FROM inside EXTRACT(unit FROM x) or TRIM(... FROM x) reads no table.
    bool InsideFunction(size_t I) const
    {
        // Walks back to the nearest enclosing "(", meaning one whose match lies after I; this
        // includes a "(" left open. For EXTRACT ( YEAR FROM d ), FROM at 3 meets "(" at 1, matched
        // at 5 and preceded by EXTRACT.
        for (size_t K = I; K-- > 0;) {
            if (Sql_IsSymbol(T[K], "(") && Match[K] > I) {
                return K > 0 && (Sql_IsWord(T[K - 1], "EXTRACT") || Sql_IsWord(T[K - 1], "TRIM") || Sql_IsWord(T[K - 1], "SUBSTRING"));
            }
            if (Sql_IsSymbol(T[K], ")")) {
                // Skip back over a closed group.
                size_t Open = K;
                while (Open-- > 0)
                    if (Sql_IsSymbol(T[Open], "(") && Match[Open] == K) break;
                // When no opener is found, Open wraps below zero past T.size(), and the FROM is
                // taken as a table list.
                if (Open >= T.size()) return false;
                K = Open;
            }
        }
        return false;
    }

    bool Merging(size_t I) const
    {
        for (size_t K = 0; K < I; ++K)
            if (Sql_IsWord(T[K], "MERGE")) return true;
        return false;
    }

    // One FROM item at I: a [schema.]name[@link] with an optional alias, a
    // subquery or a table function. Returns the index after it.
    size_t Item(size_t I, bool Written)
    {
        if (I >= T.size()) return I;
        if (Sql_IsWord(T[I], "ONLY") && I + 1 < T.size() && Sql_IsSymbol(T[I + 1], "(")) ++I;
        // A subquery item is stepped over to its ")". An alias after it is consumed, but no
        // reference is made.
        if (Sql_IsSymbol(T[I], "(")) return Alias(Match[I] + 1, nullptr);
        // A stop word or a symbol here means there is no item, and nothing is consumed.
        if (!IsName(T[I]) || IsStopWord(T[I])) return I;
        TTableRef Ref;
        Ref.First = I;
        Ref.NameToken = I;
        Ref.Written = Written;
        size_t J = I + 1;
        std::vector<size_t> Parts{I};
        while (J + 1 < T.size() && Sql_IsSymbol(T[J], ".") && IsName(T[J + 1])) {
            Parts.push_back(J + 1);
            J += 2;
        }
        // A table function (FROM f(...)); after INSERT INTO t the "(" opens
        // the column list.
        if (J < T.size() && Sql_IsSymbol(T[J], "(") && !Written) return Alias(Match[J] + 1, nullptr);
        // The link name after @ may itself be dotted. Its parts are skipped, and only Link is
        // recorded.
        if (J + 1 < T.size() && Sql_IsSymbol(T[J], "@") && IsName(T[J + 1])) {
            Ref.Link = true;
            J += 2;
            while (J + 1 < T.size() && Sql_IsSymbol(T[J], ".") && IsName(T[J + 1])) J += 2;
        }
        // The last part is the object's name and the one before it is its schema. For HR.EMP E
        // this gives Schema HR, Name EMP and Alias E, while First stays at HR.
        Ref.NameToken = Parts.back();
        Ref.Name = Sql_FoldedName(T[Parts.back()]);
        if (Parts.size() >= 2) Ref.Schema = Sql_FoldedName(T[Parts[Parts.size() - 2]]);
        Refs.push_back(Ref);
        // The alias is stored through a pointer to the element just pushed, which stays valid
        // because nothing is pushed before Alias returns.
        return Alias(J, &Refs.back());
    }

    size_t Alias(size_t I, TTableRef* Ref)
    {
        if (I < T.size() && Sql_IsWord(T[I], "AS")) ++I;
        if (I < T.size() && IsName(T[I]) && !IsStopWord(T[I])) {
            if (Ref) Ref->Alias = Sql_FoldedName(T[I]);
            ++I;
        }
        return I;
    }

    // The items of a FROM list starting at I, at the depth of I.
    void FromList(size_t I, bool Written)
    {
        // Trace for FROM a LEFT JOIN b ON a.x = b.x WHERE: Item takes a, LEFT steps to JOIN, JOIN
        // takes b, and ON skips the condition up to WHERE, which ends the list.
        I = Item(I, Written);
        while (I < T.size()) {
            const TSqlToken& Tok = T[I];
            if (Sql_IsSymbol(Tok, ",")) {
                I = Item(I + 1, Written);
            } else if (Sql_IsWord(Tok, "JOIN") || Sql_IsWord(Tok, "APPLY")) {
                // A joined table is only read, even inside a DELETE FROM.
                I = Item(I + 1, false);
            } else if (IsJoinWord(Tok) || Sql_IsWord(Tok, "ON") || Sql_IsWord(Tok, "USING")) {
                // Up to the next JOIN at this depth; ON conditions are read by
                // the main scan (their subqueries have FROM lists of their own).
                ++I;
                while (I < T.size() && !Sql_IsWord(T[I], "JOIN") && !Sql_IsWord(T[I], "APPLY") && !Sql_IsSymbol(T[I], ",")
                       && !Sql_IsSymbol(T[I], ")") && !Sql_IsSymbol(T[I], ";") && !EndsList(T[I])) {
                    // Parenthesised groups in a join condition are skipped whole, so commas or
                    // JOIN words inside them do not end it.
                    if (Sql_IsSymbol(T[I], "(")) I = Match[I] + 1;
                    else ++I;
                }
            } else {
                return;
            }
        }
    }

    static bool EndsList(const TSqlToken& Tok)
    {
        return IsStopWord(Tok) && !IsJoinWord(Tok) && !Sql_IsWord(Tok, "ON") && !Sql_IsWord(Tok, "USING")
            && !Sql_IsWord(Tok, "AS");
    }

    const std::vector<TSqlToken>& T;
    std::vector<size_t> Match;
    std::vector<TTableRef> Refs;
};

} // namespace

std::string Sql_FoldedName(const TSqlToken& Token)
{
    // Unquoted words are upper-cased in ASCII only, and quoted names keep their case.
    return Token.Kind == TSqlTokenKind::Word ? Cs_AsciiUpper(Token.Text) : Sql_NameOf(Token);
}

std::vector<size_t> Sql_MatchingParens(const std::vector<TSqlToken>& Tokens)
{
    // Every slot starts at Tokens.size(), which means no match. A stack of open indexes pairs each
    // ")" with the latest unclosed "(", and a ")" with nothing open is ignored. For ( ( ) ) the
    // result is 3, 2, 4, 4.
    std::vector<size_t> Match(Tokens.size(), Tokens.size());
    std::vector<size_t> Open;
    for (size_t I = 0; I < Tokens.size(); ++I) {
        if (Sql_IsSymbol(Tokens[I], "(")) Open.push_back(I);
        else if (Sql_IsSymbol(Tokens[I], ")") && !Open.empty()) {
            Match[Open.back()] = I;
            Open.pop_back();
        }
    }
    return Match;
}

std::vector<TTableRef> Sql_TableRefs(const std::vector<TSqlToken>& Tokens) { return TScanner(Tokens).Run(); }
