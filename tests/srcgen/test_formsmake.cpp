// The source generator window, offscreen: the hand-over of a column list,
// generation onto the clipboard, the range walk, copy and paste, and the
// font and range controls.
#include "srcgen/formsmake.h"

#include "common/cs_sjis.h"
#include "common/ui/cs_ui.h"
#include "controls/tcombogrid.h"
#include "controls/tnumedit.h"
#include "srcgen/tradiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sjis gives the Shift-JIS bytes used for Japanese cells of a TSMakeGrid. Q gives a QString from
// UTF-8 to compare with widget texts, so the hand-over test also shows cell bytes arriving as
// readable text.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// What the table information screen hands over: its header row and rows of
// ten columns (No, name, class, size, alignment, index, width, comment,
// digits, decimals).
TSMakeGrid TableInfoGrid()
{
    // Row 0 is kept short on purpose: ShowWithGrid leaves the window's own header row in place, so
    // these header texts never reach the window.
    return {
        {" No", "項  目  名", "型"},
        {" 1", "SYAIN_CD", "TStringField", "11", Sjis("左寄せ"), "Index", "10", Sjis("社員コード"), "10", "0"},
        {" 2", "KYUYO", "TFloatField", "8", Sjis("右寄せ"), "", "10", Sjis("給与"), "9", "2"},
    };
}

// Each test gets a fresh window. Ui records every modal showing and lets the test decide its
// result, so ShowWithGrid and the font button can be driven offscreen.
class FormSMakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TFormSMake>();
        // Every modal showing is answered Accepted. When the dialog is the form itself, the hook
        // keeps the grid row current at that moment; any other dialog gives -1.
        Ui.OnShowModal = [this](QDialog* D) {
            ShownRow = qobject_cast<TFormSMake*>(D) ? Form->ComboGrid1->Row() : -1;
            return int(QDialog::Accepted);
        };
    }

    // Clicks the button whose caption matches. The assert catches a misspelt caption, which would
    // otherwise leave the previous kind chosen; as a fatal assertion in a helper it ends only this
    // function, not the calling test.
    void ChooseKind(const char* Caption)
    {
        for (int I = 0; I < Form->RadioGroupObj->Count(); ++I)
            if (Form->RadioGroupObj->Button(I)->text() == Q(Caption)) Form->RadioGroupObj->Button(I)->click();
        ASSERT_EQ(Form->RadioGroupObj->ItemText(), Q(Caption));
    }
    QString Clipboard() const { return QApplication::clipboard()->text(); }
    QString Cell(int Col, int Row) const { return Form->ComboGrid1->Cells(Col, Row); }

    TUiRecorder Ui;
    std::unique_ptr<TFormSMake> Form;
    // Stays -2 until a modal showing happens, so it differs from the -1 kept for other dialogs.
    int ShownRow = -2;
};

