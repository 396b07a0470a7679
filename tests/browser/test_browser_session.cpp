// The browser session without a window, against a real embedded database: a
// result opened, left and closed, the count, the delete, the DROP query and
// the export's walk, with a second connection to the same file playing
// another user and a message recorder in the user's place.
#include "browser/browser_core.h"
#include "browser/browser_session.h"
#include "browser/db_try.h"
#include "browser/grid_export.h"
#include "clip_line.h"

#include "../common/test_tempdir.h"
#include "common/cs_formatsettings.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "db/db_error.h"
#include "db/dminput.h"
#include "db/tools/db_create.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace {

// Expected start of the message when a statement cannot be opened; the tests compare with
// rfind(..., 0), so only this prefix has to match and the database's own text may follow.
const std::string OpenFailure = "*E:Cs_QueryOpenDbExでエラー発生\r\n";

class TBrowserSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new database file in its own temporary folder, created with the minimal
        // password cost before the module connects as scott.
        Db_CreateDatabase(Path, "scott", "tiger", TPasswordCost::Minimal);
        ASSERT_TRUE(Module.DbExConnect("sqlite:" + Path, "scott", "tiger"));
        // EMP: ENAME wider than 20 characters. ROWS: 20 numbered rows.
        Exec("CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL PRIMARY KEY, ENAME VARCHAR2(40), JOB VARCHAR2(9))");
        Exec("INSERT INTO EMP VALUES (7369, 'SMITH', 'CLERK')");
        Exec("INSERT INTO EMP VALUES (7499, 'ALLEN', 'SALESMAN')");
        Exec("INSERT INTO EMP VALUES (7782, 'CLARK', NULL)");
        Exec("CREATE TABLE ROWS (ID NUMBER(6) PRIMARY KEY, NAME VARCHAR2(20))");
        // The recursive WITH generates IDs 1 to 20 named n1 to n20; the packet and export tests
        // below count on exactly these twenty ordered rows.
        Exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 20)"
             " INSERT INTO ROWS SELECT I, 'n' || I FROM N");
    }

    // Runs the statement on the module's SQLConnection1, the same connection the session was built
    // on, so the session sees these tables at once.
    void Exec(const char* Sql)
    {
        TSQLQuery Query(&Module.SQLConnection1);
        Query.SQL.Add(Sql);
        Query.ExecSQL();
    }

    // Another user: a connection of its own to the same file.
    std::string OnFile(const std::string& Sql) const
    {
        // A separate connection sees only what the session has written to the file. The 5000 ms
        // busy timeout lets it wait for a lock. It returns the first column of the first row,
        // "NULL" for an SQL null, "<no row>" when nothing comes back (as for an UPDATE), or the
        // error text when the statement does not prepare.
        sqlite3* Db = nullptr;
        sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(Db, 5000);
        sqlite3_stmt* Stmt = nullptr;
        std::string Result = "<no row>";
        if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr) != SQLITE_OK) Result = sqlite3_errmsg(Db);
        else if (sqlite3_step(Stmt) == SQLITE_ROW)
            Result = sqlite3_column_text(Stmt, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0)) : "NULL";
        sqlite3_finalize(Stmt);
        sqlite3_close(Db);
        return Result;
    }

    // The ASSERT ends only this helper on failure, and the last recorded message is streamed with
    // it to show why the open failed.
    void Open(const char* Sql, int PacketRecords = BrowserPacketRecords, bool ReadOnly = false)
    {
        ASSERT_EQ(Session.Open(Sql, PacketRecords, ReadOnly), TBrowserSession::TOpenOutcome::Opened)
            << (Messages.Messages.empty() ? "" : Cs_SjisToUtf8(Messages.Messages.back().Text));
    }

    TClientDataSet& Data() { return Session.ClientDataSet1(); }
    // FindField's result is dereferenced without a check, so Name must be a field of the open
    // result.
    int Col(const char* Name) { return Data().FindField(Name)->Index(); }

    // Each recorded text goes through Cs_SjisToUtf8 so it can be compared with the UTF-8 literals
    // in these tests.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> Result;
        for (const std::string& Text : Messages.Texts()) Result.push_back(Cs_SjisToUtf8(Text));
        return Result;
    }

    // One export of the columns ID and NAME to the clipboard text, as the
    // window runs it; the walk stops after Limit rows when Limit >= 0.
    std::string Export(long long Limit = -1)
    {
        TExportRequest Request;
        Request.Titles = {"ID", "NAME"};
        // Comments is sized to match the two Titles, one entry per exported column.
        Request.Comments.resize(2);
        Request.RowLimit = Limit;
        TClipTextSink Sink;
        std::optional<TClientDataSetRows> Walk;
        // BeginExport starts a walk over the ID and NAME columns from the current row.
        // ExportGridRows writes the header and the rows into the sink, stopping after RowLimit
        // rows when it is not negative. EndExport then takes the walk back, so the session's
        // cursor reflects where the walk stopped.
        Walk.emplace(Session.BeginExport({Col("ID"), Col("NAME")}));
        ExportGridRows(*Walk, Request, Sink);
        Session.EndExport(&*Walk);
        return Sink.Text;
    }
    // Builds the expected clipboard text: the header line, then rows First to Last. First greater
    // than Last gives the header only, as ExportText(1, 0) does below.
    static std::string ExportText(int First, int Last)
    {
        std::string Text = ClipLine({"ID", "NAME"});
        for (int I = First; I <= Last; ++I) Text += ClipLine({std::to_string(I), "n" + std::to_string(I)});
        return Text;
    }

    // Members are initialised in declaration order. Path is derived from Folder, and Session keeps
    // a pointer to Module.SQLConnection1, so both depend on the members declared above them.
    TTempDir Folder;
    const std::string Path = Folder / "session.db";
    TDMInput Module;
    // Records every message the code under test shows, in place of a user; tests read Kind, Text
    // and Buttons from it.
    TMessageRecorder Messages;
    TBrowserSession Session{&Module.SQLConnection1};
};

} // namespace

