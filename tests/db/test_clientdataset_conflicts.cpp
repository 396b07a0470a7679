// Applying changes when the table is not as the grid read it: rows another
// user changed or deleted, rows the database refuses, and applying that
// fails as a whole. Nothing the user posted is dropped without a word.
#include "clientdataset_fixture.h"
#include "db/sqlite/sqlite_driver.h"

namespace {

// ---- Another user --------------------------------------------------------------------------

TEST_F(ClientDataSetTest, AnotherUsersChangeIsReconciledAndNeitherValueIsLost)
{
    MakeTable(5);
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);
    ASSERT_EQ(Other.Exec("UPDATE T SET N = 999 WHERE K = 2"), SQLITE_OK);

    EditAndPost("K", "2", "NAME", "mine");
    ASSERT_EQ(Reconciled.size(), 1u);
    const TReconcileError& E = Reconciled[0];
    EXPECT_TRUE(Has(E.Message, "他のユーザー"));
    EXPECT_EQ(E.Context, "更新: 表 T の行 (K=2)");
    EXPECT_EQ(E.Text(), E.Message + "\r" + E.Context);
    EXPECT_EQ(E.Row, 1);
    // Theirs is in the table, mine is kept in the grid, marked.
    EXPECT_EQ(Other.Text("SELECT NAME || '/' || N FROM T WHERE K = 2"), "row 2/999");
    EXPECT_EQ(Cell(1, "NAME"), "mine");
    EXPECT_EQ(Grid.UpdateStatus(1), TUpdateStatus::usModified);
    ASSERT_NE(Grid.RowError(1), nullptr);
    EXPECT_EQ(Grid.RowError(1)->Message, E.Message);
    EXPECT_EQ(Grid.ChangeCount(), 1);

    // Another row's change is written; the refused one waits for its user.
    EditAndPost("K", "3", "NAME", "other row");
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 3"), "other row");
    EXPECT_EQ(Reconciled.size(), 1u);
    EXPECT_EQ(Grid.ChangeCount(), 1);

    // Reading the row again shows their value under my change ...
    Grid.SetCurrentRow(1);
    EXPECT_EQ(Grid.RefreshRecord(), TClientDataSet::TRefresh::Reread);
    EXPECT_EQ(Cell(1, "N"), "999");
    EXPECT_EQ(Cell(1, "NAME"), "mine");
    EXPECT_NE(Grid.RowError(1), nullptr);
    // ... and posting the row again writes mine over the row as it is now.
    Grid.Edit();
    Grid.Post();
    EXPECT_EQ(Reconciled.size(), 1u);
    EXPECT_EQ(Other.Text("SELECT NAME || '/' || N FROM T WHERE K = 2"), "mine/999");
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Grid.RowError(1), nullptr);
}

