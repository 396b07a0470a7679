// The main window's data grid over the client data set, used as a user
// would: values typed into cells, rows changed with the keys and the
// navigator, against a real embedded database, with a second connection to
// the same file playing another user.
#include "main_window_fixture.h"

#include "browser/browser_core.h"
#include "browser/dbgrid.h"
#include "browser/dbgrid_model.h"
#include "browser/dbnavigator.h"
#include "common/cs_formatsettings.h"
#include "controls/tmccboxex.h"
#include "controls/tspbtn2.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// Turns a UTF-8 literal into a QString for comparing with model data.
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Runs Meanwhile once while the first question is shown, as the box's own
// event loop lets other work run, then answers it with OK; every other
// message goes on to the service installed before.
class TWhileAsked : public TMessageService {
public:
    // Installs itself as the message service on construction, keeping the one it replaces, and
    // puts that one back on destruction. Copying is deleted, so a single object does the
    // restoring.
    explicit TWhileAsked(std::function<void()> Meanwhile) : Meanwhile(std::move(Meanwhile)), Previous(Cs_SetMessageService(this))
    {
    }
    ~TWhileAsked() override { Cs_SetMessageService(Previous); }
    TWhileAsked(const TWhileAsked&) = delete;
    TWhileAsked& operator=(const TWhileAsked&) = delete;
    int Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons) override
    {
        // Only the first Confirmation runs Meanwhile. The function is moved out and cleared before
        // it runs, so a question asked from inside it goes to Previous; OK is returned without
        // recording anything.
        if (Kind != TMsgKind::Confirmation || !Meanwhile) return Previous->Show(Kind, Text, Caption, Buttons);
        const std::function<void()> Run = std::move(Meanwhile);
        Meanwhile = nullptr;
        Run();
        return mrOk;
    }

private:
    std::function<void()> Meanwhile;
    TMessageService* Previous;
};

