/*
 * Implements the token reader declared in the header. The constructor trims trailing semicolons
 * and rejects unterminated quotes and bind variables. Callers then move Pos forward: the Is*
 * methods only peek, the Take* methods move only on a match, and the Expect* methods throw when
 * there is no match. Text maps token ranges back to the source through their offsets, so parsers
 * can keep expressions as written. Tokens is a reference to the lexer's vector, so the TSqlTokens
 * passed in must outlive the reader.
 */
#include "db/sqlite/sqlite_ddl_reader.h"

#include "common/cs_ascii.h"

#include <cerrno>
#include <cstdlib>

void Ddl_Unsupported(const std::string& What) { throw EDatabaseError("ORA-03001: unimplemented feature: " + What); }

std::string Ddl_Upper(std::string_view Text) { return Cs_AsciiUpper(Text); }

bool Ddl_SameName(std::string_view A, std::string_view B) { return Cs_AsciiEqualNoCase(A, B); }

std::string Ddl_FoldName(const TSqlToken& Token)
{
    if (Token.Kind == TSqlTokenKind::QuotedName) return Sql_NameOf(Token);
    return Ddl_Upper(Token.Text);
}

std::string Ddl_Quote(const std::string& Name)
{
    std::string Result = "\"";
    for (char C : Name) {
        if (C == '"') Result += '"';
        Result += C;
    }
    return Result + "\"";
}

TDdlReader::TDdlReader(std::string_view Sql, const TSqlTokens& Lexed, bool FoldNames)
    : Sql(Sql), Tokens(Lexed.Tokens), FoldNames(FoldNames)
{
    if (Lexed.Unterminated) throw EDatabaseError(DbOraText::QuotedNotTerminated);
    // Every trailing ";" is excluded from End, so "DROP TABLE T;;" ends after T. The bind scan
    // below needs the number to touch the colon, so ":1" is refused but ": 1" is not.
    End = Tokens.size();
    while (End > 0 && Sql_IsSymbol(Tokens[End - 1], ";")) --End;
    // ":1" is a bind variable; DDL takes none.
    for (size_t I = 0; I + 1 < End; ++I)
        if (Sql_IsSymbol(Tokens[I], ":") && Tokens[I + 1].Kind == TSqlTokenKind::Number
            && Tokens[I + 1].Offset == Tokens[I].Offset + 1)
            throw EDatabaseError(DdlOraText::BindInDdl);
}

const TSqlToken& TDdlReader::Current() const
{
    if (AtEnd()) throw EDatabaseError(DdlOraText::MissingExpression);
    return Tokens[Pos];
}

bool TDdlReader::IsWord(std::string_view Upper, size_t Ahead) const
{
    return Pos + Ahead < End && Sql_IsWord(Tokens[Pos + Ahead], Upper);
}

bool TDdlReader::IsSymbol(std::string_view Symbol, size_t Ahead) const
{
    return Pos + Ahead < End && Sql_IsSymbol(Tokens[Pos + Ahead], Symbol);
}

bool TDdlReader::IsName(size_t Ahead) const
{
    return Pos + Ahead < End
        && (Tokens[Pos + Ahead].Kind == TSqlTokenKind::Word || Tokens[Pos + Ahead].Kind == TSqlTokenKind::QuotedName);
}

bool TDdlReader::IsNumber(size_t Ahead) const { return Pos + Ahead < End && Tokens[Pos + Ahead].Kind == TSqlTokenKind::Number; }

bool TDdlReader::IsString(size_t Ahead) const { return Pos + Ahead < End && Tokens[Pos + Ahead].Kind == TSqlTokenKind::String; }

bool TDdlReader::TakeWord(std::string_view Upper)
{
    if (!IsWord(Upper)) return false;
    ++Pos;
    return true;
}

// All words are checked before Pos moves, so a partial match consumes nothing: {"NOT","NULL"}
// against NOT DEFERRABLE leaves Pos on NOT.
bool TDdlReader::TakeWords(std::initializer_list<std::string_view> Words)
{
    size_t Ahead = 0;
    for (std::string_view W : Words)
        if (!IsWord(W, Ahead++)) return false;
    Pos += Words.size();
    return true;
}