TEST_F(ClientDataSetTest, AnotherUsersDeletionIsReconciledAndARefreshRemovesTheRow)
{
    MakeTable(5);
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);
    ASSERT_EQ(Other.Exec("DELETE FROM T WHERE K = 3"), SQLITE_OK);
    ASSERT_EQ(Other.Exec("UPDATE T SET NAME = 'theirs' WHERE K = 4"), SQLITE_OK);

    // Changing the row they deleted: refused, the change kept.
    EditAndPost("K", "3", "NAME", "mine");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_EQ(Reconciled[0].Context, "更新: 表 T の行 (K=3)");
    Grid.SetCurrentRow(RowWhere("K", "3"));
    EXPECT_EQ(Grid.RefreshRecord(), TClientDataSet::TRefresh::Reread);
    EXPECT_EQ(Cell(Grid.CurrentRow(), "NAME"), "mine");
    ASSERT_NE(Grid.RowError(Grid.CurrentRow()), nullptr);
    EXPECT_TRUE(Has(Grid.RowError(Grid.CurrentRow())->Message, "もうありません"));
    // Once the change is given up, the row goes with the next refresh.
    Grid.RevertRecord();
    EXPECT_EQ(Cell(Grid.CurrentRow(), "NAME"), "row 3");
    EXPECT_EQ(Grid.RefreshRecord(), TClientDataSet::TRefresh::Removed);
    EXPECT_EQ(RowWhere("K", "3"), -1);
    EXPECT_EQ(Grid.RecordCount(), 4);

    // Deleting the row they changed: refused, the row shown again, marked.
    Grid.SetCurrentRow(RowWhere("K", "4"));
    Grid.Delete();
    ASSERT_EQ(Reconciled.size(), 2u);
    EXPECT_EQ(Reconciled[1].Kind, TUpdateStatus::usDeleted);
    EXPECT_EQ(Reconciled[1].Context, "削除: 表 T の行 (K=4)");
    const int Row = RowWhere("K", "4");
    ASSERT_GE(Row, 0);
    EXPECT_EQ(Reconciled[1].Row, Row);
    EXPECT_EQ(Grid.UpdateStatus(Row), TUpdateStatus::usDeleted);
    EXPECT_NE(Grid.RowError(Row), nullptr);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 4"), "theirs");
    Grid.SetCurrentRow(Row);
    EXPECT_THROW(Grid.Edit(), EDatabaseError);
    // Read again and deleted again, it goes.
    EXPECT_EQ(Grid.RefreshRecord(), TClientDataSet::TRefresh::Reread);
    EXPECT_EQ(Cell(Row, "NAME"), "theirs");
    Grid.Delete();
    EXPECT_EQ(Reconciled.size(), 2u);
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM T WHERE K IN (3, 4)"), 0);
    EXPECT_EQ(Grid.RecordCount(), 3);
    EXPECT_EQ(Grid.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, ARowThatMatchesSeveralRowsIsNotWritten)
{
    Exec("CREATE TABLE M (CODE VARCHAR2(5), QTY NUMBER(5))");
    for (int I = 0; I < 3; ++I) Exec("INSERT INTO M VALUES ('same', 1)");
    Exec("INSERT INTO M VALUES ('one', 1)");
    OpenGrid("SELECT * FROM M ORDER BY CODE");
    EditAndPost("CODE", "same", "QTY", "5");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "3 行"));
    Grid.SetCurrentRow(RowWhere("CODE", "same"));
    Grid.Delete();
    EXPECT_EQ(Reconciled.size(), 2u);
    EditAndPost("CODE", "one", "QTY", "7");
    EXPECT_EQ(Reconciled.size(), 2u);
    TSecondUser Other(DbPath);
    EXPECT_EQ(Other.Text("SELECT group_concat(CODE || QTY, ',') FROM (SELECT * FROM M ORDER BY CODE, QTY)"), "one7,same1,same1,same1");
}

TEST_F(ClientDataSetTest, AValueOfAnotherStorageClassGoesToTheReconcileHandler)
{
    MakeTable(2);
    TSecondUser Other(DbPath);
    // Another program's file: a text in a number column.
    ASSERT_EQ(Other.Exec("UPDATE T SET N = 'abc' WHERE K = 2"), SQLITE_OK);
    OpenGrid("SELECT * FROM T ORDER BY K");
    EXPECT_EQ(Cell(1, "N"), "abc");
    EditAndPost("K", "2", "NAME", "changed");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "ORA-01722"));
    EXPECT_EQ(Cell(1, "NAME"), "changed");
    EXPECT_EQ(Grid.ChangeCount(), 1);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 2"), "row 2");
    // The other rows still work.
    EditAndPost("K", "1", "NAME", "fine");
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 1"), "fine");
}

// ---- Refused rows among several changes ---------------------------------------------------------

