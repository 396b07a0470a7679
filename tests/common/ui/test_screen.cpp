/*
 * Checks the screen helpers against real Qt widgets that each test builds and names. Most widgets
 * are children of a local QWidget form, so the form's destructor frees them when the test ends.
 * The helpers pick their behaviour from a widget's class and object name, so each test names its
 * widgets with the prefixes it means to exercise. Text goes into the helpers as SJIS std::string
 * through Sjis. Results read back from widgets are compared as QString, and results returned as
 * std::string are compared as SJIS bytes.
 */
#include "common/ui/cs_screen.h"

#include "common/cs_sjis.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "controls/tnumedit.h"
#include "controls/tscrollboxex.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to the SJIS bytes the Cs_ helpers take and return; expected std::string
// results are built the same way, so comparisons are byte for byte.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

// Creates a T owned by Parent, which frees it with the form, and gives it an object name; Latin-1
// is enough because every name passed here is ASCII.
template <class T> T* Named(QWidget* Parent, const char* Name)
{
    auto* W = new T(Parent);
    W->setObjectName(QString::fromLatin1(Name));
    return W;
}

// ---- Cs_FormInit -------------------------------------------------------------

TEST(FormInit, EmptiesFieldsAndKeepsStaticTextsNamedStaticTextCs)
{
    QWidget Form;
    // StaticText labels are cleared, but a name that continues with Cs after that prefix keeps its
    // text.
    auto* Title = Named<QLabel>(&Form, "StaticTextCsTitle");
    Title->setText("title");
    auto* Static1 = Named<QLabel>(&Form, "StaticText1");
    Static1->setText("value");
    // The Cs exception is matched regardless of case, as the kept text of this all-lowercase name
    // shows.
    auto* Lower = Named<QLabel>(&Form, "statictextcsLower");
    Lower->setText("kept");
    // A label whose name lacks the StaticText prefix is a caption, not a field, and keeps its
    // text.
    auto* Label = Named<QLabel>(&Form, "Label1");
    Label->setText("ユーザー名");
    auto* Edit = Named<QLineEdit>(&Form, "Edit1");
    Edit->setText("x");
    auto* Memo = Named<QTextEdit>(&Form, "Memo1");
    Memo->setPlainText("x");
    auto* Plain = Named<QPlainTextEdit>(&Form, "Memo2");
    Plain->setPlainText("x");
    // A TNumEdit is reset to "0", not to an empty text, as the expectation below shows.
    auto* Num = Named<TNumEdit>(&Form, "NumEdit1");
    Num->SetText("123");
    auto* Check = Named<QCheckBox>(&Form, "CheckBox1");
    Check->setChecked(true);
    auto* Spin = Named<QSpinBox>(&Form, "SpinEdit1");
    Spin->setValue(5);
    // An editable combo loses both its selection and its edit text, while a plain list combo only
    // loses its selection.
    auto* Combo = Named<QComboBox>(&Form, "ComboBox1");
    Combo->setEditable(true);
    Combo->addItems({"a", "b"});
    Combo->setCurrentIndex(1);
    auto* List = Named<QComboBox>(&Form, "ComboBox2");
    List->addItems({"a", "b"});
    List->setCurrentIndex(1);

    // Resets every field child of the form in one pass, leaving check box and spin box states as
    // they were.
    Cs_FormInit(&Form);

    EXPECT_EQ(Title->text(), QStringLiteral("title"));
    EXPECT_EQ(Static1->text(), QString());
    EXPECT_EQ(Lower->text(), QStringLiteral("kept"));
    EXPECT_EQ(Label->text(), QStringLiteral("ユーザー名"));
    EXPECT_EQ(Edit->text(), QString());
    EXPECT_EQ(Memo->toPlainText(), QString());
    EXPECT_EQ(Plain->toPlainText(), QString());
    EXPECT_EQ(Num->Text(), QStringLiteral("0"));
    EXPECT_TRUE(Check->isChecked());
    EXPECT_EQ(Spin->value(), 5); // its inner edit is part of it, not a field
    EXPECT_EQ(Combo->currentIndex(), -1);
    EXPECT_EQ(Combo->currentText(), QString());
    EXPECT_EQ(List->currentIndex(), -1);
}

