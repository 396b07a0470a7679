// A small SQL tokenizer for what the layer must understand of a statement
// before a driver sees it: the table a "SELECT ... FROM table" reads (for its
// index definitions), COMMENT ON statements, and Oracle words the embedded
// engine spells differently. It skips blanks and comments and keeps quoted
// strings and identifiers whole, so nothing inside a literal is ever taken
// for a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSqlTokenKind { Word, QuotedName, String, Number, Symbol };

struct TSqlToken {
    TSqlTokenKind Kind;
    std::string_view Text;   // the token as written (quotes included)
    size_t Offset;           // byte offset in the statement
};

struct TSqlTokens {
    std::vector<TSqlToken> Tokens;
    bool Unterminated = false;   // a quoted string, name or comment ran to the end
};

TSqlTokens Sql_Tokenize(std::string_view Sql);

// True when Token is the unquoted word Upper (compared without case).
bool Sql_IsWord(const TSqlToken& Token, std::string_view Upper);
bool Sql_IsSymbol(const TSqlToken& Token, std::string_view Symbol);

// The name a word or quoted name stands for ("A""B" gives A"B).
std::string Sql_NameOf(const TSqlToken& Token);
// The value of a string literal ('It''s' gives It's).
std::string Sql_StringValue(const TSqlToken& Token);

struct TSqlQualifiedName {
    std::string Schema;   // empty when not given
    std::string Name;
    std::string Written;  // the reference as the statement writes it ("scott"."Emp"), quotes kept
};

// The one table that a plain single-table query reads ("SELECT ... FROM T
// [alias] [WHERE/ORDER BY/GROUP BY ...]"); nothing for joins, subqueries in
// FROM, set operations and any other statement.
std::optional<TSqlQualifiedName> Sql_SingleTableOfSelect(std::string_view Sql);
