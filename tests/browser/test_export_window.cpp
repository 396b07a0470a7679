// The main window's column attribute grid, quick table information, table
// information copy, DROP script and grid export, against real embedded
// databases. The table information screen and the SQL editor are the real
// ones; the user-interface recorder answers the dialogs. Every workbook
// written is read back from its file.
#include "main_window_fixture.h"

#include "app/password_protect.h"
#include "browser/attribute_grid.h"
#include "browser/dbgrid.h"
#include "clip_line.h"
#include "common/cs_formatsettings.h"
#include "common/ui/cs_qtext.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "controls/tnumedit.h"
#include "controls/tspbtn2.h"
#include "xlsx_reader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <sqlite3.h>

#include <regex>
#include <stdexcept>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Converts this file's UTF-8 literals for comparison with Qt texts. Where session values are
// compared, the same literals go through Cs_Utf8ToSjis instead.
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

class TExportWindowTest : public TMainWindowFixture {
protected:
    // Each case starts from the main window shown on main.db, and a fatal failure during that
    // setup ends the case before its body runs.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(ShowMainWindow("main.db")); }

    // A table of Columns columns C1.., each with the comment "列k": numbers,
    // but C5 is text of 7 characters.
    void MakeWideTable(const std::string& Name, int Columns)
    {
        std::string Sql = "CREATE TABLE " + Name + " (";
        for (int C = 1; C <= Columns; ++C)
            Sql += (C > 1 ? ", C" : "C") + std::to_string(C) + (C == 5 ? " VARCHAR2(7)" : " NUMBER(4)");
        Exec(Sql + ")");
        // Each column gets the comment "列k" with its own number. The table information screen
        // reads these, and quick information takes them by name.
        for (int C = 1; C <= Columns; ++C)
            Exec("COMMENT ON COLUMN " + Name + ".C" + std::to_string(C) + " IS '列" + std::to_string(C) + "'");
    }

    // Opens a table without the quick information, so that no attribute
    // column names a title and the export has no comment line.
    void OpenPlain(const QString& Name)
    {
        // Automatic quick information is ticked at start, so it is unticked before opening. That
        // keeps the grid unfilled, so no attribute column names a title.
        MainControl<QCheckBox>("CheckBoxIAuto")->setChecked(false);
        OpenTable(Name);
    }

