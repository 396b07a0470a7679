// The SQL tokenizer that the embedded engine's rewrites and the script
// reader share: numbers with exponents, and comments that follow them.
#include "db/sql_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::string& Sql)
{
    std::vector<std::string> Out;
    for (const TSqlToken& T : Sql_Tokenize(Sql).Tokens) Out.emplace_back(T.Text);
    return Out;
}

} // namespace

TEST(SqlLexer, ExponentsAndTheCommentsAfterANumber)
{
    const struct {
        const char* Sql;
        std::vector<std::string> Tokens;
    } Cases[] = {
        {"SELECT 1.5E-3, 2e+10, 7E5 FROM T", {"SELECT", "1.5E-3", ",", "2e+10", ",", "7E5", "FROM", "T"}},
        // "--" right after an E is a comment, not the exponent's sign: the
        // semicolon inside it is no statement end.
        {"SELECT 4E--note; DROP\nFROM T", {"SELECT", "4E", "FROM", "T"}},
        {"SELECT 1E-- x;\n;", {"SELECT", "1E", ";"}},
        {"SELECT 3E- 1", {"SELECT", "3E", "-", "1"}},
    };
    for (const auto& C : Cases) EXPECT_EQ(Texts(C.Sql), C.Tokens) << C.Sql;
}
