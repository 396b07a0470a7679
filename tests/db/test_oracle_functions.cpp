// Oracle's everyday functions and spellings in the embedded engine: NVL,
// DECODE, SUBSTR and friends, TO_CHAR/TO_DATE masks, date arithmetic, ||
// with NULL, sequences and date literals in statements.
#include "db_test_support.h"

#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_rewrite.h"

namespace {

// Fixture for the Oracle function tests: SetUp connects once per test, and Eval runs each
// expression on that connection as a one-row query on DUAL.
class OracleFunctions : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        // ASSERT_TRUE stops the test here if the connection fails, so no case runs without a
        // database.
        ASSERT_TRUE(Connect());
    }
    // The value of "SELECT Expression FROM DUAL", or the error's text.
    std::string Eval(const std::string& Expression)
    {
        // Errors come back as text, so one table of cases can expect either a value or an error
        // message, such as ORA-01722 for TO_NUMBER('abc').
        try {
            TSQLQuery Q(&Module->SQLConnection1);
            // The expression goes through Sjis and the field comes back through Cs_SjisToUtf8, so
            // cases can be written in UTF-8, like the Japanese SUBSTR and INSTR ones.
            Q.SQL.Add(Sjis("SELECT " + Expression + " FROM DUAL"));
            Q.Open();
            // A NULL field becomes "<null>" so it is told apart from an empty string; for example,
            // SUBSTR('ABC', 5) expects "<null>".
            return Q.Fields(0).IsNull() ? "<null>" : Cs_SjisToUtf8(Q.Fields(0).AsString());
        } catch (const EDatabaseError& E) {
            // Only EDatabaseError is caught; any other exception fails the test.
            return E.what();
        }
    }
};