TEST(FormInit, MultiColumnListAndItsInputControl)
{
    QWidget Form;
    // Cs_FormInit must clear the box's selection and text, and also the input control that the box
    // feeds, while keeping the box's items.
    auto* Box = Named<TMCCBoxEx>(&Form, "MCCBoxEx1");
    Box->SetCanEdit(true);
    Box->SetItems({"EMP,社員", "DEPT,部門"});
    auto* Comment = Named<QLineEdit>(&Form, "EditComment");
    // Target input 1 with InputName EditComment sends the second value of the selected line into
    // that edit; the ASSERT confirms the link works before the reset.
    Box->SetTargetInput(1);
    Box->SetInputName("EditComment");
    Box->SetItemIndex(0);
    ASSERT_EQ(Comment->text(), QStringLiteral("社員"));
    // Overwriting the comment shows that the reset empties whatever the edit holds, not only the
    // value the box wrote.
    Comment->setText("typed over");

    Cs_FormInit(&Form);
    EXPECT_EQ(Box->ItemIndex(), -1);
    EXPECT_EQ(Box->Text(), QString());
    EXPECT_EQ(Comment->text(), QString());
    EXPECT_EQ(Box->Items().size(), 2);
}

// ---- Cs_ShowStatus -----------------------------------------------------------

