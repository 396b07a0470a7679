// The query routines and the query components under them.
#include "db_test_support.h"

#include "common/cs_message.h"
#include "db/tools/cs_query.h"

#include <memory>

namespace {

// Each test starts connected, with table T holding three rows that differ in which columns are
// NULL. Row 1 is filled, row 2 has a Japanese name and no price, and row 3 has no name.
class QueryRoutines : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        // A fatal failure here skips the test body, so no test runs against a missing connection.
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE T (N NUMBER(5) PRIMARY KEY, NAME VARCHAR2(40), PRICE NUMBER(10,2))");
        Exec("INSERT INTO T VALUES (1, 'one', 1234.5)");
        // The name is written from this UTF-8 literal, and reads of it are compared against
        // Sjis("二").
        Exec("INSERT INTO T VALUES (2, '二', NULL)");
        Exec("INSERT INTO T VALUES (3, NULL, 0.25)");
    }
    // Count uses its own query on the same connection, so counting never moves or closes the
    // fixture's Query. The alias KENSU is what FieldByName looks up.
    long long Count()
    {
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add("SELECT COUNT(*) KENSU FROM T");
        Q.Open();
        return Q.FieldByName("KENSU").AsInteger();
    }
    // The component under test. It is fresh for each test and shares the fixture's connection.
    TSQLQuery Query{&Module->SQLConnection1};
};

TEST_F(QueryRoutines, OpenPositionsOnTheFirstRowAndReadsOnByNext)
{
    TMessageRecorder Messages;
    // The routine stores the statement as a single SQL line and leaves the query on its first row.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT N, NAME, PRICE FROM T ORDER BY N"));
    EXPECT_EQ(Query.SQL.Count(), 1);
    std::vector<std::string> Seen;
    // Field names match regardless of case, since "n" finds column N. A NULL reads as an empty
    // string, which gives "2|…|" and "3||0.25", and 1234.5 comes back without a trailing zero.
    for (; !Query.Eof(); Query.Next())
        Seen.push_back(Query.FieldByName("n").AsString() + "|" + Query.FieldByName("NAME").AsString() + "|"
                       + Query.FieldByName("PRICE").AsString());
    EXPECT_EQ(Seen, (std::vector<std::string>{"1|one|1234.5", "2|" + Sjis("二") + "|", "3||0.25"}));
    // A successful open records no message.
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(QueryRoutines, AnEmptyResultIsOpenAtItsEnd)
{
    // An empty result still opens. The query is active and at Eof at once, and its fields exist
    // but read as NULL.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT * FROM T WHERE N > 100"));
    EXPECT_TRUE(Query.Active());
    EXPECT_TRUE(Query.Eof());
    EXPECT_TRUE(Query.FieldByName("NAME").IsNull());
}

TEST_F(QueryRoutines, SyntaxErrorGivesFalseTheMessageAndAClosedComponent)
{
    // A TSQLDataSet takes its statement in CommandText rather than a SQL list. Both components are
    // opened first, so the failures below must also close something that was already open.
    TSQLDataSet DataSet(&Module->SQLConnection1);
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT * FROM T"));
    ASSERT_TRUE(Cs_QueryOpenDbEx(DataSet, "SELECT * FROM T"));

    TMessageRecorder Messages;
    // "SELEC" is misspelled, and the statement given to the data set ends after WHERE.
    EXPECT_FALSE(Cs_QueryOpenDbEx(Query, "SELEC * FROM T"));
    EXPECT_FALSE(Cs_QueryOpenDbEx(DataSet, "SELECT * FROM T WHERE"));
    EXPECT_FALSE(Query.Active());
    // After a failed open the query has no fields left, while the data set keeps the failed text
    // in CommandText.
    EXPECT_EQ(Query.FieldCount(), 0);
    EXPECT_FALSE(DataSet.Active());
    EXPECT_EQ(DataSet.CommandText, "SELECT * FROM T WHERE");
    // Each failure records exactly one message: OpenPrefix followed by the engine's text,
    // converted to Shift-JIS, of kind Error.
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{Sjis(OpenPrefix + "ORA-00900: invalid SQL statement (SELEC)"),
                                                          Sjis(OpenPrefix + "ORA-00921: unexpected end of SQL command (incomplete input)")}));
    EXPECT_EQ(Messages.Messages[0].Kind, TMsgKind::Error);
}

