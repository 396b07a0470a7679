// Running script files as Oracle's command-line tool reads them: statement
// ends, the tool's own commands, encodings, failures with file and line,
// transactions, and the --run-script option.
#include "db_test_support.h"

#include "db/tools/cs_query.h"
#include "db/tools/db_commandline.h"
#include "db/tools/db_script.h"

#include <fstream>
#include <sstream>

namespace {

using TKind = TScriptItem::TKind;

// Renders an item as its line, its kind's name and then its text if any, for example "5 PROMPT
// テーブル作成". Names is indexed by the enum's value, so its order must follow TKind's order.
std::string Describe(const TScriptItem& Item)
{
    static const char* const Names[] = {"SQL", "BLOCK", "PROMPT", "@", "@@", "EXIT", "STOP", "GO ON", "REFUSED", "UNENDED"};
    return std::to_string(Item.Line) + " " + Names[static_cast<int>(Item.Kind)] + (Item.Text.empty() ? "" : " " + Item.Text);
}

// Reads the whole script text and describes each item in the order Db_ReadScript gives them.
std::vector<std::string> Read(const std::string& Text)
{
    std::vector<std::string> Result;
    for (const TScriptItem& Item : Db_ReadScript(Text)) Result.push_back(Describe(Item));
    return Result;
}

TEST(ScriptReading, EndsStatementsAndSkipsToolCommandsLikeSqlPlus)
{
    // The numbered comments give each script line, which the expected items refer to. REM, SET
    // (including one continued onto the next line by a trailing hyphen) and line comments produce
    // no item.
    const std::string Script =
        "REM 販売管理スキーマ\r\n"                                   // 1
        "SET ECHO ON\r\n"                                             // 2
        "set linesize 200 -\r\n"                                      // 3
        "  pagesize 50\r\n"                                           // 4
        "PROMPT テーブル作成\r\n"                                     // 5
        "-- 部門\r\n"                                                 // 6
        "CREATE TABLE DEPT (\r\n"                                     // 7
        "  DEPTNO NUMBER(2),\r\n"                                     // 8
        "\r\n"                                                        // 9
        "  DNAME VARCHAR2(14) -- name; not the end\r\n"               // 10
        ");\r\n"                                                      // 11
        "/\r\n"                                                       // 12
        "INSERT INTO DEPT VALUES (10, 'A;B'); INSERT INTO DEPT VALUES (20, 'it''s\r\n"   // 13
        "two lines')\r\n"                                             // 14
        "/\r\n"                                                       // 15
        "/* a comment\r\n"                                            // 16
        "   over lines */\r\n"                                        // 17
        "UPDATE DEPT SET DNAME = 'X' /* ; */ WHERE DEPTNO = 10;\r\n"  // 18
        "BEGIN\r\n"                                                   // 19
        "  INSERT INTO DEPT VALUES (30, 'C');\r\n"                    // 20
        "END;\r\n"                                                    // 21
        "/\r\n"                                                       // 22
        "CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;\r\n"       // 23
        "/\r\n"                                                       // 24
        "SELECT * FROM DEPT\r\n"                                      // 25
        ".\r\n"                                                       // 26
        "SET TRANSACTION READ ONLY;\r\n"                              // 27
        "WHENEVER SQLERROR EXIT FAILURE ROLLBACK\r\n"                 // 28
        "EXEC DBMS_STATS.GATHER_SCHEMA_STATS('SCOTT');\r\n"          // 29
        "@other.sql\r\n"                                              // 30
        "@@ beside\r\n"                                               // 31
        "CONNECT scott/tiger\r\n"                                     // 32
        "WHENEVER SQLERROR CONTINUE\r\n"                              // 33
        "COMMIT;\r\n"                                                 // 34
        "EXIT\r\n"                                                    // 35
        "DELETE FROM DEPT\r\n";                                       // 36
    EXPECT_EQ(Read(Script),
              (std::vector<std::string>{
                  "5 PROMPT テーブル作成",
                  "7 SQL CREATE TABLE DEPT (\n  DEPTNO NUMBER(2),\n\n  DNAME VARCHAR2(14) -- name; not the end\n)",
                  "13 SQL INSERT INTO DEPT VALUES (10, 'A;B')",
                  "13 SQL INSERT INTO DEPT VALUES (20, 'it''s\ntwo lines')",
                  "18 SQL UPDATE DEPT SET DNAME = 'X' /* ; */ WHERE DEPTNO = 10",
                  "19 BLOCK BEGIN\n  INSERT INTO DEPT VALUES (30, 'C');\nEND;",
                  "23 BLOCK CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;",
                  "27 SQL SET TRANSACTION READ ONLY",
                  "28 STOP",
                  "29 BLOCK BEGIN DBMS_STATS.GATHER_SCHEMA_STATS('SCOTT'); END;",
                  "30 @ other.sql",
                  "31 @@ beside",
                  "32 REFUSED CONNECT is not carried out: the script runs as the user given with --user",
                  "33 GO ON",
                  "34 SQL COMMIT",
                  "35 EXIT",
                  "36 UNENDED",
              }));
}

TEST(ScriptReading, TakesUtf8AndShiftJis)
{
    // Db_ScriptToUtf8 sets ShiftJis on every call. A BOM is stripped and means UTF-8, Shift-JIS
    // bytes are converted, and plain ASCII passes through unchanged as not Shift-JIS.
    bool ShiftJis = true;
    EXPECT_EQ(Db_ScriptToUtf8("\xEF\xBB\xBF" "COMMENT ON TABLE T IS '表';", ShiftJis), "COMMENT ON TABLE T IS '表';");
    EXPECT_FALSE(ShiftJis);
    EXPECT_EQ(Db_ScriptToUtf8(Sjis("COMMENT ON TABLE T IS '表示ソース';"), ShiftJis), "COMMENT ON TABLE T IS '表示ソース';");
    EXPECT_TRUE(ShiftJis);
    EXPECT_EQ(Db_ScriptToUtf8("SELECT 1 FROM DUAL;", ShiftJis), "SELECT 1 FROM DUAL;");
    EXPECT_FALSE(ShiftJis);
}

class ScriptRun : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
    }
    // The file is written in binary mode, so CR LF and the chosen encoding reach the reader byte
    // for byte. The full path is returned.
    std::string Write(const std::string& Name, const std::string& Bytes)
    {
        const std::string Path = Folder.File(Name);
        std::ofstream(Path, std::ios::binary) << Bytes;
        return Path;
    }
    // The scripts run on a separate session opened through the driver for Alias(). Both streams
    // are cleared first, so each run's output is read on its own.
    TScriptRun RunFiles(const std::vector<std::string>& Files)
    {
        TConnectionParams Params;
        TDMInput::SetConnectParams(Params, Alias(), "scott", "tiger");
        std::unique_ptr<TDbSession> Session = Db_DriverForDatabase(Alias()).Connect(Params);
        Output.str("");
        Errors.str("");
        return Db_RunScripts(*Session, Files, Output, Errors);
    }
    // Reads the first column over the fixture's connection. The SQL is converted to Shift-JIS, the
    // values are converted back to UTF-8, and a NULL becomes "<null>".
    std::vector<std::string> Column(const std::string& Utf8Sql)
    {
        std::vector<std::string> Values;
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Sjis(Utf8Sql));
        Q.Open();
        for (; !Q.Eof(); Q.Next()) Values.push_back(Q.Fields(0).IsNull() ? "<null>" : Cs_SjisToUtf8(Q.Fields(0).AsString()));
        return Values;
    }
    std::ostringstream Output, Errors;
};