    void OpenTable(const QString& Name)
    {
        // The table name is set in the box and then opened as a click on the open button would.
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Name);
        MainControl<QPushButton>("ButtonOpen")->click();
    }

    // The table information screen is shown and closed again at once.
    void AnswerTableInfo()
    {
        // Each modal form is answered with its own result and returns at once. The cases that
        // click Button10 still find the grid filled from the table information screen.
        Ui.OnShowModal = [](QDialog* Form) { return Form->result(); };
    }

    // Arguments are column first, then row, as in the core grid's Grid[column][row].
    QString Cell(int Col, int Row) const { return MainControl<TComboGrid>("ComboGrid1")->Cells(Col, Row); }

    // Runs Sql on the database file through a connection of its own.
    void ExecOnFile(const std::string& Sql) const
    {
        sqlite3* Db = nullptr;
        // The file is opened read-write without the create flag, so a missing database fails the
        // ASSERT instead of making an empty file.
        ASSERT_EQ(sqlite3_open_v2(DbPath.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* Error = nullptr;
        EXPECT_EQ(sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &Error), SQLITE_OK) << (Error ? Error : "");
        // sqlite3_free is a no-op on null, so this is done whether or not an error text was given.
        sqlite3_free(Error);
        sqlite3_close(Db);
    }

    // ROWS: ID 1..Count, NAME "n<ID>", PRICE ID + 0.25 (a currency field).
    void MakeRows(int Count)
    {
        Exec("CREATE TABLE ROWS (ID NUMBER(6) PRIMARY KEY, NAME VARCHAR2(20), PRICE NUMBER(8,2))");
        if (Count > 0)
            ExecOnFile("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + std::to_string(Count)
                   + ") INSERT INTO ROWS SELECT I, 'n' || I, I + 0.25 FROM N");
    }

    // Rows First..Last of ROWS as the export writes them (0 currency decimals).
    static std::vector<std::vector<std::string>> RowsCells(int First, int Last)
    {
        std::vector<std::vector<std::string>> Cells;
        // PRICE is I + 0.25 shown with no currency decimals, so it rounds to I: 1.25 gives "1" and
        // 2.25 gives "2".
        for (int I = First; I <= Last; ++I) Cells.push_back({std::to_string(I), "n" + std::to_string(I), std::to_string(I)});
        return Cells;
    }

    static std::string ClipText(const std::vector<std::vector<std::string>>& Lines)
    {
        std::string Text;
        // Each row goes through ClipLine, the same quoting the export uses, so the expectation is
        // the exact clipboard text.
        for (const auto& Line : Lines) Text += ClipLine(Line);
        return Text;
    }

    std::string Clipboard() const { return QApplication::clipboard()->text().toStdString(); }

    std::vector<std::vector<std::string>> ReadBack(const std::string& Path) const
    {
        std::vector<std::vector<std::string>> Cells;
        std::string Error;
        EXPECT_TRUE(ReadWorkbookSheet(Path, Cells, Error)) << Error;
        return Cells;
    }

    // Exports to a workbook at Path (the save dialog answered with Path).
    void ExportWorkbook(const std::string& Path)
    {
        // The save dialog's answers are queued before the click, so the workbook export finds Path
        // waiting when it asks for a name.
        Ui.SaveAnswers = {QString::fromStdString(Path)};
        MainControl<QPushButton>("BitBtnExcelCopy")->click();
    }

    // The window as it is at rest after an export.
    void ExpectAtRest() const
    {
        // At rest the grid and both export buttons are shown, the abort button is hidden and the
        // status text is empty. The pump checks in the abort case show these were swapped during
        // the export.
        EXPECT_FALSE(MainControl<TDBGrid>("DBGrid1")->isHidden());
        EXPECT_FALSE(MainControl<QPushButton>("BitBtnCopy")->isHidden());
        EXPECT_FALSE(MainControl<QPushButton>("BitBtnExcelCopy")->isHidden());
        EXPECT_TRUE(MainControl<TSpBtn2>("SpeedButtonAbort")->isHidden());
        EXPECT_TRUE(MainControl<QLabel>("StatusPanel1")->text().isEmpty());
        // Start, after reading, end.
        EXPECT_TRUE(std::regex_match(MainControl<QLabel>("LabelTime")->text().toStdString(),
                                     std::regex("\\d\\d:\\d\\d:\\d\\d→\\d\\d:\\d\\d:\\d\\d→\\d\\d:\\d\\d:\\d\\d")))
            << MainControl<QLabel>("LabelTime")->text().toStdString();
    }

};

} // namespace

TEST_F(TExportWindowTest, AttributeGridAtStart)
{
    TComboGrid* Grid = MainControl<TComboGrid>("ComboGrid1");
    EXPECT_EQ(Grid->RowCount(), 9);
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->FixedRows(), 0);
    EXPECT_EQ(Grid->FixedCols(), 1);
    // The label column holds nine rows, with the first and last empty and the attribute labels in
    // between.
    const char* Labels[] = {"", "型", "初期値", "増減", "書式", "コメント", "表示形式", "列幅", ""};
    for (int Row = 0; Row < 9; ++Row) EXPECT_EQ(Cell(0, Row), Q(Labels[Row])) << Row;
    const int Widths[] = {68, 95, 94, 80, 80};
    for (int Col = 0; Col < 5; ++Col) EXPECT_EQ(Grid->columnWidth(Col), Widths[Col]) << Col;
    EXPECT_EQ(Grid->toolTip(), Q("利用できる書式の形式文字は浮動小数点型です"));
}