TEST_F(TBrowserSessionTest, OpensWithThePacketSizeAndTheReadOnlyFlag)
{
    const struct {
        int Packets;
        bool ReadOnly;
        int Rows;
    } Cases[] = {{BrowserPacketRecords, false, 20}, {5, true, 5}, {BrowserAllRecords, false, 20}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Packets);
        // Each case closes the previous result first, so every Open starts with nothing open; on
        // the first pass nothing is open yet.
        Session.CloseResult();
        Open("SELECT * FROM ROWS ORDER BY ID", C.Packets, C.ReadOnly);
        EXPECT_EQ(Session.SQLDataSet1().CommandText, "SELECT * FROM ROWS ORDER BY ID");
        EXPECT_EQ(Data().PacketRecords, C.Packets);
        EXPECT_EQ(Data().ReadOnly, C.ReadOnly);
        EXPECT_EQ(Data().CanModify(), !C.ReadOnly);
        EXPECT_EQ(Data().RecordCount(), C.Rows);
        EXPECT_EQ(Data().Value(0, Col("NAME")), "n1");
    }
    EXPECT_TRUE(Messages.Messages.empty());

    // Closing leaves nothing open.
    Session.Close();
    EXPECT_FALSE(Session.Active());
    EXPECT_FALSE(Session.SQLDataSet1().Active());
}

TEST_F(TBrowserSessionTest, AStatementThatFailsOpensNothing)
{
    // A failing statement reports one message beginning with OpenFailure and leaves neither the
    // client data set nor the SQL data set active.
    EXPECT_EQ(Session.Open("SELECT * FROM NOSUCH", BrowserPacketRecords, false),
              TBrowserSession::TOpenOutcome::StatementFailed);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind(OpenFailure, 0), 0u) << Texts()[0];
    EXPECT_FALSE(Session.Active());
    EXPECT_FALSE(Session.SQLDataSet1().Active());
}

TEST_F(TBrowserSessionTest, AnOpenNeedsTheConnection)
{
    // RequireConnection is true without a message while connected. After DbExDisConnect, and for a
    // session built on a null connection, it is false and each call shows the same message, which
    // is why two identical texts are expected.
    EXPECT_TRUE(Session.RequireConnection());
    EXPECT_TRUE(Messages.Messages.empty());
    Module.DbExDisConnect();
    EXPECT_FALSE(Session.RequireConnection());
    TBrowserSession Unwired(nullptr);
    EXPECT_FALSE(Unwired.RequireConnection());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"先にORACLEと接続して下さい", "先にORACLEと接続して下さい"}));
}

