// The table information screen inside the whole program: the main window's
// "表情報(&I)" and "テーブル構造表示" show it for the chosen table, and a
// script selects its table in the main window's table box.
#include "screens_fixture.h"

#include "common/ui/cs_qtext.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "db/tools/db_create.h"
#include "srcgen/formsmake.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Checks that the table information screen works with the main window and the source generator.
// SetUp builds a fresh demo SQLite database under Root, connects to it, and copies the alias
// form's table list into the main window's table box. Each test then drives a main-window control,
// or calls ReadSqlDefinition on FormTblInf directly. It checks which forms Ui.ModalForms recorded
// as shown, and which fields FormTblInf and FormSMake filled.
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// "Object作成" copies the column grid cell by cell: the source generator
// reads its cells where the column grid has them.
static_assert(int(smName) == int(gcName) && int(smClass) == int(gcClass) && int(smComment) == int(gcComment)
              && int(smDigits) == int(gcDigits) && int(smDecimals) == int(gcDecimals));

class TTableInfoWiringTest : public TScreensTest {
protected:
    void SetUp() override
    {
        const std::string Db = Root + "/demo.db";
        Db_CreateDemoDatabase(Db, "scott", "tiger", 3, TPasswordCost::Minimal);
        CreateScreens();
        FormAlias->Timer1->stop();
        ASSERT_TRUE(DMInput->DbExConnect("sqlite:" + Db, "scott", "tiger"));
        ASSERT_TRUE(FormAlias->FillTableList());
        // The info screen's table box must end up with these same items, which the first test
        // checks.
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetItems(FormAlias->MCCBoxExTblNames->Items());
    }
};

TEST_F(TTableInfoWiringTest, TheMainWindowShowsTheScreenForItsTable)
{
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Q("SHOHIN"));
    MainControl<QPushButton>("Button10")->click();
    // Ui.ModalForms records each modal showing in order, so exactly one entry means nothing else
    // opened on the way.
    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], FormTblInf);
    EXPECT_EQ(FormTblInf->MCCBoxExTblNames->Items(), FormAlias->MCCBoxExTblNames->Items());
    EXPECT_EQ(FormTblInf->MCCBoxExTblNames->Text(), Q("SHOHIN"));
    EXPECT_EQ(FormTblInf->Edit_TableComment->text(), Q("商品マスタ"));
    // Row 0 is the grid's header, so row 1 holds the table's first column.
    EXPECT_EQ(FormTblInf->ComboGrid1->Cells(gcComment, 1), Q("商品コード"));

    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Q("TOKUISAKI"));
    auto* Menu = FormTblMntDbEx->findChild<QAction*>("MenuTableStructure");
    ASSERT_NE(Menu, nullptr);
    Menu->trigger();
    // The menu shows the same FormTblInf object again, so the list grows to two entries, and the
    // comment now reflects TOKUISAKI.
    ASSERT_EQ(Ui.ModalForms.size(), 2u);
    EXPECT_EQ(FormTblInf->Edit_TableComment->text(), Q("得意先マスタ"));
    // front() is only streamed when the expectation fails, which is when Messages is non-empty.
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8().front();
}

TEST_F(TTableInfoWiringTest, ObjectMakeHandsTheColumnsToTheSourceGenerator)
{
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Q("SHOHIN"));
    MainControl<QPushButton>("Button10")->click();
    FormTblInf->BitBtn2->click();
    // The second entry is the generator, opened from inside the still-open info screen.
    ASSERT_EQ(Ui.ModalForms.size(), 2u);
    EXPECT_EQ(Ui.ModalForms[1], FormSMake);
    const TSMakeGrid Grid = FormSMake->Grid();
    // Grid stores Shift-JIS text, so each cell is converted before it is compared with the column
    // grid's cells.
    ASSERT_LE(FormTblInf->ComboGrid1->RowCount(), static_cast<int>(Grid.size()));
    for (int Row = 1; Row < FormTblInf->ComboGrid1->RowCount(); ++Row)
        for (int Col = 1; Col < 10; ++Col)
            EXPECT_EQ(Cs_SjisToQ(Grid[Row][Col]), FormTblInf->ComboGrid1->Cells(Col, Row)) << Row << "," << Col;
    EXPECT_EQ(Cs_SjisToQ(Grid[1][7]), Q("商品コード"));
}

TEST_F(TTableInfoWiringTest, AScriptSelectsItsTableInTheMainWindow)
{
    const std::string Script = Root + "/uriage.sql";
    // The file is written in binary so the Shift-JIS bytes and CRLF line ends reach the reader
    // unchanged.
    std::ofstream(Script, std::ios::binary) << Cs_Utf8ToSjis("-- 売上(改)\r\nCREATE TABLE URIAGE (\r\n  BIKO VARCHAR2(100), -- 摘要\r\n");
    FormTblInf->ReadSqlDefinition(QString::fromStdString(Script));
    const int Index = MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex();
    ASSERT_GE(Index, 0);
    // Items begin with the table name and a comma, so this prefix matches URIAGE itself and not a
    // longer name.
    EXPECT_TRUE(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Item(Index).startsWith(Q("URIAGE,")));
    EXPECT_EQ(FormTblInf->Edit_TableComment->text(), Q("売上(改)"));
    EXPECT_TRUE(Ui.Messages.empty()) << MessagesUtf8().front();
}

} // namespace