TEST_F(TExportWindowTest, TableInformationOfThirtyColumnsIntoFiveColumns)
{
    MakeWideTable("WIDE", 30);
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText("WIDE");
    // A value is typed into column 2 before the copy, so the check below can show that the copy
    // empties every data cell.
    MainControl<TComboGrid>("ComboGrid1")->SetCells(2, 6, "typed");
    AnswerTableInfo();
    // The table is only named in the box, not opened, and Button10 still brings up the table
    // information screen for it.
    MainControl<QPushButton>("Button10")->click();
    // Exactly one modal was shown, and it was the table information form.
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], FormTblInf);
    // Thirty columns came in, yet the grid keeps its 5 columns, as CopyTableInfo does in the core
    // case.
    EXPECT_EQ(MainControl<TComboGrid>("ComboGrid1")->ColCount(), 5);
    for (int Col = 1; Col <= 4; ++Col) {
        EXPECT_EQ(Cell(Col, arName), QString("C%1").arg(Col));
        EXPECT_EQ(Cell(Col, arComment), Q("列") + QString::number(Col));
    }
    EXPECT_EQ(Cell(2, arDisplayFormat), "") << "every data cell is emptied first";
    EXPECT_EQ(Cell(0, arComment), Q("コメント"));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, DropScriptToFileAndClipboard)
{
    // The index and the tables EVT_LOG and SMP_DATA must give no line, so the script lists A, 得意先
    // and V1 only.
    Exec("CREATE TABLE A (ID NUMBER(4) PRIMARY KEY, NAME VARCHAR2(10))");
    Exec("CREATE INDEX A_NAME ON A (NAME)");
    Exec("CREATE TABLE EVT_LOG (ID NUMBER(4))");
    Exec("CREATE TABLE SMP_DATA (ID NUMBER(4))");
    Exec("CREATE TABLE 得意先 (ID NUMBER(4))");
    Exec("CREATE VIEW V1 AS SELECT ID FROM A");
    // The expected script is Shift-JIS with every statement ended by CR LF, and it is both written
    // to the file and put on the clipboard.
    const std::string Expected = Cs_Utf8ToSjis("DROP TABLE A CASCADE CONSTRAINTS;\r\n"
                                               "DROP TABLE 得意先 CASCADE CONSTRAINTS;\r\n"
                                               "DROP VIEW V1;\r\n");
    const std::string Path = Root + "/drop.sql";
    Ui.SaveAnswers = {QString::fromStdString(Path)};
    MainControl<QToolButton>("SpeedButton3")->click();
    ASSERT_EQ(Ui.SaveRequests.size(), 1u);
    // The save dialog is offered "*.sql" as the file name, together with an SQL filter.
    EXPECT_EQ(Ui.SaveRequests[0].FileName, "*.sql");
    EXPECT_TRUE(Ui.SaveRequests[0].Filter.startsWith("SQL (*.sql)"));
    EXPECT_EQ(FileBytes(Path), Expected) << "Shift-JIS, every line ended by CR LF";
    // The clipboard holds the same text, converted from Shift-JIS to a Qt string.
    EXPECT_EQ(QApplication::clipboard()->text(), Cs_SjisToQ(Expected));

    // Cancelled: no file, the clipboard all the same.
    QApplication::clipboard()->clear();
    MainControl<QToolButton>("SpeedButton3")->click();
    EXPECT_EQ(Ui.SaveRequests.size(), 2u);
    // The clipboard was cleared before the second click and holds the script again, so it is
    // filled even when no file is written.
    EXPECT_EQ(QApplication::clipboard()->text(), Cs_SjisToQ(Expected));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, QuickInformationWithoutAResult)
{
    MainControl<QToolButton>("SpeedButtonGetSimpleInf")->click();
    // Without an open result, quick information only shows this message. The DMake button stays
    // disabled and the grid keeps its 5 columns.
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"表がオープンされていないと実行できません"});
    EXPECT_FALSE(MainControl<QToolButton>("SpeedButtonDMake")->isEnabled());
    EXPECT_EQ(MainControl<TComboGrid>("ComboGrid1")->ColCount(), 5);
}

