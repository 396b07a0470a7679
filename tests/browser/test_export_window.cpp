// The main window's column attribute grid, quick table information, table
// information copy, DROP script and grid export, against real embedded
// databases. The table information screen and the SQL editor are the real
// ones; the user-interface recorder answers the dialogs. Every workbook
// written is read back from its file.
#include "screens_fixture.h"

#include "attribute_grid.h"
#include "cs_qtext.h"
#include "db_create.h"
#include "password_protect.h"
#include "tcombogrid.h"
#include "tmccboxex.h"
#include "xlsx_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

class TExportWindowTest : public TScreensTest {
protected:
    void SetUp() override
    {
        DbPath = Root + "/main.db";
        Db_CreateDatabase(DbPath, "scott", "tiger", TPasswordCost::Minimal);
        CreateScreens();
        FormAlias->Timer1->stop();
        Main = FormTblMntDbEx;
        ASSERT_TRUE(DMInput->DbExConnect("sqlite:" + DbPath, "scott", "tiger"));
        Main->show();
        ASSERT_TRUE(WaitFor([this] { return !Ui.ModalForms.empty(); }));
        Ui.ModalForms.clear();
        ASSERT_TRUE(Ui.Messages.empty());
    }

    void Exec(const std::string& Utf8Sql)
    {
        TSQLQuery Query(&DMInput->SQLConnection1);
        Query.SQL.Add(Cs_Utf8ToSjis(Utf8Sql));
        Query.ExecSQL();
    }

    // A table of Columns columns C1.., each with the comment "列k": numbers,
    // but C5 is text of 7 characters.
    void MakeWideTable(const std::string& Name, int Columns)
    {
        std::string Sql = "CREATE TABLE " + Name + " (";
        for (int C = 1; C <= Columns; ++C)
            Sql += (C > 1 ? ", C" : "C") + std::to_string(C) + (C == 5 ? " VARCHAR2(7)" : " NUMBER(4)");
        Exec(Sql + ")");
        for (int C = 1; C <= Columns; ++C)
            Exec("COMMENT ON COLUMN " + Name + ".C" + std::to_string(C) + " IS '列" + std::to_string(C) + "'");
    }

    void OpenTable(const QString& Name)
    {
        Main->MCCBoxExTblNames->SetText(Name);
        Main->ButtonOpen->click();
    }

    // The table information screen is shown and closed again at once.
    void AnswerTableInfo()
    {
        Ui.OnShowModal = [](QDialog* Form) { return Form->result(); };
    }

    QString Cell(int Col, int Row) const { return Main->ComboGrid1->Cells(Col, Row); }

    std::string DbPath;
    TFormTblMntDbEx* Main = nullptr;
};

} // namespace

TEST_F(TExportWindowTest, AttributeGridAtStart)
{
    TComboGrid* Grid = Main->ComboGrid1;
    EXPECT_EQ(Grid->RowCount(), 9);
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->FixedRows(), 0);
    EXPECT_EQ(Grid->FixedCols(), 1);
    const char* Labels[] = {"", "型", "初期値", "増減", "書式", "コメント", "表示形式", "列幅", ""};
    for (int Row = 0; Row < 9; ++Row) EXPECT_EQ(Cell(0, Row), Q(Labels[Row])) << Row;
    const int Widths[] = {68, 95, 94, 80, 80};
    for (int Col = 0; Col < 5; ++Col) EXPECT_EQ(Grid->columnWidth(Col), Widths[Col]) << Col;
    EXPECT_EQ(Grid->toolTip(), Q("利用できる書式の形式文字は浮動小数点型です"));
}

