/*
 * Reads the head of a CREATE statement token by token to find the kind, owner and name of the unit
 * it creates. The Word helper consumes a keyword only when it matches at the cursor, so the
 * optional clauses (OR REPLACE, the edition words, FORCE) are passed in order before the kind, and
 * the name follows with an optional owner before a dot.
 */
#include "db/oracle/oracle_compile.h"

#include "common/cs_ascii.h"
#include "db/sql_lexer.h"

namespace {

std::string NameText(const TSqlToken& T)
{
    return T.Kind == TSqlTokenKind::QuotedName ? Sql_NameOf(T) : Cs_AsciiUpper(T.Text);
}

bool IsName(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

} // namespace

std::optional<TOraCreatedUnit> Ora_CreatedUnit(std::string_view Sql)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    size_t I = 0;
    auto Word = [&](std::string_view W) {
        if (I < T.size() && Sql_IsWord(T[I], W)) {
            ++I;
            return true;
        }
        return false;
    };
    if (!Word("CREATE")) return std::nullopt;
    if (Word("OR") && !Word("REPLACE")) return std::nullopt;
    if (!Word("EDITIONABLE") && !Word("NONEDITIONABLE")) Word("EDITIONING");
    // NO counts only as part of NO FORCE; anything else after it is no statement this reads.
    if (Word("NO")) {
        if (!Word("FORCE")) return std::nullopt;
    } else {
        Word("FORCE");
    }
    TOraCreatedUnit Unit;
    for (const char* Kind : {"PROCEDURE", "FUNCTION", "TRIGGER", "VIEW"})
        if (Word(Kind)) Unit.Type = Kind;
    if (Unit.Type.empty()) {
        if (Word("PACKAGE")) Unit.Type = Word("BODY") ? "PACKAGE BODY" : "PACKAGE";
        else if (Word("TYPE")) Unit.Type = Word("BODY") ? "TYPE BODY" : "TYPE";
        else return std::nullopt;
    }
    if (I >= T.size() || !IsName(T[I])) return std::nullopt;
    Unit.Name = NameText(T[I++]);
    // "scott.emp" gives Owner SCOTT and Name EMP; without a dot Owner stays empty, meaning the
    // current schema.
    if (I + 1 < T.size() && Sql_IsSymbol(T[I], ".") && IsName(T[I + 1])) {
        Unit.Owner = std::move(Unit.Name);
        Unit.Name = NameText(T[I + 1]);
    }
    return Unit;
}