TEST_F(TBrowserSessionTest, WideFieldsAreNarrowed)
{
    Open("SELECT * FROM EMP");
    // ENAME is declared VARCHAR2(40). NarrowWideFields brings its width of 40 down to 15 and
    // leaves JOB's width of 9 as it is.
    EXPECT_EQ(Data().FindField("ENAME")->DisplayWidth(), 40);
    Session.NarrowWideFields();
    EXPECT_EQ(Data().FindField("ENAME")->DisplayWidth(), 15);
    EXPECT_EQ(Data().FindField("JOB")->DisplayWidth(), 9);
}

TEST_F(TBrowserSessionTest, LeavingPostsThePendingEditAndDropsAnUntouchedInsert)
{
    Open("SELECT * FROM EMP ORDER BY EMPNO");
    // The view's cell editor still holds a text when the result is closed.
    int Taken = 0;
    // TakePendingEdit stands in for the view's cell editor. Close calls it once before leaving,
    // and the value it sets on the current row (7369, the first by EMPNO) is posted and written,
    // which OnFile then sees.
    Session.TakePendingEdit = [&] {
        ++Taken;
        Data().SetValue(Col("ENAME"), "SMYTHE");
    };
    Session.Close();
    EXPECT_EQ(Taken, 1);
    EXPECT_EQ(OnFile("SELECT ENAME FROM EMP WHERE EMPNO = 7369"), "SMYTHE");

    // An inserted row nobody typed into goes without a word.
    Session.TakePendingEdit = nullptr;
    Open("SELECT * FROM EMP ORDER BY EMPNO");
    // A row inserted and never typed into is cancelled on CloseResult: the file keeps its 3 rows
    // and no message is shown.
    Data().Insert();
    Session.CloseResult();
    EXPECT_FALSE(Session.Active());
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP"), "3");
    EXPECT_TRUE(Messages.Messages.empty()) << Texts()[0];

    // Nothing open: nothing to take.
    Session.TakePendingEdit = [&] { ++Taken; };
    // With no result open, LeaveResult does not call the hook, so Taken stays at 1.
    Session.LeaveResult();
    EXPECT_EQ(Taken, 1);
}

TEST_F(TBrowserSessionTest, ARefusedChangeIsToldWhenItHappensAndAgainWhenItGoes)
{
    Open("SELECT * FROM EMP ORDER BY EMPNO");
    // The other user changes the row between the session's fetch and its post, so the session's
    // update of that row is refused; an UPDATE returns no row, hence "<no row>".
    ASSERT_EQ(OnFile("UPDATE EMP SET JOB = 'ANALYST' WHERE EMPNO = 7369"), "<no row>");
    Data().SetCurrentRow(0);
    Data().SetValue(Col("ENAME"), "SMYTHE");
    // The refusal is reported at once, as an Error whose text names the table and key after a CR.
    Data().Post();
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Kind, TMsgKind::Error);
    const std::string Refusal = Texts()[0];
    EXPECT_NE(Refusal.find("\r更新: 表 EMP の行 (EMPNO=7369)"), std::string::npos) << Refusal;

    // Leaving for the next open: the change that goes is named.
    Session.CloseResult();
    ASSERT_EQ(Messages.Messages.size(), 2u);
    EXPECT_EQ(Messages.Messages[1].Kind, TMsgKind::Warning);
    const std::string Left = Texts()[1];
    EXPECT_EQ(Left.rfind("データベースに書き込めなかった変更が 1 行あります。表示を閉じるため、これらの変更は破棄されます。\r\n"
                         "更新: 表 EMP の行 (EMPNO=7369): ",
                         0),
              0u)
        << Left;
    EXPECT_EQ(OnFile("SELECT ENAME || '|' || JOB FROM EMP WHERE EMPNO = 7369"), "SMITH|ANALYST");
}

