// "解析": lifting SQL out of program source.
#include "sqlwork/sqltools.h"

#include "common/cs_sjis.h"

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to Shift-JIS bytes, so inputs and expected lines can be written
// readably and still be compared byte for byte with what LiftSqlFromSource gives back.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

TEST(LiftSqlFromSource, WorkedExample)
{
    // The two header lines only set the alias and the table name. The other lines lose their
    // quotes, their plus signs and any "//" comment. The call is replaced by its value, and
    // everything is upper-cased.
    const std::vector<std::string> Input = {
        "//[DataSource]orcl",
        "//[TableName]syain",
        "'SELECT SYAIN_CD, NAME ' +",
        "",
        "'FROM SYAIN ' + // all rows",
        "'WHERE KBN = ' + Cs_OraSqlAddSepa(CnsOraChar, wKbn) + ' AND X = 1';",
    };
    const LiftResult R = LiftSqlFromSource(Input);
    // The expected lines show each lifted piece preceded by one blank. " WHERE KBN = " followed by
    // " WKBN" and then " " + " AND X = 1" is why two blanks stand on each side of WKBN.
    const std::vector<std::string> Expected = {
        " SELECT SYAIN_CD, NAME ",
        " ---",
        " FROM SYAIN ",
        " WHERE KBN =  WKBN  AND X = 1",
    };
    EXPECT_EQ(R.Lines, Expected);
    EXPECT_TRUE(R.HasAlias);
    EXPECT_EQ(R.Alias, "ORCL");
    EXPECT_TRUE(R.HasTableName);
    EXPECT_EQ(R.TableName, "SYAIN");
}

TEST(LiftSqlFromSource, HeaderLinesOnlySetValuesAndLeaveNoLines)
{
    // Header names match in any letter case, and their values come back upper-cased; lines that
    // are all headers leave no lifted lines at all.
    const LiftResult R = LiftSqlFromSource({"//[tablename]emp", "//[DATASOURCE]db1"});
    EXPECT_TRUE(R.Lines.empty());
    EXPECT_EQ(R.Alias, "DB1");
    EXPECT_EQ(R.TableName, "EMP");
}

TEST(LiftSqlFromSource, HeaderWithoutValueSetsNothingAndIsDropped)
{
    // A header with nothing after "]" leaves both flags false and still gives no line, so only the
    // constant is lifted.
    const LiftResult R = LiftSqlFromSource({"//[DataSource]", "//[TableName]", "'X'"});
    EXPECT_FALSE(R.HasAlias);
    EXPECT_FALSE(R.HasTableName);
    EXPECT_EQ(R.Lines, std::vector<std::string>{" X"});
}

TEST(LiftSqlFromSource, HeaderValueIsCutTo512Bytes)
{
    // A 600-byte value keeps its first 512 bytes, upper-cased.
    const LiftResult R = LiftSqlFromSource({"//[DataSource]" + std::string(600, 'a')});
    EXPECT_EQ(R.Alias, std::string(512, 'A'));
}

TEST(LiftSqlFromSource, HeaderWithoutClosingBracketTakesTheWholeLine)
{
    // Unknown headers are dropped too; without "]" the value is the whole line.
    const LiftResult R = LiftSqlFromSource({"//[DataSource x", "//[Other]y"});
    // The whole header line is upper-cased as the value, slashes and bracket included.
    EXPECT_EQ(R.Alias, "//[DATASOURCE X");
    EXPECT_TRUE(R.Lines.empty());
}

// One table case: Name becomes the test's suffix, Input is the source lines handed in and Output
// the lifted lines expected back.
struct TLiftCase {
    const char* Name;
    std::vector<std::string> Input;
    std::vector<std::string> Output;
};

class LiftCases : public ::testing::TestWithParam<TLiftCase> {};

// Only the lifted lines are compared; alias and table name are left to the tests above.
TEST_P(LiftCases, GivesTheExpectedLines) { EXPECT_EQ(LiftSqlFromSource(GetParam().Input).Lines, GetParam().Output); }

