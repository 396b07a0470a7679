// The embedded engine's Oracle face: DUAL and SYSDATE, TO_DATE, CHR, ||,
// COMMENT ON and the dictionary views.
#include "db_test_support.h"

#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "common/cs_message.h"
#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_session.h"
#include "db/tools/cs_query.h"

namespace {

// A date-time value of the program's clock.
double At(int Year, int Month, int Day, int Hour, int Minute, int Second)
{
    // Invalid parts fail the current test without stopping it. The time is built with zero
    // milliseconds.
    double Date = 0, Time = 0;
    EXPECT_TRUE(Cs_TryEncodeDate(Year, Month, Day, Date));
    EXPECT_TRUE(Cs_TryEncodeTime(Hour, Minute, Second, 0, Time));
    return Cs_ComposeDateTime(Date, Time);
}

class OracleFace : public TDbTest {
protected:
    // Every test starts connected, with the EMP table and the V_EMP view over two of its columns.
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE EMP (EMPNO NUMBER(4), ENAME VARCHAR2(10), HIREDATE DATE)");
        Exec("CREATE VIEW V_EMP AS SELECT EMPNO, ENAME FROM EMP");
    }
    // The first row's values of a query that must open.
    std::vector<std::string> Row(const std::string& Utf8Sql)
    {
        EXPECT_TRUE(Cs_QueryOpenDbEx(Query, Sjis(Utf8Sql))) << Utf8Sql;
        std::vector<std::string> Values;
        for (int I = 0; I < Query.FieldCount(); ++I) Values.push_back(Cs_SjisToUtf8(Query.Fields(I).AsString()));
        return Values;
    }
    // Walks every row until Eof. A null field is reported as "<null>" so it can be told apart from
    // an empty string.
    std::vector<std::vector<std::string>> Rows(const std::string& Utf8Sql)
    {
        std::vector<std::vector<std::string>> Result;
        EXPECT_TRUE(Cs_QueryOpenDbEx(Query, Sjis(Utf8Sql))) << Utf8Sql;
        for (; !Query.Eof(); Query.Next()) {
            Result.emplace_back();
            for (int I = 0; I < Query.FieldCount(); ++I)
                Result.back().push_back(Query.Fields(I).IsNull() ? "<null>" : Cs_SjisToUtf8(Query.Fields(I).AsString()));
        }
        return Result;
    }
    // Returns false on failure; the error text is recorded by a TMessageRecorder in the calling
    // test.
    bool ExecRoutine(const std::string& Utf8Sql) { return Cs_QueryExecDbEx(Query, Sjis(Utf8Sql)); }

    TSQLQuery Query{&Module->SQLConnection1};
};

TEST_F(OracleFace, SysdateFromDualIsNowAsADateField)
{
    // "Now" is the program's clock, the one every other date routine reads.
    TFixedClock Clock(At(2031, 7, 9, 8, 7, 6));
    const std::vector<std::string> Values = Row("select sysdate from dual");
    ASSERT_EQ(Values.size(), 1u);
    EXPECT_EQ(Values[0], "2031/07/09 08:07:06");
    // The column takes the name SYSDATE and is typed as a date-time field, not as text.
    EXPECT_EQ(Query.Fields(0).FieldName(), "SYSDATE");
    EXPECT_EQ(Query.Fields(0).ClassName(), "TDateTimeField");
    Clock.Set(At(1999, 12, 31, 23, 59, 59));
    EXPECT_EQ(Row("SELECT SYSDATE FROM DUAL"), std::vector<std::string>{"1999/12/31 23:59:59"});
    Clock.Set(At(2031, 7, 9, 8, 7, 6));
    EXPECT_EQ(Row("SELECT DUMMY FROM DUAL"), std::vector<std::string>{"X"});
    // SYSDATE is a word outside literals only; inside them it stays text.
    EXPECT_EQ(Row("SELECT 'sysdate' AS A, \"DUMMY\" FROM DUAL WHERE SYSDATE > '2000'"), (std::vector<std::string>{"sysdate", "X"}));
}