TEST_F(TBrowserSessionTest, CountOfATableWhileAResultIsOpen)
{
    // With nothing open CountRows gives nullopt without any message, as the empty check further
    // down shows.
    EXPECT_EQ(Session.CountRows("EMP"), std::nullopt) << "nothing open";
    Open("SELECT * FROM ROWS WHERE ID < 3");
    // Any table can be counted while a result is open, and SQLQuery1 is left closed after each
    // count.
    EXPECT_EQ(Session.CountRows("EMP"), 3);
    EXPECT_EQ(Session.CountRows("ROWS"), 20);
    EXPECT_FALSE(Session.SQLQuery1().Active());
    EXPECT_TRUE(Messages.Messages.empty());

    // An unknown table gives nullopt and two messages: the open failure, then the count's own
    // error text.
    EXPECT_EQ(Session.CountRows("NOSUCH"), std::nullopt);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].rfind(OpenFailure, 0), 0u);
    EXPECT_EQ(Texts()[1], "件数確認で原因不明のエラー発生");
}

TEST_F(TBrowserSessionTest, ExecuteRunsTheEditorsStatement)
{
    // The editor's lines are joined into one statement; the "--" line and the "//" remark do not
    // get in its way. Deleting IDs above 10 leaves 10 rows whose highest ID is 10.
    Session.Execute({"DELETE FROM ROWS", "-- the upper half", "WHERE ID > 10 // and a remark"});
    EXPECT_EQ(OnFile("SELECT COUNT(*) || '|' || MAX(ID) FROM ROWS"), "10|10");
    // An empty statement list runs nothing and shows nothing.
    Session.Execute({});
    EXPECT_TRUE(Messages.Messages.empty()) << Texts()[0];
}

TEST_F(TBrowserSessionTest, DeleteTakesTheCurrentRowOrSaysWhyNot)
{
    // With no result open the refusal is shown with the OK button only.
    Session.DeleteCurrentRow();
    EXPECT_EQ(Texts(), std::vector<std::string>{"表がオープンされていないと実行できません"});
    EXPECT_EQ(Messages.Messages[0].Buttons, mbOK);

    Open("SELECT * FROM EMP ORDER BY EMPNO");
    // Row 1 in EMPNO order is 7499; it goes from the file and from the data set, which keeps 2
    // rows.
    Data().SetCurrentRow(1);
    Session.DeleteCurrentRow();
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP WHERE EMPNO = 7499"), "0");
    EXPECT_EQ(Data().RecordCount(), 2);

    // Read-only: the refusal is shown, nothing goes.
    Messages.Messages.clear();
    Session.CloseResult();
    Open("SELECT * FROM EMP ORDER BY EMPNO", BrowserPacketRecords, true);
    Session.DeleteCurrentRow();
    EXPECT_EQ(Texts(), std::vector<std::string>{"読み取り専用で開いているため、変更できません。"});
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP"), "2");
}