struct TPaintCounter : QObject {
    // Counts Paint events reaching the filtered object; returning false lets each paint still go
    // through.
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

TEST(ShowStatus, LabelStatusBarPanelAndMessage)
{
    QWidget Form;
    auto* Label = Named<QLabel>(&Form, "LabelStatus");
    // An SJIS string is shown as Unicode in a label, and an empty string empties the label.
    Cs_ShowStatus(Sjis("表名取得中"), Label);
    EXPECT_EQ(Label->text(), QStringLiteral("表名取得中"));
    Cs_ShowStatus("", Label);
    EXPECT_EQ(Label->text(), QString());

    auto* Bar = Named<QStatusBar>(&Form, "StatusBar1");
    // A status bar with no panel widgets shows the text as its temporary message, and an empty
    // text clears that message.
    Cs_ShowStatus(Sjis("ORACLE接続中"), Bar);
    EXPECT_EQ(Bar->currentMessage(), QStringLiteral("ORACLE接続中"));
    Cs_ShowStatus("", Bar);
    EXPECT_EQ(Bar->currentMessage(), QString());

    // addWidget gives the panels to the bar. Once panels exist, the text goes into the first panel
    // only and the second stays empty.
    auto* Panel1 = new QLabel;
    auto* Panel2 = new QLabel;
    Bar->addWidget(Panel1);
    Bar->addWidget(Panel2);
    Cs_ShowStatus(Sjis("サービス名取得中"), Bar);
    EXPECT_EQ(Panel1->text(), QStringLiteral("サービス名取得中"));
    EXPECT_EQ(Panel2->text(), QString());
}

TEST(ShowStatus, OtherControlUnchangedButTheFormRepaints)
{
    QWidget Form;
    auto* Check = Named<QCheckBox>(&Form, "CheckBox1");
    Check->setText("件数");
    Form.show();
    // Waiting for exposure and then flushing the queued events ensures that paints counted later
    // come from Cs_ShowStatus alone.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QCoreApplication::processEvents();
    TPaintCounter Counter;
    Form.installEventFilter(&Counter);
    // A check box is neither label nor status bar, so its caption stays, but the helper still
    // repaints the form.
    Cs_ShowStatus("busy", Check);
    EXPECT_EQ(Check->text(), QStringLiteral("件数"));
    EXPECT_GE(Counter.Paints, 1); // at once, without running the event loop
}

// ---- Cs_ComboHistory ---------------------------------------------------------

TEST(ComboHistory, EmptyBoxWithEmptyTextGetsOneEmptyEntry)
{
    QComboBox Box;
    Box.setEditable(true);
    // Even an empty text is stored as an entry: one empty item appears and no blank-skipping
    // happens.
    Cs_ComboHistory(&Box);
    ASSERT_EQ(Box.count(), 1);
    EXPECT_EQ(Box.itemText(0), QString());
}

TEST(ComboHistory, SelectsAnEqualEntryOrAppendsTheText)
{
    QComboBox Box;
    Box.setEditable(true);
    Box.addItems({"SELECT 1", "select 2"});
    // An entry equal to the edit text is selected (index 1), and nothing is appended.
    Box.setEditText("select 2");
    Cs_ComboHistory(&Box);
    EXPECT_EQ(Box.count(), 2);
    EXPECT_EQ(Box.currentIndex(), 1);

    Box.setEditText("SELECT 2"); // case counts
    Cs_ComboHistory(&Box);
    // The unmatched text is appended at the end, but no entry is selected; the edit keeps showing
    // the text.
    EXPECT_EQ(Box.count(), 3);
    EXPECT_EQ(Box.itemText(2), QStringLiteral("SELECT 2"));
    EXPECT_EQ(Box.currentIndex(), -1);
    EXPECT_EQ(Box.currentText(), QStringLiteral("SELECT 2"));
}

TEST(ComboHistory, MultiColumnListComparesWholeLinesAndOtherControlsAreLeftAlone)
{
    TMCCBoxEx Box;
    Box.SetCanEdit(true);
    Box.SetItems({"EMP,社員"});
    // SetText matches the key column and selects entry 0, but the history compares against the
    // whole stored line "EMP,社員", so "EMP" differs and is appended, which drops the selection.
    Box.SetText("EMP"); // shows EMP, but the entry is the whole line
    ASSERT_EQ(Box.ItemIndex(), 0);
    Cs_ComboHistory(&Box);
    EXPECT_EQ(Box.Items(), (QStringList{"EMP,社員", "EMP"}));
    EXPECT_EQ(Box.ItemIndex(), -1);

    QLineEdit Edit;
    Edit.setText("x");
    // A control that is not a combo, and a null pointer, are both accepted and left unchanged.
    Cs_ComboHistory(&Edit);
    Cs_ComboHistory(nullptr);
    EXPECT_EQ(Edit.text(), QStringLiteral("x"));
}

// ---- Cs_ComboLookup ----------------------------------------------------------

TEST(ComboLookup, FindsTheKeyExactly)
{
    TMCCBoxEx Box;
    Box.SetItems({"EMP,社員", "DEPT,部門"});
    // A stale result must be overwritten on every call, including when no entry matches.
    std::string Result = "stale";
    // The second argument is the column searched and the third the column returned. DEPT matches
    // entry 1 exactly, so entry 1 is selected and its column 0 is returned.
    Cs_ComboLookup(&Box, 0, 0, Result, "DEPT");
    EXPECT_EQ(Result, "DEPT");
    EXPECT_EQ(Box.ItemIndex(), 1);
    Cs_ComboLookup(&Box, 0, 1, Result, "EMP");
    EXPECT_EQ(Result, Sjis("社員"));
    EXPECT_EQ(Box.ItemIndex(), 0);
    // Matching is case-sensitive: "dept" finds nothing, so the result is empty and the selection
    // is cleared.
    Cs_ComboLookup(&Box, 0, 0, Result, "dept");
    EXPECT_EQ(Result, "");
    EXPECT_EQ(Box.ItemIndex(), -1);
}

TEST(ComboLookup, PassesOverEntriesWithoutTheColumnsAndReadsTheSelection)
{
    QComboBox Box;
    // Entries "" and "DEPT" have no column 2, so only "DEPT,部門 総務" qualifies. It splits into DEPT,
    // 部門 and 総務.
    Box.addItems({"", "DEPT", "DEPT,部門 総務", "DEPT,other"});
    std::string Result;
    Cs_ComboLookup(&Box, 0, 2, Result, "DEPT"); // blank separates: 総務 is column 2
    EXPECT_EQ(Result, Sjis("総務"));
    EXPECT_EQ(Box.currentIndex(), 2);

    Box.setCurrentIndex(3);
    // A third argument of -1 skips the search and reads the given column of the current entry:
    // column 1 of "DEPT,other" is "other". The key is ignored and the selection kept.
    Cs_ComboLookup(&Box, 1, -1, Result, "ignored");
    EXPECT_EQ(Result, "other");
    EXPECT_EQ(Box.currentIndex(), 3);
    // Column 5 does not exist in the selected line, so the result is empty.
    Cs_ComboLookup(&Box, 5, -1, Result, "");
    EXPECT_EQ(Result, "");

    // No entry has a column 3, so nothing matches and the selection is cleared.
    Cs_ComboLookup(&Box, 0, 3, Result, "DEPT");
    EXPECT_EQ(Result, "");
    EXPECT_EQ(Box.currentIndex(), -1);
}

// ---- Cs_ClearComboGrid -------------------------------------------------------

TEST(ClearComboGrid, KeepsHeadersAndRowLabels)
{
    TComboGrid G;
    G.SetColCount(3);
    G.SetRowCount(4);
    G.SetFixedRows(1);
    G.SetFixedCols(1);
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 3; ++C) G.SetCells(C, R, QStringLiteral("%1:%2").arg(C).arg(R));
    G.SetCurrentCell(2, 3);
    // Only cells outside the fixed row 0 and fixed column 0 are emptied, and the current cell
    // moves to the first data cell, column 1, row 1.
    Cs_ClearComboGrid(&G);
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 3; ++C) {
            const bool Fixed = R == 0 || C == 0;
            EXPECT_EQ(G.Cells(C, R), Fixed ? QStringLiteral("%1:%2").arg(C).arg(R) : QString()) << C << "," << R;
        }
    EXPECT_EQ(G.Col(), 1);
    EXPECT_EQ(G.Row(), 1);

    TComboGrid Attr; // like the column attribute grid: labels only in column 0
    Attr.SetColCount(2);
    Attr.SetRowCount(3);
    Attr.SetFixedRows(0);
    Attr.SetFixedCols(1);
    // Each triple is column, row, text. With no fixed rows, only column 0 is a label column, so
    // the CH value at column 1, row 1 is cleared.
    Attr.SetCellData({{0, 0, "項目名"}, {0, 1, "型"}, {0, 2, "サイズ"}, {1, 1, "CH"}});
    Cs_ClearComboGrid(&Attr);
    EXPECT_EQ(Attr.Cells(0, 0), QStringLiteral("項目名"));
    EXPECT_EQ(Attr.Cells(0, 2), QStringLiteral("サイズ"));
    EXPECT_EQ(Attr.Cells(1, 1), QString());
    // A null grid is accepted without effect.
    Cs_ClearComboGrid(nullptr);
}

