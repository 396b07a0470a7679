// What every driver does alike, seen through the layer: NULLs, rows affected,
// transactions and the read session, errors, large objects, Japanese text,
// and the dictionary views and statements the screens send.
#include "db_driver_fixture.h"

#include "common/cs_message.h"
#include "db/db_clientdataset.h"
#include "db/tools/cs_query.h"

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

namespace {

const std::string ConnectPrefix = "*E:DbEx Connectでエラー発生\r\n";

// Each test starts connected with table T holding keys 1, 2 and 3, where row 2 has a NULL price,
// so a clean count is 3 and "K > 1" matches two rows; INSTANTIATE_TEST_SUITE_P below runs every
// test once for each driver from AllDrivers().
class Conformance : public TDriverTest {
protected:
    void SetUp() override
    {
        TDriverTest::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a missing connection or a half-built table.
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (K NUMBER(9) NOT NULL, NAME VARCHAR2(20), PRICE NUMBER(10,2), CONSTRAINT PK_T PRIMARY KEY (K))");
        Exec("INSERT INTO T VALUES (1, 'one', 1.5)");
        Exec("INSERT INTO T VALUES (2, 'two', NULL)");
        Exec("INSERT INTO T VALUES (3, 'three', 3)");
    }
    // Counts through whichever connection is passed, so a second connection shows what another
    // session can see; Where is appended as it stands and so needs its own leading space, as in "
    // WHERE NAME = 'kept'".
    long long Count(TSQLConnection& On, const std::string& Where = "")
    {
        TSQLQuery Q(&On);
        Q.SQL.Add("SELECT COUNT(*) AS N FROM T" + Where);
        Q.Open();
        return Q.Fields(0).AsInteger();
    }
    // The usual case: counts on the module's main connection, which sees its own uncommitted
    // changes.
    long long Count(const std::string& Where = "") { return Count(Module->SQLConnection1, Where); }
    // A second user of the same database, connected on its own.
    std::unique_ptr<TSQLConnection> OtherConnection()
    {
        // A separate TSQLConnection with the same alias and login as the main one; the transaction
        // tests count through it to see only what the main session has committed.
        auto Other = std::make_unique<TSQLConnection>();
        TDMInput::SetConnectParams(Other->Params, Alias(), "scott", "tiger");
        return Other;
    }
    std::string Message(const TMessageRecorder& Recorder, size_t Index = 0)
    {
        return Index < Recorder.Messages.size() ? Cs_SjisToUtf8(Recorder.Messages[Index].Text) : std::string("<none>");
    }

