// The main window's operations against real embedded databases: opening a
// table or a query, the recent-table slots, the count, "SQL実行(&E)",
// "削除(&D)", the decimals buttons, the list clipboard texts and the alias
// box. The SQL editor and the alias screen are the real ones, answered by
// the user-interface recorder.
#include "main_window_fixture.h"

#include "app/password_protect.h"
#include "browser/browser_core.h"
#include "common/cs_formatsettings.h"
#include "controls/tcombogrid.h"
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
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetItems({Q("EMP,社員"), Q("DEPT,部門"), "SALES,", "BONUS,"});
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetItemIndex(0);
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

    void SelectTable(const QString& Name) { MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Name); }

    void OpenTable(const QString& Name)
    {
        SelectTable(Name);
        MainControl<QPushButton>("ButtonOpen")->click();
    }

    std::array<QString, 4> Slots() const
    {
        return {MainControl<QPushButton>("ButtonMemo1")->text(), MainControl<QPushButton>("ButtonMemo2")->text(), MainControl<QPushButton>("ButtonMemo3")->text(),
                MainControl<QPushButton>("ButtonMemo4")->text()};
    }

    bool OpenButtonsVisible() const { return !MainControl<QPushButton>("ButtonOpen")->isHidden() && !MainControl<QPushButton>("ButtonSEdit")->isHidden(); }

    int EditorShown = 0;
};

} // namespace

TEST_F(TMainWindowTest, TableOpenSortsByTheKeyAndNarrowsWideFields)
{
    OpenTable("EMP");
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM EMP ORDER BY DEPTNO,EMPNO DESC");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // The statement ran: the first row is department 10's highest number.
    ASSERT_GT(Main->Session().ClientDataSet1().RecordCount(), 0);
    EXPECT_EQ(Main->Session().ClientDataSet1().Value(0, Main->Session().ClientDataSet1().FindField("EMPNO")->Index()), "7934");
    EXPECT_EQ(Main->ClientPacketRecords(), BrowserPacketRecords);
    EXPECT_FALSE(Main->ClientReadOnly());
    EXPECT_EQ(Main->Session().ClientDataSet1().FindField("ENAME")->DisplayWidth(), 15);
    EXPECT_EQ(Main->Session().ClientDataSet1().FindField("JOB")->DisplayWidth(), 9);
    EXPECT_TRUE(MainControl<QToolButton>("SpeedButtonKensu")->isEnabled());
    EXPECT_TRUE(OpenButtonsVisible());
    EXPECT_EQ(MemoTblName, "EMP");

    // Without an index there is no ORDER BY.
    OpenTable("DEPT");
    EXPECT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM DEPT");
    EXPECT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Main->Session().ClientDataSet1().FindField("DNAME")->DisplayWidth(), 15);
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
        MainControl<QPushButton>("ButtonSEdit")->click();
        ASSERT_TRUE(Main->ClientDataSetActive());
        EXPECT_TRUE(MainControl<QCheckBox>("CheckBoxQuery")->isChecked());
        EXPECT_EQ(Main->ClientPacketRecords(), C.Packets);
        EXPECT_EQ(Main->Session().ClientDataSet1().FindField("ENAME")->DisplayWidth(), 40);
        EXPECT_TRUE(OpenButtonsVisible());
    }
    EXPECT_TRUE(Ui.Messages.empty());
    // A free query never changes the recent tables.
    EXPECT_EQ(Slots(), SlotsBefore);
}