TEST(OracleWords, SysdateIsRewrittenOnlyAsAWord)
{
    EXPECT_EQ(Sqlite_RewriteOracleWords("select sysdate from dual"), "select sysdate() from dual");
    // Left unchanged: text in single quotes, text in double quotes, a qualified T.SYSDATE, an
    // existing SYSDATE() call, and text after "--".
    EXPECT_EQ(Sqlite_RewriteOracleWords("SELECT SYSDATE, 'SYSDATE', \"SYSDATE\", T.SYSDATE, SYSDATE() -- SYSDATE\nFROM DUAL"),
              "SELECT SYSDATE(), 'SYSDATE', \"SYSDATE\", T.SYSDATE, SYSDATE() -- SYSDATE\nFROM DUAL");
    // A longer word that only starts or ends with SYSDATE is not touched.
    EXPECT_EQ(Sqlite_RewriteOracleWords("SELECT SYSDATE_X, MYSYSDATE FROM T"), "SELECT SYSDATE_X, MYSYSDATE FROM T");
}

struct TToDateCase {
    const char* Text;
    const char* Mask;
    const char* Result;   // "" when refused
    const char* Error;    // ORA- code expected when refused
};

class ToDate : public ::testing::TestWithParam<TToDateCase> {};

TEST_P(ToDate, ReadsTheMasksTheSystemWrites)
{
    const TToDateCase& C = GetParam();
    std::string Result, Error;
    const bool Ok = Ora_ToDate(C.Text, C.Mask, Result, Error);
    // A non-empty Result marks a case that must succeed. The error check compares only the first 9
    // characters, which is the "ORA-nnnnn" code.
    if (*C.Result) {
        EXPECT_TRUE(Ok) << Error;
        EXPECT_EQ(Result, C.Result);
    } else {
        EXPECT_FALSE(Ok) << Result;
        EXPECT_EQ(Error.substr(0, 9), C.Error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ToDate,
    ::testing::Values(TToDateCase{"2025/06/02", "YYYY/MM/DD", "2025/06/02 00:00:00", ""},
                      TToDateCase{"2025/06/02 13:04:05", "YYYY/MM/DD HH24:MI:SS", "2025/06/02 13:04:05", ""},
                      TToDateCase{"2024/02/29 23:59:59", "YYYY/MM/DD HH24:MI:SS", "2024/02/29 23:59:59", ""},
                      TToDateCase{"2025/6/2", "YYYY/MM/DD", "2025/06/02 00:00:00", ""},
                      TToDateCase{"2025/06/02", "YYYY/MM/DD HH24:MI:SS", "2025/06/02 00:00:00", ""},
                      TToDateCase{"20250602", "YYYYMMDD", "2025/06/02 00:00:00", ""},
                      TToDateCase{"02-06-2025 01:02:03 PM", "DD-MM-YYYY HH:MI:SS AM", "2025/06/02 13:02:03", ""},
                      TToDateCase{"2025/13/01", "YYYY/MM/DD", "", "ORA-01843"},
                      TToDateCase{"2023/02/29", "YYYY/MM/DD", "", "ORA-01847"},
                      TToDateCase{"2025/06/02 24:00:00", "YYYY/MM/DD HH24:MI:SS", "", "ORA-01850"},
                      TToDateCase{"2025/06/02 10:60:00", "YYYY/MM/DD HH24:MI:SS", "", "ORA-01851"},
                      TToDateCase{"2025/06/02 10:00:60", "YYYY/MM/DD HH24:MI:SS", "", "ORA-01852"},
                      TToDateCase{"abc", "YYYY", "", "ORA-01858"},
                      TToDateCase{"2025/06/02 10", "YYYY/MM/DD", "", "ORA-01830"},
                      TToDateCase{"2025", "QQQQ", "", "ORA-01821"}));

TEST(ToDateTime, PartsLeftOutComeFromTheProgramClock)
{
    struct TCase { double Now; const char* Text; const char* Mask; const char* Result; };
    // Parts the mask leaves out are filled as follows: year and month from the clock, day 1, time
    // zero. RR with the clock at 2051 reads "49" as 2149 and "51" as 2051, and at 2049 reads "50"
    // as 1950. YY always takes the clock's century, so "50" at 2049 is 2050, and "00/02/29" at
    // 2100 is refused.
    const TCase Cases[] = {
        {At(2031, 7, 9, 8, 7, 6), "10:30:00", "HH24:MI:SS", "2031/07/01 10:30:00"},   // first of the current month
        {At(2031, 7, 9, 8, 7, 6), "15", "DD", "2031/07/15 00:00:00"},
        {At(2051, 3, 1, 0, 0, 0), "49/01/02", "RR/MM/DD", "2149/01/02 00:00:00"},     // RR near the current year
        {At(2051, 3, 1, 0, 0, 0), "51/01/02", "RR/MM/DD", "2051/01/02 00:00:00"},
        {At(2049, 3, 1, 0, 0, 0), "50/01/02", "RR/MM/DD", "1950/01/02 00:00:00"},
        {At(2049, 3, 1, 0, 0, 0), "50/01/02", "YY/MM/DD", "2050/01/02 00:00:00"},
        {At(2100, 1, 1, 0, 0, 0), "00/02/29", "YY/MM/DD", ""},                        // 2100 is no leap year
        {At(2000, 1, 1, 0, 0, 0), "00/02/29", "YY/MM/DD", "2000/02/29 00:00:00"},
    };
    for (const TCase& C : Cases) {
        TFixedClock Clock(C.Now);
        std::string Result, Error;
        const bool Ok = Ora_ToDate(C.Text, C.Mask, Result, Error);
        // Success is expected exactly when the case gives a result; a refusal is not checked
        // beyond that.
        EXPECT_EQ(Ok, *C.Result != 0) << C.Text << " " << Error;
        if (Ok) {
            EXPECT_EQ(Result, C.Result) << C.Text;
        }
    }
}

TEST_F(OracleFace, LiteralsOfTheSystemWorkInStatements)
{
    // The form under test has spaces inside the TO_DATE parentheses and a date-only mask.
    ASSERT_TRUE(ExecRoutine("INSERT INTO EMP VALUES (7369, 'SMITH', TO_DATE( '1980/12/17', 'YYYY/MM/DD' ))"));
    // The doubled quote stands for one quote in the stored value, and CHR(13)||CHR(10) puts a CR
    // LF inside it.
    ASSERT_TRUE(ExecRoutine("INSERT INTO EMP VALUES (7499, 'AL''LEN'||CHR(13)||CHR(10)||'X', "
                            "TO_DATE( '1981/02/20 08:30:00', 'YYYY/MM/DD HH24:MI:SS' ))"));
    EXPECT_EQ(Rows("SELECT EMPNO, ENAME, HIREDATE FROM EMP WHERE HIREDATE < TO_DATE( '1981/01/01', 'YYYY/MM/DD' )"),
              (std::vector<std::vector<std::string>>{{"7369", "SMITH", "1980/12/17 00:00:00"}}));
    EXPECT_EQ(Row("SELECT ENAME FROM EMP WHERE EMPNO = 7499"), std::vector<std::string>{"AL'LEN\r\nX"});
    // Each CHR argument is expected to yield the characters of the existing comment's expected
    // string.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT CHR(65)||CHR(50089)||CHR(14909570) AS C FROM DUAL"));
    EXPECT_EQ(Query.Fields(0).AsUtf8(), "Aé。");   // é has no Shift-JIS form: read as UTF-8

    TMessageRecorder Messages;
    // 30 February gives ORA-01847, and CHR(255) gives ORA-01428. The texts must arrive in call
    // order, each with its routine's prefix.
    EXPECT_FALSE(ExecRoutine("INSERT INTO EMP VALUES (1, 'X', TO_DATE( '2025/02/30', 'YYYY/MM/DD' ))"));
    EXPECT_FALSE(Cs_QueryOpenDbEx(Query, "SELECT CHR(255) FROM DUAL"));
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{
                  Sjis("*E:Cs_QueryExecDbExでエラー発生\r\nORA-01847: day of month must be between 1 and last day of month"),
                  Sjis("*E:Cs_QueryOpenDbExでエラー発生\r\nORA-01428: argument of CHR is not a character code")}));
}

