// The main window's operations against real embedded databases: opening a
// table or a query, the recent-table slots, the count, "SQL実行(&E)",
// "削除(&D)", the decimals buttons, the list clipboard texts and the alias
// box. The SQL editor and the alias screen are the real ones, answered by
// the user-interface recorder.
#include "main_window_fixture.h"

#include "app/password_protect.h"
#include "browser/browser_core.h"
#include "common/cs_formatsettings.h"
#include "controls/tmccboxex.h"
#include "controls/tspbtn2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sqlite3.h>

namespace {

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

class TMainWindowTest : public TMainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow("main.db"));
        // EMP: primary key DEPTNO ascending, EMPNO descending; ENAME wider
        // than 20 characters. DEPT: no index at all.
        Exec("CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL, ENAME VARCHAR2(40), JOB VARCHAR2(9),"
             " DEPTNO NUMBER(2) NOT NULL, CONSTRAINT PK_EMP PRIMARY KEY (DEPTNO, EMPNO DESC))");
        Exec("INSERT INTO EMP VALUES (7369, 'SMITH', 'CLERK', 20)");
        Exec("INSERT INTO EMP VALUES (7782, 'CLARK', 'MANAGER', 10)");
        Exec("INSERT INTO EMP VALUES (7934, 'MILLER', 'CLERK', 10)");
        Exec("CREATE TABLE DEPT (DEPTNO NUMBER(2), DNAME VARCHAR2(30))");
        Exec("INSERT INTO DEPT VALUES (10, 'ACCOUNTING')");
        Exec("CREATE TABLE SALES (ID NUMBER(4))");
        Exec("CREATE TABLE BONUS (ID NUMBER(4))");
        Main->MCCBoxExTblNames->SetItems({Q("EMP,社員"), Q("DEPT,部門"), "SALES,", "BONUS,"});
        Main->MCCBoxExTblNames->SetItemIndex(0);
    }

    // Reads one number through a connection of its own, as another user would.
    long long CountOnFile(const char* Sql) const
    {
        sqlite3* Db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(DbPath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* Stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(Db);
        long long Value = -1;
        if (sqlite3_step(Stmt) == SQLITE_ROW) Value = sqlite3_column_int64(Stmt, 0);
        sqlite3_finalize(Stmt);
        sqlite3_close(Db);
        return Value;
    }

    // The SQL editor, when it is shown, gets Lines and is confirmed (or
    // cancelled). Counts its showings.
    void AnswerEditor(std::vector<std::string> Lines, bool Confirm = true)
    {
        Ui.OnShowModal = [this, Lines, Confirm](QDialog* Form) {
            if (Form == FormMemo) {
                ++EditorShown;
                FormMemo->SetLines(Lines);
                (Confirm ? FormMemo->ButtonOK : FormMemo->ButtonCancel)->click();
            }
            return Form->result();
        };
    }

    void SelectTable(const QString& Name) { Main->MCCBoxExTblNames->SetText(Name); }

    void OpenTable(const QString& Name)
    {
        SelectTable(Name);
        Main->ButtonOpen->click();
    }

    std::array<QString, 4> Slots() const
    {
        return {Main->ButtonMemo1->text(), Main->ButtonMemo2->text(), Main->ButtonMemo3->text(),
                Main->ButtonMemo4->text()};
    }

    bool OpenButtonsVisible() const { return !Main->ButtonOpen->isHidden() && !Main->ButtonSEdit->isHidden(); }

    int EditorShown = 0;
};

} // namespace