TEST_F(FormSMakeTest, CreatedWithItsCaptionsAndDefaults)
{
    EXPECT_EQ(Form->windowTitle(), Q("SMake(ソースプログラム作成プログラム) V0.7A"));
    // The grid is 100 by 100, the same size that SMake_CopyText and SMake_Paste work on.
    EXPECT_EQ(Form->ComboGrid1->RowCount(), 100);
    EXPECT_EQ(Form->ComboGrid1->ColCount(), 100);
    const char* const Headers[] = {" No", "    項  目  名", "　　型", " サイズ", "文字表示位置", "  Index", "表示幅",
                                   "　コ　メ　ン　ト"};
    for (int C = 0; C < 8; ++C) EXPECT_EQ(Cell(C, 0), Q(Headers[C])) << C;

    const char* const Kinds[] = {"Label(ラベル)", "Edit (テキストボックス)", "Label + Edit", "NumEdit", "DBText",
                                 "自動", "ソース", "ソース(ID付)", "APPEND用"};
    ASSERT_EQ(Form->RadioGroupObj->Count(), 9);
    for (int I = 0; I < 9; ++I) EXPECT_EQ(Form->RadioGroupObj->Button(I)->text(), Q(Kinds[I]));
    EXPECT_EQ(Form->RadioGroupObj->title(), Q("作成するオブジェクト"));
    EXPECT_EQ(Form->RadioGroupObj->ItemText(), Q("Label(ラベル)"));
    EXPECT_EQ(Form->RadioGroupObj2->ItemText(), Q("項目名"));
    EXPECT_EQ(Form->RadioGroupMakeName->ItemText(), Q("数値"));
    // EditNum starts at 100, and generated objects are numbered from one above it, which gives
    // Label101 in the font test.
    EXPECT_EQ(Form->EditNum->text(), "100");
    // The range count starts at 25, but its editor and label stay hidden until the range check box
    // is ticked.
    EXPECT_EQ(Form->NumEditHani->Text(), "25");
    EXPECT_FALSE(Form->CkBoxParentFont->isChecked());
    EXPECT_FALSE(Form->CheckBoxHani->isChecked());
    EXPECT_TRUE(Form->NumEditHani->isHidden());
    EXPECT_TRUE(Form->LabelHani1->isHidden());
    // EditTop starts disabled.
    EXPECT_FALSE(Form->EditTop->isEnabled());
    // The font name and size fields start from the window's own font.
    EXPECT_EQ(Form->EditFName->text(), Form->font().family());
    EXPECT_EQ(Form->EditFontSize->text(), QString::number(Form->font().pointSize()));
    for (auto [Button, Caption] : {std::pair{Form->BitBtnMake, "Object作成"}, {Form->BitBtnCopy, "クリップボードへコピー"},
                                   {Form->BitBtnPaste, "クリップボードから張付"}, {Form->BitBtnEnd, "　終了"}})
        EXPECT_EQ(Button->text(), Q(Caption));
}

TEST_F(FormSMakeTest, HandOverEmptiesCopiesAndShowsModally)
{
    // Stale cells and a current cell far down, so the test can show that a showing empties old
    // contents and starts at row 1.
    Form->ComboGrid1->SetCells(3, 50, "stale");
    Form->ComboGrid1->SetCells(1, 2, "stale");
    Form->ComboGrid1->SetCurrentCell(2, 40);
    TSMakeGrid Cells = TableInfoGrid();
    // Far too large a grid is cut at the window's 100 x 100.
    Cells.resize(120);
    Cells[2].resize(130, "x");
    Cells[99] = std::vector<std::string>(100, "edge");
    Cells[110] = std::vector<std::string>(10, "beyond");

    Form->ShowWithGrid(Cells);

    ASSERT_EQ(Ui.ModalForms.size(), 1u);
    EXPECT_EQ(Ui.ModalForms[0], Form.get());
    EXPECT_EQ(ShownRow, 1);   // each showing starts at row 1
    EXPECT_EQ(Cell(1, 1), "SYAIN_CD");
    // Column 0 of a data row is copied from the handed grid, while its row 0 is not.
    EXPECT_EQ(Cell(0, 1), " 1");
    EXPECT_EQ(Cell(7, 1), Q("社員コード"));
    EXPECT_EQ(Cell(9, 2), "2");
    EXPECT_EQ(Cell(1, 2), "KYUYO");
    // Column 99 is the last cell kept of row 2, which was padded with "x" up to 130 cells.
    EXPECT_EQ(Cell(99, 2), "x");
    EXPECT_EQ(Cell(99, 99), "edge");
    EXPECT_EQ(Cell(3, 50), "");       // emptied
    EXPECT_EQ(Cell(0, 50), "50");     // row labels stay
    EXPECT_EQ(Cell(1, 0), Q("    項  目  名"));   // own headers stay
    EXPECT_EQ(Form->ComboGrid1->RowCount(), 100);
    EXPECT_EQ(Form->ComboGrid1->ColCount(), 100);
}

