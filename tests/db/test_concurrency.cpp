// Other processes on the same file: a lock held elsewhere makes a statement
// wait a bounded time and then fail clearly; the file stays sound.
#include "db_test_support.h"

#include "common/cs_message.h"
#include "db/tools/cs_query.h"

#include <sqlite3.h>

namespace {

// Another user of the file, as a separate SQLite connection would be.
class TOtherProcess {
public:
    // Opens the file read-write without the create flag, so it can only join an existing database
    // and never makes a new one; the result code is not checked here.
    explicit TOtherProcess(const std::string& Path) { sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr); }
    ~TOtherProcess() { sqlite3_close(Db); }
    TOtherProcess(const TOtherProcess&) = delete;
    TOtherProcess& operator=(const TOtherProcess&) = delete;
    // sqlite3_exec runs every statement in the string, separated by semicolons, and returns the
    // SQLite result code; error text is discarded.
    int Exec(const char* Sql) { return sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr); }
    // Returns the first column of the first row as text, or an empty string when the statement
    // cannot be prepared or yields no row.
    std::string Text(const char* Sql)
    {
        sqlite3_stmt* Stmt = nullptr;
        std::string Result;
        if (sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr) == SQLITE_OK && sqlite3_step(Stmt) == SQLITE_ROW)
            Result = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0));
        sqlite3_finalize(Stmt);
        return Result;
    }

private:
    sqlite3* Db = nullptr;
};

class SharedFile : public TDbTest {
protected:
    // Makes a one-row table through the module, disconnects, then stores parameters with a short
    // BusyTimeout, so the next access opens the connection on demand with that wait.
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (N NUMBER(5))");
        Exec("INSERT INTO T VALUES (1)");
        ASSERT_TRUE(Module->DbExDisConnect());
        // A short wait keeps the test quick; the program's default is 5000 ms.
        TDMInput::SetConnectParams(Module->SQLConnection1.Params, Alias(), "scott", "tiger");
        // The 150 here must match the "150 ミリ秒" expected in the lock message below.
        Module->SQLConnection1.Params.Add("BusyTimeout=150");
    }
    TSQLQuery Query{&Module->SQLConnection1};
};

TEST_F(SharedFile, AWriteLockedElsewhereFailsAfterTheWaitWithAClearMessage)
{
    TOtherProcess Other(DbPath);
    // BEGIN IMMEDIATE takes the write lock, and with no COMMIT the lock stays held; row 2 stays
    // invisible to other connections until then.
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE; INSERT INTO T VALUES (2)"), SQLITE_OK);
    TMessageRecorder Messages;
    EXPECT_FALSE(Cs_QueryExecDbEx(Query, "INSERT INTO T VALUES (3)"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    const std::string Text = Cs_SjisToUtf8(Messages.Messages[0].Text);
    // rfind with position 0 is a prefix check; the message is converted by Cs_SjisToUtf8 before
    // comparing, and the full text is printed on failure.
    EXPECT_EQ(Text.rfind("*E:Cs_QueryExecDbExでエラー発生\r\nデータベースファイルは他のプロセスがロックしています。150 ミリ秒待ちましたが解けません", 0), 0u)
        << Text;

    // While the other side writes, reading still works (write-ahead log).
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT COUNT(*) FROM T"));
    // Only row 1 is counted, because the other side's row 2 is not yet committed.
    EXPECT_EQ(Query.Fields(0).AsInteger(), 1);
    Query.Close();

    // After the commit the lock is gone, so the same insert now succeeds; the ordered list 1,2,3
    // shows that neither side's row was lost.
    ASSERT_EQ(Other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, "INSERT INTO T VALUES (3)"));
    EXPECT_EQ(Other.Text("SELECT group_concat(N) FROM (SELECT N FROM T ORDER BY N)"), "1,2,3");
    EXPECT_EQ(Other.Text("PRAGMA integrity_check"), "ok");
}

TEST_F(SharedFile, ATransactionWaitsForTheLockAndFailsClearly)
{
    TOtherProcess Other(DbPath);
    // Holds the write lock without writing anything, so only the lock stands in the way of the
    // transaction.
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    const TTransactionDesc Desc;
    try {
        Module->SQLConnection1.StartTransaction(Desc);
        FAIL() << "the transaction started although another process holds the write lock";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(std::string(E.what()).find("他のプロセスがロックしています"), std::string::npos) << E.what();
    }
    // A failed start must leave no transaction open, or the retry below would find one already
    // running.
    EXPECT_FALSE(Module->SQLConnection1.InTransaction());
    // Releasing the lock lets the second start succeed; rolling back afterwards leaves nothing
    // behind.
    Other.Exec("ROLLBACK");
    Module->SQLConnection1.StartTransaction(Desc);
    EXPECT_TRUE(Module->SQLConnection1.InTransaction());
    Module->SQLConnection1.Rollback(Desc);
}

TEST_F(SharedFile, ABadBusyTimeoutSettingIsRefused)
{
    // A separate connection, not the module's, so the refused "soon" value cannot affect the
    // fixture; Open must throw and stay unconnected.
    TSQLConnection Connection;
    TDMInput::SetConnectParams(Connection.Params, Alias(), "scott", "tiger");
    Connection.Params.Add("BusyTimeout=soon");
    EXPECT_THROW(Connection.Open(), EDatabaseError);
    EXPECT_FALSE(Connection.Connected());
}

} // namespace