class TDataGridTest : public TMainWindowFixture {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp if the main window over grid.db could not be shown.
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow("grid.db"));
        Exec("CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL PRIMARY KEY, ENAME VARCHAR2(40), SAL NUMBER(7,2),"
             " HIREDATE DATE, DEPTNO NUMBER(2))");
        Exec("INSERT INTO EMP VALUES (7369, 'SMITH', 800, '1980/12/17 00:00:00', 20)");
        Exec("INSERT INTO EMP VALUES (7499, 'ALLEN', 1600.5, '1981/02/20 00:00:00', 30)");
        Exec("INSERT INTO EMP VALUES (7782, 'CLARK', 2450, '1981/06/09 00:00:00', 10)");
        Exec("CREATE TABLE DEPT (DEPTNO NUMBER(2) NOT NULL PRIMARY KEY, DNAME VARCHAR2(14))");
        Exec("INSERT INTO DEPT VALUES (10, 'ACCOUNTING')");
        Exec("INSERT INTO DEPT VALUES (20, 'RESEARCH')");
        Exec("INSERT INTO DEPT VALUES (30, 'SALES')");
        Exec("CREATE TABLE BIG (K NUMBER(9) NOT NULL PRIMARY KEY, NAME VARCHAR2(40))");
        // BIG holds 120 rows, keyed 1 to 120 and named "row 1" to "row 120", which is more than
        // two packets of 50.
        Exec("WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < 120)"
             " INSERT INTO BIG SELECT I, 'row ' || I FROM S");
        // The format settings are reset in both SetUp and TearDown, so currency decimals changed
        // by one test do not carry over to the next.
        Cs_ResetFormatSettings();
        QApplication::setActiveWindow(Main);
    }
    void TearDown() override { Cs_ResetFormatSettings(); }

    // Another user: a connection of its own to the same file.
    std::string OnFile(const std::string& Sql, bool Write = false) const
    {
        sqlite3* Db = nullptr;
        // Read-only unless Write is set; the conflict test below uses Write to change a row as the
        // other user.
        sqlite3_open_v2(DbPath.c_str(), &Db, Write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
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

    void OpenTable(const char* Name)
    {
        // With the query box unchecked, ButtonOpen opens the table named in the combo box.
        MainControl<QCheckBox>("CheckBoxQuery")->setChecked(false);
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Name);
        MainControl<QPushButton>("ButtonOpen")->click();
        ASSERT_TRUE(Main->ClientDataSetActive()) << (MessagesUtf8().empty() ? "" : MessagesUtf8().back());
    }
    void OpenQuery(std::vector<std::string> Lines)
    {
        // While the hook is set, a modal memo form is filled with Lines and confirmed with OK; any
        // other dialog returns its own result. The hook is cleared after the click.
        Ui.OnShowModal = [Lines](QDialog* Form) {
            if (Form == FormMemo) {
                FormMemo->SetLines(Lines);
                FormMemo->ButtonOK->click();
            }
            return Form->result();
        };
        MainControl<QPushButton>("ButtonSEdit")->click();
        Ui.OnShowModal = nullptr;
        ASSERT_TRUE(Main->ClientDataSetActive());
    }

    TDBGrid* Grid() const { return MainControl<TDBGrid>("DBGrid1"); }
    TClientDataSetModel* Model() const { return Grid()->DataModel(); }
    TClientDataSet& Data() const { return Main->Session().ClientDataSet1(); }
    QToolButton* Nav(TDBNavigator::TNavigateBtn B) const { return MainControl<TDBNavigator>("DBNavigator1")->Button(B); }
    int Col(const char* Name) const { return Data().FindField(Name)->Index(); }
    int RowOf(const char* Key) const
    {
        // Looks for the key in column 0 among the rows already in the model; rows not fetched yet
        // are not searched, and -1 means none was found.
        for (int R = 0; R < Model()->rowCount(); ++R)
            if (Model()->index(R, 0).data().toString() == Key) return R;
        return -1;
    }
    QString Shown(int Row, const char* Column) const { return Model()->index(Row, Col(Column)).data().toString(); }

    // Goes to the cell, opens its editor with F2, replaces the text as typed
    // keys and leaves the cell with Key. The editor, if it is still open.
    QLineEdit* TypeInto(int Row, const char* Column, const QString& Text, Qt::Key Key = Qt::Key_Tab)
    {
        // Focus and the current index must be set before F2, since F2 opens the editor on the
        // current cell.
        Grid()->setFocus();
        Grid()->setCurrentIndex(Model()->index(Row, Col(Column)));
        QTest::keyClick(Grid(), Qt::Key_F2);
        auto* Editor = qobject_cast<QLineEdit*>(Grid()->indexWidget(Grid()->currentIndex()));
        if (!Editor) {
            ADD_FAILURE() << "no editor opened";
            return nullptr;
        }
        // Selecting everything first lets the typed text replace the cell's value.
        Editor->selectAll();
        // Japanese text arrives as an input method's commit, the rest as keys.
        bool Ascii = true;
        // Any character at 0x80 or above sends the whole text as one commit.
        for (QChar C : Text) Ascii = Ascii && C.unicode() < 0x80;
        if (Ascii) {
            QTest::keyClicks(Editor, Text);
        } else {
            QInputMethodEvent Commit;
            Commit.setCommitString(Text);
            QApplication::sendEvent(Editor, &Commit);
        }
        // Tab by default leaves the cell. The editor is looked up again afterwards: null means it
        // closed, and a refused value leaves it open.
        QTest::keyClick(Editor, Key);
        return qobject_cast<QLineEdit*>(Grid()->indexWidget(Model()->index(Row, Col(Column))));
    }
    // Moves the grid to another row, as a user leaving the edited row.
    void LeaveRow(int To)
    {
        // Column 0 of another row; changing rows is what posts the edited row.
        Grid()->setCurrentIndex(Model()->index(To, 0));
    }
    std::string LastMessage() const { return MessagesUtf8().empty() ? std::string() : MessagesUtf8().back(); }

};

} // namespace