TEST_F(TMainWindowTest, TableOpenSortsByTheKeyAndNarrowsWideFields)
{
    OpenTable("EMP");
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_EQ(Main->SQLDataSet1.CommandText, "SELECT * FROM EMP ORDER BY DEPTNO,EMPNO DESC");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // The statement ran: the first row is department 10's highest number.
    ASSERT_GT(Main->ClientDataSet1.RecordCount(), 0);
    EXPECT_EQ(Main->ClientDataSet1.Value(0, Main->ClientDataSet1.FindField("EMPNO")->Index()), "7934");
    EXPECT_EQ(Main->ClientPacketRecords(), BrowserPacketRecords);
    EXPECT_FALSE(Main->ClientReadOnly());
    EXPECT_EQ(Main->ClientDataSet1.FindField("ENAME")->DisplayWidth(), 15);
    EXPECT_EQ(Main->ClientDataSet1.FindField("JOB")->DisplayWidth(), 9);
    EXPECT_TRUE(Main->SpeedButtonKensu->isEnabled());
    EXPECT_TRUE(OpenButtonsVisible());
    EXPECT_EQ(MemoTblName, "EMP");

    // Without an index there is no ORDER BY.
    OpenTable("DEPT");
    EXPECT_EQ(Main->SQLDataSet1.CommandText, "SELECT * FROM DEPT");
    EXPECT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Main->ClientDataSet1.FindField("DNAME")->DisplayWidth(), 15);
}

TEST_F(TMainWindowTest, QueryKeepsWidthsAndChoosesThePacketSize)
{
    struct Case {
        std::vector<std::string> Lines;
        int Packets;
    };
    const Case Cases[] = {
        {{"SELECT * FROM EMP"}, BrowserPacketRecords},
        {{"SELECT * FROM EMP", "WHERE DEPTNO = 10"}, BrowserAllRecords},
        {{"SELECT * FROM EMP // where"}, BrowserAllRecords},
        {{"SELECT ENAME AS NOWHERE_FLG, ENAME FROM EMP"}, BrowserAllRecords},
        {{"SELECT * FROM EMP ORDER BY ENAME -- sort"}, BrowserAllRecords},
        {{"// WHERE", "SELECT * FROM EMP"}, BrowserPacketRecords},
    };
    const auto SlotsBefore = Slots();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Lines.front());
        AnswerEditor(C.Lines);
        Main->ButtonSEdit->click();
        ASSERT_TRUE(Main->ClientDataSetActive());
        EXPECT_TRUE(Main->CheckBoxQuery->isChecked());
        EXPECT_EQ(Main->ClientPacketRecords(), C.Packets);
        EXPECT_EQ(Main->ClientDataSet1.FindField("ENAME")->DisplayWidth(), 40);
        EXPECT_TRUE(OpenButtonsVisible());
    }
    EXPECT_TRUE(Ui.Messages.empty());
    // A free query never changes the recent tables.
    EXPECT_EQ(Slots(), SlotsBefore);
}

TEST_F(TMainWindowTest, ReadOnlyFollowsTheSpeedModeAtOpenAndTickingItCloses)
{
    Main->CheckBoxSpeed->setChecked(true);
    OpenTable("EMP");
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_TRUE(Main->ClientReadOnly());
    Main->SpeedButtonKensu->click();
    ASSERT_FALSE(Main->LabelKensu->text().isEmpty());

    // Any of the three check boxes closes what is open.
    for (QCheckBox* Box : {Main->CheckBoxSpeed, Main->CheckBoxIAuto, Main->CheckBoxQuery}) {
        SCOPED_TRACE(Box->objectName().toStdString());
        Main->CheckBoxQuery->setChecked(false);
        OpenTable("EMP");
        ASSERT_TRUE(Main->ClientDataSetActive());
        Box->toggle();
        EXPECT_FALSE(Main->ClientDataSetActive());
        EXPECT_FALSE(Main->SQLDataSet1.Active());
        EXPECT_FALSE(Main->SpeedButtonKensu->isEnabled());
        EXPECT_TRUE(Main->LabelKensu->text().isEmpty());
    }
}