TEST_F(OracleFace, CommentsAppearInTheDictionaryViews)
{
    TMessageRecorder Messages;
    // These cover names in any case, an owner prefix, doubled quotes in the text, and comment text
    // that looks like SQL but must be stored as plain text.
    ASSERT_TRUE(ExecRoutine("comment on table EMP is '社員マスタ'"));
    ASSERT_TRUE(ExecRoutine("comment on column EMP.ENAME is 'O''Brien''s 氏名'"));
    ASSERT_TRUE(ExecRoutine("COMMENT ON COLUMN emp.empno IS '社員番号'"));    // names in any case
    ASSERT_TRUE(ExecRoutine("comment on table SCOTT.V_EMP is '社員一覧'"));   // the owner may be named
    ASSERT_TRUE(ExecRoutine("comment on column V_EMP.ENAME is 'x'';DROP TABLE EMP;--'"));
    EXPECT_TRUE(Messages.Messages.empty());

    EXPECT_EQ(Row("SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP'"), std::vector<std::string>{"社員マスタ"});
    // Tables and views both appear. TABLE_TYPE in the next query tells them apart.
    EXPECT_EQ(Rows("SELECT TABLE_NAME,COMMENTS  FROM USER_TAB_COMMENTS  ORDER BY TABLE_NAME"),
              (std::vector<std::vector<std::string>>{{"EMP", "社員マスタ"}, {"V_EMP", "社員一覧"}}));
    EXPECT_EQ(Rows("SELECT TABLE_NAME, TABLE_TYPE FROM USER_TAB_COMMENTS ORDER BY TABLE_NAME"),
              (std::vector<std::vector<std::string>>{{"EMP", "TABLE"}, {"V_EMP", "VIEW"}}));
    // Every column of every table and view is listed, in this order, with null where no comment
    // was set.
    EXPECT_EQ(Rows("SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM USER_COL_COMMENTS"),
              (std::vector<std::vector<std::string>>{{"EMP", "EMPNO", "社員番号"},
                                                      {"EMP", "ENAME", "O'Brien's 氏名"},
                                                      {"EMP", "HIREDATE", "<null>"},
                                                      {"V_EMP", "EMPNO", "<null>"},
                                                      {"V_EMP", "ENAME", "x';DROP TABLE EMP;--"}}));
    EXPECT_EQ(Row("SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'EMP' ) AND ( COLUMN_NAME = 'ENAME' )"),
              std::vector<std::string>{"O'Brien's 氏名"});

    // An empty comment removes it, as in Oracle.
    ASSERT_TRUE(ExecRoutine("comment on table EMP is ''"));
    // The comment is removed but the table's row stays, showing a null.
    EXPECT_EQ(Rows("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP'"),
              (std::vector<std::vector<std::string>>{{"<null>"}}));
}