TEST_F(TDataGridTest, AValueTypedIntoTheGridIsInTheDatabaseOnceTheRowIsLeft)
{
    OpenTable("EMP");
    const int Row = RowOf("7499");
    ASSERT_GE(Row, 0);
    EXPECT_EQ(Grid()->horizontalHeader()->model()->headerData(Col("ENAME"), Qt::Horizontal).toString(), "ENAME");

    // Typed with a group separator ("1,750.25") and a date without seconds; both are accepted.
    TypeInto(Row, "ENAME", Q("アレン"));
    TypeInto(Row, "SAL", "1,750.25");
    TypeInto(Row, "HIREDATE", "1981/2/22 9:30");
    // Typed, not posted yet: the row shows it is being edited.
    EXPECT_EQ(Model()->headerData(Row, Qt::Vertical).toString(), "I");
    EXPECT_EQ(OnFile("SELECT ENAME FROM EMP WHERE EMPNO = 7499"), "ALLEN");

    LeaveRow(RowOf("7369"));
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
    // Once the row is left the file has all three values, the date stored with seconds. The edited
    // row's header goes blank and the new current row gets U+25B6.
    EXPECT_EQ(OnFile("SELECT ENAME || '|' || SAL || '|' || HIREDATE FROM EMP WHERE EMPNO = 7499"),
              "アレン|1750.25|1981/02/22 09:30:00");
    EXPECT_EQ(Shown(Row, "HIREDATE"), "1981/02/22 9:30:00");
    EXPECT_EQ(Model()->headerData(Row, Qt::Vertical).toString(), "");
    EXPECT_EQ(Model()->headerData(RowOf("7369"), Qt::Vertical).toString(), QString::fromUtf8("\u25B6"));

    // The navigator's post, and setData as the editor hands a text over.
    const int Clark = RowOf("7782");
    // setData stands for the editor handing its text over; the navigator's Post writes it without
    // leaving the row.
    ASSERT_TRUE(Model()->setData(Model()->index(Clark, Col("DEPTNO")), "20"));
    Nav(TDBNavigator::nbPost)->click();
    EXPECT_EQ(OnFile("SELECT DEPTNO FROM EMP WHERE EMPNO = 7782"), "20");
}

TEST_F(TDataGridTest, EscapeDropsTheRowsEditAndWritesNothing)
{
    OpenTable("EMP");
    const int Row = RowOf("7369");
    TypeInto(Row, "ENAME", "NOBODY");
    // Escape in the editor only closes the editor; the row stays in dsEdit, still showing NOBODY.
    // Escape on the grid then cancels the row's edit.
    TypeInto(Row, "SAL", "1", Qt::Key_Escape);   // the editor goes, the row stays edited
    ASSERT_EQ(Data().State(), TDataSetState::dsEdit);
    EXPECT_EQ(Shown(Row, "ENAME"), "NOBODY");
    QTest::keyClick(Grid(), Qt::Key_Escape);
    EXPECT_EQ(Data().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Shown(Row, "ENAME"), "SMITH");
    LeaveRow(RowOf("7782"));
    EXPECT_EQ(OnFile("SELECT ENAME FROM EMP WHERE EMPNO = 7369"), "SMITH");
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
}

TEST_F(TDataGridTest, BadInputKeepsTheEditorOpenWithAMessage)
{
    OpenTable("EMP");
    const int Row = RowOf("7369");
    // "12,3x" is refused with one message naming the column. The editor stays open with the text,
    // and the data set never left browse state.
    QLineEdit* Editor = TypeInto(Row, "SAL", "12,3x");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(LastMessage(), "'12,3x' は数値ではありません (列 SAL)。数値を入力してください。");
    ASSERT_NE(Editor, nullptr) << "the editor closed";
    EXPECT_EQ(Editor->text(), "12,3x");
    EXPECT_EQ(Data().State(), TDataSetState::dsBrowse);

    // Corrected, it is taken.
    Editor->selectAll();
    // Return commits the corrected text, and leaving the row writes 99.5.
    QTest::keyClicks(Editor, "99.5");
    QTest::keyClick(Editor, Qt::Key_Return);
    LeaveRow(RowOf("7782"));
    EXPECT_EQ(OnFile("SELECT SAL FROM EMP WHERE EMPNO = 7369"), "99.5");

    // A value the column cannot hold is refused too, and the cell keeps its value.
    EXPECT_FALSE(Model()->setData(Model()->index(Row, Col("DEPTNO")), "123"));
    EXPECT_EQ(Model()->LastRefusal(), "'123' は桁数が多すぎます (列 DEPTNO)。整数部は 2 桁までです。");
    EXPECT_EQ(Shown(Row, "DEPTNO"), "20");
}