TEST_F(FormSMakeTest, ObjectButtonPutsTheExampleOnTheClipboard)
{
    Form->ShowWithGrid(TableInfoGrid());
    ChooseKind("APPEND用");
    // Shows that the generated text replaces the clipboard's contents rather than being added to
    // them.
    QApplication::clipboard()->setText("before");
    Form->BitBtnMake->click();
    EXPECT_EQ(Clipboard(), Q("   ( 'SYAIN_CD', CnsOraChar ), // 0   社員コード\r\n"
                             "   ( 'KYUYO'   , CnsOraNum  ), // 1   給与\r\n"));

    ChooseKind("ソース");
    // With names taken from the column name, the name is the column name with its first letter
    // upper-case and the rest lower, after "Edit".
    Form->RadioGroupMakeName->Button(1)->click();   // 項目名
    Form->BitBtnMake->click();
    EXPECT_EQ(Clipboard(), Q("( FNm:'EditSyain_cd';         ActP:-1; Act:0; ), // 0 : 社員コード\r\n"
                             "( FNm:'EditKyuyo';         ActP:-1; Act:0; ), // 1 : 給与\r\n"));

    // The comments as texts.
    ChooseKind("Edit (テキストボックス)");
    // Text now takes the comment column in place of the column name.
    Form->RadioGroupObj2->Button(1)->click();
    Form->BitBtnMake->click();
    EXPECT_TRUE(Clipboard().contains(Q("  object EditKyuyo : TEdit\r\n")));
    EXPECT_TRUE(Clipboard().contains(Q("  Text = '給与'\r\n")));
}

TEST_F(FormSMakeTest, LabelsAreMeasuredInTheChosenFont)
{
    Form->ShowWithGrid(TableInfoGrid());
    Form->EditFontSize->setText("10pt");   // digits only: 10
    Form->BitBtnMake->click();
    // At 96 dpi this is 10 * 96 * 2 = 1920, plus 72 makes 1992, and integer division by 144 gives
    // 13, so -13: the point size turned into pixels, rounded to the nearest whole, and negated.
    const int Height = -((10 * Form->logicalDpiY() * 2 + 72) / 144);
    EXPECT_EQ(Form->LabelHeight->text(), QString::number(Height));
    const QString Text = Clipboard();
    // The first label is Label101, one above EditNum's 100, placed at Left 0.
    EXPECT_TRUE(Text.startsWith("object Label101 : TLabel\r\n  Left = 0\r\n  Top = ")) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QString("  Font.Height = %1\r\n  Font.Name = '%2'\r\n").arg(Height).arg(Form->font().family())));
    EXPECT_TRUE(Text.contains("object Label102 : TLabel"));

    // A larger font gives wider labels.
    auto WidthOfFirst = [&] {
        // Reads the digits after the first "  Width = " up to that line's carriage return.
        const QString T = Clipboard();
        const int At = T.indexOf("  Width = ") + 10;
        return T.mid(At, T.indexOf('\r', At) - At).toInt();
    };
    const int Small = WidthOfFirst();
    Form->EditFontSize->setText("30");
    Form->BitBtnMake->click();
    EXPECT_GT(WidthOfFirst(), Small);
    EXPECT_GT(Small, 0);

    // ParentFont labels declare no font.
    Form->CkBoxParentFont->click();
    Form->BitBtnMake->click();
    EXPECT_FALSE(Clipboard().contains("Font."));
}