TEST_F(OracleFace, ATableMadeAgainDoesNotInheritTheCommentsOfTheDroppedOne)
{
    TMessageRecorder Messages;
    ASSERT_TRUE(ExecRoutine("comment on table EMP is '社員マスタ'"));
    ASSERT_TRUE(ExecRoutine("comment on column EMP.ENAME is '氏名'"));
    ASSERT_TRUE(ExecRoutine("comment on table V_EMP is '社員一覧'"));
    // The refused drop is the one message counted at the end; the comments set above must survive
    // it.
    EXPECT_FALSE(ExecRoutine("DROP TABLE NOPE"));   // a failed drop forgets nothing
    ASSERT_TRUE(ExecRoutine("drop table emp"));
    ASSERT_TRUE(ExecRoutine("CREATE TABLE EMP (EMPNO NUMBER(4), ENAME VARCHAR2(10))"));
    EXPECT_EQ(Rows("SELECT TABLE_NAME, COMMENTS FROM USER_TAB_COMMENTS ORDER BY TABLE_NAME"),
              (std::vector<std::vector<std::string>>{{"EMP", "<null>"}, {"V_EMP", "社員一覧"}}));
    // The dropped EMP's column comment is gone, and V_EMP never had one, so the count is 0.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM USER_COL_COMMENTS WHERE COMMENTS IS NOT NULL"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(Messages.Messages.size(), 1u);
}

