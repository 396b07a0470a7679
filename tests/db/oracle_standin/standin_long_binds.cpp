/*
 * Finds the placeholders that Oracle would accept as LONG binds in an INSERT or UPDATE statement.
 * LongBindTargets reads the target table name from the tokens, keeping only the part after a dot.
 * ColumnsOf then gets the table's columns and marks which are LONG. The statement's SET pairs or
 * VALUES items are matched to those columns. Other statements, and token lists shorter than three,
 * give an empty set.
 */
#include "standin_long_binds.h"

#include "standin_values.h"

#include <map>
#include <sqlite3.h>
#include <vector>

namespace standin {

namespace {

std::string NameOf(const TSqlToken& T) { return T.Kind == TSqlTokenKind::QuotedName ? Sql_NameOf(T) : Upper(T.Text); }

// The table's columns in order, and whether each takes a LONG bind.
std::vector<std::pair<std::string, bool>> ColumnsOf(sqlite3* Db, const std::string& Table)
{
    std::vector<std::pair<std::string, bool>> Columns;
    sqlite3_stmt* P = nullptr;
    if (sqlite3_prepare_v2(Db, "SELECT name, type FROM pragma_table_info(?1)", -1, &P, nullptr) != SQLITE_OK) return Columns;
    sqlite3_bind_text(P, 1, Table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(P) == SQLITE_ROW) {
        const char* Name = reinterpret_cast<const char*>(sqlite3_column_text(P, 0));
        const char* Type = reinterpret_cast<const char*>(sqlite3_column_text(P, 1));
        const std::string T = Upper(Type ? Type : "");
        // The whole declared type must match one of these names after upper-casing, so a type such
        // as VARCHAR2(4000) is never LONG. If the statement cannot be prepared, the list is empty
        // and no placeholder is chosen.
        const bool Long = T == "CLOB" || T == "NCLOB" || T == "BLOB" || T == "LONG" || T == "LONG RAW";
        Columns.emplace_back(Name ? Upper(Name) : std::string(), Long);
    }
    sqlite3_finalize(P);
    return Columns;
}

bool IsPlaceholder(const std::vector<TSqlToken>& T, size_t I)
{
    // A ':' counts as a placeholder only when the next token starts right after it, so ": k" with
    // a space does not count.
    return I + 1 < T.size() && Sql_IsSymbol(T[I], ":") && T[I + 1].Offset == T[I].Offset + 1;
}

std::string PlaceholderAt(const std::vector<TSqlToken>& T, size_t I) { return ":" + Upper(T[I + 1].Text); }

} // namespace

std::set<std::string> LongBindTargets(const TSqlTokens& Lexed, sqlite3* Db)
{
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::set<std::string> Targets;
    if (T.size() < 3) return Targets;
    size_t I = 0;
    const bool Insert = Sql_IsWord(T[0], "INSERT") && Sql_IsWord(T[1], "INTO");
    const bool Update = Sql_IsWord(T[0], "UPDATE");
    if (!Insert && !Update) return Targets;
    I = Insert ? 2 : 1;
    // Called only after the size check, so T[1] or T[2] exists here.
    std::string Table = NameOf(T[I++]);
    if (I + 1 < T.size() && Sql_IsSymbol(T[I], ".")) {
        Table = NameOf(T[I + 1]);
        I += 2;
    }
    const std::vector<std::pair<std::string, bool>> Columns = ColumnsOf(Db, Table);
    std::map<std::string, bool> Long;
    // Long is later read with operator[], which gives false for a column name not in the table.
    for (const auto& [Name, IsLong] : Columns) Long[Name] = IsLong;

    if (Update) {
        // SET col = :k, ... up to WHERE.
        while (I < T.size() && !Sql_IsWord(T[I], "SET")) ++I;
        // Picks each pair of the form name = :k before WHERE. The bound of I+2 keeps the
        // placeholder's name token inside the list.
        for (++I; I + 2 < T.size() && !Sql_IsWord(T[I], "WHERE"); ++I) {
            if ((T[I].Kind == TSqlTokenKind::Word || T[I].Kind == TSqlTokenKind::QuotedName) && Sql_IsSymbol(T[I + 1], "=")
                && IsPlaceholder(T, I + 2) && Long[NameOf(T[I])])
                Targets.insert(PlaceholderAt(T, I + 2));
        }
        return Targets;
    }
    // INSERT INTO t [(cols)] VALUES (e1, e2, ...): a bare placeholder at a
    // column's place.
    std::vector<std::string> Named;
    if (I < T.size() && Sql_IsSymbol(T[I], "(")) {
        for (++I; I < T.size() && !Sql_IsSymbol(T[I], ")"); ++I)
            if (T[I].Kind == TSqlTokenKind::Word || T[I].Kind == TSqlTokenKind::QuotedName) Named.push_back(NameOf(T[I]));
        ++I;
    } else {
        for (const auto& Column : Columns) Named.push_back(Column.first);
    }
    if (I >= T.size() || !Sql_IsWord(T[I], "VALUES") || I + 1 >= T.size() || !Sql_IsSymbol(T[I + 1], "(")) return Targets;
    size_t Item = 0;
    int Depth = 0;
    size_t ItemStart = I + 2;
    for (size_t J = I + 2; J < T.size(); ++J) {
        if (Sql_IsSymbol(T[J], "(")) ++Depth;
        else if (Depth > 0 && Sql_IsSymbol(T[J], ")")) --Depth;
        else if (Depth == 0 && (Sql_IsSymbol(T[J], ",") || Sql_IsSymbol(T[J], ")"))) {
            // An item counts only when it is exactly two tokens, the colon and the name, so an
            // expression such as :k || 'x' is never a target. Item i pairs with the i-th named
            // column.
            if (J == ItemStart + 2 && IsPlaceholder(T, ItemStart) && Item < Named.size() && Long[Named[Item]])
                Targets.insert(PlaceholderAt(T, ItemStart));
            ++Item;
            ItemStart = J + 1;
            if (Sql_IsSymbol(T[J], ")")) break;
        }
    }
    return Targets;
}

} // namespace standin