TEST_F(TExportWindowTest, QuickInformationAfterATableOpenAndTwiceInARow)
{
    MakeWideTable("TWELVE", 12);
    Exec("CREATE TABLE OTHER (X NUMBER(4))");
    // Automatic quick information is ticked when the window opens, so opening TWELVE fills the
    // grid without a click.
    ASSERT_TRUE(MainControl<QCheckBox>("CheckBoxIAuto")->isChecked());
    OpenTable("TWELVE");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // Opening a table with "情報自動取出" ticked fills the grid at once.
    ASSERT_EQ(MainControl<TComboGrid>("ComboGrid1")->ColCount(), 13);
    EXPECT_EQ(Cell(5, arName), "C5");
    EXPECT_EQ(Cell(5, arType), "TStringField");
    EXPECT_EQ(Cell(5, arWidth), "7");
    EXPECT_EQ(Cell(5, arComment), "") << "the table information screen has not loaded this table";
    EXPECT_TRUE(MainControl<QToolButton>("SpeedButtonDMake")->isEnabled());

    // The table information screen loads the comments; the next quick
    // information takes them by name.
    AnswerTableInfo();
    // The table is open this time, so the table information screen loads TWELVE's comments, which
    // the quick information below takes by name.
    MainControl<QPushButton>("Button10")->click();
    EXPECT_EQ(Cell(12, arName), "C12");
    for (int Col = 1; Col <= 12; ++Col) {
        for (int Row : {arInitial, arStep, arFormat, arDisplayFormat}) MainControl<TComboGrid>("ComboGrid1")->SetCells(Col, Row, "typed");
    }
    // Quick information runs twice in a row with the same result. Initial value, step and format
    // are emptied each time, while the typed display format and the comments remain.
    for (int Round = 0; Round < 2; ++Round) {
        MainControl<QToolButton>("SpeedButtonGetSimpleInf")->click();
        ASSERT_EQ(MainControl<TComboGrid>("ComboGrid1")->ColCount(), 13);
        for (int Col = 1; Col <= 12; ++Col) {
            SCOPED_TRACE(Col);
            EXPECT_EQ(Cell(Col, arName), QString("C%1").arg(Col));
            EXPECT_EQ(Cell(Col, arComment), Q("列") + QString::number(Col));
            EXPECT_EQ(Cell(Col, arInitial), "");
            EXPECT_EQ(Cell(Col, arStep), "");
            EXPECT_EQ(Cell(Col, arFormat), "");
            EXPECT_EQ(Cell(Col, arDisplayFormat), "typed");
        }
    }
    // The SQL editor's item box lists each title once.
    QStringList Items;
    for (int I = 0; I < FormMemo->ComboBoxItem->count(); ++I) Items << FormMemo->ComboBoxItem->itemText(I);
    QStringList Titles;
    for (int Col = 1; Col <= 12; ++Col) Titles << QString("C%1").arg(Col);
    // After two rounds the SQL editor's item box still holds each title once, so repeated quick
    // information adds no duplicates.
    EXPECT_EQ(Items, Titles);
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];

    // A free query does not fill the grid.
    Ui.OnShowModal = [](QDialog* Form) {
        // The SQL editor is answered with a free query on OTHER and confirmed with OK.
        if (Form == FormMemo) {
            FormMemo->SetLines({"SELECT * FROM OTHER"});
            FormMemo->ButtonOK->click();
        }
        return Form->result();
    };
    MainControl<QPushButton>("ButtonSEdit")->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    // The grid keeps TWELVE's 13 columns: a free query does not resize it to OTHER's single field.
    EXPECT_EQ(MainControl<TComboGrid>("ComboGrid1")->ColCount(), 13);
}

TEST_F(TExportWindowTest, WidthAppliedByDoubleClickOrEnter)
{
    MakeRows(3);
    OpenTable("ROWS");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // A reference to the NAME field, whose display width is read after each apply.
    TClientField& Name = *Main->Session().ClientDataSet1().FindField("NAME");
    ASSERT_EQ(Cell(2, arName), "NAME");
    const struct {
        const char* Text;
        int Width;
    } Cases[] = {{"abc", 1}, {"12", 12}, {"", 1}, {"30", 30}};
    // Each text is typed into column 2's width row and applied by double click, and the width
    // follows AppliedDisplayWidth: "abc" and "" give 1.
    for (const auto& C : Cases) {
        MainControl<TComboGrid>("ComboGrid1")->SetCells(2, arWidth, C.Text);
        MainControl<TComboGrid>("ComboGrid1")->SetCurrentCell(2, arWidth);
        Main->ComboGrid1DblClick();
        EXPECT_EQ(Name.DisplayWidth(), C.Width) << C.Text;
    }
    // Enter does the same.
    MainControl<TComboGrid>("ComboGrid1")->SetCells(2, arWidth, "7");
    MainControl<TComboGrid>("ComboGrid1")->setFocus();
    // Return on the focused grid applies the current cell like a double click does.
    QTest::keyClick(MainControl<TComboGrid>("ComboGrid1"), Qt::Key_Return);
    EXPECT_EQ(Name.DisplayWidth(), 7);
    // Another row, or a column beyond the fields, applies nothing.
    MainControl<TComboGrid>("ComboGrid1")->SetCells(2, arComment, "99");
    MainControl<TComboGrid>("ComboGrid1")->SetCurrentCell(2, arComment);
    // The current cell is in the comment row, so nothing is applied even though the text is a
    // number.
    Main->ComboGrid1DblClick();
    // Widening to 6 columns puts column 5 beyond the three fields, so its width has no field to go
    // to.
    MainControl<TComboGrid>("ComboGrid1")->SetColCount(6);
    MainControl<TComboGrid>("ComboGrid1")->SetCells(5, arWidth, "99");
    MainControl<TComboGrid>("ComboGrid1")->SetCurrentCell(5, arWidth);
    Main->ComboGrid1DblClick();
    EXPECT_EQ(Name.DisplayWidth(), 7);
    // None of the three fields took the 99 from either attempt.
    for (int I = 0; I < 3; ++I) EXPECT_NE(Main->Session().ClientDataSet1().Fields(I).DisplayWidth(), 99);
}

