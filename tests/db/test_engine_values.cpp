// The embedded engine holds values as Oracle does: date arithmetic on DATE
// and TIMESTAMP columns, dates always in the one stored form, the rules of
// the column types for every value written, and numbers that never lose a
// digit. Each refusal carries Oracle's error and changes nothing.
#include "engine_fixture.h"

namespace {

// Fixture: every test starts from table V holding only row 1 (ID 1, D 2025/01/31 10:00:00, NN 'n',
// the rest null), so an UPDATE without WHERE touches that row alone until a case inserts ID 2.
class EngineValues : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        // One column per rule under test. VC counts bytes (5) and VCC characters (3). NS has scale
        // -2, so values round to hundreds. BIG allows 20 digits with 2 decimals, FREE has no
        // precision, R holds 2 bytes, and NN is NOT NULL with a default.
        Run("CREATE TABLE V (ID NUMBER(4) PRIMARY KEY, D DATE, TS TIMESTAMP(3), VC VARCHAR2(5), VCC VARCHAR2(3 CHAR),"
            " NV NVARCHAR2(3), CH CHAR(3), N NUMBER(5,2), NI NUMBER(4), NS NUMBER(4,-2), INTG INTEGER, BIG NUMBER(20,2),"
            " FREE NUMBER, R RAW(2), NN VARCHAR2(5) DEFAULT 'dflt' NOT NULL)");
        Run("INSERT INTO V (ID, D, NN) VALUES (1, TO_DATE('2025/01/31 10:00:00', 'YYYY/MM/DD HH24:MI:SS'), 'n')");
    }
};

// Row 1's D is moved step by step, and each case starts from the value the case before it left.
// 2025/01/31 10:00 plus 1 gives 02/01 10:00. Minus 1/24 of a day gives 09:00. ADD_MONTHS gives
// 03/01, LAST_DAY gives 03/31, TRUNC to the month plus 14 gives 03/15 00:00, and NEXT_DAY Monday
// gives 03/17. The refused cases at the end all leave D at 03/17.
TEST_F(EngineValues, DateColumnsTakePartInDateArithmetic)
{
    // The cases are read as statement, read-back query (empty: the statement's own result or
    // error), expected text. Later cases depend on earlier ones: 03/17 minus 03/01 is 16 days.
    // MONTHS_BETWEEN 03/17 and 01/17 is a whole 2 because the day of month matches. Adding 0.6 day
    // gives 14:24, which ROUND to 'DD' carries to 03/18. D + 0.5 written to the TIMESTAMP(3)
    // column shows noon with three zero fraction digits.
    ExpectCases({
        {"UPDATE V SET D = D + 1 WHERE ID = 1", "SELECT D FROM V", "2025/02/01 10:00:00"},
        {"UPDATE V SET D = D - 1/24", "SELECT D FROM V", "2025/02/01 09:00:00"},
        {"UPDATE V SET D = ADD_MONTHS(D, 1)", "SELECT D FROM V", "2025/03/01 09:00:00"},
        {"UPDATE V SET D = LAST_DAY(D)", "SELECT D FROM V", "2025/03/31 09:00:00"},
        {"UPDATE V SET D = TRUNC(D, 'MM') + 14", "SELECT D FROM V", "2025/03/15 00:00:00"},
        {"UPDATE V SET D = NEXT_DAY(D, 'MONDAY')", "SELECT D FROM V", "2025/03/17 00:00:00"},
        {"UPDATE V E SET E.TS = E.D + 0.5", "SELECT TS FROM V", "2025/03/17 12:00:00.000"},
        {"SELECT D - TO_DATE('2025/03/01', 'YYYY/MM/DD') FROM V", "", "16"},
        {"SELECT V.D - V.TS FROM V", "", "ORA-03001: unimplemented feature: TIMESTAMP - TIMESTAMP"},
        {"SELECT MONTHS_BETWEEN(D, DATE '2025-01-17') FROM V", "", "2"},
        {"SELECT ROUND(D + 0.6, 'DD') FROM V", "", "2025/03/18 00:00:00"},
        {"SELECT EXTRACT(MONTH FROM D) FROM V", "", "3"},
        // A column whose type the statement does not show: by its value.
        {"SELECT X + 1 FROM (SELECT D AS X FROM V)", "", "2025/03/18 00:00:00"},
        {"SELECT X + 1 FROM (SELECT ID AS X FROM V)", "", "2"},
        // Where Oracle has no meaning for it, nothing is written.
        {"UPDATE V SET D = D * 2", "", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"UPDATE V SET D = 2026", "", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"UPDATE V SET D = D + D", "", "ORA-00975: date + date not allowed"},
        {"UPDATE V SET D = 'no date'", "", "ORA-01858"},
    });
}