TEST_F(ClientDataSetTest, RefusedRowsAreReportedWithTheEnginesTextWhileTheOthersAreCommitted)
{
    MakeTable(5);
    Module->SQLConnection1.Close();
    Module->SQLConnection1.Params.Add("BusyTimeout=100");
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);
    // While another user holds the write lock, every post fails as a whole
    // and its change waits in the log.
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EditAndPost("K", "1", "NAME", "NULL");         // NOT NULL
    EditAndPost("K", "2", "NAME", "two");
    Grid.SetCurrentRow(0);
    Grid.Insert();
    Grid.SetValue(Col("K"), "5");                  // the key of another row
    Grid.SetValue(Col("NAME"), "duplicate");
    Grid.Post();
    ASSERT_EQ(Failures.size(), 3u);
    EXPECT_TRUE(Has(Failures[0], "書き込めませんでした"));
    EXPECT_TRUE(Has(Failures[0], "他のプロセスがロックしています"));
    EXPECT_TRUE(Reconciled.empty());
    EXPECT_EQ(Grid.ChangeCount(), 3);
    ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);

    // The next post applies all four: two refused, two written.
    EditAndPost("K", "4", "NAME", "four");
    EXPECT_EQ(Failures.size(), 3u);
    ASSERT_EQ(Reconciled.size(), 2u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "NOT NULL constraint failed: T.NAME"));
    EXPECT_EQ(Reconciled[0].Context, "更新: 表 T の行 (K=1)");
    EXPECT_TRUE(Has(Reconciled[1].Message, "ORA-00001: unique constraint (SCOTT.PK_T) violated"));
    EXPECT_EQ(Reconciled[1].Context, "追加: 表 T の行 (K=5)");
    EXPECT_EQ(Other.Text("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM T ORDER BY K)"), "row 1,two,row 3,four,row 5");
    EXPECT_EQ(Grid.ChangeCount(), 2);
    const int Inserted = RowWhere("NAME", "duplicate");
    ASSERT_GE(Inserted, 0);
    EXPECT_EQ(Grid.UpdateStatus(Inserted), TUpdateStatus::usInserted);
    EXPECT_NE(Grid.RowError(Inserted), nullptr);

    // Corrected and posted again, the insert goes in; the other stays held.
    Grid.SetCurrentRow(Inserted);
    Grid.SetValue(Col("K"), "6");
    Grid.Post();
    EXPECT_EQ(Reconciled.size(), 2u);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 6"), "duplicate");
    EXPECT_EQ(Grid.ChangeCount(), 1);
    // Giving the refused change up brings the row back as read.
    Grid.SetCurrentRow(RowWhere("K", "1"));
    Grid.RevertRecord();
    EXPECT_EQ(Cell(Grid.CurrentRow(), "NAME"), "row 1");
    EXPECT_EQ(Grid.ChangeCount(), 0);
}

// ---- Applying that fails as a whole -------------------------------------------------------------

// The connection to the server as the Oracle driver sees it, over the
// embedded engine: it can be lost, and then every call fails with Oracle's
// text and the server rolls back what was not committed.
struct TLink {
    bool LoseAtCommit = false;
    bool Lost = false;
};

class TLosableSession;

class TLosableCursor : public TDbCursor {
public:
    TLosableCursor(std::unique_ptr<TDbCursor> Inner, TLink& Link) : Inner(std::move(Inner)), Link(Link) {}
    int ParamCount() const override { return Inner->ParamCount(); }
    void Bind(const std::vector<TParamValue>& Params) override { Check(), Inner->Bind(Params); }
    void Execute() override { Check(), Inner->Execute(); }
    bool ReturnsRows() const override { return Inner->ReturnsRows(); }
    bool Fetch() override { return Check(), Inner->Fetch(); }
    int ColumnCount() const override { return Inner->ColumnCount(); }
    TFieldDesc Describe(int Column) const override { return Inner->Describe(Column); }
    bool IsNull(int Column) override { return Inner->IsNull(Column); }
    std::string_view Value(int Column) override { return Inner->Value(Column); }
    int64_t RowsAffected() const override { return Inner->RowsAffected(); }

private:
    void Check() const
    {
        if (Link.Lost) throw EDatabaseError("ORA-03113: end-of-file on communication channel");
    }
    std::unique_ptr<TDbCursor> Inner;
    TLink& Link;
};

class TLosableSession : public TDbSession {
public:
    TLosableSession(std::unique_ptr<TDbSession> Inner, TLink& Link) : Inner(std::move(Inner)), Link(Link) {}
    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        Check();
        return std::make_unique<TLosableCursor>(Inner->Prepare(Sql), Link);
    }
    void StartTransaction() override { Check(), Inner->StartTransaction(); }
    void Commit() override
    {
        if (Link.LoseAtCommit && !Link.Lost) {
            Link.Lost = true;
            Inner->Rollback();
            throw EDatabaseError("ORA-03113: end-of-file on communication channel");
        }
        Check();
        Inner->Commit();
    }
    void Rollback() override { Check(), Inner->Rollback(); }
    bool InTransaction() const override { return !Link.Lost && Inner->InTransaction(); }
    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override
    {
        Check();
        return Inner->IndexDefs(Schema, Table);
    }
    std::unique_ptr<TDbSession> OpenReadSession() override { return Inner->OpenReadSession(); }