TEST_F(FormSMakeTest, RangeWalksThroughTheListInBlocks)
{
    // Six rows, with rows 1 to 5 named C1 to C5. The class column is left empty, which gives
    // CnsOraNum in the APPEND lines.
    TSMakeGrid Cells(6, std::vector<std::string>(10));
    for (int R = 1; R <= 5; ++R) Cells[size_t(R)][1] = "C" + std::to_string(R);
    Form->ShowWithGrid(Cells);
    ChooseKind("APPEND用");
    Form->CheckBoxHani->click();
    EXPECT_FALSE(Form->NumEditHani->isHidden());
    Form->NumEditHani->SetText("2");
    // Blocks of two from row 1 give rows 1 and 2, then rows 3 and 4. The current row moves to the
    // row after each block.
    Form->ComboGrid1->SetCurrentCell(1, 1);

    Form->BitBtnMake->click();
    EXPECT_TRUE(Clipboard().startsWith("   ( 'C1'      , CnsOraNum  ), // 0   \r\n   ( 'C2'"));
    EXPECT_EQ(Form->ComboGrid1->Row(), 3);
    Form->BitBtnMake->click();
    EXPECT_TRUE(Clipboard().startsWith("   ( 'C3'")) << Clipboard().toStdString();
    EXPECT_EQ(Form->ComboGrid1->Row(), 5);

    // A block starting at row 98 reaches row 99, the last row, so the next block starts again at
    // row 1.
    Form->ComboGrid1->SetCurrentCell(1, 98);
    Form->BitBtnMake->click();
    EXPECT_EQ(Clipboard(), "");   // rows 98 and 99 are empty
    EXPECT_EQ(Form->ComboGrid1->Row(), 1);

    // A count that is no number reads 1.
    Form->NumEditHani->SetText("");
    Form->BitBtnMake->click();
    EXPECT_EQ(Clipboard(), "   ( 'C1'      , CnsOraNum  ), // 0   \r\n");
    EXPECT_EQ(Form->ComboGrid1->Row(), 2);

    // With the range off, every row is generated whatever the current row is: five lines.
    Form->CheckBoxHani->click();
    EXPECT_TRUE(Form->NumEditHani->isHidden());
    Form->BitBtnMake->click();
    EXPECT_EQ(Clipboard().count("\r\n"), 5);
}

TEST_F(FormSMakeTest, CopyAndPasteThroughTheClipboard)
{
    Form->ShowWithGrid(TableInfoGrid());
    Form->BitBtnCopy->click();
    const QStringList Lines = Clipboard().split("\r\n");
    ASSERT_EQ(Lines.size(), 101);   // 100 lines and the empty rest after the last line end
    EXPECT_TRUE(Lines[0].startsWith(Q(" No\t    項  目  名\t")));
    // Data rows also end each of their 100 cells with a tab.
    EXPECT_EQ(Lines[1].count('\t'), 100);
    EXPECT_TRUE(Lines[2].startsWith(Q(" 2\tKYUYO\tTFloatField\t8\t右寄せ\t\t10\t給与\t9\t2\t")));

    // The current cell is far away, yet the paste fills from row 1 and column 1.
    Form->ComboGrid1->SetCurrentCell(4, 30);
    QApplication::clipboard()->setText(Q("A\tB\r\n社員\r\n"));
    Form->BitBtnPaste->click();
    EXPECT_EQ(Cell(1, 1), "A");
    EXPECT_EQ(Cell(2, 1), "B");
    EXPECT_EQ(Cell(3, 1), "11");      // right of the pasted fields
    EXPECT_EQ(Cell(1, 2), Q("社員"));
    EXPECT_EQ(Cell(2, 2), "TFloatField");
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(0, 2), " 2");
    // After a paste the current cell returns to column 1 of row 1.
    EXPECT_EQ(Form->ComboGrid1->Row(), 1);
    EXPECT_EQ(Form->ComboGrid1->Col(), 1);
    EXPECT_FALSE(Form->ComboGrid1->isHidden());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(FormSMakeTest, PasteTooLargeOrEmptyTellsTheUser)
{
    QString Big;
    // 101 lines: rows 1 to 99 take L1 to L99, which leaves two lines that do not fit.
    for (int L = 1; L <= 101; ++L) Big += QString("L%1\r\n").arg(L);
    QApplication::clipboard()->setText(Big);
    Form->BitBtnPaste->click();
    EXPECT_EQ(Cell(1, 99), "L99");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Warning);
    // The warning counts what was lost: 2 lines and 0 fields.
    EXPECT_NE(Cs_SjisToUtf8(Ui.Messages[0].Text).find("（2行、0項目）"), std::string::npos);

    // The form refuses an empty clipboard before any cell is touched, whereas SMake_Paste given
    // empty text empties every data row.
    QApplication::clipboard()->setText(QString());
    Form->BitBtnPaste->click();
    EXPECT_EQ(Cell(1, 99), "L99");    // nothing emptied
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Cs_SjisToUtf8(Ui.Messages[1].Text), "クリップボードに貼り付けるテキストがありません。");
}