TEST_F(TExportWindowTest, RenameTakesTheCommentsWhereTheNamesMatch)
{
    MakeRows(1);
    Exec("COMMENT ON COLUMN ROWS.ID IS '番号'");
    // Only ID and PRICE get comments; NAME has none.
    Exec("COMMENT ON COLUMN ROWS.PRICE IS '単価'");
    OpenTable("ROWS");
    AnswerTableInfo();
    MainControl<QPushButton>("Button10")->click();   // names and comments from the table information screen
    // Column 2 is renamed OTHER, so NAME is not matched by position and keeps its title.
    MainControl<TComboGrid>("ComboGrid1")->SetCells(2, arName, "OTHER");
    MainControl<QToolButton>("SpeedButton4")->click();
    // The labels are compared in Shift-JIS, the session's encoding.
    EXPECT_EQ(Main->Session().ClientDataSet1().Fields(0).DisplayLabel(), Cs_Utf8ToSjis("番号"));
    EXPECT_EQ(Main->Session().ClientDataSet1().Fields(1).DisplayLabel(), "NAME");
    EXPECT_EQ(Main->Session().ClientDataSet1().Fields(2).DisplayLabel(), Cs_Utf8ToSjis("単価"));
    // The titles no longer match their names: a second click changes nothing.
    MainControl<TComboGrid>("ComboGrid1")->SetCells(1, arComment, "again");
    // Field 0's title is now the comment text, not ID, so it no longer matches column 1's name and
    // the new comment "again" is not applied.
    MainControl<QToolButton>("SpeedButton4")->click();
    EXPECT_EQ(Main->Session().ClientDataSet1().Fields(0).DisplayLabel(), Cs_Utf8ToSjis("番号"));
}