TEST_F(TMainWindowTest, OpenRefusalsAndFailures)
{
    // A bad table: the routine's message, nothing open, buttons back.
    OpenTable("NOSUCH");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(MessagesUtf8()[0].rfind("*E:Cs_QueryOpenDbExでエラー発生\r\n", 0), 0u) << MessagesUtf8()[0];
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_TRUE(OpenButtonsVisible());
    EXPECT_EQ(Main->ButtonMemo1->text(), "ButtonMemo(&1)");

    // An empty table box: its message and the focus there.
    Ui.Messages.clear();
    QApplication::setActiveWindow(Main);
    SelectTable("");
    Main->ButtonOpen->click();
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"表名を指定して下さい(大・小文字は別ファイルとして判断されます)"});
    EXPECT_TRUE(Main->MCCBoxExTblNames->hasFocus());
    EXPECT_TRUE(OpenButtonsVisible());

    // A cancelled editor opens nothing.
    Ui.Messages.clear();
    AnswerEditor({"SELECT * FROM EMP"}, false);
    Main->ButtonSEdit->click();
    EXPECT_EQ(EditorShown, 1);
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_TRUE(Ui.Messages.empty());

    // Not connected: its message, whatever the sender.
    DMInput->DbExDisConnect();
    SelectTable("EMP");
    Main->ButtonOpen->click();
    Main->ButtonSEdit->click();
    EXPECT_EQ(EditorShown, 1);
    EXPECT_EQ(MessagesUtf8(), (std::vector<std::string>{"先にORACLEと接続して下さい", "先にORACLEと接続して下さい"}));
    EXPECT_FALSE(Main->ClientDataSetActive());
}

TEST_F(TMainWindowTest, RecentSlotsAfterEachTableOpen)
{
    for (const char* Table : {"EMP", "DEPT", "EMP", "SALES", "BONUS", "DEPT"}) OpenTable(Table);
    EXPECT_EQ(Slots(), (std::array<QString, 4>{"DEPT", "BONUS", "SALES", "EMP"}));
    EXPECT_TRUE(Ui.Messages.empty());

    // The slots go to BC.ini when the window closes.
    Main->close();
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T1"), "DEPT");
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T4"), "EMP");
}

TEST_F(TMainWindowTest, RecentButtonSelectsOrAddsWithoutOpening)
{
    Main->ButtonMemo1->setText("DEPT");
    Main->ButtonMemo2->setText("ZZZ");
    Main->CheckBoxQuery->setChecked(true);

    Main->ButtonMemo1->click();
    EXPECT_EQ(Main->MCCBoxExTblNames->ItemIndex(), 1);
    EXPECT_FALSE(Main->CheckBoxQuery->isChecked());

    Main->ButtonMemo2->click();
    const QStringList Items = Main->MCCBoxExTblNames->Items();
    ASSERT_EQ(Items.size(), 5);
    EXPECT_EQ(Items.last(), "ZZZ");
    EXPECT_EQ(Main->MCCBoxExTblNames->ItemIndex(), 4);
    EXPECT_EQ(Main->MCCBoxExTblNames->Text(), "ZZZ");
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->SQLDataSet1.Active());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TMainWindowTest, EnterInTheTableBoxOpensInTableMode)
{
    QApplication::setActiveWindow(Main);
    Main->CheckBoxQuery->setChecked(true);
    Main->MCCBoxExTblNames->setFocus();
    SelectTable("DEPT");
    QTest::keyClick(Main->MCCBoxExTblNames, Qt::Key_Return);
    EXPECT_FALSE(Main->CheckBoxQuery->isChecked());
    EXPECT_EQ(Main->MCCBoxExTblNames->ItemIndex(), 1);
    EXPECT_EQ(Main->SQLDataSet1.CommandText, "SELECT * FROM DEPT");
    EXPECT_TRUE(Main->ClientDataSetActive());

    // A name that is in no entry stays and is opened as typed.
    Exec("CREATE TABLE \"emp2\" (X NUMBER(1))");
    SelectTable("emp2");
    QTest::keyClick(Main->MCCBoxExTblNames, Qt::Key_Return);
    EXPECT_EQ(Main->MCCBoxExTblNames->Text(), "emp2");
    EXPECT_EQ(Main->SQLDataSet1.CommandText, "SELECT * FROM emp2");
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_EQ(Main->ButtonMemo1->text(), "emp2");

    // Enter in the alias box only moves on to the table box.
    Main->MCCBoxExAlias->setFocus();
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Return);
    EXPECT_TRUE(Main->MCCBoxExTblNames->hasFocus());
    EXPECT_TRUE(Ui.ModalForms.empty());
}

