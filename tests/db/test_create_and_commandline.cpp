// Creating databases, the demo, and the command-line options.
#include "db_test_support.h"

#include "common/cs_message.h"
#include "db/tools/cs_query.h"
#include "db/tools/db_commandline.h"

#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Opens the file read-only and returns one column of the first row of TBLMNT$OWNER, or an empty
// string on any failure; Column is pasted into the SQL unquoted, so callers pass a bare column
// name.
std::string OwnerColumn(const std::string& Path, const char* Column)
{
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* Stmt = nullptr;
    std::string Result;
    if (sqlite3_prepare_v2(Db, (std::string("SELECT ") + Column + " FROM \"TBLMNT$OWNER\"").c_str(), -1, &Stmt, nullptr) == SQLITE_OK
        && sqlite3_step(Stmt) == SQLITE_ROW)
        Result = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0));
    sqlite3_finalize(Stmt);
    sqlite3_close(Db);
    return Result;
}

TEST(CreateDatabase, RecordsTheOwnerAndASaltedHashOnly)
{
    TTempFolder Folder;
    const std::string A = MakeDatabase(Folder, "a.db", "scott", "tiger");
    const std::string B = MakeDatabase(Folder, "b.db", "scott", "tiger");
    // The user name is stored in upper case.
    EXPECT_EQ(OwnerColumn(A, "USER_NAME"), "SCOTT");
    const std::string Hash = OwnerColumn(A, "PASSWORD_HASH");
    // The hash begins with the argon2id identifier and does not contain the password itself.
    EXPECT_EQ(Hash.rfind("$argon2id$", 0), 0u) << Hash;
    EXPECT_EQ(Hash.find("tiger"), std::string::npos);
    // The same password gives different hashes in the two files, which shows a salt is used.
    EXPECT_NE(Hash, OwnerColumn(B, "PASSWORD_HASH"));   // salted
    struct stat Info {};
    ASSERT_EQ(stat(A.c_str(), &Info), 0);
    // The new file is readable and writable by its owner only.
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

TEST(CreateDatabase, NeverTouchesAnExistingFileAndRefusesBadInput)
{
    TTempFolder Folder;
    const std::string Existing = Folder.File("existing.db");
    std::ofstream(Existing) << "precious";
    EXPECT_THROW(Db_CreateDatabase(Existing, "scott", "tiger", TPasswordCost::Minimal), EDatabaseError);
    std::ifstream In(Existing);
    std::string Content;
    // Reading with >> takes the first word; "precious" unchanged shows the file was neither
    // overwritten nor truncated.
    In >> Content;
    EXPECT_EQ(Content, "precious");

    // Refused inputs: an empty user, a user with a space, a user with a double quote, and an empty
    // password; none may leave a file behind.
    const std::pair<const char*, const char*> Bad[] = {{"", "tiger"}, {"sc ott", "tiger"}, {"sc\"ott", "tiger"}, {"scott", ""}};
    for (const auto& [User, Password] : Bad) {
        EXPECT_THROW(Db_CreateDatabase(Folder.File("bad.db"), User, Password, TPasswordCost::Minimal), EDatabaseError) << User;
        EXPECT_FALSE(std::filesystem::exists(Folder.File("bad.db")));
    }
    EXPECT_THROW(Db_CreateDatabase(Folder.File("no/such/folder.db"), "scott", "tiger", TPasswordCost::Minimal), EDatabaseError);
}

class DemoDatabase : public ::testing::Test {
protected:
    // The demo database with 25 rows is built once for the whole suite; every test then reuses the
    // same file.
    static void SetUpTestSuite()
    {
        Folder = new TTempFolder;
        Db_CreateDemoDatabase(Folder->File("demo.db"), "demo", "demo-pw", 25, TPasswordCost::Minimal);
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
    }
    // Each test points the global DMInput at its own module before connecting; TearDown clears the
    // pointer so it is not left referring to the destroyed module.
    void SetUp() override
    {
        DMInput = &Module;
        ASSERT_TRUE(Module.DbExConnect("sqlite:" + Folder->File("demo.db"), "demo", "demo-pw"));
    }
    void TearDown() override { DMInput = nullptr; }
    // Runs SQL written in UTF-8 after converting it with Sjis, and returns the first column of
    // every row converted back with Cs_SjisToUtf8.
    std::vector<std::string> Column(const std::string& Utf8Sql)
    {
        std::vector<std::string> Values;
        EXPECT_TRUE(Cs_QueryOpenDbEx(Query, Sjis(Utf8Sql))) << Utf8Sql;
        for (; !Query.Eof(); Query.Next()) Values.push_back(Cs_SjisToUtf8(Query.Fields(0).AsString()));
        return Values;
    }

    static TTempFolder* Folder;
    TDMInput Module;
    TSQLQuery Query{&Module.SQLConnection1};
};

TTempFolder* DemoDatabase::Folder = nullptr;

TEST_F(DemoDatabase, ShowsTablesAndAViewWithJapaneseComments)
{
    EXPECT_EQ(Column("SELECT TABLE_NAME||':'||TABLE_TYPE||':'||COMMENTS FROM USER_TAB_COMMENTS ORDER BY TABLE_NAME"),
              (std::vector<std::string>{"JUCHU_MEISAI:TABLE:受注明細", "RENRAKU_MEMO:TABLE:連絡メモ（索引なし）",
                                        "SHOHIN:TABLE:商品マスタ", "TOKUISAKI:TABLE:得意先マスタ", "URIAGE:TABLE:売上",
                                        "V_JUCHU_ICHIRAN:VIEW:受注一覧"}));
    // Every table column has a comment; the view is left out of this check.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM USER_COL_COMMENTS WHERE COMMENTS IS NULL AND TABLE_NAME <> 'V_JUCHU_ICHIRAN'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT COUNT(*) FROM URIAGE"), std::vector<std::string>{"25"});
    EXPECT_EQ(Column("SELECT COUNT(*) FROM V_JUCHU_ICHIRAN"), std::vector<std::string>{"5"});
}

TEST_F(DemoDatabase, OffersTheCasesANewUserShouldSee)
{
    // NULLs, wide text, NUMBER(10,2) and DATE values.
    EXPECT_FALSE(Column("SELECT COUNT(*) FROM TOKUISAKI WHERE TEL_NO IS NULL").at(0) == "0");
    EXPECT_FALSE(Column("SELECT COUNT(*) FROM URIAGE WHERE BIKO IS NULL").at(0) == "0");
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT * FROM TOKUISAKI"));
    EXPECT_GT(Query.FieldByName("JUSHO").DisplayWidth(), 20);
    EXPECT_EQ(Query.FieldByName("YOSHIN_GENDO").ClassName(), "TFMTBCDField");
    // YOSHIN_GENDO is NUMBER(10,2), and Size reports its scale of 2.
    EXPECT_EQ(Query.FieldByName("YOSHIN_GENDO").Size(), 2);
    EXPECT_EQ(Query.FieldByName("TORIHIKI_KAISHI_BI").ClassName(), "TDateTimeField");
    EXPECT_EQ(Query.FieldByName("TORIHIKI_KAISHI_BI").AsString(), "2019/04/01 00:00:00");
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT * FROM URIAGE ORDER BY URIAGE_NO"));
    EXPECT_EQ(Query.FieldCount(), 10);
    EXPECT_EQ(Query.FieldByName("URIAGE_NO").AsString(), "1");
    EXPECT_EQ(Column("SELECT MIN(URIAGE_BI) FROM URIAGE").at(0).substr(0, 5), "2020/");
}

TEST_F(DemoDatabase, HasForeignKeysAndASequenceThatGoesOn)
{
    EXPECT_EQ(Column("SELECT CONSTRAINT_NAME||':'||TABLE_NAME||':'||R_CONSTRAINT_NAME FROM USER_CONSTRAINTS"
                     " WHERE CONSTRAINT_TYPE = 'R' ORDER BY CONSTRAINT_NAME"),
              (std::vector<std::string>{"FK_JUCHU_MEISAI_SHOHIN:JUCHU_MEISAI:PK_SHOHIN", "FK_URIAGE_SHOHIN:URIAGE:PK_SHOHIN",
                                        "FK_URIAGE_TOKUISAKI:URIAGE:PK_TOKUISAKI"}));
    EXPECT_EQ(Column("SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS WHERE OBJECT_TYPE = 'SEQUENCE'"),
              std::vector<std::string>{"SEQ_URIAGE_NO"});
    // The next sales number follows the last one (the demo has 25 rows).
    EXPECT_EQ(Column("SELECT LAST_NUMBER FROM USER_SEQUENCES"), std::vector<std::string>{"26"});
    TMessageRecorder Messages;
    // SHOHIN is referenced by URIAGE and JUCHU_MEISAI, so the delete fails with SQLite's foreign
    // key text and no ORA code.
    EXPECT_FALSE(Cs_QueryExecDbEx(Query, "DELETE FROM SHOHIN"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Cs_SjisToUtf8(Messages.Messages[0].Text), "*E:Cs_QueryExecDbExでエラー発生\r\nFOREIGN KEY constraint failed");
}

TEST(DemoRows, DefaultsToTenThousandAndRefusesNonsense)
{
    EXPECT_EQ(DbDemoDefaultRows, 10000);
    TTempFolder Folder;
    // A negative row count is refused before any file is created.
    EXPECT_THROW(Db_CreateDemoDatabase(Folder.File("d.db"), "demo", "pw", -1, TPasswordCost::Minimal), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("d.db")));
}

TEST(CommandLine, LeavesOtherOptionsAlone)
{
    int ExitCode = 42;
    // false means the words are not a creation command; ExitCode then keeps its value of 42.
    EXPECT_FALSE(RunCommandLine({}, ExitCode));
    EXPECT_FALSE(RunCommandLine({"--user", "x"}, ExitCode));
    EXPECT_FALSE(RunCommandLine({"x"}, ExitCode));
    EXPECT_EQ(ExitCode, 42);
}

TEST(CommandLine, RefusesWrongUseWithExitCodeTwo)
{
    TTempFolder Folder;
    const std::string Path = Folder.File("x.db");
    // In order: the user is missing, the path is missing, --user has no value, the row count is
    // not a number, the row count is negative, --rows is given with --create-database, the option
    // is unknown, and two actions are given.
    const std::vector<std::vector<std::string>> Wrong = {
        {"--create-database", Path},
        {"--create-database"},
        {"--create-database", Path, "--user"},
        {"--create-demo", Path, "--rows", "many"},
        {"--create-demo", Path, "--rows", "-5"},
        {"--create-database", Path, "--user", "scott", "--rows", "10"},
        {"--create-demo", Path, "--bogus"},
        {"--create-demo", Path, "--create-database", Path},
    };
    for (const auto& Words : Wrong) {
        int ExitCode = -1;
        EXPECT_TRUE(RunCommandLine(Words, ExitCode));
        // The word count is printed on failure to identify which case went wrong.
        EXPECT_EQ(ExitCode, 2) << Words.size();
        EXPECT_FALSE(std::filesystem::exists(Path));
    }
}

TEST(CommandLine, CreatesWithThePasswordFromTheEnvironment)
{
    TTempFolder Folder;
    setenv("TBLMNT_PASSWORD", "s3cret", 1);
    int ExitCode = -1;
    // The password comes from TBLMNT_PASSWORD; both the "--option value" and the "--option=value"
    // forms are accepted.
    EXPECT_TRUE(RunCommandLine({"--create-database", Folder.File("new.db"), "--user", "adams"}, ExitCode));
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(RunCommandLine({"--create-demo=" + Folder.File("demo.db"), "--rows=3"}, ExitCode));
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(RunCommandLine({"--create-database", Folder.File("new.db"), "--user", "adams"}, ExitCode));
    // Exit code 1 marks a creation that failed at run time, as opposed to 2 for wrong use.
    EXPECT_EQ(ExitCode, 1);   // exists already
    unsetenv("TBLMNT_PASSWORD");

    TDMInput Module;
    TMessageRecorder Messages;
    EXPECT_TRUE(Module.DbExConnect("sqlite:" + Folder.File("new.db"), "adams", "s3cret"));
    // The demo owner is "demo" with the password from the environment; connecting again replaces
    // the first connection, and --rows=3 gives 3 URIAGE rows.
    EXPECT_TRUE(Module.DbExConnect("sqlite:" + Folder.File("demo.db"), "demo", "s3cret"));
    TSQLQuery Q(&Module.SQLConnection1);
    ASSERT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT COUNT(*) KENSU FROM URIAGE"));
    EXPECT_EQ(Q.FieldByName("KENSU").AsInteger(), 3);
    EXPECT_TRUE(Messages.Messages.empty());
}

} // namespace
