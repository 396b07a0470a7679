// The connection module: connect, refuse, switch, disconnect, open on demand.
#include "db_test_support.h"

#include "common/cs_message.h"
#include "db/tools/cs_query.h"

#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <sqlite3.h>

namespace {

// Every connect failure message starts with this prefix, followed by the cause.
const std::string ConnectPrefix = "*E:DbEx Connectでエラー発生\r\n";
// The logon refusal uses this Oracle-style text even when the target is a SQLite file.
const std::string LogonDenied = "ORA-01017: invalid username/password; logon denied";

class ConnectionModule : public TDbTest {};

TEST_F(ConnectionModule, ConnectsWithTheEightParametersAndRunsTheProbe)
{
    TMessageRecorder Messages;
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Module->SQLConnection1.Connected());
    EXPECT_TRUE(Messages.Messages.empty());
    // Connecting runs the probe query once and closes it, so a successful connect leaves
    // SQLQueryDummy inactive.
    EXPECT_FALSE(Module->SQLQueryDummy.Active());   // the probe is closed again
    const std::vector<std::string> Expected = {
        "BlobSize=-1", "Database=" + Alias(), "DriverName=Oracle", "ErrorResourceFile=", "LocaleCode=0000",
        "Password=tiger", "Oracle TransIsolation=ReadCommited", "User_Name=scott",
    };
    // Compared as an ordered list, so both the exact eight entries and their order are checked.
    EXPECT_EQ(Module->SQLConnection1.Params.Items(), Expected);
    // The probe's SQL text ends with CRLF.
    EXPECT_EQ(Module->SQLQueryDummy.SQL.Text(), "select sysdate from dual\r\n");
}

// One login attempt and whether it should be accepted.
struct TLoginCase {
    const char* User;
    const char* Password;
    bool Accepted;
};

class LoginCases : public TDbTest, public ::testing::WithParamInterface<TLoginCase> {};

TEST_P(LoginCases, AcceptsOnlyTheOwnerWithHisPassword)
{
    const TLoginCase& C = GetParam();
    TMessageRecorder Messages;
    EXPECT_EQ(Module->DbExConnect(Alias(), C.User, C.Password), C.Accepted);
    EXPECT_EQ(Module->SQLConnection1.Connected(), C.Accepted);
    if (C.Accepted) {
        EXPECT_TRUE(Messages.Messages.empty());
    } else {
        ASSERT_EQ(Messages.Messages.size(), 1u);
        // A refusal gives exactly one message, compared byte for byte after Sjis converts the
        // expected text.
        EXPECT_EQ(Messages.Messages[0].Text, Sjis(ConnectPrefix + LogonDenied));
    }
}

// The user name is matched without regard to case (SCOTT is accepted), but the password is not
// (TIGER is refused); an empty password, another user and an empty user are all refused.
INSTANTIATE_TEST_SUITE_P(Logins, LoginCases,
                         ::testing::Values(TLoginCase{"scott", "tiger", true}, TLoginCase{"SCOTT", "tiger", true},
                                           TLoginCase{"scott", "TIGER", false}, TLoginCase{"scott", "", false},
                                           TLoginCase{"adams", "tiger", false}, TLoginCase{"", "tiger", false}));

TEST_F(ConnectionModule, MissingFileFailsClearlyAndCreatesNothing)
{
    TMessageRecorder Messages;
    // Tries both a plain name and a URI-looking name carrying mode=rwc; neither may create the
    // file.
    for (const std::string& Name : {std::string("nothing.db"), std::string("file:nothing.db?mode=rwc")}) {
        const std::string Path = Folder.File(Name);
        EXPECT_FALSE(Module->DbExConnect("sqlite:" + Path, "scott", "tiger"));
        EXPECT_FALSE(Module->SQLConnection1.Connected());
        EXPECT_FALSE(std::filesystem::exists(Path));
    }
    // A "sqlite:file:...?mode=rwc" target must not be taken as a URI that creates the file either.
    EXPECT_FALSE(Module->DbExConnect("sqlite:file:" + Folder.File("uri.db") + "?mode=rwc", "scott", "tiger"));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("uri.db")));
    // One message per attempt; only the first is checked in detail.
    ASSERT_EQ(Messages.Messages.size(), 3u);
    const std::string Text = Cs_SjisToUtf8(Messages.Messages[0].Text);
    EXPECT_EQ(Text.rfind(ConnectPrefix, 0), 0u) << Text;
    EXPECT_NE(Text.find("データベースファイル " + Folder.File("nothing.db") + " がありません"), std::string::npos) << Text;
    // The folder still holds exactly one entry, so none of the three attempts added a file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), std::filesystem::directory_iterator()), 1);
}