TEST_F(TExportWindowTest, ClipboardRowLimitAndWhereTheCursorStays)
{
    MakeRows(1000);
    OpenPlain("ROWS");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // The session reads in packets of 50, so the first 50 rows are loaded; the export reads
    // further as it walks, up to 600.
    ASSERT_EQ(Main->Session().ClientDataSet1().RecordCount(), 50) << "packets of 50";
    const std::vector<std::string> Titles{"ID", "NAME", "PRICE"};
    const struct {
        const char* Field;
        int Rows;
    } Cases[] = {{"", 600}, {"50", 50}, {"1000", 600}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field);
        // Each case starts again from row 0, so every limit is measured from the first row.
        Main->Session().ClientDataSet1().SetCurrentRow(0);
        MainControl<TNumEdit>("NumEditFirst")->SetText(C.Field);
        MainControl<QPushButton>("BitBtnCopy")->click();
        std::vector<std::vector<std::string>> Lines{Titles};
        for (auto& Row : RowsCells(1, C.Rows)) Lines.push_back(Row);
        EXPECT_EQ(Clipboard(), ClipText(Lines));
        // On the first row not copied, so that the next export goes on there.
        EXPECT_EQ(Main->Session().ClientDataSet1().CurrentRow(), C.Rows);
        EXPECT_EQ(MainControl<QLabel>("Panel3Caption")->text().toStdString(), std::to_string(C.Rows) + "/???");
        ExpectAtRest();
    }
    // The previous case left the cursor on index 600. Limit 50 then copies rows 601 to 650.
    MainControl<TNumEdit>("NumEditFirst")->SetText("50");
    MainControl<QPushButton>("BitBtnCopy")->click();
    std::vector<std::vector<std::string>> Lines{Titles};
    for (auto& Row : RowsCells(601, 650)) Lines.push_back(Row);
    EXPECT_EQ(Clipboard(), ClipText(Lines));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, BothExportsStartAtTheCurrentRow)
{
    MakeRows(20);
    OpenPlain("ROWS");
    MainControl<QCheckBox>("CheckBoxKensu")->setChecked(true);
    Main->Session().ClientDataSet1().SetCurrentRow(9);   // row 10 of 20
    MainControl<QPushButton>("BitBtnCopy")->click();
    std::vector<std::vector<std::string>> Lines{{"ID", "NAME", "PRICE"}};
    for (auto& Row : RowsCells(10, 20)) Lines.push_back(Row);
    EXPECT_EQ(Clipboard(), ClipText(Lines));
    EXPECT_EQ(MainControl<QLabel>("Panel3Caption")->text().toStdString(), "11/20");
    // After a complete walk the current row is the last one, index 19.
    EXPECT_EQ(Main->Session().ClientDataSet1().CurrentRow(), 19);

    // Right after a complete export: the header lines only.
    MainControl<QPushButton>("BitBtnCopy")->click();
    // The cursor is on the last row, and the second export copies only the title line.
    EXPECT_EQ(Clipboard(), ClipText({{"ID", "NAME", "PRICE"}}));

    // The workbook from row 10 as well.
    Main->Session().ClientDataSet1().SetCurrentRow(9);
    const std::string Path = Root + "/from10.xlsx";
    ExportWorkbook(Path);
    // The workbook from row 10 holds the same lines as the clipboard did, titles first and with no
    // comment row.
    EXPECT_EQ(ReadBack(Path), Lines);
    EXPECT_EQ(MainControl<QLabel>("Panel3Caption")->text(), Q("Excelシート最終書込中")) << "the last closing step's caption";
    ExpectAtRest();
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, CommentLineQuotesAndCurrencyDecimals)
{
    MakeRows(2);
    // A value with quotes, whose quotes must come out doubled.
    Exec("UPDATE ROWS SET NAME = 'say \"hi\"' WHERE ID = 2");
    // A comment with quotes and Japanese text, which the comment line must quote with its inner
    // quotes doubled.
    Exec("COMMENT ON COLUMN ROWS.NAME IS '名前 \"愛称\"'");
    OpenPlain("ROWS");
    // No attribute column names a title: the title line comes first.
    MainControl<QPushButton>("BitBtnCopy")->click();
    // No attribute column names a title, so the title line comes first, with no comment line.
    EXPECT_EQ(Clipboard(), ClipText({{"ID", "NAME", "PRICE"}, {"1", "n1", "1"}, {"2", "say \"hi\"", "2"}}));

    // Names and comments from the table information screen: a comment line
    // with the comments quoted (inner quotes doubled), empty ones too; two
    // currency decimals.
    AnswerTableInfo();
    MainControl<QPushButton>("Button10")->click();
    // This button switches to two currency decimals, so PRICE shows as 1.25 and 2.25 instead of 1
    // and 2.
    MainControl<TSpBtn2>("SpBtnDecimals")->click();
    Main->Session().ClientDataSet1().SetCurrentRow(0);
    MainControl<QPushButton>("BitBtnCopy")->click();
    const std::string Comment = "名前 \"愛称\"";
    const std::string Data = ClipLine({"1", "n1", "1.25"}) + ClipLine({"2", "say \"hi\"", "2.25"});
    // ID and PRICE are named with empty comments, so they become quoted empty fields.
    EXPECT_EQ(Clipboard(), ClipText({{"", Comment, ""}, {"ID", "NAME", "PRICE"}}) + Data);

    // The title renamed to the comment keeps its quotes single and no
    // longer matches a name: an empty field in the comment line.
    MainControl<QToolButton>("SpeedButton4")->click();
    Main->Session().ClientDataSet1().SetCurrentRow(0);
    MainControl<QPushButton>("BitBtnCopy")->click();
    // NAME's title is now the comment text with its quotes single, and it no longer matches a
    // name, so its comment field is bare and empty. ID and PRICE stay quoted and empty.
    EXPECT_EQ(Clipboard(), "\"\"\t\t\"\"\t\r\n\"ID\"\t\"" + Comment + "\"\t\"PRICE\"\t\r\n" + Data);

    // In the workbook the empty comments leave row 1 empty.
    const std::string Path = Root + "/comments.xlsx";
    Main->Session().ClientDataSet1().SetCurrentRow(0);
    // The workbook's comment row holds only empty comments, so the sheet's first row comes back
    // empty.
    ExportWorkbook(Path);
    EXPECT_EQ(ReadBack(Path), (std::vector<std::vector<std::string>>{
                                  {}, {"ID", Comment, "PRICE"}, {"1", "n1", "1.25"}, {"2", "say \"hi\"", "2.25"}}));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, EmptyResult)
{
    // The table exists with no rows, so both exports write only the titles.
    MakeRows(0);
    OpenPlain("ROWS");
    MainControl<QPushButton>("BitBtnCopy")->click();
    EXPECT_EQ(Clipboard(), ClipText({{"ID", "NAME", "PRICE"}}));
    EXPECT_EQ(MainControl<QLabel>("Panel3Caption")->text().toStdString(), "0/???");
    const std::string Path = Root + "/empty.xlsx";
    ExportWorkbook(Path);
    EXPECT_EQ(ReadBack(Path), (std::vector<std::vector<std::string>>{{"ID", "NAME", "PRICE"}}));
    // After the workbook export the caption stays on the last closing step.
    EXPECT_EQ(MainControl<QLabel>("Panel3Caption")->text(), Q("Excelシート最終書込中"));
    ExpectAtRest();
}

