/*
 * Splits SQL text into words, numbers, strings, quoted names and symbols, keeping each token's
 * text as written and its offset. Whitespace and comments are skipped, and an unclosed comment,
 * string or name is flagged. The helpers compare tokens without regard to case and turn quoted
 * tokens into their values. Sql_SingleTableOfSelect tokenizes a statement and walks the tokens to
 * find the one table a plain SELECT reads. It gives nothing for set operators, joins, several
 * tables or any token shape it does not expect.
 */
#include "db/sql_lexer.h"

#include "common/cs_ascii.h"

#include <cctype>

namespace {

// Bytes of 0x80 and above count as letters, so a name written in a multibyte encoding stays one
// word.
bool IsWordStart(unsigned char C) { return std::isalpha(C) || C == '_' || C >= 0x80; }
bool IsWordChar(unsigned char C) { return std::isalnum(C) || C == '_' || C == '$' || C == '#' || C >= 0x80; }

// Skips a quoted run starting at Pos (the opening quote); a doubled quote
// stands for one. Returns the position after the closing quote, or npos.
size_t SkipQuoted(std::string_view Sql, size_t Pos, char Quote)
{
    // In 'it''s' the doubled quote is stepped over and the position after the final quote is
    // returned. A text that ends inside the quotes gives npos.
    size_t I = Pos + 1;
    while (I < Sql.size()) {
        if (Sql[I] == Quote) {
            if (I + 1 < Sql.size() && Sql[I + 1] == Quote) {
                I += 2;
                continue;
            }
            return I + 1;
        }
        ++I;
    }
    return std::string_view::npos;
}

std::string Unquote(std::string_view Text, char Quote)
{
    std::string Result;
    if (Text.size() < 2) return Result;
    Result.reserve(Text.size() - 2);
    // Both enclosing quotes are left out, and each doubled quote inside yields a single one:
    // 'it''s' becomes it's.
    for (size_t I = 1; I + 1 < Text.size(); ++I) {
        Result += Text[I];
        if (Text[I] == Quote && I + 2 < Text.size() && Text[I + 1] == Quote) ++I;
    }
    return Result;
}

} // namespace

TSqlTokens Sql_Tokenize(std::string_view Sql)
{
    TSqlTokens Out;
    size_t I = 0;
    const size_t N = Sql.size();
    while (I < N) {
        const unsigned char C = static_cast<unsigned char>(Sql[I]);
        if (std::isspace(C)) {
            ++I;
        } else if (C == '-' && I + 1 < N && Sql[I + 1] == '-') {
            while (I < N && Sql[I] != '\n') ++I;
        } else if (C == '/' && I + 1 < N && Sql[I + 1] == '*') {
            // A block comment without its closing mark runs to the end of the text and marks the
            // result unterminated. A line comment needs no end mark.
            size_t End = Sql.find("*/", I + 2);
            if (End == std::string_view::npos) {
                Out.Unterminated = true;
                I = N;
            } else {
                I = End + 2;
            }
        } else if (C == '\'' || C == '"') {
            // An unclosed string or quoted name still becomes a token, reaching to the end of the
            // text.
            size_t End = SkipQuoted(Sql, I, static_cast<char>(C));
            if (End == std::string_view::npos) {
                Out.Unterminated = true;
                End = N;
            }
            Out.Tokens.push_back({C == '\'' ? TSqlTokenKind::String : TSqlTokenKind::QuotedName, Sql.substr(I, End - I), I});
            I = End;
        } else if ((C == 'N' || C == 'n') && I + 1 < N && Sql[I + 1] == '\'') {
            // N'...': a national character literal is a string like any other.
            size_t End = SkipQuoted(Sql, I + 1, '\'');
            if (End == std::string_view::npos) {
                Out.Unterminated = true;
                End = N;
            }
            // The token starts at the quote, so its text and offset leave out the N prefix and
            // Sql_StringValue unquotes it like any other string.
            Out.Tokens.push_back({TSqlTokenKind::String, Sql.substr(I + 1, End - I - 1), I + 1});
            I = End;
        } else if (IsWordStart(C)) {
            size_t Start = I;
            while (I < N && IsWordChar(static_cast<unsigned char>(Sql[I]))) ++I;
            Out.Tokens.push_back({TSqlTokenKind::Word, Sql.substr(Start, I - Start), Start});
        } else if (std::isdigit(C) || (C == '.' && I + 1 < N && std::isdigit(static_cast<unsigned char>(Sql[I + 1])))) {
            size_t Start = I;
            // A number takes every letter, digit and point that follows, so "1.5e3" is one token.
            // The sign after an E is taken only when a digit follows it.
            while (I < N && (std::isalnum(static_cast<unsigned char>(Sql[I])) || Sql[I] == '.')) {
                // An exponent's sign only when a digit follows: in "1E--x" the
                // "--" begins a comment, as the script reader takes it.
                if ((Sql[I] == 'e' || Sql[I] == 'E') && I + 2 < N && (Sql[I + 1] == '+' || Sql[I + 1] == '-')
                    && std::isdigit(static_cast<unsigned char>(Sql[I + 2])))
                    ++I;
                ++I;
            }
            Out.Tokens.push_back({TSqlTokenKind::Number, Sql.substr(Start, I - Start), Start});
        } else {
            size_t Len = 1;
            // Two-character operators such as "<>" or "||" become one symbol; any other character
            // stands alone.
            if (I + 1 < N) {
                std::string_view Two = Sql.substr(I, 2);
                if (Two == "||" || Two == "<>" || Two == "!=" || Two == "<=" || Two == ">=" || Two == "^=") Len = 2;
            }
            Out.Tokens.push_back({TSqlTokenKind::Symbol, Sql.substr(I, Len), I});
            I += Len;
        }
    }
    return Out;
}