TEST_F(ConnectionModule, FilesThatAreNoTblMntDatabaseAreRefused)
{
    const std::string Text = Folder.File("text.db");
    // The first file is plain text; the second is a valid SQLite database that has no owner
    // record, and each gets its own message.
    std::ofstream(Text) << "this is not a database file, not at all, it is a plain text of some length\n";
    // A database made by another program: it has no owner record.
    const std::string Plain = Folder.File("plain.db");
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(Plain.c_str(), &Db), SQLITE_OK);
    sqlite3_exec(Db, "CREATE TABLE T (A)", nullptr, nullptr, nullptr);
    sqlite3_close(Db);

    TMessageRecorder Messages;
    EXPECT_FALSE(Module->DbExConnect("sqlite:" + Text, "scott", "tiger"));
    EXPECT_FALSE(Module->DbExConnect("sqlite:" + Plain, "scott", "tiger"));
    ASSERT_EQ(Messages.Messages.size(), 2u);
    EXPECT_NE(Cs_SjisToUtf8(Messages.Messages[0].Text).find(" はデータベースファイルではありません"), std::string::npos);
    EXPECT_NE(Cs_SjisToUtf8(Messages.Messages[1].Text).find(" は TblMnt のデータベースではありません"), std::string::npos);
}

TEST_F(ConnectionModule, OracleAliasWithoutClientLibraryFailsInTheCommonForm)
{
    // Whether this machine has the client decides which message is right;
    // the test checks the one that applies, so it fails when the wrong one
    // is given.
    void* Client = dlopen("libclntsh.so", RTLD_NOW | RTLD_LOCAL);
    // The expected message depends on whether dlopen finds the Oracle client on this machine.
    const bool Installed = Client != nullptr;
    if (Client) dlclose(Client);
    TMessageRecorder Messages;
    EXPECT_FALSE(Module->DbExConnect("ORCL", "scott", "tiger"));
    EXPECT_FALSE(Module->SQLConnection1.Connected());
    ASSERT_EQ(Messages.Messages.size(), 1u);
    const std::string Text = Cs_SjisToUtf8(Messages.Messages[0].Text);
    EXPECT_EQ(Text.rfind(ConnectPrefix, 0), 0u);
    // With a client the connection gets as far as the client's own refusal
    // (no such alias, no listener, ...).
    const std::string Expected = Installed ? ConnectPrefix + "ORA-" : "Oracle クライアントのライブラリ libclntsh.so を読み込めないため (";
    EXPECT_NE(Text.find(Expected), std::string::npos) << Text;
    if (!Installed) {
        EXPECT_NE(Text.find("LD_LIBRARY_PATH"), std::string::npos) << Text;  // says how to mend it
        EXPECT_NE(Text.find("sqlite:PATH"), std::string::npos) << Text;
    }
}

TEST_F(ConnectionModule, SecondConnectClosesTheFirstEvenWhenItFails)
{
    const std::string Other = MakeDatabase(Folder, "other.db", "adams", "secret");
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE ONLY_IN_MAIN (A NUMBER(5))");
    Exec("INSERT INTO ONLY_IN_MAIN VALUES (1)");
    TSQLQuery Q(&Module->SQLConnection1);
    TMessageRecorder Messages;
    ASSERT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT A FROM ONLY_IN_MAIN"));

    // A failed connect still drops the first connection, and Q, which was open on it, becomes
    // inactive.
    EXPECT_FALSE(Module->DbExConnect("sqlite:" + Other, "adams", "wrong"));
    EXPECT_FALSE(Module->SQLConnection1.Connected());
    EXPECT_FALSE(Q.Active());   // the old connection's rows are gone with it

    ASSERT_TRUE(Module->DbExConnect("sqlite:" + Other, "adams", "secret"));
    // The new file lacks the table, so the open fails with ORA-00942 and SQLite's own text in
    // parentheses; two messages in all, counting the failed connect.
    EXPECT_FALSE(Cs_QueryOpenDbEx(Q, "SELECT A FROM ONLY_IN_MAIN"));
    ASSERT_EQ(Messages.Messages.size(), 2u);
    EXPECT_EQ(Messages.Messages[1].Text, Sjis("*E:Cs_QueryOpenDbExでエラー発生\r\nORA-00942: table or view does not exist (no such table: ONLY_IN_MAIN)"));
}