bool TDdlReader::TakeSymbol(std::string_view Symbol)
{
    if (!IsSymbol(Symbol)) return false;
    ++Pos;
    return true;
}

void TDdlReader::ExpectWord(std::string_view Upper, const char* Error)
{
    if (!TakeWord(Upper)) throw EDatabaseError(Error);
}

void TDdlReader::ExpectSymbol(std::string_view Symbol, const char* Error)
{
    if (!TakeSymbol(Symbol)) throw EDatabaseError(Error);
}

std::string TDdlReader::TakeName(const char* Error)
{
    if (!IsName()) throw EDatabaseError(Error);
    const TSqlToken& T = Tokens[Pos++];
    return FoldNames ? Ddl_FoldName(T) : Sql_NameOf(T);
}

// A "." counts as a qualifier only when a name follows it; the first name then becomes Schema. In
// "A." Pos is left on the "." for the caller.
TDdlName TDdlReader::TakeQualifiedName(const char* Error)
{
    TDdlName Result;
    Result.Name = TakeName(Error);
    if (IsSymbol(".") && IsName(1)) {
        ++Pos;
        Result.Schema = std::move(Result.Name);
        Result.Name = TakeName(Error);
    }
    return Result;
}

// An empty list "()" raises ORA-00904 from TakeName. Duplicate names are not checked here.
std::vector<std::string> TDdlReader::TakeNameList()
{
    ExpectSymbol("(", DdlOraText::MissingLeftParenthesis);
    std::vector<std::string> Names;
    do Names.push_back(TakeName());
    while (TakeSymbol(","));
    ExpectSymbol(")", DdlOraText::MissingRightParenthesis);
    return Names;
}

// A sign is consumed before the number is checked, so "- X" throws with Pos already past the "-".
// The whole token text must parse, so "1.5" and "1E3" raise Error. The sign is applied after
// parsing, so "-9223372036854775808" overflows strtoll and raises Error.
long long TDdlReader::TakeInteger(const char* Error)
{
    bool Negative = false;
    if (IsSymbol("-") || IsSymbol("+")) {
        Negative = IsSymbol("-");
        ++Pos;
    }
    if (!IsNumber()) throw EDatabaseError(Error);
    const std::string Text(Tokens[Pos].Text);
    char* Stop = nullptr;
    errno = 0;
    const long long Value = std::strtoll(Text.c_str(), &Stop, 10);
    if (*Stop != '\0' || errno == ERANGE) throw EDatabaseError(Error);
    ++Pos;
    return Negative ? -Value : Value;
}

void TDdlReader::ExpectEnd() const
{
    if (!AtEnd()) throw EDatabaseError(DbOraText::NotProperlyEnded);
}

// Open should be a "(". For the tokens ( a , ( b ) ) the depth runs 1, 2, 1, 0 and the result is
// 6. If End is reached first, the method throws.
size_t TDdlReader::ClosingParenthesis(size_t Open) const
{
    int Depth = 0;
    for (size_t I = Open; I < End; ++I) {
        if (Sql_IsSymbol(Tokens[I], "(")) ++Depth;
        else if (Sql_IsSymbol(Tokens[I], ")") && --Depth == 0) return I;
    }
    throw EDatabaseError(DdlOraText::MissingRightParenthesis);
}

// At the end this does nothing, so a caller looping on SkipItem must test AtEnd itself.
void TDdlReader::SkipItem()
{
    if (AtEnd()) return;
    if (IsSymbol("(")) Pos = ClosingParenthesis(Pos) + 1;
    else ++Pos;
}

// The slice runs between token offsets, so comments and spacing between the tokens are kept as
// written.
std::string_view TDdlReader::Text(size_t From, size_t To) const
{
    if (From >= To || From >= Tokens.size()) return {};
    const TSqlToken& Last = Tokens[To - 1];
    const size_t Begin = Tokens[From].Offset;
    return Sql.substr(Begin, Last.Offset + Last.Text.size() - Begin);
}