TEST_F(TExportWindowTest, WorkbookAbortedAfter25Rows)
{
    MakeRows(200);
    OpenPlain("ROWS");
    // Before each row the events run; the user presses the abort button
    // before the 26th.
    int Pumps = 0;
    // The pump runs before each row. While it runs, the grid and the copy button are hidden, the
    // abort button is shown and the status holds the output label.
    Main->SetExportEventPump([&] {
        EXPECT_TRUE(MainControl<TDBGrid>("DBGrid1")->isHidden());
        EXPECT_FALSE(MainControl<TSpBtn2>("SpeedButtonAbort")->isHidden());
        EXPECT_TRUE(MainControl<QPushButton>("BitBtnCopy")->isHidden());
        EXPECT_EQ(MainControl<QLabel>("StatusPanel1")->text(), Q("出力中"));
        // On the 26th pump the abort is pressed, before the 26th row, so 25 rows are written.
        if (++Pumps == 26) MainControl<TSpBtn2>("SpeedButtonAbort")->click();
    });
    const std::string Path = Root + "/aborted.xlsx";
    ExportWorkbook(Path);
    auto Expected = RowsCells(1, 25);
    Expected.insert(Expected.begin(), {"ID", "NAME", "PRICE"});
    EXPECT_EQ(ReadBack(Path), Expected);
    // The current row is index 25, the first row not written.
    EXPECT_EQ(Main->Session().ClientDataSet1().CurrentRow(), 25);
    ExpectAtRest();
    // The next export releases the abort button first.
    Main->SetExportEventPump(nullptr);
    // With the pump removed, a clipboard export goes from row 26 to the end and leaves the last
    // row, index 199, current.
    MainControl<QPushButton>("BitBtnCopy")->click();
    EXPECT_FALSE(MainControl<TSpBtn2>("SpeedButtonAbort")->Down());
    EXPECT_EQ(Main->Session().ClientDataSet1().CurrentRow(), 199);
}

TEST_F(TExportWindowTest, ErrorInTheRowLoopKeepsTheRowsAndRestoresTheWindow)
{
    MakeRows(100);
    OpenPlain("ROWS");
    int Pumps = 0;
    Main->SetExportEventPump([&] {
        // The 31st pump throws, after 30 rows are written.
        if (++Pumps == 31) throw std::runtime_error("lost");
    });
    const std::string Path = Root + "/failed.xlsx";
    Ui.SaveAnswers = {QString::fromStdString(Path)};
    // The handler is called directly, with the workbook button as sender, so the pump's exception
    // comes out here.
    EXPECT_THROW(Main->BitBtnCopyClick(MainControl<QPushButton>("BitBtnExcelCopy")), std::runtime_error);
    auto Expected = RowsCells(1, 30);
    Expected.insert(Expected.begin(), {"ID", "NAME", "PRICE"});
    // The 30 rows written before the exception are kept in the workbook.
    EXPECT_EQ(ReadBack(Path), Expected);
    // After the exception the window is at rest again.
    ExpectAtRest();
}

