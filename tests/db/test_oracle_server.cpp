// What a real Oracle server does that a program must be ready for, shown
// through the stand-in client, which was taught each behaviour from
// Oracle's documentation: one session per connection under a session limit,
// warnings (compilation errors, the password will expire), national
// characters on a Shift-JIS database, calls that do not come back, dead
// connections and reconnecting, temporary large objects, transactions the
// server began, large values, newer servers' error texts, round trips.
#include "db_driver_fixture.h"
#include "standin_counters.h"

#include "common/cs_message.h"
#include "db/db_clientdataset.h"
#include "db/tools/cs_query.h"
#include "db/tools/db_script.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <thread>

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The service's database file as another program sees it: for tables of
// types the embedded engine does not make, and for a lock another session
// holds.
class TRawFile {
public:
    explicit TRawFile(const std::string& Path) { sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr); }
    ~TRawFile() { sqlite3_close(Db); }
    TRawFile(const TRawFile&) = delete;
    TRawFile& operator=(const TRawFile&) = delete;
    int Exec(const std::string& Sql) { return sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* Db = nullptr;
};

class OracleServer : public TDriverFixture {
protected:
    TDriverKind Kind() const override { return TDriverKind::Oracle; }
    void SetUp() override
    {
        TDriverFixture::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (K NUMBER(9) NOT NULL, NAME VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))");
        Exec("INSERT INTO T VALUES (1, 'one')");
        Exec("INSERT INTO T VALUES (2, 'two')");
    }
    // The database is unreachable as How says (standin_wire.h) until Up.
    void Down(const std::string& How) { std::ofstream(Folder.File("main.down")) << How << "\n"; }
    void Up() { std::filesystem::remove(Folder.File("main.down")); }
    static std::string Text(const TMessageRecorder& Recorder, size_t Index = 0)
    {
        return Index < Recorder.Messages.size() ? Cs_SjisToUtf8(Recorder.Messages[Index].Text) : "<none>";
    }
    static std::string Details(const TMessageRecorder& Recorder, size_t Index = 0)
    {
        return Index < Recorder.Messages.size() ? Cs_SjisToUtf8(Recorder.Messages[Index].Details) : "<none>";
    }
    // The failure of a statement through the query routine: its message.
    std::string OpenFailure(const std::string& Sql)
    {
        TMessageRecorder Messages;
        TSQLQuery Q(&Module->SQLConnection1);
        EXPECT_FALSE(Cs_QueryOpenDbEx(Q, Sjis(Sql))) << Sql;
        return Text(Messages);
    }
    TSQLConnection& Connection() { return Module->SQLConnection1; }
};

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// ---- 1. One session ----------------------------------------------------------------

TEST_F(OracleServer, AGridIsReadAndWrittenOnTheOneSessionOfAUserLimitedToOne)
{
    TEnvSetting Limit("TBLMNT_STANDIN_SESSIONS_PER_USER", "1");
    ASSERT_TRUE(Connect());
    // The limit holds: a second connection of the same user is refused.
    TSQLConnection Second;
    TDMInput::SetConnectParams(Second.Params, Alias(), "scott", "tiger");
    try {
        Second.Open();
        ADD_FAILURE() << "a second session was let in";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(std::string(E.what()), "ORA-02391: exceeded simultaneous SESSIONS_PER_USER limit");
    }

    TSQLDataSet Source(&Connection());
    Source.UseReadSession = true;
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT * FROM T ORDER BY K"));
    TClientDataSet Grid(&Source);
    Grid.Open();
    Grid.SetCurrentRow(1);
    Grid.SetValue(1, "changed");
    Grid.Post();
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT NAME FROM T WHERE K = 2"), (TRows{{"changed"}}));
    constexpr unsigned Session = 9;
    EXPECT_EQ(LiveHandles(Session), 1);
}

TEST_F(OracleServer, AQueryOpenedInATransactionSeesItsChangesAndNotWhatFollows)
{
    Connection().StartTransaction({});
    for (int K = 3; K <= 100; ++K) Exec("INSERT INTO T (K) VALUES (:1)", {TParamValue::Integer(K)});
    TSQLDataSet Grid(&Connection());
    Grid.UseReadSession = true;
    Grid.CommandText = "SELECT K FROM T ORDER BY K";
    Grid.Open();
    std::vector<long long> Keys;
    for (int I = 0; I < 50; ++I, Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
    Exec("UPDATE T SET K = 1000 WHERE K = 1");
    Exec("DELETE FROM T WHERE K = 77");
    for (; !Grid.Eof(); Grid.Next()) Keys.push_back(Grid.Fields(0).AsInteger());
    ASSERT_EQ(Keys.size(), 100u);
    for (size_t I = 0; I < Keys.size(); ++I) EXPECT_EQ(Keys[I], static_cast<long long>(I + 1));
    Connection().Rollback({});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), (TRows{{"2"}}));
}

