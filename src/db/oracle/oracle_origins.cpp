/*
 * Finds the single table a SELECT reads and the table column behind each item of its select list.
 * Both functions work on the SQL lexer's tokens and look only at the outer query, whose FROM is
 * the first one at parenthesis depth zero. Names compare in the form Ora_IdentifierText gives
 * them. Any form they cannot follow returns nullopt.
 */
#include "db/oracle/oracle_origins.h"

#include "common/cs_ascii.h"
#include "db/sql_lexer.h"

#include <algorithm>

namespace {

bool IsName(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

// Quoted names are taken through Sql_NameOf; unquoted ones are folded like any other identifier.
std::string NameOf(const TSqlToken& T)
{
    if (T.Kind == TSqlTokenKind::QuotedName) return Sql_NameOf(T);
    return Ora_IdentifierText(T.Text, false);
}

// Index of the FROM of the outer query, or 0.
size_t OuterFrom(const std::vector<TSqlToken>& T)
{
    // Depth counts open parentheses, so a FROM inside a subquery or a function call is passed
    // over. The scan starts after the first token, so 0 can only mean that no outer FROM was
    // found.
    int Depth = 0;
    for (size_t I = 1; I < T.size(); ++I) {
        if (Sql_IsSymbol(T[I], "(")) ++Depth;
        else if (Sql_IsSymbol(T[I], ")")) --Depth;
        else if (Depth == 0 && Sql_IsWord(T[I], "FROM")) return I;
    }
    return 0;
}

} // namespace

std::string Ora_IdentifierText(std::string_view Token, bool Quoted)
{
    // Unquoted identifiers fold to upper case, as Oracle stores them; quoted ones keep their exact
    // text.
    return Quoted ? std::string(Token) : Cs_AsciiUpper(Token);
}

std::optional<TOraSelectTarget> Ora_SelectTarget(std::string_view Sql, const std::string& CurrentSchema)
{
    // The layer's own reading decides whether the query reads one table.
    if (!Sql_SingleTableOfSelect(Sql)) return std::nullopt;
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    const size_t From = OuterFrom(T);
    if (From == 0 || From + 1 >= T.size() || !IsName(T[From + 1])) return std::nullopt;
    TOraSelectTarget Target;
    size_t I = From + 1;
    Target.Table = NameOf(T[I++]);
    // For "FROM HR.EMP E" this gives Owner "HR", Table "EMP", Alias "E".
    if (I + 1 < T.size() && Sql_IsSymbol(T[I], ".") && IsName(T[I + 1])) {
        Target.Owner = Target.Table;
        Target.OwnerGiven = true;
        Target.Table = NameOf(T[I + 1]);
        I += 2;
    } else {
        // With no owner written, the current schema stands in and OwnerGiven stays false.
        Target.Owner = CurrentSchema;
    }
    if (I < T.size() && Sql_IsWord(T[I], "AS")) ++I;
    // These words may follow the table name directly, so they must not be read as its alias.
    static constexpr std::string_view NotAliases[] = {"WHERE", "ORDER", "GROUP", "HAVING", "FOR", "CONNECT", "START"};
    if (I < T.size() && IsName(T[I])
        && std::none_of(std::begin(NotAliases), std::end(NotAliases), [&](std::string_view W) { return Sql_IsWord(T[I], W); }))
        Target.Alias = NameOf(T[I]);
    return Target;
}

std::optional<std::vector<std::string>> Ora_SelectListColumns(std::string_view Sql, const TOraSelectTarget& Target,
                                                              const std::vector<std::string>& TableColumns)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    if (T.empty() || !Sql_IsWord(T[0], "SELECT")) return std::nullopt;
    const size_t From = OuterFrom(T);
    if (From == 0) return std::nullopt;
    size_t Start = 1;
    if (Start < From && (Sql_IsWord(T[Start], "DISTINCT") || Sql_IsWord(T[Start], "UNIQUE") || Sql_IsWord(T[Start], "ALL")))
        ++Start;

    // A qualifier names the table when it is its alias, its name, or its
    // owner and name.
    auto NamesTheTable = [&Target](const std::vector<std::string>& Parts) {
        // An empty qualifier is a bare column. Once the table has an alias, only the alias
        // qualifies: with "EMP E", "E.SAL" matches but "EMP.SAL" and "HR.EMP.SAL" do not.
        if (Parts.empty()) return true;
        if (Parts.size() == 1) return Target.Alias.empty() ? Parts[0] == Target.Table : Parts[0] == Target.Alias;
        return Parts.size() == 2 && Target.Alias.empty() && Parts[0] == Target.Owner && Parts[1] == Target.Table;
    };

    std::vector<std::string> Result;
    size_t ItemStart = Start;
    int Depth = 0;
    for (size_t I = Start; I <= From; ++I) {
        if (I < From) {
            if (Sql_IsSymbol(T[I], "(")) ++Depth;
            else if (Sql_IsSymbol(T[I], ")")) --Depth;
            if (Depth > 0 || !Sql_IsSymbol(T[I], ",")) continue;
        }
        // One item: T[ItemStart, I).
        const size_t End = I;
        // An empty item, as in "SELECT , X", makes the select list unreadable.
        if (End == ItemStart) return std::nullopt;
        // name(.name)* with an optional alias, or name(.name)*.*, or *.
        std::vector<std::string> Parts;
        size_t K = ItemStart;
        bool Star = false;
        while (K < End) {
            if (Sql_IsSymbol(T[K], "*")) {
                Star = true;
                ++K;
                break;
            }
            if (!IsName(T[K])) break;
            Parts.push_back(NameOf(T[K]));
            ++K;
            if (K < End && Sql_IsSymbol(T[K], ".")) {
                ++K;
                continue;
            }
            break;
        }
        if (Star) {
            // A star must be the whole item and must name this table; it then stands for every
            // column of TableColumns, in that order.
            if (K != End || !NamesTheTable(Parts)) return std::nullopt;
            Result.insert(Result.end(), TableColumns.begin(), TableColumns.end());
        } else {
            // An optional alias may follow a plain column.
            size_t AfterName = K;
            if (AfterName < End && Sql_IsWord(T[AfterName], "AS")) ++AfterName;
            if (AfterName < End && IsName(T[AfterName])) ++AfterName;
            std::string Origin;
            // Only a dotted name, optionally followed by an alias, counts as a column. "E.SAL AS
            // PAY" yields SAL, while "SAL + 1" stops at "+" and yields no origin.
            if (!Parts.empty() && AfterName == End && K > ItemStart && !Sql_IsSymbol(T[K - 1], ".")) {
                const std::string Column = Parts.back();
                Parts.pop_back();
                if (NamesTheTable(Parts) && std::find(TableColumns.begin(), TableColumns.end(), Column) != TableColumns.end())
                    Origin = Column;
            }
            // An empty string keeps the item's place in Result, so Result holds one entry for each
            // output column.
            Result.push_back(Origin);
        }
        ItemStart = I + 1;
    }
    return Result;
}