// ---- Cs_ScrDetailsToBox ------------------------------------------------------

const Scr_Details_Inf AliasTable[] = {{"MCCBoxExAlias", -1}, {"EditUser", -1}, {"EditPass", -1}, {"BitBtnExec", -1}};

// Builds a details row with its type code, skip flag, second control name and two navigation
// texts. Fields not passed stay empty.
Scr_Details_Inf Row(const char* Name, int Group, const char* Type, const char* Skip = "", const char* Second = "",
                    const char* Nav1 = "", const char* Nav2 = "")
{
    Scr_Details_Inf R(Name, Group);
    R.TypeCode = Type;
    R.SkipFlag = Skip;
    R.SecondName = Second;
    R.NavText1 = Nav1;
    R.NavText2 = Nav2;
    return R;
}

TEST(ScrDetailsToBox, AliasScreenTable)
{
    TScrollBoxEx Box;
    Box.SetNameTables({"old,0"});
    // Mode 0, High 3 and group -1 take table rows 0 to 3, each written as
    // "Name,index,nav1,nav2,type,skip" with the empty fields kept. The old list is replaced, not
    // extended.
    Cs_ScrDetailsToBox(0, AliasTable, 3, &Box, -1);
    EXPECT_EQ(Box.NameTables(),
              (QStringList{"MCCBoxExAlias,0,,,,", "EditUser,1,,,,", "EditPass,2,,,,", "BitBtnExec,3,,,,"}));
    EXPECT_TRUE(Box.NextEnter()); // mode 0 leaves the properties alone
    // High is inclusive: 1 gives two entries.
    Cs_ScrDetailsToBox(0, AliasTable, 1, &Box, -1);
    EXPECT_EQ(Box.NameTables().size(), 2);
    Cs_ScrDetailsToBox(0, AliasTable, 99, &Box, -1); // High beyond the table
    EXPECT_EQ(Box.NameTables().size(), 4);
}