TEST_F(FormSMakeTest, FontDialogAndParentFont)
{
    // A family the dialog can offer, in bold.
    QString Family;
    // Takes the last installed family that offers a Bold style; the test stops if there is none.
    for (const QString& F : QFontDatabase::families())
        if (QFontDatabase::styles(F).contains("Bold")) Family = F;
    ASSERT_FALSE(Family.isEmpty());
    QFont Picked = QFontDatabase::font(Family, "Bold", 14);
    // Strike-out is added so the picked font carries two set style flags and two clear ones.
    Picked.setStrikeOut(true);
    Ui.OnShowModal = [&](QDialog* D) {
        auto* Dialog = qobject_cast<QFontDialog*>(D);
        if (!Dialog) return int(QDialog::Rejected);
        // The dialog opens on the window's point size and on the family the window's font actually
        // resolves to.
        EXPECT_EQ(Dialog->currentFont().pointSize(), Form->font().pointSize());
        EXPECT_EQ(Dialog->currentFont().family(), QFontInfo(Form->font()).family());
        Dialog->setCurrentFont(Picked);
        return int(QDialog::Accepted);
    };
    Form->SpeedButtonFont->click();
    EXPECT_EQ(Form->EditFName->text(), Picked.family());
    EXPECT_EQ(Form->EditFontSize->text(), "14");
    // The four style check boxes follow the picked font's flags.
    EXPECT_TRUE(Form->CkBoxFFuto->isChecked());
    EXPECT_FALSE(Form->CkBoxFSya->isChecked());
    EXPECT_FALSE(Form->CkBoxFShita->isChecked());
    EXPECT_TRUE(Form->CkBoxFUchiKeshi->isChecked());

    // A cancelled dialog changes nothing.
    Ui.OnShowModal = [](QDialog*) { return int(QDialog::Rejected); };
    Form->EditFontSize->setText("11");
    Form->SpeedButtonFont->click();
    EXPECT_EQ(Form->EditFontSize->text(), "11");

    // Ticking ParentFont sets the size back to the window font's and hides the font controls;
    // unticking shows them again.
    Form->CkBoxParentFont->click();
    EXPECT_EQ(Form->EditFontSize->text(), QString::number(Form->font().pointSize()));
    EXPECT_TRUE(Form->SpeedButtonFont->isHidden());
    EXPECT_TRUE(Form->PanelFont->isHidden());
    Form->CkBoxParentFont->click();
    EXPECT_FALSE(Form->SpeedButtonFont->isHidden());
    EXPECT_FALSE(Form->PanelFont->isHidden());
}

TEST_F(FormSMakeTest, EachShowingResetsRowPlaceAndFont)
{
    // Changes that the next showing must undo.
    Form->EditFName->setText("Other");
    Form->EditFontSize->setText("30");
    Form->ComboGrid1->SetCurrentCell(3, 60);
    Form->move(200, 150);
    Ui.OnShowModal = [this](QDialog*) {
        EXPECT_EQ(Form->ComboGrid1->Row(), 1);
        EXPECT_EQ(Form->EditFName->text(), Form->font().family());
        EXPECT_EQ(Form->EditFontSize->text(), QString::number(Form->font().pointSize()));
        // The window is placed at the top-left of the screen's available area and spans its full
        // width.
        const QRect Area = Form->screen()->availableGeometry();
        EXPECT_EQ(Form->frameGeometry().topLeft(), Area.topLeft());
        EXPECT_EQ(Form->frameGeometry().width(), Area.width());
        // The end button, clicked while the window is modal, hides it.
        Form->BitBtnEnd->click();
        EXPECT_FALSE(Form->isVisible());
        return int(QDialog::Rejected);
    };
    // An empty grid is accepted and the window is still shown once.
    Form->ShowWithGrid({});
    EXPECT_EQ(Ui.ModalForms.size(), 1u);
}

} // namespace