TEST_F(OracleFace, MalformedCommentStatementsAreRefusedWithOracleTexts)
{
    // Each malformed or unknown-target form and its ORA text. TBLMNT$OWNER is refused as not
    // existing.
    const std::pair<const char*, const char*> Cases[] = {
        {"comment on table NOPE is 'x'", "ORA-00942: table or view does not exist"},
        {"comment on table OTHER.EMP is 'x'", "ORA-00942: table or view does not exist"},
        {"comment on table TBLMNT$OWNER is 'x'", "ORA-00942: table or view does not exist"},
        {"comment on column EMP.NOPE is 'x'", "ORA-00904: \"NOPE\": invalid identifier"},
        {"comment on column EMP is 'x'", "ORA-00903: invalid table name"},
        {"comment on table EMP 'x'", "ORA-00905: missing keyword"},
        {"comment on table EMP is 42", "ORA-01780: string literal required"},
        {"comment on table EMP is 'x' 'y'", "ORA-00933: SQL command not properly ended"},
        {"comment on table EMP is 'x", "ORA-01756: quoted string not properly terminated"},
        {"comment on index EMP is 'x'", "ORA-00905: missing keyword"},
    };
    for (const auto& [Sql, Text] : Cases) {
        TMessageRecorder Messages;
        EXPECT_FALSE(ExecRoutine(Sql)) << Sql;
        ASSERT_EQ(Messages.Messages.size(), 1u) << Sql;
        EXPECT_EQ(Cs_SjisToUtf8(Messages.Messages[0].Text), std::string("*E:Cs_QueryExecDbExでエラー発生\r\n") + Text) << Sql;
    }
    // No refused statement may have stored a comment.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM USER_COL_COMMENTS WHERE COMMENTS IS NOT NULL"),
              (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(OracleFace, AllObjectsListsTheSchemaForTheDropScriptQuery)
{
    // DEPT's primary key makes no row in the INDEX query below; only the explicit EMP_ENAME
    // appears.
    Exec("CREATE INDEX EMP_ENAME ON EMP (ENAME)");
    Exec("CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY)");
    // The drop-script form of the query: SCOTT's tables and views, sorted by type then name.
    EXPECT_EQ(Rows("SELECT OWNER,OBJECT_NAME,OBJECT_TYPE FROM SYS.ALL_OBJECTS WHERE ( NOT ( OWNER IN( "
                   "'SYS','SYSTEM','PUBLIC') ) ) AND ( OBJECT_TYPE <> 'INDEX' ) ORDER BY OBJECT_TYPE,OBJECT_NAME"),
              (std::vector<std::vector<std::string>>{{"SCOTT", "DEPT", "TABLE"}, {"SCOTT", "EMP", "TABLE"}, {"SCOTT", "V_EMP", "VIEW"}}));
    EXPECT_EQ(Rows("SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS WHERE OBJECT_TYPE = 'INDEX'"),
              (std::vector<std::vector<std::string>>{{"EMP_ENAME"}}));
    // DUAL is listed as a SYS table.
    EXPECT_EQ(Rows("SELECT OBJECT_TYPE FROM SYS.ALL_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DUAL'"),
              (std::vector<std::vector<std::string>>{{"TABLE"}}));
}

TEST_F(OracleFace, DictionaryFieldsAreDescribedLikeOracles)
{
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT TABLE_NAME,COMMENTS  FROM USER_TAB_COMMENTS  ORDER BY TABLE_NAME"));
    EXPECT_EQ(Query.Fields(0).ClassName(), "TStringField");
    // The sizes are 128 for TABLE_NAME and 4000 for COMMENTS.
    EXPECT_EQ(Query.Fields(0).Size(), 128);
    EXPECT_EQ(Query.Fields(1).Size(), 4000);
}

} // namespace