TEST_F(QueryRoutines, EmptyExecTouchesNothing)
{
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT N FROM T ORDER BY N"));
    // Moving to the second row lets the checks below tell whether the position survived.
    Query.Next();
    TMessageRecorder Messages;
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, ""));
    EXPECT_TRUE(Query.Active());                         // not closed,
    EXPECT_EQ(Query.FieldByName("N").AsInteger(), 2);    // still on its row,
    EXPECT_EQ(Query.SQL.Text(), "SELECT N FROM T ORDER BY N\r\n");   // statement kept

    // With the connection closed, an empty exec must still return true and must not reconnect.
    ASSERT_TRUE(Module->DbExDisConnect());
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, ""));
    EXPECT_FALSE(Module->SQLConnection1.Connected());   // no database access at all
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(QueryRoutines, ExecRunsStatementsAndClosesTheQuery)
{
    TMessageRecorder Messages;
    // An update that matches nothing still counts as success, with RowsAffected giving 0.
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, "UPDATE T SET NAME = 'x' WHERE 1 = 0"));   // no rows affected
    EXPECT_EQ(Query.RowsAffected(), 0);
    // CR LF line breaks and a line comment between clauses stay within one statement, which
    // deletes row 3 and leaves 2 rows. Exec closes the query afterwards.
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, "DELETE FROM T\r\n-- old rows\r\nWHERE N = 3"));
    EXPECT_FALSE(Query.Active());
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(Messages.Messages.empty());
}

// One refused statement for the parameterized test. Name becomes the suffix of the test's name.
struct TRefusal {
    const char* Name;
    bool Open;              // through Cs_QueryOpenDbEx, else Cs_QueryExecDbEx
    const char* Sql;
    const char* EngineText; // the message's second line
};

class Refusals : public QueryRoutines, public ::testing::WithParamInterface<TRefusal> {};

// Each statement is refused as a whole and leaves the table as it was.
TEST_P(Refusals, AreReportedAndChangeNothing)
{
    const TRefusal& R = GetParam();
    TMessageRecorder Messages;
    // The prefix in the expected message depends on which routine ran. A count of 3 shows that the
    // refused statement changed no row.
    const bool Result = R.Open ? Cs_QueryOpenDbEx(Query, R.Sql) : Cs_QueryExecDbEx(Query, R.Sql);
    EXPECT_FALSE(Result);
    EXPECT_FALSE(Query.Active());
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Text, Sjis((R.Open ? OpenPrefix : ExecPrefix) + R.EngineText));
    EXPECT_EQ(Count(), 3);
}