TEST_F(ScriptRun, ReportsEachFailureWithFileAndLineAndGoesOn)
{
    // Shift-JIS with CR LF, as the program's own files are written.
    const std::string Main = Write("main.sql", Sjis("PROMPT 開始\r\n"
                                                    "CREATE TABLE T (ID NUMBER(4) PRIMARY KEY, NAME VARCHAR2(20));\r\n"
                                                    "COMMENT ON TABLE T IS '取引先';\r\n"
                                                    "INSERT INTO T VALUES (1, '山田');\r\n"
                                                    "INSERT INTO T VALUES (1, '重複');\r\n"
                                                    "@@more\r\n"
                                                    "INSERT INTO NOPE\r\n"
                                                    "  VALUES (1);\r\n"));
    // UTF-8 with LF, as other tools write.
    Write("more.sql", "-- 追加\nINSERT INTO T VALUES (2, '佐藤');\nGRANT SELECT ON T TO PUBLIC;\n");
    // missing.sql is never written, so reading it fails.
    const TScriptRun Run = RunFiles({Main, Folder.File("missing.sql")});
    // The 7 statements are the CREATE, COMMENT, the two INSERTs, the INSERT from more.sql, GRANT
    // and the INSERT into NOPE. PROMPT is not counted. The 4 failures are the duplicate, GRANT,
    // NOPE and the unreadable file, which counts as a failure without counting as a statement.
    EXPECT_EQ(Run.Statements, 7);
    EXPECT_EQ(Run.Failed, 4);
    EXPECT_FALSE(Run.Stopped);
    EXPECT_EQ(Errors.str(), Main + ":5: UNIQUE constraint failed: T.ID\n" + Folder.File("more.sql")
                                + ":3: ORA-03001: unimplemented feature: GRANT\n" + Main
                                + ":7: no such table: NOPE\n" + Folder.File("missing.sql")
                                + ":0: cannot read the file: No such file or directory\n");
    EXPECT_EQ(Output.str(), "開始\n7 statements run, 4 failures.\n");
    // The duplicate row was refused, leaving ID 1 from main.sql and ID 2 from more.sql.
    EXPECT_EQ(Column("SELECT NAME FROM T ORDER BY ID"), (std::vector<std::string>{"山田", "佐藤"}));
    EXPECT_EQ(Column("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'T'"), std::vector<std::string>{"取引先"});
}

