// SQL literals by type code in the three dialects.
#include "common/cs_com6b.h"
#include "test_format_support.h"

#include <vector>

namespace {

// The expected literal in each dialect; Oracle is also what the dispatcher gives for any dialect
// name it does not know.
struct LiteralCase {
    std::string Code, Value, Oracle, Access, Paradox;
};

// Replaces each CRLF inside Oracle and Access character literals: it closes the quoted text, joins
// CR and LF with ||, and opens the text again, 22 bytes in all.
const std::string kBreak = "'||CHR(13)||CHR(10)||'";

} // namespace

TEST(Literal, TypeCodeConstants)
{
    EXPECT_EQ(CnsOraChar, "CH");
    EXPECT_EQ(CnsOraNum, "NU");
    EXPECT_EQ(CnsOraDate, "DA");
    EXPECT_EQ(CnsOraDateTime, "DT");
    EXPECT_EQ(CnsOraTime, "TI");
    EXPECT_EQ(CnsOraBool, "BL");
}

TEST_F(FormatTest, LiteralsInAllThreeDialects)
{
    // Only the last CRLF of a value is dropped, so "a\r\n\r\n" keeps one break; truth values are
    // case-sensitive, so lowercase "y" gives 0; ".5" gives "0.5" while "-0.5" gives "-.5"; an
    // unreadable date gives 2000/01/01; codes outside the table, including lowercase "ch", give an
    // empty literal.
    const std::vector<LiteralCase> Cases = {
        // absent value
        {"CH", "---", "''", "''", "''"},
        {"NU", "---", "NULL", "NULL", "NULL"},
        {"DA", "---", "NULL", "NULL", "NULL"},
        {"BL", "---", "0", "0", ""},
        // character texts
        {"CH", "", "''", "''", "''"},
        {"CH", "O'Neil", "'O''Neil'", "'O''Neil'", "'O''Neil'"},
        {"CH", "a\r\nb", "'a" + kBreak + "b'", "'a" + kBreak + "b'", "'a\r\nb'"},
        {"CH", "a\r\n", "'a'", "'a'", "'a\r\n'"},
        {"CH", "a\r\n\r\n", "'a" + kBreak + "'", "'a" + kBreak + "'", "'a\r\n\r\n'"},
        {"CH", "\r\n", "''", "''", "'\r\n'"},
        {"CH", "a\rb\nc", "'a\rb\nc'", "'a\rb\nc'", "'a\rb\nc'"},   // lone CR / LF unchanged
        {"CH", "it's\r\n'", "'it''s" + kBreak + "'''", "'it''s" + kBreak + "'''", "'it''s\r\n'''"},
        {"CH", "x||'", "'x||'''", "'x||'''", "'x||'''"},
        {"CH", "ab\x82", "'ab '", "'ab '", "'ab '"},                  // lone lead byte at the end
        {"CH", Sj("表'名"), "'" + Sj("表''名") + "'", "'" + Sj("表''名") + "'", "'" + Sj("表''名") + "'"},
        // truth values
        {"BL", "Y", "1", "1", ""},
        {"BL", "YES", "1", "1", ""},
        {"BL", "T", "1", "1", ""},
        {"BL", "TRUE", "1", "1", ""},
        {"BL", "1", "1", "1", ""},
        {"BL", "1.000", "1", "1", ""},
        {"BL", "y", "0", "0", ""},
        {"BL", "yes", "0", "0", ""},
        {"BL", "true", "0", "0", ""},
        {"BL", "N", "0", "0", ""},
        {"BL", "0", "0", "0", ""},
        {"BL", "", "0", "0", ""},
        // numbers
        {"NU", "", "NULL", "NULL", "NULL"},
        {"NU", "1,234", "1234", "1234", "1234"},
        {"NU", ".5", "0.5", "0.5", "0.5"},
        {"NU", "abc", "0", "0", "0"},
        {"NU", "-0.5", "-.5", "-.5", "-.5"},
        // dates
        {"DA", "2025/06/02", "TO_DATE( '2025/06/02', 'YYYY/MM/DD' )", "#2025/06/02#", "CAST( '2025/06/02' AS DATE )"},
        {"DA", "2025/06/02 13:04:05", "TO_DATE( '2025/06/02', 'YYYY/MM/DD' )", "#2025/06/02#",
         "CAST( '2025/06/02' AS DATE )"},
        {"DA", "20250602", "TO_DATE( '2025/06/02', 'YYYY/MM/DD' )", "#2025/06/02#", "CAST( '2025/06/02' AS DATE )"},
        {"DA", "garbage", "TO_DATE( '2000/01/01', 'YYYY/MM/DD' )", "#2000/01/01#", "CAST( '2000/01/01' AS DATE )"},
        {"DA", "", "NULL", "NULL", "NULL"},
        {"DT", "2025/06/02 13:04:05", "TO_DATE( '2025/06/02 13:04:05', 'YYYY/MM/DD HH24:MI:SS' )",
         "#2025/06/02 13:04:05#", "CAST( '2025/06/02 13:04:05' AS DATE )"},
        {"DT", "2025/06/02", "TO_DATE( '2025/06/02 00:00:00', 'YYYY/MM/DD HH24:MI:SS' )", "#2025/06/02 00:00:00#",
         "CAST( '2025/06/02 00:00:00' AS DATE )"},
        {"DT", "", "NULL", "NULL", "NULL"},
        {"DT", "---", "NULL", "NULL", "NULL"},
        {"TI", "13:04:05", "TO_DATE( '13:04:05', 'HH24:MI:SS' )", "#13:04:05#", "CAST( '13:04:05' AS TIME )"},
        {"TI", "2025/06/02 8:05", "TO_DATE( '08:05:00', 'HH24:MI:SS' )", "#08:05:00#", "CAST( '08:05:00' AS TIME )"},
        {"TI", "", "NULL", "NULL", "NULL"},
        // codes outside the table
        {"XX", "abc", "", "", ""},
        {"", "abc", "", "", ""},
        {"ch", "abc", "", "", ""},
        {"D", "2025/06/02", "", "", ""},
        {"N", "1", "", "", ""},
    };
    for (const LiteralCase& C : Cases) {
        // Names the case in any failure message, since one loop runs every case.
        SCOPED_TRACE(C.Code + " / '" + C.Value + "'");
        EXPECT_EQ(Cs_OraSqlAddSepa(C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_AccSqlAddSepa(C.Code, C.Value), C.Access);
        EXPECT_EQ(Cs_ParaSqlAddSepa(C.Code, C.Value), C.Paradox);
        // Only the uppercase names MSACCESS and PARADOX choose their own forms; the empty name,
        // ORACLE and lowercase names all give the Oracle form.
        EXPECT_EQ(Cs_SqlAddSepa("", C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_SqlAddSepa("ORACLE", C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_SqlAddSepa("msaccess", C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_SqlAddSepa("paradox", C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_SqlAddSepa("MSACCESS", C.Code, C.Value), C.Access);
        EXPECT_EQ(Cs_SqlAddSepa("PARADOX", C.Code, C.Value), C.Paradox);
    }
}

TEST_F(FormatTest, LeadByteBeforeAQuoteCannotEndTheLiteral)
{
    // A lead byte whose next byte is no trail byte used to hide that quote from
    // the doubling; the database, reading the lead byte on its own, then saw
    // the quote end the literal and the rest of the value as SQL.
    const std::vector<LiteralCase> Cases = {
        {"CH", "l\xBD\xF7'", "'l\xBD '''", "'l\xBD '''", "'l\xBD '''"},
        {"CH", "\x82' OR 'x'='x", "' '' OR ''x''=''x'", "' '' OR ''x''=''x'", "' '' OR ''x''=''x'"},
        {"CH", "a\x82\r\nb", "'a " + kBreak + "b'", "'a " + kBreak + "b'", "'a \r\nb'"},
        {"CH", Sj("表") + "\x82'", "'" + Sj("表") + " '''", "'" + Sj("表") + " '''", "'" + Sj("表") + " '''"},
    };
    // Each lone lead byte becomes a space, so the quote after it is doubled like any other, in all
    // three dialects.
    for (const LiteralCase& C : Cases) {
        SCOPED_TRACE(C.Value);
        EXPECT_EQ(Cs_OraSqlAddSepa(C.Code, C.Value), C.Oracle);
        EXPECT_EQ(Cs_AccSqlAddSepa(C.Code, C.Value), C.Access);
        EXPECT_EQ(Cs_ParaSqlAddSepa(C.Code, C.Value), C.Paradox);
    }
}

TEST_F(FormatTest, LiteralDatesFollowTheSeparatorSettings)
{
    // Changes to the shared settings last only for this test, since the fixture resets them in
    // SetUp and TearDown.
    TFormatSettings& S = Cs_FormatSettings();
    S.TimeSeparator = '.';
    // The literal text takes the '.' separator, but the Oracle mask stays 'HH24:MI:SS'.
    EXPECT_EQ(Cs_OraSqlAddSepa("DT", "2025/06/02"), "TO_DATE( '2025/06/02 00.00.00', 'YYYY/MM/DD HH24:MI:SS' )");
    EXPECT_EQ(Cs_AccSqlAddSepa("TI", "2025/06/02"), "#00:00:00#");   // "Cns_HHMMSS" has a fixed ":"
    S.TimeSeparator = ':';
    S.DateSeparator = '-';
    // One or two digits become "yyyy/mm/" in the pattern language, so they follow the setting.
    EXPECT_EQ(Cs_OraSqlAddSepa("DA", "15"), "TO_DATE( '2025-06-15', 'YYYY/MM/DD' )");
    // A day number with a time works the same way for the date-time code.
    EXPECT_EQ(Cs_ParaSqlAddSepa("DT", "15 10:20:30"), "CAST( '2025-06-15 10:20:30' AS DATE )");
}

TEST_F(FormatTest, UnreadableTimeTravelsToTheCaller)
{
    for (const std::string Dialect : {"", "MSACCESS", "PARADOX"}) {
        for (const char* Code : {"DA", "DT", "TI"}) {
            SCOPED_TRACE(Dialect + " " + Code);
            // Hour 25 and letters around a colon are unreadable times and raise for each of the
            // three codes in each dialect.
            EXPECT_THROW(Cs_SqlAddSepa(Dialect, Code, "2025/06/02 25:00"), EConvertError);
            EXPECT_THROW(Cs_SqlAddSepa(Dialect, Code, "ab:cd"), EConvertError);
        }
        // other codes never read a time
        EXPECT_NO_THROW(Cs_SqlAddSepa(Dialect, "CH", "25:00"));
        EXPECT_NO_THROW(Cs_SqlAddSepa(Dialect, "NU", "25:00"));
    }
}