TEST_F(TExportWindowTest, SaveDialogNameAndCancel)
{
    MakeRows(3);
    OpenPlain("ROWS");
    // An empty answer stands for the dialog being cancelled.
    Ui.SaveAnswers = {QString()};   // cancelled
    MainControl<QPushButton>("BitBtnExcelCopy")->click();
    ASSERT_EQ(Ui.SaveRequests.size(), 1u);
    EXPECT_EQ(Ui.SaveRequests[0].Filter, "EXCEL (*.xlsx)");
    EXPECT_EQ(Ui.SaveRequests[0].FileName, "*.xlsx");
    EXPECT_FALSE(MainControl<QPushButton>("BitBtnExcelCopy")->isHidden());
    EXPECT_TRUE(MainControl<QLabel>("StatusPanel1")->text().isEmpty());
    // The export stopped at the dialog, so no row was read and the cursor is still on row 0.
    EXPECT_EQ(Main->Session().ClientDataSet1().CurrentRow(), 0) << "nothing was read";

    // A bare name gets ".xlsx"; an existing file of that name is replaced.
    const std::string Path = Root + "/bare.xlsx";
    // An existing file with the name the export will use, so the export has to replace it.
    std::ofstream(Path) << "old";
    // A name without an extension gets ".xlsx" and replaces the existing file.
    ExportWorkbook(Root + "/bare");
    // The titles plus three rows make 4 sheet rows, so the "old" content is gone.
    EXPECT_EQ(ReadBack(Path).size(), 4u);
    // No file was made under the bare name itself.
    EXPECT_FALSE(std::filesystem::exists(Root + "/bare"));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, DatesAndNumbersAsTheGridShowsThemForEditing)
{
    // The values leave as the user reads them in the grid: a date at
    // midnight without its time, numbers with the decimal separator of the
    // format settings; texts keep their commas.
    const TFormatSettings Saved = Cs_FormatSettings();
    // A comma decimal separator makes RATE 0.5 come out as "0,5", while the text "1,5" comes out
    // unchanged.
    Cs_FormatSettings().DecimalSeparator = ',';
    Exec("CREATE TABLE DAYS (ID NUMBER(4), RATE NUMBER, SEEN DATE, NOTE VARCHAR2(10))");
    // This date is at midnight, so it leaves without its time; the next row's date keeps its time.
    Exec("INSERT INTO DAYS VALUES (1, 0.5, TO_DATE('2024/01/05', 'YYYY/MM/DD'), '1,5')");
    Exec("INSERT INTO DAYS VALUES (2, 12, TO_DATE('2024/12/31 23:59:59', 'YYYY/MM/DD HH24:MI:SS'), NULL)");
    OpenPlain("DAYS");
    MainControl<QPushButton>("BitBtnCopy")->click();
    // The NULL note of the second row comes out as an empty field.
    const std::string Expected =
        ClipText({{"ID", "RATE", "SEEN", "NOTE"}, {"1", "0,5", "2024/01/05", "1,5"}, {"2", "12", "2024/12/31 23:59:59", ""}});
    // The settings are restored before the check, so a failing comparison cannot leave the comma
    // separator in place for later cases.
    Cs_FormatSettings() = Saved;
    EXPECT_EQ(Clipboard(), Expected);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, DataCopyIntoTheInitialValues)
{
    MakeRows(3);
    OpenTable("ROWS");
    // Column 4 lies beyond the three fields, so its typed initial value must survive the copy.
    MainControl<TComboGrid>("ComboGrid1")->SetColCount(5);
    MainControl<TComboGrid>("ComboGrid1")->SetCells(4, arInitial, "kept");
    // Index 1 is the row with ID 2, so its values fill the initial-value row.
    Main->Session().ClientDataSet1().SetCurrentRow(1);
    MainControl<QToolButton>("SpeedButtonDBCopy")->click();
    EXPECT_EQ(Cell(1, arInitial), "2");
    EXPECT_EQ(Cell(2, arInitial), "n2");
    EXPECT_EQ(Cell(3, arInitial), "2") << "the edit text, with the currency decimals";
    EXPECT_EQ(Cell(4, arInitial), "kept");
}

TEST_F(TExportWindowTest, TableClosedDuringAnExport)
{
    MakeRows(100);
    OpenPlain("ROWS");
    // The window reacts while the rows are read: "表Close(&C)" after 10 rows.
    int Pumps = 0;
    Main->SetExportEventPump([&] {
        // On the 11th pump the table is closed, after 10 rows have been read.
        if (++Pumps == 11) MainControl<QPushButton>("ButtonClose")->click();
    });
    MainControl<QPushButton>("BitBtnCopy")->click();
    std::vector<std::vector<std::string>> Lines{{"ID", "NAME", "PRICE"}};
    for (auto& Row : RowsCells(1, 10)) Lines.push_back(Row);
    EXPECT_EQ(Clipboard(), ClipText(Lines));
    // The export ended with the 10 rows on the clipboard and no message, the table is closed, and
    // the window is at rest.
    EXPECT_FALSE(Main->ClientDataSetActive());
    ExpectAtRest();
    EXPECT_TRUE(Ui.Messages.empty());
}