    // Shared by the tests that run several statements in a row; since SQL.Add appends, they call
    // SQL.Clear before adding the next statement.
    TSQLQuery Query{&Module->SQLConnection1};
    // Default description passed to every StartTransaction, Commit and Rollback in these tests.
    const TTransactionDesc Desc{};
};

INSTANTIATE_TEST_SUITE_P(Drivers, Conformance, AllDrivers(), DriverTestName);

TEST_P(Conformance, NullsOfEveryTypeAreNullAndEmpty)
{
    // One column of each type that the driver maps, so the NULL check below covers every field
    // class.
    Exec("CREATE TABLE N (ID NUMBER(9), S VARCHAR2(10), F FLOAT, D DATE, TS TIMESTAMP(6), C CLOB, B BLOB, R RAW(4))");
    // Row 1 gets its NULLs by leaving the columns out and row 2 by binding explicit NULL
    // parameters; both routes must read back the same.
    Exec("INSERT INTO N (ID) VALUES (1)");
    Exec("INSERT INTO N VALUES (2, :1, :2, :3, :4, :5, :6, :7)",
         {TParamValue::Null(), TParamValue::Null(), TParamValue::Null(), TParamValue::Null(), TParamValue::Null(),
          TParamValue::Null(), TParamValue::Null()});
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT * FROM N ORDER BY ID"));
    for (int Row = 1; Row <= 2; ++Row, Query.Next()) {
        ASSERT_FALSE(Query.Eof());
        EXPECT_EQ(Query.Fields(0).AsInteger(), Row);
        // Starts at 1 to skip ID, the one column that holds a value.
        for (int I = 1; I < Query.FieldCount(); ++I) {
            EXPECT_TRUE(Query.Fields(I).IsNull()) << Row << " " << Query.Fields(I).FieldNameUtf8();
            // A NULL also reads as an empty string, so only IsNull or the parameter kind tells it
            // apart from ''.
            EXPECT_EQ(Query.Fields(I).AsUtf8(), "") << Query.Fields(I).FieldNameUtf8();
            EXPECT_EQ(Query.Fields(I).AsParam().Kind, TParamValue::TKind::Null);
        }
    }
    EXPECT_TRUE(Query.Eof());
    // NULL equals nothing, not even NULL.
    EXPECT_EQ(Rows("SELECT ID FROM N WHERE S = :1", {TParamValue::Null()}).size(), 0u);
    // Both rows have S and D NULL, so IS NULL finds 2, while the "= NULL" binding above finds
    // none.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM N WHERE S IS NULL AND D IS NULL"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_P(Conformance, RowsAffectedAreCounted)
{
    // NAME = NAME changes no value, yet the driver must still count the matched rows: keys 2 and 3
    // give 2.
    Query.SQL.Add("UPDATE T SET NAME = NAME WHERE K > 1");
    EXPECT_EQ(Query.ExecSQL(), 2);
    Query.SQL.Clear();
    Query.SQL.Add("DELETE FROM T WHERE K = 99");
    // A statement that matches nothing returns 0 rather than failing.
    EXPECT_EQ(Query.ExecSQL(), 0);
    Query.SQL.Clear();
    Query.SQL.Add("INSERT INTO T (K) VALUES (:1)");
    Query.Params = {TParamValue::Integer(4)};
    EXPECT_EQ(Query.ExecSQL(), 1);
    // The three rows from SetUp plus key 4.
    EXPECT_EQ(Count(), 4);
}

TEST_P(Conformance, TransactionsCommitAndRollBack)
{
    TSQLConnection& C = Module->SQLConnection1;
    C.StartTransaction(Desc);
    EXPECT_TRUE(C.InTransaction());
    // Transactions do not nest: a second start while one is open throws and leaves the first open.
    EXPECT_THROW(C.StartTransaction(Desc), EDatabaseError);
    Exec("DELETE FROM T");
    // The session that deleted sees its own uncommitted change.
    EXPECT_EQ(Count(), 0);
    C.Rollback(Desc);
    EXPECT_FALSE(C.InTransaction());
    EXPECT_EQ(Count(), 3);

    C.StartTransaction(Desc);
    Exec("DELETE FROM T WHERE K = 1");
    // Opened while the delete is still uncommitted, so it must count all three rows until the
    // Commit below.
    auto Other = OtherConnection();
    EXPECT_EQ(Count(*Other), 3);   // read committed: not yet
    C.Commit(Desc);
    EXPECT_FALSE(C.InTransaction());
    EXPECT_EQ(Count(*Other), 2);
}

TEST_P(Conformance, AChangeOutsideATransactionIsCommittedAtOnce)
{
    // With no StartTransaction, each statement is committed by itself, so a fresh connection sees
    // the delete at once.
    Exec("DELETE FROM T WHERE K = 2");
    auto Other = OtherConnection();
    EXPECT_EQ(Count(*Other), 2);
}

TEST_P(Conformance, ClosingTheConnectionRollsBackAnOpenTransaction)
{
    Module->SQLConnection1.StartTransaction(Desc);
    Exec("DELETE FROM T");
    // Disconnecting with the delete still uncommitted must discard it; after reconnecting, all
    // three rows are back.
    ASSERT_TRUE(Module->DbExDisConnect());
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Count(), 3);
}

TEST_P(Conformance, AResultOnTheReadSessionKeepsItsRowsWhileTheMainSessionWrites)
{
    Module->SQLConnection1.StartTransaction(Desc);
    // Brings T to keys 1 to 100, more than the 50 rows read before the writes below, so the rest
    // of the result is fetched after the table has changed.
    for (int K = 4; K <= 100; ++K) Exec("INSERT INTO T (K, NAME) VALUES (:1, :2)", {TParamValue::Integer(K), TParamValue::Text("row")});
    Module->SQLConnection1.Commit(Desc);
    TSQLDataSet Grid(&Module->SQLConnection1);
    // The grid reads through the read session, not through the session that runs the UPDATE and
    // DELETE below.
    Grid.UseReadSession = true;
    Grid.CommandText = "SELECT K FROM T ORDER BY K";
    Grid.Open();
    std::vector<long long> Keys;
    // Next in the increment leaves the cursor on row 51 when the loop ends.
    for (int I = 0; I < 50; ++I, Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
    // Both writes run outside a transaction on the main session and so are committed before the
    // grid fetches its remaining rows.
    Query.SQL.Add("UPDATE T SET K = 1000 WHERE K = 1");
    EXPECT_EQ(Query.ExecSQL(), 1);
    Query.SQL.Clear();
    Query.SQL.Add("DELETE FROM T WHERE K = 77");
    EXPECT_EQ(Query.ExecSQL(), 1);
    for (; !Grid.Eof(); Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
    // The rows as they were when the query began: 1 to 100, once each.
    ASSERT_EQ(Keys.size(), 100u);
    // Key 77 still appears and 1000 never does: Keys[I] must equal I + 1, as in Keys[76] == 77.
    for (size_t I = 0; I < Keys.size(); ++I) EXPECT_EQ(Keys[I], static_cast<long long>(I + 1));
    // A new query there sees what was committed.
    Grid.Close();
    // Key 1 has become 1000, so the reopened result starts at 2.
    Grid.Open();
    EXPECT_EQ(Grid.Fields(0).AsInteger(), 2);
}

TEST_P(Conformance, TheReadSessionRefusesChangesAndTransactions)
{
    // Returns a reference, so comparing addresses below tells whether it is the same session
    // object as the main one.
    TDbSession& Reader = Module->SQLConnection1.OpenReadSession();
    if (OnOracle()) {
        // Oracle's cursors keep their rows on the one session: there is no
        // other (the connection holds exactly one Oracle session).
        EXPECT_EQ(&Reader, &Module->SQLConnection1.OpenSession());
        return;
    }
    // On the other drivers, starting a transaction on the read session must throw, and so must
    // running a DELETE; either Prepare or Execute may raise the error.
    EXPECT_THROW(Reader.StartTransaction(), EDatabaseError);
    EXPECT_THROW(
        {
            std::unique_ptr<TDbCursor> Delete = Reader.Prepare("DELETE FROM T");
            Delete->Execute();
        },
        EDatabaseError);
    // Still three rows, so the refused DELETE removed nothing.
    EXPECT_EQ(Count(), 3);
}

TEST_P(Conformance, ABreakFromAnotherThreadStopsTheRunningStatement)
{
    // Tells the stopper thread to end its loop; atomic because two threads share it.
    std::atomic<bool> Done{false};
    // Breaking an idle connection does nothing: the stopper may ask until
    // the statement is under way.
    std::thread Stopper([&] {
        while (!Done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Breaks again every 50 ms, since a break that arrives before the statement has begun
            // is lost.
            Module->SQLConnection1.Break();
        }
    });
    try {
        // A recursive count up to 2,000,000,000, long enough to still be running when a break
        // arrives.
        Rows("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000000000) SELECT COUNT(*) FROM N");
        ADD_FAILURE() << "not stopped";
    } catch (const EDatabaseError& E) {
        // rfind with position 0 tests whether the message begins with the ORA-01013 text.
        EXPECT_EQ(std::string(E.what()).rfind("ORA-01013: user requested cancel of current operation", 0), 0u) << E.what();
    }
    // Set only once the statement has ended, so breaks keep coming until then; join before the
    // checks so that no break arrives during them.
    Done = true;
    Stopper.join();
    // The session goes on.
    EXPECT_TRUE(Module->SQLConnection1.Connected());
    EXPECT_EQ(Count(), 3);
}

TEST_P(Conformance, KeptChangesWaitForTheirOwnDatabaseAndAreWrittenAfterReconnecting)
{
    TSQLDataSet Source(&Module->SQLConnection1);
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT K, NAME FROM T ORDER BY K"));
    // A client dataset that keeps edits over Source; OnApplyFailed collects the message of each
    // change it could not write.
    TClientDataSet Grid(&Source);
    std::vector<std::string> Failures;
    Grid.OnApplyFailed = [&](const TApplyResult& R) { Failures.push_back(R.Message); };
    Grid.Open();

    // Another database with the same table: nothing may be written there.
    MakeDatabase(Folder, "second.db");
    // Moves the module's connection to a second database whose T also has key 1, so an update that
    // ignored the change of database would find its row there.
    ASSERT_TRUE(Module->DbExConnect(Alias("second"), "scott", "tiger"));
    Exec("CREATE TABLE T (K NUMBER(9) NOT NULL, NAME VARCHAR2(20), PRICE NUMBER(10,2), CONSTRAINT PK_T PRIMARY KEY (K))");
    Exec("INSERT INTO T VALUES (1, 'one', 1.5)");
    // Field 1 is NAME on the current row, key 1; Post tries to write at once and must refuse,
    // because the connection is no longer the one the grid was opened on.
    Grid.SetValue(1, "kept");
    Grid.Post();
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("接続先が表を開いたときと違うため"), std::string::npos) << Failures[0];
    // The refused change stays pending rather than being dropped, and the second database has no
    // 'kept' row.
    EXPECT_EQ(Grid.ChangeCount(), 1);
    EXPECT_EQ(Count(" WHERE NAME = 'kept'"), 0);

    // Back on its own database (the user in any case): written there.
    ASSERT_TRUE(Module->DbExConnect(Alias(), "SCOTT", "tiger"));
    // Back on the first database (with SCOTT in upper case), the pending change is written:
    // exactly 1 applied, none left over.
    EXPECT_EQ(Grid.ApplyUpdates().Applied, 1);
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Count(" WHERE NAME = 'kept'"), 1);
}

struct TRefusalCase {
    const char* Name;
    const char* Sql;
    // Bound by position to :1 and onward; cases that have values are checked only through Open,
    // since Cs_QueryOpenDbEx takes the SQL alone.
    std::vector<TParamValue> Params;
    const char* Text;   // the database's text after the routine's line
};

// Parameterised over each pair of driver and refusal case; each test starts connected with an
// empty one-column table T.
class DriverRefusals : public TDriverCaseTest<TRefusalCase> {
protected:
    void SetUp() override
    {
        TDriverCaseTest::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (K NUMBER(9))");
    }
};

TEST_P(DriverRefusals, AreDatabaseErrorsAndLeaveTheQueryClosed)
{
    // Opening and closing a valid statement first means the failing Open runs on a query that has
    // already been active, so the check that it ends up inactive means something.
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT K FROM T");
    Q.Open();
    Q.Close();
    Q.SQL.Clear();
    Q.SQL.Add(Case().Sql);
    Q.Params = Case().Params;
    try {
        Q.Open();
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& E) {
        const std::string Text = E.what();
        EXPECT_FALSE(Text.empty());
        EXPECT_EQ(Text.rfind(Case().Text, 0), 0u) << Text;
    }
    EXPECT_FALSE(Q.Active());
    // The query routine shows the same text in the common form.
    if (!Case().Params.empty()) return;
    TMessageRecorder Messages;
    EXPECT_FALSE(Cs_QueryOpenDbEx(Q, Case().Sql));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    const std::string Shown = Cs_SjisToUtf8(Messages.Messages[0].Text);
    // The routine shows OpenPrefix followed by the same database text that Open threw.
    EXPECT_EQ(Shown.rfind(OpenPrefix + Case().Text, 0), 0u) << Shown;
    EXPECT_FALSE(Q.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DriverRefusals,
    ::testing::Combine(
        AllDrivers(),
        ::testing::Values(TRefusalCase{"QuestionMark", "SELECT K FROM T WHERE K = ?", {}, "ORA-00911: invalid character"},
                          TRefusalCase{"PlaceholderZero", "SELECT K FROM T WHERE K = :0", {}, "ORA-01036: illegal variable name/number"},
                          TRefusalCase{"MissingValue", "SELECT K FROM T WHERE K = :1", {}, "ORA-01008: not all variables bound"},
                          TRefusalCase{"ValueTooMany", "SELECT K FROM T", {TParamValue::Integer(1)},
                                       "ORA-01036: illegal variable name/number"},
                          TRefusalCase{"NumberThatIsNone", "SELECT K FROM T WHERE K = :1", {TParamValue::Number("1,5")},
                                       "ORA-01722: invalid number"},
                          TRefusalCase{"SyntaxError", "SELEC K FROM T", {}, ""},
                          TRefusalCase{"NoSuchTable", "SELECT * FROM NO_SUCH_TABLE", {}, ""})),
    DriverCaseTestName<TRefusalCase>);

TEST_P(Conformance, AWrongLoginIsRefusedWithOraclesText)
{
    // A wrong case in the password and an unknown user must both give the same ORA-01017.
    for (const auto& [User, Password] : {std::pair<std::string, std::string>{"scott", "TIGER"}, {"adams", "tiger"}}) {
        TMessageRecorder Messages;
        EXPECT_FALSE(Module->DbExConnect(Alias(), User, Password)) << User;
        // A refused login leaves the connection closed.
        EXPECT_FALSE(Module->SQLConnection1.Connected());
        EXPECT_EQ(Message(Messages), ConnectPrefix + "ORA-01017: invalid username/password; logon denied");
    }
    EXPECT_TRUE(Module->DbExConnect(Alias(), "SCOTT", "tiger"));   // the user name in any case
}

TEST_P(Conformance, LargeObjectsAreReadWhole)
{
    Exec("CREATE TABLE L (ID NUMBER(9), C CLOB, B BLOB)");
    std::string Text;
    while (Text.size() < 200000) Text += "得意先マスタ line " + std::to_string(Text.size()) + "\n";
    std::string Bytes;
    // I * 7 % 256 steps through every byte value, zero included (I = 37 gives 259 % 256 = 3), so
    // embedded NULs must survive the read.
    for (int I = 0; I < 100000; ++I) Bytes += static_cast<char>(I * 7 % 256);
    Exec("INSERT INTO L VALUES (1, :1, :2)", {TParamValue::Text(Text), TParamValue::Bytes(Bytes)});
    // A one-byte BLOB holding a single NUL, which must read back as that byte and not as empty or
    // NULL.
    Exec("INSERT INTO L VALUES (2, :1, :2)", {TParamValue::Text("short"), TParamValue::Bytes(std::string(1, '\0'))});
    TSQLDataSet Grid(&Module->SQLConnection1);
    Grid.UseReadSession = true;
    Grid.CommandText = "SELECT C, B FROM L ORDER BY ID";
    Grid.Open();
    EXPECT_EQ(Grid.FieldByName("C").AsUtf8(), Text);
    // The BLOB is compared as raw bytes through AsUtf8.
    EXPECT_EQ(Grid.FieldByName("B").AsUtf8(), Bytes);
    EXPECT_TRUE(Grid.FieldByName("C").IsLargeObject());
    Grid.Next();
    EXPECT_EQ(Grid.FieldByName("C").AsUtf8(), "short");
    EXPECT_EQ(Grid.FieldByName("B").AsUtf8(), std::string(1, '\0'));
    Grid.Close();

    // LONG, the large text before CLOB (one per table).
    Exec("CREATE TABLE LG (ID NUMBER(9), G LONG)");
    Exec("INSERT INTO LG VALUES (1, :1)", {TParamValue::Text(Text)});
    Grid.CommandText = "SELECT G FROM LG";
    Grid.Open();
    // A LONG column reads as a TMemoField.
    EXPECT_EQ(Grid.Fields(0).ClassName(), "TMemoField");
    EXPECT_EQ(Grid.Fields(0).AsUtf8(), Text);
}

TEST_P(Conformance, JapaneseTextTravelsAsShiftJisAboveAndUtf8Below) { ExpectJapaneseTextRoundTrip(Query); }

TEST_P(Conformance, SysdateFromDualIsNowAsADateField)
{
    // Written in lower case; the field name must still come back in upper case.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "select sysdate from dual"));
    EXPECT_EQ(Query.Fields(0).FieldName(), "SYSDATE");
    EXPECT_EQ(Query.Fields(0).ClassName(), "TDateTimeField");
    const std::string Now(Query.Fields(0).AsUtf8());
    // Checks only the shape yyyy/mm/dd hh:mm:ss of the value, not how close it is to the clock.
    EXPECT_TRUE(std::regex_match(Now, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})"))) << Now;
}

TEST_P(Conformance, TheScreensDictionaryStatementsWork)
{
    // The view gives USER_TAB_COMMENTS a second row, one whose comment is NULL.
    Exec("CREATE VIEW V_T AS SELECT K, NAME FROM T");
    TMessageRecorder Messages;
    // The table information screen writes comments; the alias screen and
    // the table information screen read them back.
    ASSERT_TRUE(Cs_QueryExecDbEx(Query, Sjis("COMMENT ON TABLE T IS '得意先マスタ'")));
    ASSERT_TRUE(Cs_QueryExecDbEx(Query, Sjis("COMMENT ON COLUMN T.NAME IS '名称'")));
    // Neither statement may show a message.
    EXPECT_TRUE(Messages.Messages.empty()) << Message(Messages);
    // The doubled spaces are part of the statement text being tested.
    EXPECT_EQ(Rows("SELECT TABLE_NAME,COMMENTS  FROM USER_TAB_COMMENTS  ORDER BY TABLE_NAME"),
              (std::vector<std::vector<std::string>>{{"T", "得意先マスタ"}, {"V_T", "<null>"}}));
    EXPECT_EQ(Rows("SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'T'"),
              (std::vector<std::vector<std::string>>{{"得意先マスタ"}}));
    EXPECT_EQ(Rows("SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'T' ) AND ( COLUMN_NAME = 'NAME' )"),
              (std::vector<std::vector<std::string>>{{"名称"}}));
    EXPECT_EQ(Rows("SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'T' ) AND ( COLUMN_NAME = 'K' )"),
              (std::vector<std::vector<std::string>>{{"<null>"}}));
    // The main window's DROP script reads the schema's objects.
    EXPECT_EQ(Rows("SELECT OWNER,OBJECT_NAME,OBJECT_TYPE FROM SYS.ALL_OBJECTS WHERE ( NOT ( OWNER IN( "
                   "'SYS','SYSTEM','PUBLIC') ) ) AND ( OBJECT_TYPE <> 'INDEX' ) ORDER BY OBJECT_TYPE,OBJECT_NAME"),
              (std::vector<std::vector<std::string>>{{"SCOTT", "T", "TABLE"}, {"SCOTT", "V_T", "VIEW"}}));
    // Dictionary views are read-only, whatever the engine.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT TABLE_NAME,COMMENTS  FROM USER_TAB_COMMENTS  ORDER BY TABLE_NAME"));
    // Columns read from a dictionary view come back as read-only string fields.
    EXPECT_TRUE(Query.Fields(0).ReadOnly());
    EXPECT_EQ(Query.Fields(0).ClassName(), "TStringField");
}

} // namespace