bool Sql_IsWord(const TSqlToken& Token, std::string_view Upper)
{
    return Token.Kind == TSqlTokenKind::Word && Cs_AsciiEqualNoCase(Token.Text, Upper);
}

bool Sql_IsSymbol(const TSqlToken& Token, std::string_view Symbol)
{
    return Token.Kind == TSqlTokenKind::Symbol && Token.Text == Symbol;
}

std::string Sql_NameOf(const TSqlToken& Token)
{
    // A quoted name loses its quotes and keeps its case. A word is returned exactly as written,
    // with no change of case.
    if (Token.Kind == TSqlTokenKind::QuotedName) return Unquote(Token.Text, '"');
    return std::string(Token.Text);
}

std::string Sql_StringValue(const TSqlToken& Token) { return Unquote(Token.Text, '\''); }

std::optional<TSqlQualifiedName> Sql_SingleTableOfSelect(std::string_view Sql)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    if (Lexed.Unterminated) return std::nullopt;
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    if (T.empty() || !Sql_IsWord(T[0], "SELECT")) return std::nullopt;

    // FROM at the outer level; a set operator anywhere at that level means
    // more than one query.
    int Depth = 0;
    // Index 0 always holds SELECT, so a From of 0 means no FROM was found.
    size_t From = 0;
    // Parentheses are counted so that a FROM or a set operator inside a subquery is passed over.
    // Only the first FROM at the outer level counts.
    for (size_t I = 1; I < T.size(); ++I) {
        if (Sql_IsSymbol(T[I], "(")) ++Depth;
        else if (Sql_IsSymbol(T[I], ")")) --Depth;
        else if (Depth == 0 && (Sql_IsWord(T[I], "UNION") || Sql_IsWord(T[I], "INTERSECT")
                                || Sql_IsWord(T[I], "MINUS") || Sql_IsWord(T[I], "EXCEPT")))
            return std::nullopt;
        else if (Depth == 0 && From == 0 && Sql_IsWord(T[I], "FROM")) From = I;
    }
    if (From == 0 || From + 1 >= T.size()) return std::nullopt;

    auto IsName = [](const TSqlToken& Tok) { return Tok.Kind == TSqlTokenKind::Word || Tok.Kind == TSqlTokenKind::QuotedName; };
    size_t I = From + 1;
    if (!IsName(T[I])) return std::nullopt;
    TSqlQualifiedName Result;
    Result.Name = Sql_NameOf(T[I]);
    const size_t WrittenFrom = T[I].Offset;
    ++I;
    // A dot after the first name makes that name the schema and the name after the dot the table.
    if (I < T.size() && Sql_IsSymbol(T[I], ".")) {
        if (I + 1 >= T.size() || !IsName(T[I + 1])) return std::nullopt;
        Result.Schema = Result.Name;
        Result.Name = Sql_NameOf(T[I + 1]);
        I += 2;
    }
    // Written is the source text from the first name through the last, including quotes and any
    // spaces around the dot. In SELECT * FROM hr.emp e WHERE x = 1 it is hr.emp.
    Result.Written = std::string(Sql.substr(WrittenFrom, T[I - 1].Offset + T[I - 1].Text.size() - WrittenFrom));
    auto EndsTheFromClause = [](const TSqlToken& Tok) {
        return Sql_IsSymbol(Tok, ";") || Sql_IsWord(Tok, "WHERE") || Sql_IsWord(Tok, "ORDER")
            || Sql_IsWord(Tok, "GROUP") || Sql_IsWord(Tok, "HAVING") || Sql_IsWord(Tok, "FOR")
            || Sql_IsWord(Tok, "LIMIT") || Sql_IsWord(Tok, "CONNECT") || Sql_IsWord(Tok, "START");
    };
    // After the table, at most one alias, optionally after AS, may come before a word that ends
    // the FROM clause or the end of the text. A join word in the alias place, a comma or a second
    // word gives nothing.
    if (I < T.size() && !EndsTheFromClause(T[I])) {
        // An alias, perhaps after AS; anything else (a comma, JOIN, ...) means
        // the query reads more than one table.
        if (Sql_IsWord(T[I], "AS")) ++I;
        static constexpr std::string_view JoinWords[] = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER"};
        if (I >= T.size() || !IsName(T[I])) return std::nullopt;
        for (std::string_view W : JoinWords)
            if (Sql_IsWord(T[I], W)) return std::nullopt;
        ++I;
        if (I < T.size() && !EndsTheFromClause(T[I])) return std::nullopt;
    }
    return Result;
}