// ---- 2. Warnings ---------------------------------------------------------------------

TEST_F(OracleServer, AUnitCreatedWithCompilationErrorsFailsWithItsErrors)
{
    const std::string Script = Folder.File("units.sql");
    std::ofstream(Script) << "CREATE OR REPLACE PROCEDURE GOOD IS\nBEGIN\n  NULL;\nEND;\n/\n"
                             "CREATE OR REPLACE PROCEDURE BAD IS\nBEGIN\n  NULL\nEND BAD;\n/\n";
    std::ostringstream Output, Errors;
    const TScriptRun Run = Db_RunScripts(Connection().OpenSession(), {Script}, Output, Errors);
    EXPECT_EQ(Run.Statements, 2);
    EXPECT_EQ(Run.Failed, 1) << Errors.str();
    EXPECT_EQ(Errors.str(), Script + ":6: ORA-24344: success with compilation error\n"
                                     "    PROCEDURE BAD line 4, column 1: PLS-00103: Encountered the symbol \"END\" when"
                                     " expecting one of the following: := . ( % ;\n");

    // The SQL editor's statement: the error box, the errors as its details.
    TMessageRecorder Messages;
    TSQLQuery Q(&Connection());
    EXPECT_FALSE(Cs_QueryExecDbEx(Q, "CREATE OR REPLACE FUNCTION F RETURN NUMBER IS BEGIN RETURN 1 END;"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Text(Messages), ExecPrefix + "ORA-24344: success with compilation error");
    EXPECT_TRUE(Contains(Details(Messages), "FUNCTION F line 1, column 62: PLS-00103")) << Details(Messages);
    // Mended, it is created without a word.
    EXPECT_TRUE(Cs_QueryExecDbEx(Q, "CREATE OR REPLACE FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;"));
    EXPECT_EQ(Messages.Messages.size(), 1u);
}

TEST_F(OracleServer, ALogonWarningIsShownOnceAfterConnecting)
{
    TEnvSetting Expiry("TBLMNT_STANDIN_PASSWORD_EXPIRES_IN", "7");
    {
        TMessageRecorder Messages;
        ASSERT_TRUE(Connect());
        ASSERT_EQ(Messages.Messages.size(), 1u);
        EXPECT_EQ(Messages.Messages[0].Kind, TMsgKind::Warning);
        EXPECT_TRUE(Contains(Text(Messages), "ORA-28002: the password will expire within 7 days")) << Text(Messages);
        TSQLQuery Q(&Connection());
        EXPECT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT K FROM T"));
        EXPECT_EQ(Messages.Messages.size(), 1u);
    }
    // Connected again on demand by a query routine: shown by it, once.
    ASSERT_TRUE(Module->DbExDisConnect());
    TMessageRecorder Messages;
    TSQLQuery Q(&Connection());
    EXPECT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT K FROM T"));
    EXPECT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT K FROM T"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_TRUE(Contains(Text(Messages), "ORA-28002")) << Text(Messages);
}

// ---- 3. National characters ------------------------------------------------------------

TEST_F(OracleServer, NationalColumnsKeepWhatAShiftJisDatabaseCannotHold)
{
    TEnvSetting Charset("TBLMNT_STANDIN_CHARSET", "JA16SJIS");
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE N (K NUMBER(9) NOT NULL, NNAME NVARCHAR2(20), NAME VARCHAR2(40), CONSTRAINT PK_N PRIMARY KEY (K))");
    Exec("INSERT INTO N (K) VALUES (1)");
    const std::string Beyond = "𠮷野家 한글";   // no Shift-JIS codes for 𠮷 and Hangul

    TSQLDataSet Source(&Connection());
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT K, NNAME, NAME FROM N"));
    TClientDataSet Grid(&Source);
    Grid.Open();
    Grid.SetValue(1, Beyond);
    Grid.SetValue(2, Beyond);
    Grid.Post();
    ASSERT_EQ(Grid.ChangeCount(), 0);
    // The national column keeps every character; the database's own set
    // holds only what Shift-JIS has, as Oracle's does.
    EXPECT_EQ(Grid.Value(0, 1), Beyond);
    EXPECT_EQ(Grid.Value(0, 2), "?野家 ??");
    // The row is found again by its values: a second change is written.
    Grid.SetValue(2, "二度目");
    Grid.Post();
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT NNAME, NAME FROM N WHERE NNAME = :1", {TParamValue::ForField(Grid.Fields(1).Description(), Beyond)}),
              (TRows{{Beyond, "二度目"}}));
    // Bound in the database's set, the value is no longer the same.
    EXPECT_EQ(Rows("SELECT K FROM N WHERE NNAME = :1", {TParamValue::Text(Beyond)}).size(), 0u);
}