TEST_F(TMainWindowTest, ChoosingAnotherTableClosesTheResult)
{
    QApplication::setActiveWindow(Main);
    OpenTable("EMP");
    Main->CheckBoxQuery->setChecked(true);   // closes too; open again in query mode
    FormMemo->SetLines({"SELECT * FROM EMP"});
    Main->ButtonOpen->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    Main->MCCBoxExTblNames->setFocus();
    QTest::keyClick(Main->MCCBoxExTblNames, Qt::Key_Down);
    EXPECT_EQ(Main->MCCBoxExTblNames->ItemIndex(), 1);
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->CheckBoxQuery->isChecked());
}

TEST_F(TMainWindowTest, CountOfTheTableInTheTableBox)
{
    // Nothing open: the count does nothing.
    Main->SpeedButtonKensu->setEnabled(true);
    Main->SpeedButtonKensu->click();
    EXPECT_TRUE(Main->LabelKensu->text().isEmpty());

    OpenTable("EMP");
    Main->SpeedButtonKensu->click();
    EXPECT_EQ(Main->LabelKensu->text(), "3");
    EXPECT_FALSE(Main->SQLQuery1.Active());

    // While a free query is open the count is still the table box's table.
    // "表Open(&O)" in query mode opens the editor's statement as it stands.
    Main->CheckBoxQuery->setChecked(true);
    FormMemo->SetLines({"SELECT * FROM DEPT"});
    Main->ButtonOpen->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Main->SQLDataSet1.CommandText, "SELECT * FROM DEPT");
    EXPECT_EQ(EditorShown, 0);
    EXPECT_TRUE(Main->SpeedButtonKensu->isEnabled());   // the open did not tick "Query利用" itself
    Main->SpeedButtonKensu->click();
    EXPECT_EQ(Main->LabelKensu->text(), "3");

    // A query opened by "SQL編集(&S)" that ticked "Query利用" leaves the count off.
    Main->CheckBoxQuery->setChecked(false);
    AnswerEditor({"SELECT * FROM DEPT"});
    Main->ButtonSEdit->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->SpeedButtonKensu->isEnabled());

    // A count that fails: both messages, the label unchanged.
    Main->SpeedButtonKensu->setEnabled(true);
    Main->LabelKensu->setText("3");
    SelectTable("NOSUCH");
    Main->SpeedButtonKensu->click();
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(MessagesUtf8()[0].rfind("*E:Cs_QueryOpenDbExでエラー発生\r\n", 0), 0u);
    EXPECT_EQ(MessagesUtf8()[1], "件数確認で原因不明のエラー発生");
    EXPECT_EQ(Main->LabelKensu->text(), "3");
}

TEST_F(TMainWindowTest, SqlExecuteRunsTheEditorsLines)
{
    // A "--" comment keeps its line: the WHERE clause still applies.
    AnswerEditor({"DELETE FROM EMP", "-- old rows", "WHERE DEPTNO = 10"});
    Main->SpeedButtonExec->click();
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_TRUE(Main->CheckBoxQuery->isChecked());
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 1);
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP WHERE DEPTNO = 20"), 1);

    AnswerEditor({"UPDATE EMP SET JOB = 'ANALYST' // everyone"});
    Main->SpeedButtonExec->click();
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP WHERE JOB = 'ANALYST'"), 1);

    // Cancelled: nothing runs.
    AnswerEditor({"DELETE FROM EMP"}, false);
    Main->SpeedButtonExec->click();
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 1);
    EXPECT_EQ(MemoTblName, "EMP");

    // A failing statement: the routine's message only.
    AnswerEditor({"UPDATE NOSUCH SET X = 1"});
    Main->SpeedButtonExec->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(MessagesUtf8()[0].rfind("*E:Cs_QueryExecDbExでエラー発生\r\n", 0), 0u) << MessagesUtf8()[0];
}