TEST_F(TDataGridTest, AChangeByAnotherUserGivesTheReconcileMessageAndIsKept)
{
    OpenTable("EMP");
    const int Row = RowOf("7369");
    // The other user changes SAL between the grid's fetch and its post, so the post's update of
    // that row is refused.
    ASSERT_EQ(OnFile("UPDATE EMP SET SAL = 900 WHERE EMPNO = 7369", true), "<no row>");
    TypeInto(Row, "ENAME", "SMYTHE");
    Nav(TDBNavigator::nbPost)->click();

    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
    const std::string Text = LastMessage();
    // Text before the CR says another user changed the row; the text after it names exactly the
    // table and key.
    const size_t Cr = Text.find('\r');
    ASSERT_NE(Cr, std::string::npos) << Text;
    EXPECT_NE(Text.find("他のユーザー"), std::string::npos) << Text;
    EXPECT_EQ(Text.substr(Cr + 1), "更新: 表 EMP の行 (EMPNO=7369)");
    // Neither user's value is lost: the table keeps the other's, the grid
    // keeps the user's, marked, with the message as tooltip.
    EXPECT_EQ(OnFile("SELECT ENAME || '|' || SAL FROM EMP WHERE EMPNO = 7369"), "SMITH|900");
    EXPECT_EQ(Shown(Row, "ENAME"), "SMYTHE");
    // The row's header ends with '!' and its tooltip carries the message.
    EXPECT_TRUE(Model()->headerData(Row, Qt::Vertical).toString().endsWith('!'));
    EXPECT_TRUE(Model()->headerData(Row, Qt::Vertical, Qt::ToolTipRole).toString().contains(Q("更新: 表 EMP")));

    // Closing the table says that the change goes.
    Ui.Messages.clear();
    // Closing the table shows one Warning naming the change that is discarded.
    MainControl<QPushButton>("ButtonClose")->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(LastMessage().rfind("データベースに書き込めなかった変更が 1 行あります。", 0), 0u) << LastMessage();
    EXPECT_NE(LastMessage().find("更新: 表 EMP の行 (EMPNO=7369)"), std::string::npos);
}