TEST_F(OracleFunctions, GiveOraclesResults)
{
    // Dates are expected in the form YYYY/MM/DD HH24:MI:SS. Worked cases: SUBSTR('ABCDEFG', -3, 2)
    // starts 3 from the end, at position 5, giving EF. INSTR('CORPORATE FLOOR', 'OR', 3, 2) finds
    // OR at 5 and 14 and takes the second, 14. With start -3 it searches backwards from 13, finds
    // 5 and then 2, and takes 2. ADD_MONTHS of 2023-02-28, the last day of its month, gives
    // 2023-03-31, the last day of March.
    const std::pair<const char*, const char*> Cases[] = {
        {"NVL(NULL, 'x')", "x"},
        {"NVL('a', 'x')", "a"},
        {"NVL2(NULL, 'a', 'b')", "b"},
        {"NVL2(0, 'a', 'b')", "a"},
        {"DECODE(2, 1, 'one', 2, 'two', 'other')", "two"},
        {"DECODE(3, 1, 'one', 'other')", "other"},
        {"DECODE(5, 1, 'one')", "<null>"},
        {"DECODE(NULL, 1, 'one', NULL, 'null', 'other')", "null"},
        {"DECODE('10', 10, 'ten', 'other')", "ten"},
        {"SUBSTR('ABCDEFG', 3)", "CDEFG"},
        {"SUBSTR('ABCDEFG', 0, 2)", "AB"},
        {"SUBSTR('ABCDEFG', -3, 2)", "EF"},
        {"SUBSTR('ABC', 5)", "<null>"},
        {"SUBSTR('ABC', 2, 0)", "<null>"},
        {"SUBSTR('日本語テキスト', 3, 2)", "語テ"},
        {"SUBSTR(12345, 2, 3)", "234"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
        {"INSTR('日本語テキスト', 'テ', 1)", "4"},
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD('ABCDE', 3)", "ABC"},
        {"RPAD('AB', 5, '*-')", "AB*-*"},
        {"LPAD('x', 0)", "<null>"},
        {"TO_NUMBER('12')", "12"},
        {"TO_NUMBER('1,234.5', '9,999.9')", "1234.5"},
        {"TO_NUMBER('abc')", "ORA-01722: invalid number"},
        {"TO_CHAR(42)", "42"},
        {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
        {"TO_CHAR(5, '000')", " 005"},
        {"TO_CHAR(0.5, '0.99')", " 0.50"},
        {"TO_CHAR(0.5, '9.99')", "  .50"},
        {"TO_CHAR(-12.3, 'FM999.00')", "-12.30"},
        {"TO_CHAR(-12.3, 'FM999.99')", "-12.3"},
        {"TO_CHAR(123456, '999')", "####"},
        {"TO_CHAR(TO_DATE('2024-02-29 13:05:09', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY/MM/DD HH24:MI:SS')", "2024/02/29 13:05:09"},
        {"TO_CHAR(TO_DATE('2024-02-29', 'YYYY-MM-DD'), 'DD-MON-YYYY')", "29-FEB-2024"},
        {"TO_CHAR(TO_DATE('2024-02-29', 'YYYY-MM-DD'), 'FMDay, DD Month YYYY')", "Thursday, 29 February 2024"},
        {"TO_CHAR(TO_DATE('2024-02-29 15:00', 'YYYY-MM-DD HH24:MI'), 'HH12 AM \"Q\"Q')", "03 PM Q1"},
        {"TO_CHAR(TO_DATE('2024-02-29', 'YYYY-MM-DD'), 'YYYY-WW')", "ORA-01821: date format not recognized"},
        {"TRUNC(TO_DATE('2024-05-17 13:45:00', 'YYYY-MM-DD HH24:MI:SS'))", "2024/05/17 00:00:00"},
        {"TRUNC(TO_DATE('2024-05-17 13:45:00', 'YYYY-MM-DD HH24:MI:SS'), 'MM')", "2024/05/01 00:00:00"},
        {"TRUNC(TO_DATE('2024-05-17 13:45:00', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY')", "2024/01/01 00:00:00"},
        {"TRUNC(TO_DATE('2024-05-17 13:45:00', 'YYYY-MM-DD HH24:MI:SS'), 'HH24')", "2024/05/17 13:00:00"},
        {"TRUNC(15.79, 1)", "15.7"},
        {"7 / 2", "3.5"},
        {"6 / 3", "2"},
        {"TRUNC(7 / 2)", "3"},
        {"TRUNC(-15.79)", "-15"},
        {"ADD_MONTHS(TO_DATE('2024-01-31', 'YYYY-MM-DD'), 1)", "2024/02/29 00:00:00"},
        {"ADD_MONTHS(TO_DATE('2024-02-29 08:00', 'YYYY-MM-DD HH24:MI'), 12)", "2025/02/28 08:00:00"},
        {"ADD_MONTHS(TO_DATE('2023-02-28', 'YYYY-MM-DD'), 1)", "2023/03/31 00:00:00"},
        {"ADD_MONTHS(TO_DATE('2024-03-15', 'YYYY-MM-DD'), -14)", "2023/01/15 00:00:00"},
        {"LAST_DAY(TO_DATE('2023-02-10', 'YYYY-MM-DD'))", "2023/02/28 00:00:00"},
        // Date arithmetic.
        {"TO_DATE('2024-02-28', 'YYYY-MM-DD') + 1", "2024/02/29 00:00:00"},
        {"TO_DATE('2024-03-01', 'YYYY-MM-DD') - 1", "2024/02/29 00:00:00"},
        {"TO_DATE('2024-01-01', 'YYYY-MM-DD') + 1/24 + 30/1440", "2024/01/01 01:30:00"},
        {"1 + TO_DATE('2024-12-31', 'YYYY-MM-DD')", "2025/01/01 00:00:00"},
        {"TO_DATE('2024-03-01', 'YYYY-MM-DD') - TO_DATE('2024-02-01', 'YYYY-MM-DD')", "29"},
        {"TO_DATE('2024-03-01 12:00', 'YYYY-MM-DD HH24:MI') - TO_DATE('2024-03-01', 'YYYY-MM-DD')", "0.5"},
        {"(TO_DATE('2024-03-01', 'YYYY-MM-DD') - 7) - 1", "2024/02/22 00:00:00"},
        {"DATE '2024-12-31' + 1", "2025/01/01 00:00:00"},
        {"TRUNC(DATE '2024-12-31' + 1.75, 'DD')", "2025/01/01 00:00:00"},
        {"TO_DATE('2024-01-01', 'YYYY-MM-DD') + TO_DATE('2024-01-01', 'YYYY-MM-DD')", "ORA-00975: date + date not allowed"},
        {"ADD_MONTHS(TO_DATE('9999-12-01', 'YYYY-MM-DD'), 1)", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"CASE WHEN SYSDATE - 1 < SYSDATE AND SYSDATE + 1/24 > SYSDATE THEN 'Y' ELSE 'N' END", "Y"},
        {"CASE WHEN TRUNC(SYSDATE + 1) > SYSDATE THEN 'Y' ELSE 'N' END", "Y"},
        // || treats NULL as an empty text; an empty result is NULL.
        {"'A' || NULL || 'B'", "AB"},
        {"NULL || NULL", "<null>"},
        {"1 || 2", "12"},
        {"'X' || -1 || 'Y'", "X-1Y"},
        {"'(' || 2 * 3 || ')'", "(6)"},
        {"UPPER('a' || 'b') || LOWER('C')", "ABc"},
        // Oracle names columns; SQLite takes a double-quoted unknown as no text.
        {"\"NOPE\"", "no such column: NOPE"},
    };
    // The streamed Expression names the failing case in the test output.
    for (const auto& [Expression, Expected] : Cases) EXPECT_EQ(Eval(Expression), Expected) << Expression;
}

// Column names follow Oracle's spelling: spaces around || and - are dropped, an AS alias wins, and
// 7 / 2 keeps its text. The SYSDATE - 1 column stays a date field.
TEST_F(OracleFunctions, ColumnsKeepTheNamesOracleGivesThem)
{
    // S.NEXTVAL in the query needs this sequence to exist.
    Exec("CREATE SEQUENCE S");
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT 'A' || 'B', SYSDATE, SYSDATE - 1, S.NEXTVAL, DUMMY || DUMMY AS TWICE, 7 / 2 FROM DUAL");
    Q.Open();
    std::vector<std::string> Names;
    for (int I = 0; I < Q.FieldCount(); ++I) Names.push_back(Q.Fields(I).FieldName());
    EXPECT_EQ(Names, (std::vector<std::string>{"'A'||'B'", "SYSDATE", "SYSDATE-1", "S.NEXTVAL", "TWICE", "7 / 2"}));
    EXPECT_EQ(Q.Fields(2).ClassName(), "TDateTimeField");
}

TEST(OracleRewrite, ReadsOperandsWithOraclesPrecedence)
{
    // Each case pairs Oracle text with its rewrite. A chain of || becomes one tblmnt_concat call.
    // Tighter operands (*, unary minus, calls, CASE) are taken whole, and parentheses keep their
    // nesting. Quoted strings, quoted names and comments stay untouched, and :n becomes ?n. Every
    // / gains * 1.0, so 7/2 gives 3.5. A + or - is rewritten only when the left side is SYSDATE or
    // an already rewritten date, so HIREDATE + 1 stays as it is. Sequence names lose their schema
    // prefix, and a quoted name keeps its case.
    const std::pair<const char*, const char*> Cases[] = {
        {"SELECT A || B || C FROM T", "SELECT tblmnt_concat(A, B, C) FROM T"},
        {"SELECT A * B || C, D FROM T", "SELECT tblmnt_concat(A * B, C), D FROM T"},
        {"SELECT -A || F(B, C) || T.D FROM T", "SELECT tblmnt_concat(-A, F(B, C), T.D) FROM T"},
        {"SELECT (A || B) || C FROM T", "SELECT tblmnt_concat((tblmnt_concat(A, B)), C) FROM T"},
        {"WHERE X = A || 'y' AND Z", "WHERE X = tblmnt_concat(A, 'y') AND Z"},
        {"SELECT CASE WHEN A = 1 THEN 'x' END || 'z' FROM T", "SELECT tblmnt_concat(CASE WHEN A = 1 THEN 'x' END, 'z') FROM T"},
        {"SELECT 'a||b', \"C||D\" -- x || y\nFROM T", "SELECT 'a||b', \"C||D\" -- x || y\nFROM T"},
        {"SELECT :2 || :1 FROM DUAL", "SELECT tblmnt_concat(?2, ?1) FROM DUAL"},
        {"SELECT SYSDATE - 1 FROM DUAL", "SELECT tblmnt_date_minus(SYSDATE(), 1) FROM DUAL"},
        {"WHERE D > SYSDATE - 30 AND X = 1", "WHERE D > tblmnt_date_minus(SYSDATE(), 30) AND X = 1"},
        {"SELECT SYSDATE + 1/24 FROM DUAL", "SELECT tblmnt_date_plus(SYSDATE(), 1* 1.0 /24) FROM DUAL"},
        {"SELECT A / B / 2, /* x / y */ 7/2 FROM T", "SELECT A * 1.0 / B * 1.0 / 2, /* x / y */ 7* 1.0 /2 FROM T"},
        {"SELECT SYSDATE - HIREDATE FROM EMP", "SELECT tblmnt_date_minus(SYSDATE(), HIREDATE) FROM EMP"},
        {"SELECT TRUNC(SYSDATE) - 7 + 1 FROM DUAL", "SELECT tblmnt_date_plus(tblmnt_date_minus(TRUNC(SYSDATE()), 7), 1) FROM DUAL"},
        {"SELECT HIREDATE + 1, A - 1 FROM EMP", "SELECT HIREDATE + 1, A - 1 FROM EMP"},
        {"INSERT INTO T VALUES (S.NEXTVAL, scott.s.currval)", "INSERT INTO T VALUES (tblmnt_nextval('S'), tblmnt_currval('S'))"},
        {"SELECT \"Seq\".NEXTVAL FROM DUAL", "SELECT tblmnt_nextval('Seq') FROM DUAL"},
        {"WHERE D < DATE '2024-01-31'", "WHERE D < TO_DATE('2024-01-31', 'YYYY-MM-DD')"},
    };
    // The rewrite needs no connection, so this test uses plain TEST and no fixture.
    for (const auto& [Sql, Expected] : Cases) EXPECT_EQ(Sqlite_RewriteOracleWords(Sql), Expected) << Sql;
    // Sqlite_OracleColumnName turns rewritten calls back into Oracle's spelling without spaces,
    // even when nested. Text with no rewritten call, like COUNT(*), passes unchanged.
    EXPECT_EQ(Sqlite_OracleColumnName("tblmnt_concat(A, tblmnt_date_minus(SYSDATE(), 1))"), "A||SYSDATE-1");
    EXPECT_EQ(Sqlite_OracleColumnName("tblmnt_nextval('S')"), "S.NEXTVAL");
    EXPECT_EQ(Sqlite_OracleColumnName("COUNT(*)"), "COUNT(*)");
}

TEST(OracleToDate, ReadsMonthNamesAndTheCommonMasks)
{
    // Each case gives the text, the mask and the expected result. Masks and month names are
    // matched whatever their case, and MONTH reads a full month name.
    const std::tuple<const char*, const char*, const char*> Cases[] = {
        {"17-NOV-1981", "DD-MON-YYYY", "1981/11/17 00:00:00"},
        {"17-nov-1981", "dd-mon-yyyy", "1981/11/17 00:00:00"},
        {"17 November 1981", "DD MONTH YYYY", "1981/11/17 00:00:00"},
        {"02-04-1981", "dd-MM-yyyy", "1981/04/02 00:00:00"},
        {"1987-04-19 10:30:00", "YYYY-MM-DD HH24:MI:SS", "1987/04/19 10:30:00"},
        {"17-XYZ-1981", "DD-MON-YYYY", "ORA-01843"},
    };
    for (const auto& [Text, Mask, Expected] : Cases) {
        std::string Result, Error;
        // On success Ora_ToDate fills Result, and on failure it fills Error.
        const bool Ok = Ora_ToDate(Text, Mask, Result, Error);
        // Only the first nine characters of an error are compared, which is its ORA code, so a
        // change to the message text does not fail the test.
        EXPECT_EQ(Ok ? Result : Error.substr(0, 9), Expected) << Text;
    }
}

} // namespace
