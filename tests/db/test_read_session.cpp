// A result's cursor reads on a session of its own, so that what the main
// session writes while the cursor is open neither shows up in the rows still
// to come nor is refused because the cursor holds an old view of the file.
#include "db_test_support.h"

#include <sqlite3.h>

namespace {

// Another user of the file, as a separate process would be.
class TOtherUser {
public:
    explicit TOtherUser(const std::string& Path) { sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr); }
    ~TOtherUser() { sqlite3_close(Db); }
    TOtherUser(const TOtherUser&) = delete;
    TOtherUser& operator=(const TOtherUser&) = delete;
    int Exec(const char* Sql) { return sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr); }
    long long Number(const char* Sql)
    {
        sqlite3_stmt* Stmt = nullptr;
        long long Result = -1;
        if (sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr) == SQLITE_OK && sqlite3_step(Stmt) == SQLITE_ROW)
            Result = sqlite3_column_int64(Stmt, 0);
        sqlite3_finalize(Stmt);
        return Result;
    }

private:
    sqlite3* Db = nullptr;
};

class ReadSession : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (K NUMBER(9) NOT NULL, NAME VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))");
        Exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100)"
             " INSERT INTO T SELECT I, 'row ' || I FROM N");
        Grid.UseReadSession = true;
        Grid.CommandText = "SELECT K, NAME FROM T ORDER BY K";
    }
    // Reads the rest of Grid; the keys in the order they came.
    std::vector<long long> ReadRest()
    {
        std::vector<long long> Keys;
        for (; !Grid.Eof(); Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
        return Keys;
    }
    TSQLConnection& Connection() { return Module->SQLConnection1; }

    TSQLDataSet Grid{&Module->SQLConnection1};
    TSQLQuery Writer{&Module->SQLConnection1};
    const TTransactionDesc Desc{};
};

TEST_F(ReadSession, RowsMovedByAnUpdateAreNotDeliveredTwice)
{
    Grid.Open();
    std::vector<long long> Keys;
    for (int I = 0; I < 50; ++I, Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
    Writer.SQL.Add("UPDATE T SET K = 1000 WHERE K = 1");
    EXPECT_EQ(Writer.ExecSQL(), 1);
    Writer.SQL.Clear();
    Writer.SQL.Add("DELETE FROM T WHERE K = 77");
    EXPECT_EQ(Writer.ExecSQL(), 1);
    for (long long K : ReadRest()) Keys.push_back(K);

    // The rows as they were when the statement began: 1 to 100, once each.
    ASSERT_EQ(Keys.size(), 100u);
    for (size_t I = 0; I < Keys.size(); ++I) EXPECT_EQ(Keys[I], static_cast<long long>(I + 1));
    // The changes are committed for everyone else.
    EXPECT_EQ(TOtherUser(DbPath).Number("SELECT COUNT(*) FROM T WHERE K IN (1, 77, 1000)"), 1);
}

TEST_F(ReadSession, ACommitElsewhereWhileAResultIsOpenDoesNotStopATransaction)
{
    Grid.Open();
    TOtherUser Other(DbPath);
    ASSERT_EQ(Other.Exec("INSERT INTO T VALUES (500, 'other')"), SQLITE_OK);

    Connection().StartTransaction(Desc);
    Writer.SQL.Add("UPDATE T SET NAME = 'mine' WHERE K = 2");
    EXPECT_EQ(Writer.ExecSQL(), 1);
    Connection().Commit(Desc);
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM T WHERE NAME = 'mine'"), 1);
    EXPECT_EQ(ReadRest().size(), 100u);   // the other user's row came after the statement began
}

// The same situations with the cursor on the main session (as a plain query
// reads): the refusal says what happened instead of claiming a wait.
struct TBusyCase {
    const char* Name;
    const char* OtherDoes;    // what the other user does while the query is open
    const char* Expected;     // part of the message
};

class BusyMessages : public ReadSession, public ::testing::WithParamInterface<TBusyCase> {};

TEST_P(BusyMessages, SayWhatHappened)
{
    Grid.UseReadSession = false;
    Grid.Open();
    TOtherUser Other(DbPath);
    ASSERT_EQ(Other.Exec(GetParam().OtherDoes), SQLITE_OK);
    try {
        Connection().StartTransaction(Desc);
        FAIL() << "the transaction started";
    } catch (const EDatabaseError& E) {
        const std::string Text = E.what();
        EXPECT_NE(Text.find(GetParam().Expected), std::string::npos) << Text;
        EXPECT_EQ(Text.find("ミリ秒待ちましたが解けません"), std::string::npos) << Text;
    }
    EXPECT_FALSE(Connection().InTransaction());
    Other.Exec("ROLLBACK");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusyMessages,
    ::testing::Values(TBusyCase{"CommittedElsewhere", "INSERT INTO T VALUES (500, 'other')",
                                "このセッションが読み始めた後に他のプロセスがデータベースファイルを変更した"},
                      TBusyCase{"LockedElsewhere", "BEGIN IMMEDIATE",
                                "まだファイルを読んでいるため、ロックを待てません"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ReadSession, TheReadSessionOnlyReads)
{
    TDbSession& Reader = Connection().OpenReadSession();
    EXPECT_THROW(Reader.StartTransaction(), EDatabaseError);
    EXPECT_THROW(Reader.Prepare("DELETE FROM T")->Execute(), EDatabaseError);
    EXPECT_EQ(TOtherUser(DbPath).Number("SELECT COUNT(*) FROM T"), 100);
    // The Oracle face is there as on the main session.
    std::unique_ptr<TDbCursor> Dual = Reader.Prepare("SELECT TO_DATE('2025/06/02', 'YYYY/MM/DD') FROM DUAL");
    Dual->Execute();
    ASSERT_TRUE(Dual->Fetch());
    EXPECT_EQ(Dual->Value(0), "2025/06/02 00:00:00");
}

TEST_F(ReadSession, ClosesAndReopensWithTheConnection)
{
    Grid.Open();
    ASSERT_TRUE(Module->DbExDisConnect());
    EXPECT_FALSE(Grid.Active());

    // Another database: the read session must read it, not the old file.
    const std::string Second = MakeDatabase(Folder, "second.db");
    ASSERT_TRUE(Module->DbExConnect("sqlite:" + Second, "scott", "tiger"));
    Exec("CREATE TABLE T (K NUMBER(9), NAME VARCHAR2(20))");
    Exec("INSERT INTO T VALUES (7, 'second')");
    Grid.Open();
    EXPECT_EQ(ReadRest(), std::vector<long long>{7});
}

TEST_F(ReadSession, AFileOfAnotherProgramIsSwitchedToWriteAheadLogging)
{
    ASSERT_TRUE(Module->DbExDisConnect());
    {
        TOtherUser Other(DbPath);
        ASSERT_EQ(Other.Exec("PRAGMA journal_mode = DELETE"), SQLITE_OK);
    }
    ASSERT_TRUE(Connect());
    Grid.Open();
    Writer.SQL.Add("UPDATE T SET NAME = 'changed' WHERE K = 100");
    EXPECT_EQ(Writer.ExecSQL(), 1);   // not held up by the open result
    EXPECT_EQ(ReadRest().size(), 100u);
    EXPECT_EQ(TOtherUser(DbPath).Number("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

} // namespace