TEST_F(TMainWindowTest, ReadOnlyFollowsTheSpeedModeAtOpenAndTickingItCloses)
{
    MainControl<QCheckBox>("CheckBoxSpeed")->setChecked(true);
    OpenTable("EMP");
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_TRUE(Main->ClientReadOnly());
    MainControl<QToolButton>("SpeedButtonKensu")->click();
    ASSERT_FALSE(MainControl<QLabel>("LabelKensu")->text().isEmpty());

    // Any of the three check boxes closes what is open.
    for (QCheckBox* Box : {MainControl<QCheckBox>("CheckBoxSpeed"), MainControl<QCheckBox>("CheckBoxIAuto"), MainControl<QCheckBox>("CheckBoxQuery")}) {
        SCOPED_TRACE(Box->objectName().toStdString());
        MainControl<QCheckBox>("CheckBoxQuery")->setChecked(false);
        OpenTable("EMP");
        ASSERT_TRUE(Main->ClientDataSetActive());
        Box->toggle();
        EXPECT_FALSE(Main->ClientDataSetActive());
        EXPECT_FALSE(Main->Session().SQLDataSet1().Active());
        EXPECT_FALSE(MainControl<QToolButton>("SpeedButtonKensu")->isEnabled());
        EXPECT_TRUE(MainControl<QLabel>("LabelKensu")->text().isEmpty());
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
    EXPECT_EQ(MainControl<QPushButton>("ButtonMemo1")->text(), "ButtonMemo(&1)");

    // An empty table box: its message and the focus there.
    Ui.Messages.clear();
    QApplication::setActiveWindow(Main);
    SelectTable("");
    MainControl<QPushButton>("ButtonOpen")->click();
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"表名を指定して下さい(大・小文字は別ファイルとして判断されます)"});
    EXPECT_TRUE(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->hasFocus());
    EXPECT_TRUE(OpenButtonsVisible());

    // A cancelled editor opens nothing.
    Ui.Messages.clear();
    AnswerEditor({"SELECT * FROM EMP"}, false);
    MainControl<QPushButton>("ButtonSEdit")->click();
    EXPECT_EQ(EditorShown, 1);
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_TRUE(Ui.Messages.empty());

    // Not connected: its message, whatever the sender.
    DMInput->DbExDisConnect();
    SelectTable("EMP");
    MainControl<QPushButton>("ButtonOpen")->click();
    MainControl<QPushButton>("ButtonSEdit")->click();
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
    MainControl<QPushButton>("ButtonMemo1")->setText("DEPT");
    MainControl<QPushButton>("ButtonMemo2")->setText("ZZZ");
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(true);

    MainControl<QPushButton>("ButtonMemo1")->click();
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex(), 1);
    EXPECT_FALSE(MainControl<QCheckBox>("CheckBoxQuery")->isChecked());

    MainControl<QPushButton>("ButtonMemo2")->click();
    const QStringList Items = MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Items();
    ASSERT_EQ(Items.size(), 5);
    EXPECT_EQ(Items.last(), "ZZZ");
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex(), 4);
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Text(), "ZZZ");
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->Session().SQLDataSet1().Active());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TMainWindowTest, EnterInTheTableBoxOpensInTableMode)
{
    QApplication::setActiveWindow(Main);
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(true);
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->setFocus();
    SelectTable("DEPT");
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExTblNames"), Qt::Key_Return);
    EXPECT_FALSE(MainControl<QCheckBox>("CheckBoxQuery")->isChecked());
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex(), 1);
    EXPECT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM DEPT");
    EXPECT_TRUE(Main->ClientDataSetActive());

    // A name that is in no entry stays and is opened as typed.
    Exec("CREATE TABLE \"emp2\" (X NUMBER(1))");
    SelectTable("emp2");
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExTblNames"), Qt::Key_Return);
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Text(), "emp2");
    EXPECT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM emp2");
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_EQ(MainControl<QPushButton>("ButtonMemo1")->text(), "emp2");

    // Enter in the alias box only moves on to the table box.
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->setFocus();
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Return);
    EXPECT_TRUE(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->hasFocus());
    EXPECT_TRUE(Ui.ModalForms.empty());
}

TEST_F(TMainWindowTest, ChoosingAnotherTableClosesTheResult)
{
    QApplication::setActiveWindow(Main);
    OpenTable("EMP");
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(true);   // closes too; open again in query mode
    FormMemo->SetLines({"SELECT * FROM EMP"});
    MainControl<QPushButton>("ButtonOpen")->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->setFocus();
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExTblNames"), Qt::Key_Down);
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex(), 1);
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(MainControl<QCheckBox>("CheckBoxQuery")->isChecked());
}

TEST_F(TMainWindowTest, CountOfTheTableInTheTableBox)
{
    // Nothing open: the count does nothing.
    MainControl<QToolButton>("SpeedButtonKensu")->setEnabled(true);
    MainControl<QToolButton>("SpeedButtonKensu")->click();
    EXPECT_TRUE(MainControl<QLabel>("LabelKensu")->text().isEmpty());

    OpenTable("EMP");
    MainControl<QToolButton>("SpeedButtonKensu")->click();
    EXPECT_EQ(MainControl<QLabel>("LabelKensu")->text(), "3");
    EXPECT_FALSE(Main->Session().SQLQuery1().Active());

    // While a free query is open the count is still the table box's table.
    // "表Open(&O)" in query mode opens the editor's statement as it stands.
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(true);
    FormMemo->SetLines({"SELECT * FROM DEPT"});
    MainControl<QPushButton>("ButtonOpen")->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM DEPT");
    EXPECT_EQ(EditorShown, 0);
    EXPECT_TRUE(MainControl<QToolButton>("SpeedButtonKensu")->isEnabled());   // the open did not tick "Query利用" itself
    MainControl<QToolButton>("SpeedButtonKensu")->click();
    EXPECT_EQ(MainControl<QLabel>("LabelKensu")->text(), "3");

    // A query opened by "SQL編集(&S)" that ticked "Query利用" leaves the count off.
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(false);
    AnswerEditor({"SELECT * FROM DEPT"});
    MainControl<QPushButton>("ButtonSEdit")->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_FALSE(MainControl<QToolButton>("SpeedButtonKensu")->isEnabled());

    // A count that fails: both messages, the label unchanged.
    MainControl<QToolButton>("SpeedButtonKensu")->setEnabled(true);
    MainControl<QLabel>("LabelKensu")->setText("3");
    SelectTable("NOSUCH");
    MainControl<QToolButton>("SpeedButtonKensu")->click();
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(MessagesUtf8()[0].rfind("*E:Cs_QueryOpenDbExでエラー発生\r\n", 0), 0u);
    EXPECT_EQ(MessagesUtf8()[1], "件数確認で原因不明のエラー発生");
    EXPECT_EQ(MainControl<QLabel>("LabelKensu")->text(), "3");
}