// The lambda at the end returns each case's Name as the test name, so every Name must be a unique,
// valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LiftCases,
    ::testing::Values(
        TLiftCase{"DoubledQuote", {"'it''s'"}, {" IT'S"}},
        TLiftCase{"OnlyPlus", {"  +  "}, {""}},
        TLiftCase{"VariableName", {"wName + ' X'"}, {" WNAME  X"}},
        TLiftCase{"BlankLineGivesNothing", {"   "}, {}},
        TLiftCase{"CommentOnly", {"// nothing"}, {" ---"}},
        TLiftCase{"StatementEndOnly", {";"}, {" ---"}},
        // The unterminated constant left by the cut has no closing quote: empty.
        TLiftCase{"CutIgnoresQuotes", {"'A // B' + 'C'"}, {" "}},
        TLiftCase{"NumberCall", {"'N=' + Cs_OraSqlAddSepa(CnsOraNum, 12)"}, {" N= 12"}},
        TLiftCase{"UnknownTypeIsNumber", {"Cs_OraSqlAddSepa(xx, )"}, {" NULL"}},
        TLiftCase{"QuotedTypeConstant", {"Cs_OraSqlAddSepa('CnsOraChar', v)"}, {" V"}},
        TLiftCase{"BoolCall", {"Cs_AccSqlAddSepa(CnsOraBool, Y)"}, {" 1"}},
        TLiftCase{"ParadoxDateCall", {"Cs_ParaSqlAddSepa(CnsOraDate, 2024/01/02)"},
                  {" CAST( 2024/01/02 AS DATE )"}},
        TLiftCase{"ValueWithParentheses", {"Cs_OraSqlAddSepa(CnsOraChar, Trim(x))"}, {" TRIM(X )"}},
        TLiftCase{"LaterOccurrenceOfSameNameStays",
                  {"Cs_OraSqlAddSepa(CnsOraNum, 1) + Cs_OraSqlAddSepa(CnsOraNum, 2)"},
                  {" 1 CS_ORASQLADDSEPA(CNSORANUM, 2)"}},
        TLiftCase{"CallWithoutParenthesisStays", {"Cs_OraSqlAddSepa"}, {" CS_ORASQLADDSEPA"}},
        TLiftCase{"CallWithoutCommaStays", {"Cs_OraSqlAddSepa(x)"}, {" CS_ORASQLADDSEPA(X)"}},
        TLiftCase{"CallWithoutCloseStays", {"Cs_OraSqlAddSepa(x, y"}, {" CS_ORASQLADDSEPA(X, Y"}},
        // A time that cannot be read makes the literal routine fail: the
        // call stays as text instead of ending the whole lifting.
        TLiftCase{"UnreadableTimeStays", {"Cs_OraSqlAddSepa(CnsOraTime, 99:99)"},
                  {" CS_ORASQLADDSEPA(CNSORATIME, 99:99)"}}),
    [](const ::testing::TestParamInfo<TLiftCase>& Info) { return Info.param.Name; });

TEST(LiftSqlFromSource, LowerCaseIsRaisedAndDoubleByteCharactersStay)
{
    // ソ has the trail byte 0x5C and 表 0x95 0x5C; neither may be altered.
    const LiftResult R = LiftSqlFromSource({Sjis("'select ソ表 from t'")});
    // Both sides go through Sjis, so the comparison sees the lead and trail bytes themselves, not
    // their UTF-8 forms.
    EXPECT_EQ(R.Lines, std::vector<std::string>{Sjis(" SELECT ソ表 FROM T")});
}

TEST(LiftSqlFromSource, TextAfterTheCallKeepsAtMost128Bytes)
{
    // 200 bytes follow the call; the expected line is " 1", a blank, and only the first 128 of
    // them, upper-cased.
    const std::string Tail(200, 'x');
    const LiftResult R = LiftSqlFromSource({"Cs_OraSqlAddSepa(CnsOraNum, 1)" + Tail});
    EXPECT_EQ(R.Lines, std::vector<std::string>{" 1 " + std::string(128, 'X')});
}

TEST(LiftSqlFromSource, EveryNonBlankLineGivesExactlyOneLine)
{
    // Seven lines, including a plus-only line, a statement end and a trailing comment; each one is
    // expected to give exactly one lifted line.
    const std::vector<std::string> Input = {"'a'", "", "b", "'c' + 'd'", "+", ";", "x // y"};
    EXPECT_EQ(LiftSqlFromSource(Input).Lines.size(), Input.size());
}

TEST(LiftSqlFromSource, SurvivesMalformedInput)
{
    const std::string Big(100000, 'a');
    // Huge words, unbalanced quotes, calls cut off after "(" or ",", lone lead bytes, and long
    // runs of quotes or plus signs. Beyond the counts and the first line, the test mainly shows
    // that lifting ends without failing.
    const std::vector<std::string> Input = {
        Big,
        "'unbalanced",
        "'''",
        "Cs_OraSqlAddSepa(",
        "Cs_OraSqlAddSepa(CnsOraChar,",
        "Cs_OraSqlAddSepa)(,",
        std::string(1, '\x81'),
        "'" + std::string(1, '\x81'),
        "abc\x81",
        "'" + Big,
        "Cs_OraSqlAddSepa(CnsOraChar, " + Big + ")" + Big,
        std::string(50000, '\''),
        std::string(30000, '+'),
    };
    const LiftResult R = LiftSqlFromSource(Input);
    // A lone lead byte ends the word scan before any word: that line alone
    // gives nothing.
    EXPECT_EQ(R.Lines.size(), Input.size() - 1);
    ASSERT_FALSE(R.Lines.empty());
    // The 100000-byte word comes back whole and upper-cased, so a plain word has no length cut,
    // unlike the 128-byte tail after a call.
    EXPECT_EQ(R.Lines[0], " " + std::string(100000, 'A'));
}

} // namespace