// The cases cover a missing table, a duplicate key 1, opening a DELETE, two statements, three
// placeholder forms with no values bound, a bind name, and a text that is only a comment.
INSTANTIATE_TEST_SUITE_P(
    Statements, Refusals,
    ::testing::Values(
        TRefusal{"ExecOnMissingTable", false, "INSERT INTO NOPE VALUES (1)", "ORA-00942: table or view does not exist (no such table: NOPE)"},
        TRefusal{"ExecConstraint", false, "INSERT INTO T VALUES (1, 'dup', 0)", "ORA-00001: unique constraint (SCOTT.SYS_C_T_1) violated (UNIQUE constraint failed: T.N)"},
        TRefusal{"OpenOfADelete", true, "DELETE FROM T", "この文は行を返さないため、問合せとして開けません。"},
        TRefusal{"TwoStatements", false, "DELETE FROM T WHERE N = 1; DELETE FROM T", "ORA-00933: SQL command not properly ended"},
        TRefusal{"UnboundPlaceholder", false, "DELETE FROM T WHERE N = :1", "ORA-01008: not all variables bound"},
        TRefusal{"QuestionMarkPlaceholder", false, "DELETE FROM T WHERE N = ?", "ORA-00911: invalid character"},
        TRefusal{"PlaceholderZero", false, "DELETE FROM T WHERE N = :0", "ORA-01036: illegal variable name/number"},
        TRefusal{"OracleBindName", false, "DELETE FROM T WHERE N = :N", "ORA-01008: not all variables bound"},
        TRefusal{"OnlyAComment", false, "-- nothing", "ORA-00900: invalid SQL statement"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(QueryRoutines, ATrailingSemicolonIsAccepted)
{
    TMessageRecorder Messages;
    // One trailing semicolon is accepted, unlike the second statement in the TwoStatements case.
    EXPECT_TRUE(Cs_QueryExecDbEx(Query, "DELETE FROM T WHERE N = 3;"));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(QueryRoutines, RowsAreFetchedOnlyWhenAskedFor)
{
    // The fourth row fails to compute: opening and the first three rows work,
    // which they could not if the result were read whole at open.
    Exec("INSERT INTO T VALUES (4, 'four', 4)");
    Exec("INSERT INTO T VALUES (5, 'five', 5)");
    TMessageRecorder Messages;
    // TO_DATE('x', 'YYYY') fails only when row 4 is computed, so the first three rows must be
    // readable before it.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT CASE WHEN N = 4 THEN TO_DATE('x', 'YYYY') ELSE N END AS V FROM T ORDER BY N"));
    std::vector<long long> Seen;
    Seen.push_back(Query.FieldByName("V").AsInteger());
    Query.Next();
    Seen.push_back(Query.FieldByName("V").AsInteger());
    Query.Next();
    Seen.push_back(Query.FieldByName("V").AsInteger());
    EXPECT_EQ(Seen, (std::vector<long long>{1, 2, 3}));
    // The error comes out of Next as an exception, not as a recorded message. After it the query
    // stays at Eof, and a further Next neither throws nor rereads.
    EXPECT_THROW(Query.Next(), EDatabaseError);
    EXPECT_TRUE(Query.Eof());   // and it does not start over
    Query.Next();
    EXPECT_TRUE(Query.Eof());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(QueryRoutines, JapaneseTextTravelsAsShiftJisAboveAndUtf8Below) { ExpectJapaneseTextRoundTrip(Query); }

TEST_F(QueryRoutines, ValuesReadAsNumbers)
{
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, "SELECT N, NAME, PRICE, '12.6' AS R, ' 7 ' AS S FROM T WHERE N = 2"));
    EXPECT_EQ(Query.FieldByName("N").AsInteger(), 2);
    // A NULL reads as 0 through AsInteger, so only IsNull tells it apart from a real zero.
    EXPECT_EQ(Query.FieldByName("PRICE").AsInteger(), 0);   // NULL
    EXPECT_TRUE(Query.FieldByName("PRICE").IsNull());
    // '12.6' rounds to 13 rather than truncating to 12, and the spaces around ' 7 ' are allowed.
    // NAME on row 2 is text, so reading it as an integer throws.
    EXPECT_EQ(Query.FieldByName("R").AsInteger(), 13);
    EXPECT_DOUBLE_EQ(Query.FieldByName("R").AsFloat(), 12.6);
    EXPECT_EQ(Query.FieldByName("S").AsInteger(), 7);
    EXPECT_THROW(Query.FieldByName("NAME").AsInteger(), EFieldConversionError);
    // FieldByName throws for an unknown name, whereas FindField returns nullptr.
    EXPECT_THROW(Query.FieldByName("NO_SUCH_FIELD"), EDatabaseError);
    // The layer's own words are Japanese.
    try {
        Query.FieldByName("NO_SUCH_FIELD");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& Error) {
        EXPECT_STREQ(Error.what(), "列 'NO_SUCH_FIELD' がありません。");
    }
    try {
        Query.FieldByName("NAME").AsFloat();
        ADD_FAILURE() << "no error";
    } catch (const EFieldConversionError& Error) {
        // Only the end of the message is fixed, and its start is not checked.
        EXPECT_TRUE(std::string_view(Error.what()).ends_with("' は数値ではありません。")) << Error.what();
    }
    EXPECT_EQ(Query.FindField("NO_SUCH_FIELD"), nullptr);
}

TEST_F(QueryRoutines, BoundValuesAreNeverReadAsSql)
{
    const std::string Hostile = "x'); DELETE FROM T; --";
    // Placeholders :1 to :3 take the Params values in order. Hostile holds a quote, a semicolon
    // and a comment marker.
    Query.SQL.Add("INSERT INTO T VALUES (:1, :2, :3)");
    Query.Params = {TParamValue::Number("10"), TParamValue::Text(Hostile), TParamValue::Null()};
    // ExecSQL returns the rows affected. Exactly 1 row here, and 4 rows in T afterwards, show that
    // the text ran no second statement.
    EXPECT_EQ(Query.ExecSQL(), 1);
    Query.SQL.Clear();
    Query.SQL.Add("SELECT NAME, PRICE FROM T WHERE N = :1");
    Query.Params = {TParamValue::Number("10")};
    Query.Open();
    EXPECT_EQ(Query.FieldByName("NAME").AsUtf8(), Hostile);
    EXPECT_TRUE(Query.FieldByName("PRICE").IsNull());
    Query.Close();
    EXPECT_EQ(Count(), 4);

    // The SQL still holds the single-placeholder SELECT, so two values are one too many. Open
    // throws and leaves the query closed.
    Query.Params = {TParamValue::Number("1"), TParamValue::Number("2")};
    EXPECT_THROW(Query.Open(), EDatabaseError);   // more values than placeholders
    EXPECT_FALSE(Query.Active());
}

TEST_F(QueryRoutines, TransactionsCommitAndRollBack)
{
    // The same descriptor is passed to each start, commit and rollback.
    const TTransactionDesc Desc{1, TTransIsolationLevel::xilReadCommitted};
    TSQLConnection& C = Module->SQLConnection1;
    C.StartTransaction(Desc);
    EXPECT_TRUE(C.InTransaction());
    // Count runs on the same connection, so it sees the uncommitted delete as 0 rows.
    Exec("DELETE FROM T");
    EXPECT_EQ(Count(), 0);
    C.Rollback(Desc);
    EXPECT_FALSE(C.InTransaction());
    EXPECT_EQ(Count(), 3);

    C.StartTransaction(Desc);
    // A second start while a transaction is open throws, and the first transaction goes on.
    EXPECT_THROW(C.StartTransaction(Desc), EDatabaseError);
    Exec("DELETE FROM T WHERE N = 1");
    C.Commit(Desc);
    EXPECT_FALSE(C.InTransaction());
    ASSERT_TRUE(Module->DbExDisConnect());
    // Count runs after the disconnect, so 2 shows that the committed delete outlived the session.
    EXPECT_EQ(Count(), 2);
}

TEST_F(QueryRoutines, DataSetsOutliveTheirConnectionSafely)
{
    // The connection is owned here so that it can be destroyed while the data set is still open.
    auto Connection = std::make_unique<TSQLConnection>();
    TDMInput::SetConnectParams(Connection->Params, Alias(), "scott", "tiger");
    TSQLDataSet DataSet(Connection.get());
    ASSERT_TRUE(Cs_QueryOpenDbEx(DataSet, "SELECT * FROM T"));
    // Destroying the connection closes the data set and clears its connection pointer. A later
    // open then fails with a message rather than using the freed connection.
    Connection.reset();
    EXPECT_FALSE(DataSet.Active());
    EXPECT_EQ(DataSet.SQLConnection(), nullptr);
    TMessageRecorder Messages;
    EXPECT_FALSE(Cs_QueryOpenDbEx(DataSet, "SELECT * FROM T"));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Text, Sjis(OpenPrefix + "問合せにデータベースの接続がありません。"));
}

} // namespace
