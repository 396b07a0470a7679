/*
 * Converts an identity column between its DDL clause, a mode value and the column default that
 * carries it. Sqlite_ReadIdentityClause parses the GENERATED clause into a mode and the option
 * text. Sqlite_IdentityDefault writes the mode and sequence as a tblmnt_identity call.
 * Sqlite_IdentityOfDefault recognises only that exact call again. ModeText is the one spelling
 * both directions share.
 */
#include "db/sqlite/sqlite_identity.h"

#include "common/cs_ascii.h"
#include "db/sqlite/sqlite_ddl_reader.h"

namespace {

constexpr std::string_view FunctionName = "tblmnt_identity";

std::string ModeText(TIdentityMode Mode)
{
    switch (Mode) {
    case TIdentityMode::Always: return "ALWAYS";
    case TIdentityMode::ByDefault: return "BY DEFAULT";
    case TIdentityMode::ByDefaultOnNull: return "BY DEFAULT ON NULL";
    case TIdentityMode::None: break;
    }
    return "";
}

std::string Literal(const std::string& Text)
{
    std::string S = "'";
    // Doubles each single quote so the value stays one SQL string literal; O'K becomes 'O''K'.
    for (char C : Text) S += C == '\'' ? std::string("''") : std::string(1, C);
    return S + "'";
}

} // namespace

TIdentity Sqlite_IdentityOfDefault(std::string_view Default)
{
    TIdentity Identity;
    // A cheap case-insensitive substring test lets ordinary defaults return None without being
    // tokenized.
    if (!Cs_AsciiContainsNoCase(Default, FunctionName)) return Identity;
    const TSqlTokens Lexed = Sql_Tokenize(Default);
    std::vector<TSqlToken> T = Lexed.Tokens;
    // "(tblmnt_identity('S', 'MODE'))" as written, or without the outer parentheses.
    size_t I = 0;
    // Eight tokens with outer parentheses shift the pattern by one; otherwise exactly six tokens
    // are required: tblmnt_identity ( 'S' , 'MODE' ).
    if (T.size() == 8 && Sql_IsSymbol(T[0], "(") && Sql_IsSymbol(T[7], ")")) I = 1;
    if (T.size() != I * 2 + 6 || !Sql_IsWord(T[I], FunctionName) || !Sql_IsSymbol(T[I + 1], "(")
        || T[I + 2].Kind != TSqlTokenKind::String || !Sql_IsSymbol(T[I + 3], ",") || T[I + 4].Kind != TSqlTokenKind::String
        || !Sql_IsSymbol(T[I + 5], ")"))
        return Identity;
    const std::string Mode = Sql_StringValue(T[I + 4]);
    // A mode text matching none of the three leaves Mode at None, so the sequence is not read
    // either.
    for (TIdentityMode M : {TIdentityMode::Always, TIdentityMode::ByDefault, TIdentityMode::ByDefaultOnNull})
        if (Mode == ModeText(M)) Identity.Mode = M;
    if (Identity) Identity.Sequence = Sql_StringValue(T[I + 2]);
    return Identity;
}

std::string Sqlite_IdentityDefault(const TIdentity& Identity)
{
    return "(" + std::string(FunctionName) + "(" + Literal(Identity.Sequence) + ", " + Literal(ModeText(Identity.Mode)) + "))";
}

const char* Sqlite_IdentityGeneration(TIdentityMode Mode) { return Mode == TIdentityMode::Always ? "ALWAYS" : "BY DEFAULT"; }

TIdentityMode Sqlite_ReadIdentityClause(TDdlReader& R, std::string& Options)
{
    R.ExpectWord("GENERATED");
    TIdentityMode Mode = TIdentityMode::Always;
    // Without BY DEFAULT the mode stays Always, whether or not ALWAYS is written.
    if (R.TakeWords({"BY", "DEFAULT"})) Mode = R.TakeWords({"ON", "NULL"}) ? TIdentityMode::ByDefaultOnNull : TIdentityMode::ByDefault;
    else R.TakeWord("ALWAYS");
    R.ExpectWord("AS");
    if (R.IsSymbol("(")) Ddl_Unsupported("virtual columns");
    R.ExpectWord("IDENTITY");
    Options.clear();
    if (R.IsSymbol("(")) {
        const size_t Close = R.ClosingParenthesis(R.Pos);
        Options = std::string(R.Text(R.Pos + 1, Close));
        R.Pos = Close + 1;
    }
    return Mode;
}