// ---- 4. No call can hang the program ------------------------------------------------------

TEST_F(OracleServer, ACallWaitingForALockEndsAtTheCallTimeoutAndTheSessionGoesOn)
{
    TEnvSetting Timeout("TBLMNT_CALL_TIMEOUT", "300");
    ASSERT_TRUE(Connect());
    TRawFile Other(DbPath);
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE; UPDATE T SET NAME = 'theirs' WHERE K = 1"), SQLITE_OK);
    const auto Started = std::chrono::steady_clock::now();
    TMessageRecorder Messages;
    TSQLQuery Q(&Connection());
    EXPECT_FALSE(Cs_QueryExecDbEx(Q, "UPDATE T SET NAME = 'mine' WHERE K = 1"));
    EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(10));
    EXPECT_TRUE(Contains(Text(Messages), ExecPrefix + "ORA-03156: OCI call timed out (a round trip took longer than 300 ms"))
        << Text(Messages);
    EXPECT_TRUE(Connection().Connected());
    Other.Exec("ROLLBACK");
    EXPECT_TRUE(Cs_QueryExecDbEx(Q, "UPDATE T SET NAME = 'mine' WHERE K = 1"));
    EXPECT_EQ(Rows("SELECT NAME FROM T WHERE K = 1"), (TRows{{"mine"}}));
}

// How a connection dies, and what the program hears of it.
struct TDeathCase {
    const char* Name;
    const char* How;        // the down file's word (standin_wire.h)
    const char* Error;      // the first words of the message
    bool KeepsFile;         // a new session works while the file is there
};

class DeadConnections : public OracleServer, public ::testing::WithParamInterface<TDeathCase> {};

