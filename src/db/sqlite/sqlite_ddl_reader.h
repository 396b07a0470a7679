// Reading Oracle DDL statements token by token, for the embedded engine's
// own DDL parsers. Names are folded the way Oracle folds them: an unquoted
// name is upper-cased (ASCII letters only), a quoted one is kept exactly.
// Errors are raised as EDatabaseError with Oracle's texts.
#pragma once

#include "db/db_error.h"
#include "db/sql_lexer.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Oracle's texts for the DDL situations the engine refuses.
namespace DdlOraText {
inline constexpr const char* InvalidIdentifier = "ORA-00904: invalid identifier";
inline constexpr const char* MissingKeyword = "ORA-00905: missing keyword";
inline constexpr const char* MissingLeftParenthesis = "ORA-00906: missing left parenthesis";
inline constexpr const char* MissingRightParenthesis = "ORA-00907: missing right parenthesis";
inline constexpr const char* InvalidDatatype = "ORA-00902: invalid datatype";
inline constexpr const char* InvalidTableName = "ORA-00903: invalid table name";
inline constexpr const char* MissingOption = "ORA-00922: missing or invalid option";
inline constexpr const char* MissingExpression = "ORA-00936: missing expression";
inline constexpr const char* NameInUse = "ORA-00955: name is already used by an existing object";
inline constexpr const char* DuplicateColumn = "ORA-00957: duplicate column name";
inline constexpr const char* InvalidAlterTable = "ORA-01735: invalid ALTER TABLE option";
inline constexpr const char* BindInDdl = "ORA-01027: bind variables not allowed for data definition operations";
inline constexpr const char* SequenceNotFound = "ORA-02289: sequence does not exist";
} // namespace DdlOraText

// "ORA-03001: unimplemented feature: " + What. What names the construct so
// that the user knows what to change.
[[noreturn]] void Ddl_Unsupported(const std::string& What);

// The name a name token stands for: unquoted names upper-cased, quoted ones
// as written (without the quotes).
std::string Ddl_FoldName(const TSqlToken& Token);
// A name as a double-quoted SQL identifier ("A""B" for A"B).
std::string Ddl_Quote(const std::string& Name);
// ASCII-only case-insensitive comparison (SQLite compares names this way).
bool Ddl_SameName(std::string_view A, std::string_view B);
std::string Ddl_Upper(std::string_view Text);

struct TDdlName {
    std::string Schema;   // empty when not given
    std::string Name;
};

class TDdlReader {
public:
    // Reads the tokens of Sql; a trailing ";" is no token of the statement.
    // FoldNames: unquoted names are upper-cased (a statement); otherwise kept
    // as written (a definition stored by SQLite).
    TDdlReader(std::string_view Sql, const TSqlTokens& Lexed, bool FoldNames = true);

    size_t Pos = 0;
    size_t End = 0;   // one past the statement's last token

    bool AtEnd() const { return Pos >= End; }
    const TSqlToken& Token(size_t Index) const { return Tokens[Index]; }
    const TSqlToken& Current() const;   // raises ORA-00936 at the end
    bool IsWord(std::string_view Upper, size_t Ahead = 0) const;
    bool IsSymbol(std::string_view Symbol, size_t Ahead = 0) const;
    bool IsName(size_t Ahead = 0) const;   // a word or a quoted name
    bool IsNumber(size_t Ahead = 0) const;
    bool IsString(size_t Ahead = 0) const;

    bool TakeWord(std::string_view Upper);
    // Takes the words in order when all of them follow; nothing otherwise.
    bool TakeWords(std::initializer_list<std::string_view> Words);
    bool TakeSymbol(std::string_view Symbol);
    void ExpectWord(std::string_view Upper, const char* Error = DdlOraText::MissingKeyword);
    void ExpectSymbol(std::string_view Symbol, const char* Error);
    // The next name, folded; raises Error when there is none.
    std::string TakeName(const char* Error = DdlOraText::InvalidIdentifier);
    // [schema.]name. A schema must be the file's owner (Owner) or is refused
    // with NotFound; an empty Owner accepts any.
    TDdlName TakeQualifiedName(const char* Error);
    // "(name, ...)": one name or more, folded.
    std::vector<std::string> TakeNameList();
    // A whole number, optionally signed; raises Error otherwise.
    long long TakeInteger(const char* Error);
    // Raises ORA-00933 unless the statement has ended.
    void ExpectEnd() const;

    // The index of the ")" that closes the "(" at Open.
    size_t ClosingParenthesis(size_t Open) const;
    // Skips one token, or a parenthesized group as a whole.
    void SkipItem();
    // The source text from the start of token From to the end of token
    // To - 1 (empty when From >= To).
    std::string_view Text(size_t From, size_t To) const;
    std::string_view Source() const { return Sql; }
    bool FoldsNames() const { return FoldNames; }

private:
    std::string_view Sql;
    const std::vector<TSqlToken>& Tokens;
    bool FoldNames;
};