// The read-back texts are always YYYY/MM/DD HH24:MI:SS, whichever form was written. Dashed and
// slashed texts are both read, and a text without a time gets midnight. A TIMESTAMP written to
// DATE drops its .9 rather than rounding the seconds up. TIMESTAMP(3) rounds .1236 to .124, and a
// DATE copied into TS gets .000. The nonexistent 02/30 is refused with ORA-01847.
TEST_F(EngineValues, DatesAreWrittenInTheOneStoredForm)
{
    ExpectCases({
        {"UPDATE V SET D = '2025-04-01 08:30:00'", "SELECT D FROM V", "2025/04/01 08:30:00"},
        {"UPDATE V SET D = '2025/04/02'", "SELECT D FROM V", "2025/04/02 00:00:00"},
        {"UPDATE V SET D = TO_TIMESTAMP('2025-04-03 11:00:00.9', 'YYYY-MM-DD HH24:MI:SS.FF')", "SELECT D FROM V",
         "2025/04/03 11:00:00"},
        {"UPDATE V SET TS = '2025/04/02 10:00:00.1236'", "SELECT TS FROM V", "2025/04/02 10:00:00.124"},
        {"UPDATE V SET TS = D", "SELECT TS FROM V", "2025/04/03 11:00:00.000"},
        {"UPDATE V SET TS = TIMESTAMP '2025-04-04 01:02:03.5'", "SELECT TS FROM V", "2025/04/04 01:02:03.500"},
        {"UPDATE V SET D = '2025/02/30'", "", "ORA-01847"},
    });
    // The session's NLS_DATE_FORMAT reads texts written to a date.
    Run("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
    // Under DD-MON-RR the two-digit year 03 is read as 2003, and TO_CHAR without a format writes
    // the date back in the session's format.
    ExpectCases({{"UPDATE V SET D = '17-JUN-03'", "SELECT D FROM V", "2003/06/17 00:00:00"},
                 {"SELECT TO_CHAR(D) FROM V", "", "17-JUN-03"}});
}

// N is NUMBER(5,2), so it keeps 3 integer digits. 1.005 rounds half away from zero to 1.01 and
// -12.5 to -13. 999.995 rounds to 1000.00 and is then too large. '日本' is 2 characters of 3 UTF-8
// bytes, 6 > 5. RAW takes hex text: 'abcd' is 2 bytes and 'ABCDEF' 3. The empty text is NULL, so
// NN refuses it with ORA-01407 on update and ORA-01400 on insert. W's default 'long' (4 > 2) is
// accepted by CREATE but refused when an insert uses it.
TEST_F(EngineValues, ColumnTypesHoldWhatOracleHolds)
{
    ExpectCases({
        {"UPDATE V SET VC = 'abcde'", "SELECT VC FROM V", "abcde"},
        {"UPDATE V SET VC = 'abcdef'", "", "ORA-12899: value too large for column \"SCOTT\".\"V\".\"VC\" (actual: 6, maximum: 5)"},
        // BYTE semantics count UTF-8 bytes, CHAR semantics characters.
        {"UPDATE V SET VC = '日本'", "", "ORA-12899: value too large for column \"SCOTT\".\"V\".\"VC\" (actual: 6, maximum: 5)"},
        {"UPDATE V SET VCC = '日本語'", "SELECT VCC FROM V", "日本語"},
        {"UPDATE V SET VCC = '日本語テ'", "", "ORA-12899: value too large for column \"SCOTT\".\"V\".\"VCC\" (actual: 4, maximum: 3)"},
        {"UPDATE V SET NV = '日本語'", "SELECT NV FROM V", "日本語"},
        // CHAR is padded; it compares with a text without the blanks.
        {"UPDATE V SET CH = 'ab'", "SELECT CH || '|' FROM V WHERE CH = 'ab'", "ab |"},
        {"UPDATE V SET N = 1.005", "SELECT N FROM V", "1.01"},
        {"UPDATE V SET N = '123.456'", "SELECT N FROM V", "123.46"},
        {"UPDATE V SET N = 1234.5", "", "ORA-01438: value larger than specified precision allowed for this column"},
        {"UPDATE V SET N = 999.995", "", "ORA-01438"},
        {"UPDATE V SET N = 'abc'", "", "ORA-01722: invalid number"},
        {"UPDATE V SET NI = -12.5", "SELECT NI FROM V", "-13"},
        {"UPDATE V SET NS = 1250", "SELECT NS FROM V", "1300"},
        {"UPDATE V SET INTG = 2.5", "SELECT INTG FROM V", "3"},
        {"UPDATE V SET VC = 12.5", "SELECT VC FROM V", "12.5"},
        {"UPDATE V SET VC = 0.5", "SELECT VC FROM V", ".5"},
        {"UPDATE V SET VC = ''", "SELECT COUNT(*) FROM V WHERE VC IS NULL", "1"},
        {"UPDATE V SET NN = ''", "", "ORA-01407: cannot update (\"SCOTT\".\"V\".\"NN\") to NULL"},
        {"INSERT INTO V (ID, NN) VALUES (2, '')", "", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"V\".\"NN\")"},
        {"INSERT INTO V (ID) VALUES (2)", "SELECT NN FROM V WHERE ID = 2", "dflt"},
        {"UPDATE V SET R = 'abcd' WHERE ID = 1", "SELECT HEX(R) FROM V WHERE ID = 1", "ABCD"},
        {"UPDATE V SET R = 'ABCDEF'", "", "ORA-12899: value too large for column \"SCOTT\".\"V\".\"R\" (actual: 3, maximum: 2)"},
        {"UPDATE V SET R = 'XY'", "", "ORA-01465: invalid hex number"},
        // The table's defaults pass the same rules.
        {"CREATE TABLE W (K NUMBER, C CHAR(4) DEFAULT 'ab', L VARCHAR2(2) DEFAULT 'long')", "SELECT COUNT(*) FROM W", "0"},
        {"INSERT INTO W (K, L) VALUES (1, 'ok')", "SELECT C || '|' FROM W", "ab  |"},
        {"INSERT INTO W (K) VALUES (2)", "", "ORA-12899: value too large for column \"SCOTT\".\"W\".\"L\""},
    });
}

// 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot hold, so reading it
// back unchanged shows no double on the way. BIG's literal has 18 integer digits, which
// NUMBER(20,2) would allow, yet it is refused. A 21-digit literal given to DUAL is refused as
// unimplemented rather than rounded. ROUND(2.675, 2) giving 2.68 shows decimal rounding, since the
// nearest double to 2.675 lies below it.
TEST_F(EngineValues, NumbersNeverLoseDigits)
{
    ExpectCases({
        {"UPDATE V SET BIG = 12345678901234.56", "SELECT BIG FROM V", "12345678901234.56"},
        {"UPDATE V SET FREE = 9007199254740993", "SELECT FREE FROM V", "9007199254740993"},
        {"UPDATE V SET FREE = 0.1", "SELECT FREE FROM V", "0.1"},
        // Given as many digits as the column's scale keeps: rounded exactly.
        {"UPDATE V SET N = 1.23456789012345678901", "SELECT N FROM V", "1.23"},
        // More digits than the engine holds: refused, never rounded away.
        {"UPDATE V SET BIG = 123456789012345678.91", "", "ORA-01438: value larger than specified precision allowed for this column"},
        {"UPDATE V SET FREE = 12345678901234567891", "", "ORA-01438"},
        {"UPDATE V SET FREE = '12345678901234567891'", "", "ORA-01438"},
        {"SELECT 3.14159265358979323846 FROM DUAL", "", "ORA-03001: unimplemented feature: the number 3.14159265358979323846"},
        {"SELECT ROUND(2.675, 2), TRUNC(1.15, 2) FROM DUAL", "", "2.68"},
        {"SELECT TRUNC(1.15, 2) FROM DUAL", "", "1.15"},
    });
    // Bound values, as the grid writes them, take the same rules.
    EXPECT_TRUE(Begins(Error("UPDATE V SET BIG = :1", {TParamValue::Number("123456789012345678.91")}), "ORA-01438"));
    // A text parameter is held to VC's 5-byte limit just as a literal is.
    EXPECT_TRUE(Begins(Error("UPDATE V SET VC = :1", {TParamValue::Text("abcdef")}), "ORA-12899"));
    // A Number parameter for a DATE column is refused like the literal 2026 above.
    EXPECT_TRUE(Begins(Error("UPDATE V SET D = :1", {TParamValue::Number("2026")}), "ORA-00932"));
    // An empty error text means the statement ran. The Number parameter rounds as the literal
    // 1.005 did, and the Date parameter is given in the stored form.
    EXPECT_EQ(Error("UPDATE V SET N = :1, D = :2", {TParamValue::Number("1.005"), TParamValue::Date("2025/05/05 05:05:05")}), "");
    // Both parameters of the one statement landed in row 1.
    EXPECT_EQ(Rows("SELECT N, D FROM V"), (TRows{{"1.01", "2025/05/05 05:05:05"}}));
}

// Covers values that reach V by other paths: a date written by another program in dashed form, a
// copy of the table made by CREATE TABLE AS, and rows added by INSERT ... SELECT.
TEST_F(EngineValues, TablesMadeFromQueriesAndScriptsKeepTheRules)
{
    // A date another program wrote in its own form becomes the stored form.
    Foreign("INSERT INTO V (ID, D, NN) VALUES (9, '2025-05-05 00:00:00', 'x')");
    // The copy holds only row 9, whose CH was never set.
    Run("CREATE TABLE C AS SELECT ID, D, CH FROM V WHERE ID = 9");
    // The dashed date reads back in slashed form, and the untouched CHAR is null.
    EXPECT_EQ(Rows("SELECT D, CH FROM C"), (TRows{{"2025/05/05 00:00:00", "<null>"}}));
    // INSERT ... SELECT puts a NUMBER (ID) into C's DATE column, so it is refused.
    EXPECT_TRUE(Begins(Error("INSERT INTO C (ID, D) SELECT 10, ID FROM V WHERE ID = 1"), "ORA-00932"));
    // The SELECT yields one row per row of V (IDs 1 and 9), each with 7 bytes for NN's 5.
    EXPECT_TRUE(Begins(Error("INSERT INTO V (ID, NN) SELECT ID + 100, 'toolong' FROM V"), "ORA-12899"));
    // Still only rows 1 and 9: the refused INSERT ... SELECT added neither of its rows.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM V"), "2");
}

} // namespace