TEST(ScrDetailsToBox, OtherGroupLeavesTheListEmpty)
{
    TScrollBoxEx Box;
    Box.SetNameTables({"old,0"});
    // Every row here has group -1, so asking for group 0 selects none, and the old contents are
    // still dropped.
    Cs_ScrDetailsToBox(0, AliasTable, 3, &Box, 0);
    EXPECT_TRUE(Box.NameTables().isEmpty());
}

TEST(ScrDetailsToBox, EntryTextsTypeNamesSkipMarkAndSecondControl)
{
    const Scr_Details_Inf Table[] = {
        Row("Edit1", 1, "CH", "y", "", "n1", "n2"),
        Row("  ", 1, "NU"),
        Row("Edit3", 2, "DA"),
        Row("Edit4", 1, "DT", "", "Label4"),
        Row("Edit5", 1, "XX", "N"),
    };
    TScrollBoxEx Box;
    // With group 1 and High 4: row 1 is skipped for its blank name, and row 2 for its group. Each
    // entry's number is its table index, so Edit4 is 3. Skip flag y becomes Skip, while N gives an
    // empty field. A second name adds a "+Label4,0" line after its row. The unknown type XX leaves
    // the type field empty.
    Cs_ScrDetailsToBox(0, Table, 4, &Box, 1);
    EXPECT_EQ(Box.NameTables(), (QStringList{"Edit1,0,n1,n2,CnsOraChar,Skip", "Edit4,3,,,CnsOraDateTime,",
                                             "+Label4,0", "Edit5,4,,,,"}));

    struct TCode { const char* Code; const char* Name; };
    // Type codes are mapped only in upper case: "ch" and an empty code both give an empty type
    // field, as in "F,7,,,,".
    for (TCode C : {TCode{"CH", "CnsOraChar,"}, {"NU", "CnsOraNum,"}, {"DA", "CnsOraDate,"},
                    {"DT", "CnsOraDateTime,"}, {"BL", "CnsOraBool,"}, {"TI", "CnsOraTime,"}, {"ch", ","}, {"", ","}})
        EXPECT_EQ(Cs_ScrDetailsEntry(Row("F", -1, C.Code), 7), std::string("F,7,,,") + C.Name) << C.Code;
}

// ---- Cs_FindFormComponent ------------------------------

TEST(FindFormComponent, FormByNameInAnyCaseThenComponentIgnoringCase)
{
    QWidget Form;
    Form.setObjectName("FormAlias");
    auto* User = Named<QLineEdit>(&Form, "EditUser");
    // EditPass sits inside the scroll box's content widget, so the component search has to descend
    // through nested children.
    auto* Box = new TScrollBoxEx(&Form);
    auto* Pass = Named<QLineEdit>(Box->Content(), "EditPass");

    // The form is never shown, so the lookup also finds hidden top-level widgets by object name.
    EXPECT_EQ(Cs_FindFormComponent("FormAlias", "EditUser"), User);
    // Both the form name and the component name are compared without regard to ASCII case.
    EXPECT_EQ(Cs_FindFormComponent("FORMALIAS", "edituser"), User);
    EXPECT_EQ(Cs_FindFormComponent("formalias", "EDITPASS"), Pass);
    // An empty component name finds nothing rather than the first child.
    EXPECT_EQ(Cs_FindFormComponent("FormAlias", ""), nullptr);
    EXPECT_EQ(Cs_FindFormComponent("FormAlias", "EditNone"), nullptr);
    EXPECT_EQ(Cs_FindFormComponent("FormOther", "EditUser"), nullptr);
    EXPECT_EQ(Cs_FindFormComponent("FormAlias", Sjis("ＥｄｉｔＵｓｅｒ")), nullptr); // full-width letters are not folded
}

} // namespace