TEST_P(DeadConnections, AreMarkedSayToConnectAgainAndAreReopenedOnDemand)
{
    // Only a silently dropped connection needs the timeout to end its call;
    // the others keep the default, so that a busy machine's slow round trip
    // is not taken for a dead connection.
    const bool Silent = std::string(GetParam().How) == "silent";
    TEnvSetting Timeout("TBLMNT_CALL_TIMEOUT", Silent ? "1500" : "60000");
    ASSERT_TRUE(Connect());
    Down(GetParam().How);
    const std::string Said = OpenFailure("SELECT K FROM T");
    EXPECT_EQ(Said.rfind(OpenPrefix + GetParam().Error, 0), 0u) << Said;
    EXPECT_TRUE(Contains(Said, "the connection to the database is lost: connect again")) << Said;
    EXPECT_FALSE(Connection().Connected());
    // Nothing more goes to the network on the lost session.
    const long Before = RoundTrips();
    EXPECT_FALSE(Connection().InTransaction());
    EXPECT_EQ(RoundTrips(), Before);

    if (!GetParam().KeepsFile) Up();
    TMessageRecorder Messages;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), (TRows{{"2"}}));
    EXPECT_TRUE(Connection().Connected());
    EXPECT_TRUE(Messages.Messages.empty()) << Text(Messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadConnections,
    ::testing::Values(TDeathCase{"Reset", "reset", "ORA-03113: end-of-file on communication channel", false},
                      TDeathCase{"Killed", "kill", "ORA-00028: your session has been killed", true},
                      TDeathCase{"DroppedSilently", "silent", "ORA-03156: OCI call timed out", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OracleServer, TheGridsChangesAreKeptAcrossALostConnectionAndWrittenAfterReconnecting)
{
    TSQLDataSet Source(&Connection());
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT * FROM T ORDER BY K"));
    TClientDataSet Grid(&Source);
    std::vector<std::string> Failures;
    Grid.OnApplyFailed = [&](const TApplyResult& R) { Failures.push_back(R.Message); };
    Grid.Open();
    Down("reset");
    Grid.SetValue(1, "kept");
    Grid.Post();
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_TRUE(Contains(Failures[0], "ORA-03113")) << Failures[0];
    EXPECT_EQ(Grid.ChangeCount(), 1);
    Up();
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Grid.ApplyUpdates().Applied, 1);
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT NAME FROM T WHERE K = 1"), (TRows{{"kept"}}));
}

// ---- 5. Resources --------------------------------------------------------------------------

TEST_F(OracleServer, TemporaryLargeObjectsAreFreedRowByRow)
{
    ASSERT_TRUE(Module->DbExDisConnect());
    {
        TRawFile Raw(DbPath);
        ASSERT_EQ(Raw.Exec("CREATE TABLE J (K NUMBER(9), DOC JSON, X XMLTYPE)"), SQLITE_OK);
        for (int K = 1; K <= 30; ++K)
            ASSERT_EQ(Raw.Exec("INSERT INTO J VALUES (" + std::to_string(K) + ", '{\"k\":" + std::to_string(K)
                               + "}', '<k>" + std::to_string(K) + "</k>')"),
                      SQLITE_OK);
    }
    ASSERT_TRUE(Connect());
    TSQLQuery Q(&Connection());
    Q.SQL.Add("SELECT K, DOC, X FROM J ORDER BY K");
    Q.Open();
    EXPECT_EQ(Q.Fields(1).AsUtf8(), "{\"k\":1}");
    EXPECT_EQ(Q.Fields(2).AsUtf8(), "<k>1</k>");
    EXPECT_TRUE(Q.Fields(1).ReadOnly());
    EXPECT_EQ(Q.Fields(1).ClassName(), "TMemoField");
    // Read rows leave nothing behind; the unread rows of the fetch go with
    // the query.
    const long WithUnread = TemporaryLobs();
    for (int I = 0; I < 10; ++I) Q.Next();
    EXPECT_EQ(TemporaryLobs(), WithUnread - 20);
    Q.Close();
    EXPECT_EQ(TemporaryLobs(), 0);
    Q.Open();
    for (; !Q.Eof(); Q.Next()) {
    }
    EXPECT_EQ(TemporaryLobs(), 0);
}

// ---- 6. The server's transactions ---------------------------------------------------------------

TEST_F(OracleServer, TheLocksOfASelectForUpdateGoWithItsCursorAndNeverOutliveTheSession)
{
    TEnvSetting Timeout("TBLMNT_CALL_TIMEOUT", "300");
    ASSERT_TRUE(Connect());
    auto Other = std::make_unique<TDMInput>();
    ASSERT_TRUE(Other->DbExConnect(Alias(), "scott", "tiger"));
    TSQLQuery Theirs(&Other->SQLConnection1);
    auto TheyCanWrite = [&] {
        TMessageRecorder Messages;
        return Cs_QueryExecDbEx(Theirs, "UPDATE T SET NAME = 'theirs' WHERE K = 2");
    };

    TSQLQuery Locking(&Connection());
    Locking.SQL.Add("SELECT K, NAME FROM T WHERE K = 1 FOR UPDATE");
    Locking.Open();
    EXPECT_FALSE(Connection().InTransaction());   // the server's, not the layer's
    EXPECT_FALSE(TheyCanWrite());
    Locking.Close();
    EXPECT_TRUE(TheyCanWrite());

    // Still open when the connection closes: rolled back before logging off.
    Locking.Open();
    EXPECT_FALSE(TheyCanWrite());
    ASSERT_TRUE(Module->DbExDisConnect());
    EXPECT_TRUE(TheyCanWrite());
}

// ---- 7. Large values ------------------------------------------------------------------------------

TEST_F(OracleServer, TextsOverFourThousandBytesReachTheServerAsTextNotLong)
{
    TEnvSetting Charset("TBLMNT_STANDIN_CHARSET", "JA16SJIS");
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE W (K NUMBER(9), NAME VARCHAR2(4000), MEMO CLOB)");
    std::string Kanji;
    for (int I = 0; I < 1500; ++I) Kanji += "漢";   // 4500 bytes here, 3000 in Shift-JIS
    Exec("INSERT INTO W VALUES (1, :1, :2)", {TParamValue::Text(Kanji), TParamValue::Text(Kanji)});
    EXPECT_EQ(Rows("SELECT K FROM W WHERE NAME = :1", {TParamValue::Text(Kanji)}), (TRows{{"1"}}));
    Exec("UPDATE W SET NAME = :1 WHERE K = 1", {TParamValue::Text(Kanji + "字")});

    // Longer than any VARCHAR2: Oracle refuses it there, and says which value.
    const std::string Huge(40000, 'x');
    try {
        Exec("UPDATE W SET NAME = :1 WHERE K = 1", {TParamValue::Text(Huge)});
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& E) {
        const std::string Said = E.what();
        EXPECT_EQ(Said.rfind("ORA-01461: can bind a LONG value only for insert into a LONG column", 0), 0u) << Said;
        EXPECT_TRUE(Contains(Said, "the value of :1 has 40000 bytes")) << Said;
    }
    Exec("UPDATE W SET MEMO = :1 WHERE K = 1", {TParamValue::Text(Huge)});
    EXPECT_EQ(Rows("SELECT MEMO FROM W"), (TRows{{Huge}}));
}

TEST_F(OracleServer, NewerTypesAreReadAsTextAndObjectTypesAreRefusedByName)
{
    ASSERT_TRUE(Module->DbExDisConnect());
    {
        TRawFile Raw(DbPath);
        ASSERT_EQ(Raw.Exec("CREATE TABLE X (K NUMBER(9), FLAG BOOLEAN, V VECTOR, G \"MDSYS.SDO_GEOMETRY\")"), SQLITE_OK);
        ASSERT_EQ(Raw.Exec("INSERT INTO X VALUES (1, 1, '[1.5,2]', 'shape'), (2, 0, NULL, NULL)"), SQLITE_OK);
    }
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Rows("SELECT K, FLAG, V FROM X ORDER BY K"), (TRows{{"1", "TRUE", "[1.5,2]"}, {"2", "FALSE", "<null>"}}));
    const std::string Said = OpenFailure("SELECT K, G FROM X");
    EXPECT_TRUE(Contains(Said, "ORA-00932: inconsistent datatypes: expected CLOB got MDSYS.SDO_GEOMETRY")) << Said;
    EXPECT_TRUE(Contains(Said, "the column G is of an object type")) << Said;
}