private:
    void Check() const
    {
        if (Link.Lost) throw EDatabaseError("ORA-03114: not connected to ORACLE");
    }
    std::unique_ptr<TDbSession> Inner;
    TLink& Link;
};

// Serves "lost:PATH" with the embedded engine's file PATH.
class TLosableDriver : public TDbDriver {
public:
    explicit TLosableDriver(TLink& Link) : Link(Link) {}
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        TConnectionParams Embedded;
        for (const std::string& Line : Params.Items())
            Embedded.Add(Line.rfind("Database=lost:", 0) == 0 ? "Database=sqlite:" + Line.substr(14) : Line);
        Link.Lost = false;
        return std::make_unique<TLosableSession>(Db_MakeEmbeddedDriver()->Connect(Embedded), Link);
    }

private:
    TLink& Link;
};

struct TFailureCase {
    const char* Name;
    const char* Expected;   // part of the message
};

class WholeFailure : public ClientDataSetTest, public ::testing::WithParamInterface<TFailureCase> {
protected:
    void TearDown() override
    {
        ClientDataSetTest::TearDown();
        Db_UnregisterDriver("lost");
    }
    TLink Link;
};

TEST_P(WholeFailure, IsReportedAndTheChangeIsKept)
{
    const std::string Case = GetParam().Name;
    MakeTable(3);
    if (Case == "ConnectionLost") {
        Db_RegisterDriver("lost", "lost:", std::make_unique<TLosableDriver>(Link));
        ASSERT_TRUE(Module->DbExConnect("lost:" + DbPath, "scott", "tiger"));
    }
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);
    TSQLQuery OtherScreen(&Module->SQLConnection1);

    // The cause.
    if (Case == "ConnectionLost") {
        Link.LoseAtCommit = true;
    } else if (Case == "LockedLongerThanTheWait") {
        Module->SQLConnection1.Close();   // the grid keeps its rows
        Module->SQLConnection1.Params.Add("BusyTimeout=100");
        ASSERT_EQ(Other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    } else {
        // A query another screen left open on the main session, and a commit
        // by another user after it began.
        OtherScreen.SQL.Add("SELECT * FROM T");
        OtherScreen.Open();
        ASSERT_EQ(Other.Exec("UPDATE T SET N = 0 WHERE K = 3"), SQLITE_OK);
    }

    EditAndPost("K", "1", "NAME", "kept");
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_TRUE(Has(Failures[0], "書き込めませんでした"));
    EXPECT_TRUE(Has(Failures[0], GetParam().Expected));
    EXPECT_TRUE(Reconciled.empty());
    EXPECT_EQ(Grid.ChangeCount(), 1);
    EXPECT_EQ(Cell(0, "NAME"), "kept");
    EXPECT_EQ(Grid.UpdateStatus(0), TUpdateStatus::usModified);
    EXPECT_EQ(Grid.RowError(0), nullptr);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 1"), "row 1");

    // Without a handler the failure is raised, never swallowed.
    Grid.OnApplyFailed = nullptr;
    EXPECT_THROW(Grid.ApplyUpdates(), EDatabaseError);
    EXPECT_EQ(Grid.ChangeCount(), 1);

    // The cause goes away (reconnect, the lock is released, the query is
    // closed); the next post writes the kept change with its own.
    if (Case == "ConnectionLost") {
        Link.LoseAtCommit = false;
        ASSERT_TRUE(Module->DbExConnect("lost:" + DbPath, "scott", "tiger"));
    } else if (Case == "LockedLongerThanTheWait") {
        ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
    } else {
        OtherScreen.Close();
    }
    EditAndPost("K", "2", "NAME", "later");
    EXPECT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Other.Text("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM T ORDER BY K)"), "kept,later,row 3");
}

INSTANTIATE_TEST_SUITE_P(Causes, WholeFailure,
                         ::testing::Values(TFailureCase{"ConnectionLost", "ORA-03113"},
                                           TFailureCase{"LockedLongerThanTheWait", "100 ミリ秒待ちましたが解けません"},
                                           TFailureCase{"StaleSnapshotOnTheMainSession",
                                                        "このセッションが読み始めた後に他のプロセスがデータベースファイルを変更した"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