TEST_F(TDataGridTest, AFailedApplyIsShownAndTheChangeKept)
{
    // The connection is reopened with BusyTimeout=100, so the post against the lock below gives up
    // after that timeout.
    DMInput->SQLConnection1.Close();
    DMInput->SQLConnection1.Params.Add("BusyTimeout=100");
    DMInput->SQLConnection1.Open();
    OpenTable("EMP");
    sqlite3* Other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath.c_str(), &Other), SQLITE_OK);
    // BEGIN IMMEDIATE holds the write lock on the file, so the grid's apply fails.
    ASSERT_EQ(sqlite3_exec(Other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Model()->setData(Model()->index(RowOf("7369"), Col("ENAME")), "LOCKED");
    Nav(TDBNavigator::nbPost)->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    // The failure is shown, and ChangeCount of 1 means the change is still held.
    EXPECT_NE(LastMessage().find("書き込めませんでした"), std::string::npos) << LastMessage();
    EXPECT_EQ(Data().ChangeCount(), 1);
    // Once the lock is released, the next post applies the held change together with the new one:
    // ChangeCount goes to 0 and both names are in the file.
    sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(Other);

    // The next post writes it.
    Model()->setData(Model()->index(RowOf("7782"), Col("ENAME")), "CLARKE");
    Nav(TDBNavigator::nbPost)->click();
    EXPECT_EQ(Data().ChangeCount(), 0);
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP WHERE ENAME IN ('LOCKED', 'CLARKE')"), "2");
}

TEST_F(TDataGridTest, PacketsOfFiftyAsTheUserScrollsOrEveryRowAtOnce)
{
    // The window is made small enough that its visible rows alone do not fetch another packet.
    Main->resize(900, 600);   // far fewer than 50 rows fit
    QApplication::processEvents();
    OpenTable("BIG");
    EXPECT_EQ(Model()->rowCount(), 50);
    EXPECT_TRUE(Model()->canFetchMore(QModelIndex()));
    // Scrolling to the end of what is there fetches the next packet.
    QApplication::processEvents();
    EXPECT_EQ(Model()->rowCount(), 50);
    // Scrolling to the end of the 50 rows fetches one more packet, giving 100.
    Grid()->verticalScrollBar()->setValue(Grid()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(Model()->rowCount(), 100);
    // Ctrl+End goes to the very last row.
    Grid()->setFocus();
    // Ctrl+End fetches all the rest, and the grid and the data set both stand on index 119, "row
    // 120".
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Model()->rowCount(), 120);
    EXPECT_EQ(Grid()->currentIndex().row(), 119);
    EXPECT_EQ(Data().CurrentRow(), 119);
    EXPECT_EQ(Shown(119, "NAME"), "row 120");
    EXPECT_FALSE(Model()->canFetchMore(QModelIndex()));

    // This query brings all 120 rows at once, while "SELECT * FROM BIG" fetches a packet of 50.
    OpenQuery({"SELECT * FROM BIG WHERE K > 0"});
    EXPECT_EQ(Model()->rowCount(), 120);
    EXPECT_FALSE(Model()->canFetchMore(QModelIndex()));
    OpenQuery({"SELECT * FROM BIG"});
    EXPECT_EQ(Model()->rowCount(), 50);
}

TEST_F(TDataGridTest, ColumnsAsWideAsTheDisplayWidthNarrowedAfterATableOpenOnly)
{
    OpenTable("EMP");
    // After a table open ENAME is narrowed to 15 and SAL shows 8; each column is as wide as
    // ColumnWidthFor gives for its display width and title.
    EXPECT_EQ(Data().FindField("ENAME")->DisplayWidth(), 15);
    EXPECT_EQ(Data().FindField("SAL")->DisplayWidth(), 8);
    EXPECT_EQ(Grid()->columnWidth(Col("ENAME")), Grid()->ColumnWidthFor(15, "ENAME"));
    EXPECT_EQ(Grid()->columnWidth(Col("SAL")), Grid()->ColumnWidthFor(8, "SAL"));
    EXPECT_GT(Grid()->ColumnWidthFor(40, "ENAME"), Grid()->ColumnWidthFor(15, "ENAME"));

    // After a query open ENAME keeps its declared width of 40.
    OpenQuery({"SELECT * FROM EMP"});
    EXPECT_EQ(Data().FindField("ENAME")->DisplayWidth(), 40);
    EXPECT_EQ(Grid()->columnWidth(Col("ENAME")), Grid()->ColumnWidthFor(40, "ENAME"));
    // The columns stay resizable.
    EXPECT_EQ(Grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(TDataGridTest, CurrencyAmountsFollowTheDecimalsButtons)
{
    OpenTable("EMP");
    const int Row = RowOf("7499");
    // With 0 currency decimals 1600.5 is displayed rounded as "¥1,601", while the edit role keeps
    // the stored "1600.5".
    Cs_FormatSettings().CurrencyDecimals = 0;
    EXPECT_EQ(Shown(Row, "SAL"), Q("¥1,601"));
    EXPECT_EQ(Model()->index(Row, Col("SAL")).data(Qt::EditRole).toString(), "1600.5");
    // After SpBtnDecimals the amount shows 2 decimals, and after SpBtnDecimals2 it shows 6.
    MainControl<TSpBtn2>("SpBtnDecimals")->click();
    EXPECT_EQ(Shown(Row, "SAL"), Q("¥1,600.50"));
    MainControl<TSpBtn2>("SpBtnDecimals2")->click();
    EXPECT_EQ(Shown(Row, "SAL"), Q("¥1,600.500000"));
    // Whole numbers and dates are no currency.
    EXPECT_EQ(Shown(Row, "EMPNO"), "7499");
    EXPECT_EQ(Shown(Row, "HIREDATE"), "1981/02/20");
    EXPECT_EQ(Model()->index(Row, Col("SAL")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(TDataGridTest, DeletingFromTheGridOrTheNavigatorAsksFirst)
{
    OpenTable("DEPT");
    Grid()->setFocus();
    Grid()->setCurrentIndex(Model()->index(0, 0));

    // Ctrl+Delete asks first; the cancel answer keeps all 3 rows.
    Ui.MessageAnswers = {mrCancel};
    QTest::keyClick(Grid(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(LastMessage(), TDBGrid::DeleteOneQuestion);
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT"), "3");

    // The navigator's delete asks too, which is the second message; OK removes the current row,
    // DEPTNO 10.
    Ui.MessageAnswers = {mrOk};
    Nav(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 10"), "0");
    EXPECT_EQ(Model()->rowCount(), 2);

    // Two rows selected: both, after one question.
    Grid()->selectRow(0);
    Grid()->selectionModel()->select(Model()->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(Grid()->SelectedRows(), (std::vector<int>{0, 1}));
    Ui.MessageAnswers = {mrOk};
    QTest::keyClick(Grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(LastMessage(), "選択した 2 行を削除しますか?");
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT"), "0");
    EXPECT_EQ(Model()->rowCount(), 0);

    // "削除(&D)" deletes without asking.
    OpenTable("EMP");
    Ui.Messages.clear();
    // This button deletes the current row without a question.
    MainControl<QToolButton>("SpeedButtonRecDel")->click();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP"), "2");
}

TEST_F(TDataGridTest, ARowGoneWhileTheDeleteIsAskedIsSkippedAndNoOtherRowGoes)
{
    OpenTable("DEPT");   // 10, 20, 30
    Grid()->setFocus();
    Grid()->selectRow(0);
    Grid()->selectionModel()->select(Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(Grid()->SelectedRows(), (std::vector<int>{0, 1}));
    // The first selected row goes while the question is shown: the second
    // one still goes, the row that moved up into its number stays.
    const TWhileAsked Meanwhile([this] {
        Data().SetCurrentRow(0);
        Data().Delete();
    });
    QTest::keyClick(Grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT WHERE DEPTNO IN (10, 20)"), "0");
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 30"), "1");
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Shown(0, "DNAME"), "SALES");
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
}

TEST_F(TDataGridTest, AnInsertedRowLeftUntouchedIsCancelledATypedOneIsWritten)
{
    OpenTable("DEPT");
    Grid()->setFocus();
    Grid()->setCurrentIndex(Model()->index(1, 0));
    // An insert at row 1 gives 4 rows, with the new row marked "*" in the header. Leaving it
    // untouched cancels it, so the count goes back to 3 and the target row moves up from 3 to 2.
    Nav(TDBNavigator::nbInsert)->click();
    ASSERT_EQ(Model()->rowCount(), 4);
    EXPECT_EQ(Model()->headerData(1, Qt::Vertical).toString(), "*");
    LeaveRow(3);
    EXPECT_EQ(Model()->rowCount(), 3);
    EXPECT_EQ(Data().CurrentRow(), 2);   // the row moved up with the others
    EXPECT_EQ(Grid()->currentIndex().row(), 2);

    // Down from the last row adds one; typed into and left, it is written.
    QTest::keyClick(Grid(), Qt::Key_Down);
    ASSERT_EQ(Model()->rowCount(), 4);
    TypeInto(3, "DEPTNO", "40");
    TypeInto(3, "DNAME", "OPERATIONS");
    LeaveRow(0);
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
    EXPECT_EQ(OnFile("SELECT DNAME FROM DEPT WHERE DEPTNO = 40"), "OPERATIONS");
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM DEPT"), "4");
}

TEST_F(TDataGridTest, AResultThatCannotBeChangedSaysWhy)
{
    struct TCase {
        const char* Name;
        std::function<void()> Open;
        const char* Why;
    };
    // The speed box opens the table read-only with a fixed reason. A join cannot be changed
    // either, and its reason is only required to be non-empty.
    const TCase Cases[] = {
        {"read-only",
         [this] {
             MainControl<QCheckBox>("CheckBoxSpeed")->setChecked(true);
             OpenTable("EMP");
         },
         "読み取り専用で開いているため、変更できません。"},
        {"join",
         [this] {
             MainControl<QCheckBox>("CheckBoxSpeed")->setChecked(false);
             OpenQuery({"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D", "WHERE E.DEPTNO = D.DEPTNO"});
         },
         nullptr},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Open();
        ASSERT_FALSE(Data().CanModify());
        const std::string Why = Data().ModifyRefusal();
        ASSERT_FALSE(Why.empty());
        if (C.Why) {
            EXPECT_EQ(Why, C.Why);
        }
        Ui.Messages.clear();
        Grid()->setFocus();
        Grid()->setCurrentIndex(Model()->index(0, 0));
        // Typing X shows the reason once and opens no editor. setData is refused with the same
        // reason, and the navigator's insert, delete and edit buttons are disabled.
        QTest::keyClick(Grid(), Qt::Key_X);
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(LastMessage(), Why);
        EXPECT_EQ(Grid()->indexWidget(Grid()->currentIndex()), nullptr);
        EXPECT_FALSE(Model()->setData(Model()->index(0, 0), "X"));
        EXPECT_EQ(Model()->LastRefusal(), Why);
        for (auto B : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit}) EXPECT_FALSE(Nav(B)->isEnabled());
    }
    // Nothing was written in either case.
    EXPECT_EQ(OnFile("SELECT COUNT(*) FROM EMP WHERE ENAME = 'X'"), "0");
}

TEST_F(TDataGridTest, TheResultStaysWholeWhenTheEditorIsCancelled)
{
    OpenQuery({"SELECT * FROM BIG"});
    ASSERT_EQ(Model()->rowCount(), 50);
    // "SQL編集(&S)" closes the data set first; the user then cancels.
    Ui.OnShowModal = [](QDialog* Form) {
        if (Form == FormMemo) FormMemo->ButtonCancel->click();
        return Form->result();
    };
    MainControl<QPushButton>("ButtonSEdit")->click();
    EXPECT_FALSE(Main->Session().SQLDataSet1().Active());
    ASSERT_TRUE(Main->ClientDataSetActive());
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Model()->rowCount(), 120);
    EXPECT_EQ(Shown(119, "NAME"), "row 120");
}