// ---- 8. A newer server's error texts -------------------------------------------------------------

TEST_F(OracleServer, TheHelpLineOfANewerServerIsTheBoxsDetails)
{
    TEnvSetting Version("TBLMNT_STANDIN_VERSION", "23");
    TMessageRecorder Messages;
    TSQLQuery Q(&Connection());
    EXPECT_FALSE(Cs_QueryOpenDbEx(Q, "SELECT * FROM NO_SUCH_TABLE"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Text(Messages), OpenPrefix + "ORA-00942: table or view does not exist");
    EXPECT_EQ(Details(Messages), "Help: https://docs.oracle.com/error-help/db/ora-00942/");
}

// ---- 9. Round trips --------------------------------------------------------------------------------

TEST_F(OracleServer, ReadingOnTakesFarFewerRoundTripsThanPacketsOfFifty)
{
    Exec("CREATE TABLE R (K NUMBER(9), NAME VARCHAR2(20))");
    Exec("INSERT INTO R WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 10000)"
         " SELECT I, 'row ' || I FROM N");
    auto TripsToReadAll = [&](const std::string& Extra) {
        TDMInput::SetConnectParams(Connection().Params, Alias(), "scott", "tiger");
        if (!Extra.empty()) Connection().Params.Add(Extra);
        Connection().Close();
        Connection().Open();
        TSQLDataSet Source(&Connection());
        Source.CommandText = "SELECT K, NAME FROM R ORDER BY K";
        Source.Open();
        TClientDataSet Grid(&Source);
        Grid.Open();
        const long Before = RoundTrips();
        Grid.FetchAll();
        EXPECT_EQ(Grid.RecordCount(), 10000);
        return RoundTrips() - Before;
    };
    const long Packets = TripsToReadAll("RowsPerFetch=50");
    const long Growing = TripsToReadAll("");
    EXPECT_GE(Packets, 199);
    EXPECT_LE(Growing * 10, Packets) << Growing << " against " << Packets;

    // Small large objects come with their rows.
    Exec("CREATE TABLE L (K NUMBER(9), C CLOB)");
    Exec("INSERT INTO L WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200)"
         " SELECT I, 'text ' || I FROM N");
    TSQLQuery Q(&Connection());
    Q.SQL.Add("SELECT K, C FROM L ORDER BY K");
    Q.Open();
    const long Before = RoundTrips();
    int Count = 1;
    for (Q.Next(); !Q.Eof(); Q.Next()) ++Count;
    EXPECT_EQ(Count, 200);
    EXPECT_LE(RoundTrips() - Before, 5);
}

} // namespace