TEST_F(TMainWindowTest, SqlExecuteRunsTheEditorsLines)
{
    // A "--" comment keeps its line: the WHERE clause still applies.
    AnswerEditor({"DELETE FROM EMP", "-- old rows", "WHERE DEPTNO = 10"});
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];
    EXPECT_TRUE(MainControl<QCheckBox>("CheckBoxQuery")->isChecked());
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 1);
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP WHERE DEPTNO = 20"), 1);

    AnswerEditor({"UPDATE EMP SET JOB = 'ANALYST' // everyone"});
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP WHERE JOB = 'ANALYST'"), 1);

    // Cancelled: nothing runs.
    AnswerEditor({"DELETE FROM EMP"}, false);
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 1);
    EXPECT_EQ(MemoTblName, "EMP");

    // A failing statement: the routine's message only.
    AnswerEditor({"UPDATE NOSUCH SET X = 1"});
    MainControl<QToolButton>("SpeedButtonExec")->click();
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
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_EQ(EditorShown, 1);
    EXPECT_TRUE(Ui.Messages.empty());
    AnswerEditor({});
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_TRUE(Ui.Messages.empty());

    // The same set-up does report a statement that is sent.
    AnswerEditor({"DELETE FROM EMP"});
    MainControl<QToolButton>("SpeedButtonExec")->click();
    EXPECT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(TMainWindowTest, DeleteWithNothingOpen)
{
    MainControl<QToolButton>("SpeedButtonRecDel")->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(MessagesUtf8()[0], "表がオープンされていないと実行できません");
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Ui.Messages[0].Buttons, mbOK);
    EXPECT_EQ(CountOnFile("SELECT COUNT(*) FROM EMP"), 3);
}