TEST_F(TBrowserSessionTest, ExportsGoOnFromWhereTheLastOneStopped)
{
    // Five records per packet, so only rows 1 to 5 are fetched at first; index 2 is the row with
    // ID 3.
    Open("SELECT * FROM ROWS ORDER BY ID", 5);
    Data().SetCurrentRow(2);
    // Six rows from the third; the cursor waits on the first row not exported.
    EXPECT_EQ(Export(6), ExportText(3, 8));
    EXPECT_EQ(Data().CurrentRow(), 8);
    // To the end (further packets fetched as the walk reaches them); the
    // cursor on the last row, and the next export has the header line only.
    EXPECT_EQ(Export(), ExportText(9, 20));
    EXPECT_EQ(Data().CurrentRow(), 19);
    EXPECT_EQ(Export(), ExportText(1, 0));
    EXPECT_EQ(Export(), ExportText(1, 0));
    // Moved since: from the current row again.
    Data().SetCurrentRow(18);
    EXPECT_EQ(Export(), ExportText(19, 20));
    // A reopened result starts where its cursor stands.
    Session.CloseResult();
    // All records are fetched at once; with the cursor on index 19 only ID 20 is exported.
    Open("SELECT * FROM ROWS ORDER BY ID", BrowserAllRecords);
    Data().SetCurrentRow(19);
    EXPECT_EQ(Export(), ExportText(20, 20));
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(TBrowserSessionTest, AnExportLeavesTheEditedRowFirst)
{
    // An appended row nobody typed into is dropped, not exported.
    Open("SELECT * FROM ROWS ORDER BY ID", 5);
    // Append adds a 21st, empty row. The export drops it, starts on the last real row (ID 20), and
    // the count goes back to 20.
    Data().Append();
    ASSERT_EQ(Data().RecordCount(), 21);
    EXPECT_EQ(Export(), ExportText(20, 20));
    EXPECT_EQ(Data().RecordCount(), 20);

    // An edited row is posted: written, and exported as written.
    Data().SetCurrentRow(18);
    // The edited row (index 18, ID 19) is posted before the walk starts, so the export shows
    // "edited", the file holds it, and the data set is back in browse state.
    Data().SetValue(Col("NAME"), "edited");
    EXPECT_EQ(Export(), ClipLine({"ID", "NAME"}) + ClipLine({"19", "edited"}) + ClipLine({"20", "n20"}));
    EXPECT_EQ(OnFile("SELECT NAME FROM ROWS WHERE ID = 19"), "edited");
    EXPECT_EQ(Data().State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(Messages.Messages.empty()) << Texts()[0];
}

TEST_F(TBrowserSessionTest, EndOfAnExportWhoseResultWasClosedMeanwhile)
{
    Open("SELECT * FROM ROWS ORDER BY ID");
    // The result is closed while a walk is still held: the walk then reports Eof. EndExport
    // accepts it, and also accepts null, without any message.
    TClientDataSetRows Walk = Session.BeginExport({Col("ID")});
    Session.CloseResult();
    EXPECT_TRUE(Walk.Eof());
    Session.EndExport(&Walk);
    Session.EndExport(nullptr);
    EXPECT_FALSE(Session.Active());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(TBrowserSessionTest, TheCurrentRowsEditTexts)
{
    Exec("CREATE TABLE AMOUNTS (ID NUMBER(4), PRICE NUMBER(8,2), SEEN DATE)");
    Exec("INSERT INTO AMOUNTS VALUES (1, 1600.5, '1981/02/20 00:00:00')");
    Open("SELECT * FROM AMOUNTS WHERE ID > 1");
    // No row matches ID > 1, so each requested column gives an empty text.
    EXPECT_EQ(Session.CurrentRowEditTexts({0, 2}), (std::vector<std::string>{"", ""})) << "no row";
    Session.CloseResult();
    Open("SELECT * FROM AMOUNTS");
    // In the order asked for; the amount with the currency decimals.
    Cs_FormatSettings().CurrencyDecimals = 2;
    EXPECT_EQ(Session.CurrentRowEditTexts({2, 0, 1}), (std::vector<std::string>{"1981/02/20", "1", "1600.50"}));
    Cs_ResetFormatSettings();
}

TEST_F(TBrowserSessionTest, TheDropScriptOfTheSchemasObjects)
{
    Exec("CREATE VIEW V1 AS SELECT ID FROM ROWS");
    Exec("CREATE TABLE EVT_LOG (ID NUMBER(4))");
    // Tables get CASCADE CONSTRAINTS and the view a plain DROP VIEW, tables first. EVT_LOG,
    // created just above, does not appear in the script.
    EXPECT_EQ(Session.DropScriptText(),
              "DROP TABLE EMP CASCADE CONSTRAINTS;\r\nDROP TABLE ROWS CASCADE CONSTRAINTS;\r\nDROP VIEW V1;\r\n");
    EXPECT_FALSE(Session.SQLQuery1().Active());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST(DbGridTry, ShowsTheDatabasesRefusalAndLetsAProgramFaultThrough)
{
    TMessageRecorder Messages;
    // DbGridTry returns true when the action completes. On EDatabaseError it returns false and
    // shows the error's text unchanged, as an Error.
    EXPECT_TRUE(DbGridTry([] {}));
    EXPECT_FALSE(DbGridTry([] { throw EDatabaseError("ORA-00001: unique constraint violated"); }));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Messages.Messages[0].Text, "ORA-00001: unique constraint violated");
    // A row asked for that is not there is a fault, for the error display.
    EXPECT_THROW(DbGridTry([] { throw std::out_of_range("row 7 is not in the data set"); }), std::out_of_range);
    EXPECT_EQ(Messages.Messages.size(), 1u);
}