TEST_F(TMainWindowTest, SqlExecuteWithOnlyCommentsSendsNothing)
{
    // On a closed connection whose database is gone, anything sent would
    // make it try to reconnect and fail with a message.
    DMInput->DbExDisConnect();
    std::filesystem::remove(DbPath);
    AnswerEditor({"// DELETE FROM EMP", "//"});
    Main->SpeedButtonExec->click();
    EXPECT_EQ(EditorShown, 1);
    EXPECT_TRUE(Ui.Messages.empty());
    AnswerEditor({});
    Main->SpeedButtonExec->click();
    EXPECT_TRUE(Ui.Messages.empty());

    // The same set-up does report a statement that is sent.
    AnswerEditor({"DELETE FROM EMP"});
    Main->SpeedButtonExec->click();
    EXPECT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(TMainWindowTest, DeleteWithNothingOpen)
{
    Main->SpeedButtonRecDel->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(MessagesUtf8()[0], "表がオープンされていないと実行できません");
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Ui.Messages[0].Buttons, mbOK);
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 3);
}

TEST_F(TMainWindowTest, DecimalsButtonsSetTheCurrencyDecimals)
{
    Cs_FormatSettings().CurrencyDecimals = 0;
    Main->SpBtnDecimals2->click();
    EXPECT_EQ(Main->SpBtnDecimals2->text(), Q("小数桁表示6桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 6);

    Main->SpBtnDecimals->click();
    EXPECT_EQ(Main->SpBtnDecimals->text(), Q("小数桁表示2桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 2);
    EXPECT_FALSE(Main->SpBtnDecimals2->Down());
    EXPECT_EQ(Main->SpBtnDecimals2->text(), Q("小数桁表示6桁"));

    Main->SpBtnDecimals->click();
    EXPECT_EQ(Main->SpBtnDecimals->text(), Q("小数桁表示0桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 0);
    Main->SpBtnDecimals2->click();
    Main->SpBtnDecimals2->click();
    EXPECT_EQ(Main->SpBtnDecimals2->text(), Q("小数桁表示4桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 4);
    Cs_ResetFormatSettings();
}

TEST_F(TMainWindowTest, ListsToTheClipboard)
{
    Main->MCCBoxExTblNames->SetItems({Q("EMP,社員マスタ"), "DEPT"});
    Main->ButtonTToClip->click();
    EXPECT_EQ(QApplication::clipboard()->text(), Q("EMP\t社員マスタ\r\nDEPT\r\n"));

    Main->MCCBoxExAlias->SetItems({"ORCL,DBSRV01,ORCL", "TEST,H2,SVC,EXTRA"});
    Main->ButtonAToClip->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "ORCL\tDBSRV01\tORCL\r\nTEST\tH2\tSVC\r\n");

    Main->MCCBoxExAlias->SetItems({});
    Main->ButtonAToClip->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(TMainWindowTest, TypingIntoTheAliasBoxShowsTheLockedAliasScreenOnce)
{
    QApplication::setActiveWindow(Main);
    const QString OwnHint = FormAlias->MCCBoxExAlias->toolTip();
    struct Seen {
        QString Text;
        bool Enabled;
        QString Hint;
    };
    std::vector<Seen> Showings;
    Ui.OnShowModal = [&Showings](QDialog* Form) {
        if (Form == FormAlias)
            Showings.push_back({FormAlias->MCCBoxExAlias->Text(), FormAlias->MCCBoxExAlias->isEnabled(),
                                FormAlias->MCCBoxExAlias->toolTip()});
        return Form->result();
    };
    Main->MCCBoxExAlias->setFocus();
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_X);
    ASSERT_EQ(Showings.size(), 1u);
    EXPECT_EQ(Showings[0].Text, "x");
    EXPECT_FALSE(Showings[0].Enabled);
    EXPECT_EQ(Showings[0].Hint, Q("メインフォームでしか変更できません"));
    EXPECT_TRUE(FormAlias->MCCBoxExAlias->isEnabled());
    EXPECT_EQ(FormAlias->MCCBoxExAlias->toolTip(), OwnHint);
    // The table box takes the alias screen's table list, connected or not.
    EXPECT_EQ(Main->MCCBoxExTblNames->Items(), FormAlias->MCCBoxExTblNames->Items());

    // Choosing an entry shows the screen once, with the entry's first column.
    Showings.clear();
    Main->MCCBoxExAlias->SetItems({"ORCL,DBSRV01,ORCL", "TEST,H2,SVC"});
    Main->MCCBoxExAlias->SetItemIndex(0);
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Down);
    ASSERT_EQ(Showings.size(), 1u);
    EXPECT_EQ(Showings[0].Text, "TEST");
}

TEST_F(TMainWindowTest, AnAliasThatDidNotConnectIsNotRemembered)
{
    // Connected to the first database through the alias screen. The user
    // leaves the screen with its own "終了" button, which saves the login.
    auto CloseIt = [](QDialog* Form) {
        static_cast<TFormAlias*>(Form)->BitBtnClose->click();
        return Form->result();
    };
    Ui.OnShowModal = CloseIt;
    FormAlias->EditUser->setText("scott");
    FormAlias->EditPass->setText("tiger");
    Main->OpenTableList(QString::fromStdString(Alias()));
    ASSERT_TRUE(DMInput->SQLConnection1.Connected());
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Alias());
    Ui.ModalForms.clear();

    // The user chooses another alias and closes the screen without
    // connecting: the remembered login stays the working one.
    const std::string Other = "sqlite:" + MakeDatabase("other.db");
    QApplication::setActiveWindow(Main);
    Main->MCCBoxExAlias->SetItems({QString::fromStdString(Alias()), QString::fromStdString(Other)});
    Main->MCCBoxExAlias->SetItemIndex(0);
    Main->MCCBoxExAlias->setFocus();
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Down);
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Alias());
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Text(), QString::fromStdString(Alias()));

    // Now it connects there: that alias is remembered.
    Ui.OnShowModal = [](QDialog* Form) {
        static_cast<TFormAlias*>(Form)->BitBtnExec->click();
        return Form->result();
    };
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Up);
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Down);
    ASSERT_TRUE(DMInput->SQLConnection1.Connected());
    EXPECT_EQ(DMInput->SQLConnection1.Params.Value("Database"), Other);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Other);

    // A last try that fails leaves the working alias remembered for the
    // next start, in both files.
    Ui.OnShowModal = CloseIt;
    QTest::keyClick(Main->MCCBoxExAlias, Qt::Key_Z);
    EXPECT_EQ(Main->MCCBoxExAlias->Text(), QString::fromStdString(Other) + "z");
    Main->close();
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Other);
    EXPECT_EQ(ReadSetting("BC.ini", "ALIAS", "ALIAS"), Other);
}