TEST_F(TMainWindowTest, DecimalsButtonsSetTheCurrencyDecimals)
{
    Cs_FormatSettings().CurrencyDecimals = 0;
    MainControl<TSpBtn2>("SpBtnDecimals2")->click();
    EXPECT_EQ(MainControl<TSpBtn2>("SpBtnDecimals2")->text(), Q("小数桁表示6桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 6);

    MainControl<TSpBtn2>("SpBtnDecimals")->click();
    EXPECT_EQ(MainControl<TSpBtn2>("SpBtnDecimals")->text(), Q("小数桁表示2桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 2);
    EXPECT_FALSE(MainControl<TSpBtn2>("SpBtnDecimals2")->Down());
    EXPECT_EQ(MainControl<TSpBtn2>("SpBtnDecimals2")->text(), Q("小数桁表示6桁"));

    MainControl<TSpBtn2>("SpBtnDecimals")->click();
    EXPECT_EQ(MainControl<TSpBtn2>("SpBtnDecimals")->text(), Q("小数桁表示0桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 0);
    MainControl<TSpBtn2>("SpBtnDecimals2")->click();
    MainControl<TSpBtn2>("SpBtnDecimals2")->click();
    EXPECT_EQ(MainControl<TSpBtn2>("SpBtnDecimals2")->text(), Q("小数桁表示4桁"));
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 4);
    Cs_ResetFormatSettings();
}

TEST_F(TMainWindowTest, ListsToTheClipboard)
{
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetItems({Q("EMP,社員マスタ"), "DEPT"});
    MainControl<QPushButton>("ButtonTToClip")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), Q("EMP\t社員マスタ\r\nDEPT\r\n"));

    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItems({"ORCL,DBSRV01,ORCL", "TEST,H2,SVC,EXTRA"});
    MainControl<QPushButton>("ButtonAToClip")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "ORCL\tDBSRV01\tORCL\r\nTEST\tH2\tSVC\r\n");

    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItems({});
    MainControl<QPushButton>("ButtonAToClip")->click();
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
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->setFocus();
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_X);
    ASSERT_EQ(Showings.size(), 1u);
    EXPECT_EQ(Showings[0].Text, "x");
    EXPECT_FALSE(Showings[0].Enabled);
    EXPECT_EQ(Showings[0].Hint, Q("メインフォームでしか変更できません"));
    EXPECT_TRUE(FormAlias->MCCBoxExAlias->isEnabled());
    EXPECT_EQ(FormAlias->MCCBoxExAlias->toolTip(), OwnHint);
    // The table box takes the alias screen's table list, connected or not.
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Items(), FormAlias->MCCBoxExTblNames->Items());

    // Choosing an entry shows the screen once, with the entry's first column.
    Showings.clear();
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItems({"ORCL,DBSRV01,ORCL", "TEST,H2,SVC"});
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItemIndex(0);
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Down);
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
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItems({QString::fromStdString(Alias()), QString::fromStdString(Other)});
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->SetItemIndex(0);
    MainControl<TMCCBoxEx>("MCCBoxExAlias")->setFocus();
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Down);
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Alias());
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Text(), QString::fromStdString(Alias()));

    // Now it connects there: that alias is remembered.
    Ui.OnShowModal = [](QDialog* Form) {
        static_cast<TFormAlias*>(Form)->BitBtnExec->click();
        return Form->result();
    };
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Up);
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Down);
    ASSERT_TRUE(DMInput->SQLConnection1.Connected());
    EXPECT_EQ(DMInput->SQLConnection1.Params.Value("Database"), Other);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Other);

    // A last try that fails leaves the working alias remembered for the
    // next start, in both files.
    Ui.OnShowModal = CloseIt;
    QTest::keyClick(MainControl<TMCCBoxEx>("MCCBoxExAlias"), Qt::Key_Z);
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExAlias")->Text(), QString::fromStdString(Other) + "z");
    Main->close();
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Other);
    EXPECT_EQ(ReadSetting("BC.ini", "ALIAS", "ALIAS"), Other);
}

TEST_F(TMainWindowTest, QuickInformationAfterATableOpenOnly)
{
    // The quick information names the result's columns in the attribute
    // grid's first row; a mark put there shows whether it ran again.
    TComboGrid* Grid = MainControl<TComboGrid>("ComboGrid1");
    OpenTable("EMP");
    EXPECT_EQ(Grid->Cells(1, arName), "EMPNO");
    Grid->SetCells(1, arName, "mark");
    AnswerEditor({"SELECT * FROM EMP"});
    MainControl<QPushButton>("ButtonSEdit")->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Grid->Cells(1, arName), "mark");
    // A table open (not the editor's statement) without "情報自動取出".
    MainControl<QCheckBox>("CheckBoxQuery")->setChecked(false);
    MainControl<QCheckBox>("CheckBoxIAuto")->setChecked(false);
    OpenTable("EMP");
    ASSERT_TRUE(Main->ClientDataSetActive());
    ASSERT_EQ(Main->Session().SQLDataSet1().CommandText, "SELECT * FROM EMP ORDER BY DEPTNO,EMPNO DESC");
    EXPECT_EQ(Grid->Cells(1, arName), "mark");
    MainControl<QCheckBox>("CheckBoxIAuto")->setChecked(true);
    OpenTable("EMP");
    EXPECT_EQ(Grid->Cells(1, arName), "EMPNO");
}

TEST_F(TMainWindowTest, OtherCommandsAndTheGridPanel)
{
    MainControl<QPushButton>("ButtonDBCopy")->click();
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"現在移植中"});

    MainControl<QToolButton>("SpeedButton1")->click();
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], FormDispFormat);

    OpenTable("EMP");
    MainControl<QPushButton>("ButtonClose")->click();
    EXPECT_FALSE(Main->ClientDataSetActive());
    EXPECT_FALSE(Main->Session().SQLDataSet1().Active());
    EXPECT_FALSE(MainControl<QToolButton>("SpeedButtonKensu")->isEnabled());

    // The grid panel keeps its left and top and fills the rest.
    for (const QSize Size : {QSize(1000, 700), QSize(800, 600)}) {
        Main->resize(Size);
        QApplication::processEvents();
        const QWidget* Client = Main->centralWidget();
        const QRect Panel = MainControl<QWidget>("Panel3")->geometry();
        EXPECT_GT(Panel.top(), MainControl<QToolButton>("SpeedButtonDMake")->mapTo(Client, QPoint(0, 0)).y());
        EXPECT_EQ(Panel.left() * 2 + Panel.width(), Client->width());
        EXPECT_EQ(Panel.top() + Panel.height(), Client->height());
    }
}