TEST_F(ConnectionModule, DisconnectWhenNotConnectedIsQuietSuccess)
{
    TMessageRecorder Messages;
    // Disconnecting is idempotent: it returns true before connecting, after connecting and again
    // afterwards, with no message.
    EXPECT_TRUE(Module->DbExDisConnect());
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Module->DbExDisConnect());
    EXPECT_FALSE(Module->SQLConnection1.Connected());
    EXPECT_TRUE(Module->DbExDisConnect());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(ConnectionModule, AnAccessAfterDisconnectOpensAgainWithTheLastParameters)
{
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE T (A NUMBER(5))");
    Exec("INSERT INTO T VALUES (7)");
    ASSERT_TRUE(Module->DbExDisConnect());

    TMessageRecorder Messages;
    TSQLQuery Q(&Module->SQLConnection1);
    // After the disconnect, the query reconnects on demand with the stored parameters and sees the
    // row written before.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT COUNT(*) KENSU FROM T"));
    EXPECT_TRUE(Module->SQLConnection1.Connected());
    EXPECT_EQ(Q.FieldByName("KENSU").AsInteger(), 1);
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(ConnectionModule, AfterAFailedConnectTheOnDemandOpenUsesTheFailedParameters)
{
    ASSERT_TRUE(Connect());
    TMessageRecorder Messages;
    // The wrong password is kept as the current parameters; the on-demand open at the next line
    // retries them and fails with the logon error under the Cs_QueryOpenDbEx prefix.
    EXPECT_FALSE(Module->DbExConnect(Alias(), "scott", "wrong"));
    TSQLQuery Q(&Module->SQLConnection1);
    EXPECT_FALSE(Cs_QueryOpenDbEx(Q, "select sysdate from dual"));
    ASSERT_EQ(Messages.Messages.size(), 2u);
    EXPECT_EQ(Messages.Messages[1].Text, Sjis("*E:Cs_QueryOpenDbExでエラー発生\r\n" + LogonDenied));
    EXPECT_FALSE(Module->SQLConnection1.Connected());
}

TEST_F(ConnectionModule, AProbeThatFailsLeavesTheModuleDisconnectedWithoutAMessage)
{
    ASSERT_TRUE(Connect());
    // A DUAL of the schema's own hides the dictionary's; this one fails on its row.
    Exec("CREATE VIEW DUAL AS SELECT TO_DATE('x', 'YYYY') AS DUMMY");
    TMessageRecorder Messages;
    // A probe failure makes the connect return false without any message.
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(Module->SQLConnection1.Connected());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST(DefaultConnection, ComesFromTheEnvironmentUntilTheFirstConnect)
{
    TTempFolder Folder;
    const std::string Path = MakeDatabase(Folder, "default.db", "deflt", "pw");
    setenv("TBLMNT_DEFAULT_DATABASE", ("sqlite:" + Path).c_str(), 1);
    setenv("TBLMNT_DEFAULT_USER", "deflt", 1);
    setenv("TBLMNT_DEFAULT_PASSWORD", "pw", 1);
    // The environment is read when TDMInput is constructed, so unsetting the variables right
    // afterwards does not change its parameters.
    TDMInput Module;
    unsetenv("TBLMNT_DEFAULT_DATABASE");
    unsetenv("TBLMNT_DEFAULT_USER");
    unsetenv("TBLMNT_DEFAULT_PASSWORD");
    EXPECT_EQ(Module.SQLConnection1.Params.Value("Database"), "sqlite:" + Path);
    EXPECT_EQ(Module.SQLConnection1.Params.Count(), 8);

    TMessageRecorder Messages;
    TSQLQuery Q(&Module.SQLConnection1);
    // The first access opens the default database on demand.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT OWNER FROM SYS.ALL_OBJECTS WHERE OBJECT_NAME = 'DUAL'"));
    EXPECT_TRUE(Module.SQLConnection1.Connected());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST(DefaultConnection, WithoutSettingsAnAccessFailsWithTheLoginError)
{
    // Only the database variable is cleared, and that alone is enough to make the on-demand open
    // fail with ORA-12162.
    unsetenv("TBLMNT_DEFAULT_DATABASE");
    TDMInput Module;
    TMessageRecorder Messages;
    TSQLQuery Q(&Module.SQLConnection1);
    EXPECT_FALSE(Cs_QueryExecDbEx(Q, "DELETE FROM T"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Text,
              Sjis("*E:Cs_QueryExecDbExでエラー発生\r\nORA-12162: TNS:net service name is incorrectly specified"));
}

} // namespace