TEST_F(ScriptRun, CommitsLikeTheToolAndStopsWhenTold)
{
    // T is created on the fixture's connection, while the script runs on its own session.
    Exec("CREATE TABLE T (ID NUMBER(4) PRIMARY KEY)");
    const std::string Script = Write("t.sql", "INSERT INTO T VALUES (1);\n"
                                              "ROLLBACK;\n"
                                              "INSERT INTO T VALUES (2);\n"
                                              "CREATE TABLE U (X NUMBER);\n"   // DDL commits the insert before it
                                              "INSERT INTO T VALUES (3);\n"
                                              "ROLLBACK WORK;\n"
                                              "INSERT INTO T VALUES (4);\n"
                                              "WHENEVER SQLERROR EXIT ROLLBACK\n"
                                              "INSERT INTO T VALUES (5);\n"
                                              "INSERT INTO T VALUES (4);\n"
                                              "INSERT INTO T VALUES (6);\n");
    // In order, 1 is rolled back, the CREATE TABLE commits 2, and ROLLBACK WORK undoes 3. After
    // that, the duplicate 4 fails under WHENEVER … EXIT ROLLBACK, which stops the run and rolls
    // back 4 and 5, so 6 never runs. Only 2 remains.
    const TScriptRun Run = RunFiles({Script});
    EXPECT_TRUE(Run.Stopped);
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_EQ(Errors.str(), Script + ":10: UNIQUE constraint failed: T.ID\n");
    EXPECT_EQ(Column("SELECT ID FROM T ORDER BY ID"), (std::vector<std::string>{"2"}));

    // Without WHENEVER the rest runs and is committed at the end.
    const std::string Rest = Write("r.sql", "INSERT INTO T VALUES (7);\nINSERT INTO T VALUES (7);\nINSERT INTO T VALUES (8);\n"
                                            "SELECT ID FROM T;\nEXIT\nINSERT INTO T VALUES (9);\n");
    // The file is given twice. In the first pass the second 7 fails but the run goes on, and the
    // SELECT sees 2, 7 and 8. EXIT then commits and stops, so neither the INSERT of 9 nor the
    // second pass runs. The four statements run are three INSERTs and one SELECT.
    const TScriptRun Second = RunFiles({Rest, Rest});
    EXPECT_EQ(Second.Failed, 1);
    EXPECT_TRUE(Second.Stopped);
    EXPECT_EQ(Output.str(), "3 rows selected.\n4 statements run, 1 failure (stopped early).\n");
    EXPECT_EQ(Column("SELECT ID FROM T ORDER BY ID"), (std::vector<std::string>{"2", "7", "8"}));
}

TEST_F(ScriptRun, TheProgramOptionRunsFilesAndTellsByItsExitStatus)
{
    const std::string Good = Write("good.sql", "CREATE TABLE G (X NUMBER);\nINSERT INTO G VALUES (1);\n");
    const std::string Bad = Write("bad.sql", "INSERT INTO G VALUES ('x', 2);\n");
    // In order, these lack --user, lack a file, lack the database, and add --rows. Each is refused
    // with exit status 2, and no password has been set yet.
    const std::vector<std::vector<std::string>> Wrong = {
        {"--run-script", Alias(), Good},
        {"--run-script", Alias(), "--user", "scott"},
        {"--run-script", "--user", "scott", Good},
        {"--run-script", Alias(), "--user", "scott", "--rows", "3", Good},
    };
    for (const auto& Words : Wrong) {
        int ExitCode = -1;
        EXPECT_TRUE(RunCommandLine(Words, ExitCode));
        EXPECT_EQ(ExitCode, 2) << Words.size();
    }
    // The password comes from the environment variable TBLMNT_PASSWORD.
    setenv("TBLMNT_PASSWORD", "tiger", 1);
    int ExitCode = -1;
    EXPECT_TRUE(RunCommandLine({"--run-script", Alias(), "--user", "scott", Good}, ExitCode));
    EXPECT_EQ(ExitCode, 0);
    // The "=" forms and an upper-case user are accepted. Creating G again fails and Bad's two
    // values do not fit one column, so the status is 1, but Good's insert still adds its row.
    EXPECT_TRUE(RunCommandLine({"--run-script=" + Alias(), "--user=SCOTT", Good, Bad}, ExitCode));
    EXPECT_EQ(ExitCode, 1);   // the table exists already, and the insert fails
    setenv("TBLMNT_PASSWORD", "wrong", 1);
    // A wrong password also gives status 1, and this run adds no row to G.
    EXPECT_TRUE(RunCommandLine({"--run-script", Alias(), "--user", "scott", Good}, ExitCode));
    EXPECT_EQ(ExitCode, 1);
    unsetenv("TBLMNT_PASSWORD");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM G"), std::vector<std::string>{"2"});   // one row from each run
}

} // namespace