TEST_F(TExportWindowTest, TableInformationOfThirtyColumnsIntoFiveColumns)
{
    MakeWideTable("WIDE", 30);
    Main->MCCBoxExTblNames->SetText("WIDE");
    Main->ComboGrid1->SetCells(2, 6, "typed");
    AnswerTableInfo();
    Main->Button10->click();
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], FormTblInf);
    EXPECT_EQ(Main->ComboGrid1->ColCount(), 5);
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
    Exec("CREATE TABLE A (ID NUMBER(4) PRIMARY KEY, NAME VARCHAR2(10))");
    Exec("CREATE INDEX A_NAME ON A (NAME)");
    Exec("CREATE TABLE EVT_LOG (ID NUMBER(4))");
    Exec("CREATE TABLE SMP_DATA (ID NUMBER(4))");
    Exec("CREATE TABLE 得意先 (ID NUMBER(4))");
    Exec("CREATE VIEW V1 AS SELECT ID FROM A");
    const std::string Expected = Cs_Utf8ToSjis("DROP TABLE A CASCADE CONSTRAINTS;\r\n"
                                               "DROP TABLE 得意先 CASCADE CONSTRAINTS;\r\n"
                                               "DROP VIEW V1;\r\n");
    const std::string Path = Root + "/drop.sql";
    Ui.SaveAnswers = {QString::fromStdString(Path)};
    Main->SpeedButton3->click();
    ASSERT_EQ(Ui.SaveRequests.size(), 1u);
    EXPECT_EQ(Ui.SaveRequests[0].FileName, "*.sql");
    EXPECT_TRUE(Ui.SaveRequests[0].Filter.startsWith("SQL (*.sql)"));
    EXPECT_EQ(FileBytes(Path), Expected) << "Shift-JIS, every line ended by CR LF";
    EXPECT_EQ(QApplication::clipboard()->text(), Cs_SjisToQ(Expected));

    // Cancelled: no file, the clipboard all the same.
    QApplication::clipboard()->clear();
    Main->SpeedButton3->click();
    EXPECT_EQ(Ui.SaveRequests.size(), 2u);
    EXPECT_EQ(QApplication::clipboard()->text(), Cs_SjisToQ(Expected));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TExportWindowTest, QuickInformationWithoutAResult)
{
    Main->SpeedButtonGetSimpleInf->click();
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"表がオープンされていないと実行できません"});
    EXPECT_FALSE(Main->SpeedButtonDMake->isEnabled());
    EXPECT_EQ(Main->ComboGrid1->ColCount(), 5);
}

TEST_F(TExportWindowTest, QuickInformationAfterATableOpenAndTwiceInARow)
{
    MakeWideTable("TWELVE", 12);
    Exec("CREATE TABLE OTHER (X NUMBER(4))");
    ASSERT_TRUE(Main->CheckBoxIAuto->isChecked());
    OpenTable("TWELVE");
    ASSERT_TRUE(Main->ClientDataSetActive());
    // Opening a table with "情報自動取出" ticked fills the grid at once.
    ASSERT_EQ(Main->ComboGrid1->ColCount(), 13);
    EXPECT_EQ(Cell(5, arName), "C5");
    EXPECT_EQ(Cell(5, arType), "TStringField");
    EXPECT_EQ(Cell(5, arWidth), "7");
    EXPECT_EQ(Cell(5, arComment), "") << "the table information screen has not loaded this table";
    EXPECT_TRUE(Main->SpeedButtonDMake->isEnabled());

    // The table information screen loads the comments; the next quick
    // information takes them by name.
    AnswerTableInfo();
    Main->Button10->click();
    EXPECT_EQ(Cell(12, arName), "C12");
    for (int Col = 1; Col <= 12; ++Col) {
        for (int Row : {arInitial, arStep, arFormat, arDisplayFormat}) Main->ComboGrid1->SetCells(Col, Row, "typed");
    }
    for (int Round = 0; Round < 2; ++Round) {
        Main->SpeedButtonGetSimpleInf->click();
        ASSERT_EQ(Main->ComboGrid1->ColCount(), 13);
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
    EXPECT_EQ(Items, Titles);
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8()[0];

    // A free query does not fill the grid.
    Ui.OnShowModal = [](QDialog* Form) {
        if (Form == FormMemo) {
            FormMemo->SetLines({"SELECT * FROM OTHER"});
            FormMemo->ButtonOK->click();
        }
        return Form->result();
    };
    Main->ButtonSEdit->click();
    ASSERT_TRUE(Main->ClientDataSetActive());
    EXPECT_EQ(Main->ComboGrid1->ColCount(), 13);
}