TEST_F(TMainWindowTest, QuickInformationAfterATableOpenOnly)
{
    int Calls = 0;
    Main->Links.SimpleTableInfo = [&Calls] { ++Calls; };
    OpenTable("EMP");
    EXPECT_EQ(Calls, 1);
    AnswerEditor({"SELECT * FROM EMP"});
    Main->ButtonSEdit->click();
    EXPECT_EQ(Calls, 1);
    Main->CheckBoxIAuto->setChecked(false);
    OpenTable("EMP");
    EXPECT_EQ(Calls, 1);
}

TEST_F(TMainWindowTest, OtherCommandsAndTheGridPanel)
{
    Main->ButtonDBCopy->click();
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"現在移植中"});

    Main->SpeedButton1->click();
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], FormDispFormat);

    OpenTable("EMP");
    Main->ButtonClose->click();
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->SQLDataSet1.Active());
    EXPECT_FALSE(Main->SpeedButtonKensu->isEnabled());

    // The grid panel keeps its left and top and fills the rest.
    for (const QSize Size : {QSize(1000, 700), QSize(800, 600)}) {
        Main->resize(Size);
        QApplication::processEvents();
        const QWidget* Client = Main->centralWidget();
        const QRect Panel = Main->Panel3->geometry();
        EXPECT_GT(Panel.top(), Main->SpeedButtonDMake->mapTo(Client, QPoint(0, 0)).y());
        EXPECT_EQ(Panel.left() * 2 + Panel.width(), Client->width());
        EXPECT_EQ(Panel.top() + Panel.height(), Client->height());
    }
}
