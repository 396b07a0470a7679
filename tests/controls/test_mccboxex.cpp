/*
 * Checks TMCCBoxEx, a combo whose entries are comma-text lines shown as columns in a QTableView
 * drop-down. The field shows the target column, while Item and Items return whole lines. An input
 * control found by InputName receives a value of the selected line. Focus and popup tests run
 * inside a TShownForm.
 */
#include "controls/tmccboxex.h"

#include "controls/tnumedit.h"
#include "form_fixture.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

TEST(MCCBoxEx, EntryOfTwoValuesShowsTheTargetColumnAndTwoCells)
{
    TMCCBoxEx Box;
    TMCColumn First, Second;
    First.Width = 80;
    Second.Width = 120;
    Second.Color = Qt::yellow;
    // Each TMCColumn's width is applied to its view column, and rows are one font height plus 2
    // pixels tall.
    Box.SetColumns({First, Second});
    Box.AddItem(QStringLiteral("EMP,社員"));
    Box.SetItemIndex(0);
    EXPECT_EQ(Box.Text(), QStringLiteral("EMP"));
    EXPECT_EQ(Box.Item(0), QStringLiteral("EMP,社員"));

    auto* View = qobject_cast<QTableView*>(Box.view());
    ASSERT_NE(View, nullptr);
    const QAbstractItemModel* M = View->model();
    EXPECT_EQ(M->index(0, 0).data().toString(), QStringLiteral("EMP"));
    EXPECT_EQ(M->index(0, 1).data().toString(), QStringLiteral("社員"));
    EXPECT_FALSE(View->isColumnHidden(0));
    EXPECT_FALSE(View->isColumnHidden(1));
    EXPECT_EQ(View->columnWidth(0), 80);
    EXPECT_EQ(View->columnWidth(1), 120);
    EXPECT_EQ(View->verticalHeader()->defaultSectionSize(), View->fontMetrics().height() + 2);
}

TEST(MCCBoxEx, QComboBoxEntryFunctionsMeanTheSameThroughEitherType)
{
    TMCCBoxEx Box;
    // Through the base type, itemText gives the shown key, while Item gives the whole stored line.
    QComboBox& AsCombo = Box;
    Box.AddItem(QStringLiteral("EMP,社員"));
    // The base's reading is the shown text, whichever type is used.
    EXPECT_EQ(Box.itemText(0), AsCombo.itemText(0));
    EXPECT_EQ(AsCombo.itemText(0), QStringLiteral("EMP"));
    EXPECT_EQ(Box.Item(0), QStringLiteral("EMP,社員"));
    // An entry added as a plain text is that text, whichever type is used.
    Box.addItem(QStringLiteral("DEPT"));
    AsCombo.addItem(QStringLiteral("BONUS"));
    EXPECT_EQ(Box.Items(), (QStringList{"EMP,社員", "DEPT", "BONUS"}));
}

TEST(MCCBoxEx, ValuesBeyondTheLastColumnAreNotShown)
{
    // Values beyond the column count are still stored but hidden in the view. ItemValues of a
    // missing entry gives an empty list.
    TMCCBoxEx Box; // one column by default
    Box.AddItem(QStringLiteral("ORCL.WORLD,DBSRV01,ORCL"));
    auto* View = qobject_cast<QTableView*>(Box.view());
    ASSERT_NE(View, nullptr);
    EXPECT_FALSE(View->isColumnHidden(0));
    EXPECT_TRUE(View->isColumnHidden(1));
    EXPECT_TRUE(View->isColumnHidden(2));
    EXPECT_EQ(Box.ItemValues(0), (QStringList{"ORCL.WORLD", "DBSRV01", "ORCL"}));
    EXPECT_EQ(Box.ItemValues(5), QStringList());
}

TEST(MCCBoxEx, TargetColumnChoosesWhatTheFieldShows)
{
    TMCCBoxEx Box;
    Box.SetItems({"EMP,社員", "DEPT,部門"});
    // Target column 1 makes the field show the second value, while the stored lines are unchanged.
    Box.SetTargetColumn(1);
    Box.SetItemIndex(1);
    EXPECT_EQ(Box.Text(), QStringLiteral("部門"));
    EXPECT_EQ(Box.Items(), (QStringList{"EMP,社員", "DEPT,部門"}));
}

TEST(MCCBoxEx, AddingEntriesSelectsNothing)
{
    TMCCBoxEx Box;
    // Adding entries neither selects one nor replaces the text typed so far.
    Box.AddItem("A,1");
    Box.AddItem("B,2");
    EXPECT_EQ(Box.ItemIndex(), -1);
    Box.SetCanEdit(true);
    Box.SetText("typed");
    Box.AddItem("C,3");
    EXPECT_EQ(Box.ItemIndex(), -1);
    EXPECT_EQ(Box.Text(), QStringLiteral("typed"));
}

TEST(MCCBoxEx, SettingTheTextSelectsAMatchingEntryElseKeepsTheText)
{
    TMCCBoxEx Box;
    Box.SetCanEdit(true);
    Box.SetItems({"EMP,社員", "DEPT,部門"});
    // SetText selects the entry whose key equals the text, and it keeps an unmatched text with no
    // selection.
    Box.SetText("DEPT");
    EXPECT_EQ(Box.ItemIndex(), 1);
    Box.SetText("SALGRADE");
    EXPECT_EQ(Box.ItemIndex(), -1);
    EXPECT_EQ(Box.Text(), QStringLiteral("SALGRADE"));
}

TEST(MCCBoxEx, DefaultsOfANewBox)
{
    TMCCBoxEx Box;
    EXPECT_EQ(Box.Columns().size(), 1);
    EXPECT_EQ(Box.Columns().first().Width, 145);
    EXPECT_EQ(Box.width(), 145);
    EXPECT_EQ(Box.height(), 23);
    EXPECT_EQ(Box.maxVisibleItems(), 8);
    EXPECT_EQ(Box.TargetColumn(), 0);
    EXPECT_TRUE(Box.DropDownFlg());
    EXPECT_EQ(Box.RefMode(), TMCCBoxEx::rmNormal);
}

TEST(MCCBoxEx, InputNameReceivesTheTargetInputValue)
{
    TShownForm F;
    auto* Box = new TMCCBoxEx(&F.Form);
    auto* Comment = new QLabel(&F.Form);
    Comment->setObjectName("LabelComment");
    auto* Count = new TNumEdit(&F.Form);
    Count->setObjectName("NumEditIndex");
    Box->SetCanEdit(true);
    Box->SetItems({"EMP,社員", "DEPT,部門"});
    // Target input 1 sends the second value of the selected line to the control named by
    // InputName; "labelcomment" finding LabelComment shows that the name lookup ignores case.
    Box->SetTargetInput(1);
    Box->SetInputName("labelcomment");
    Box->SetItemIndex(1);
    EXPECT_EQ(Comment->text(), QStringLiteral("部門"));

    // Typing: the trimmed text is compared with the trimmed key values.
    Box->setEditText(" EMP ");
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(Comment->text(), QStringLiteral("社員"));
    // A partial key finds no entry: the selection drops, the typed text and cursor stay, and the
    // comment is cleared.
    Box->setEditText("EM");
    EXPECT_EQ(Box->ItemIndex(), -1);
    EXPECT_EQ(Box->Text(), QStringLiteral("EM"));
    EXPECT_EQ(Box->lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(Comment->text(), QString());

    Box->SetInputName("NumEditIndex");
    // TargetInputIndex writes the selected index, here 1, into the input control instead of a
    // column value.
    Box->SetTargetInput(TMCCBoxEx::TargetInputIndex);
    Box->SetItemIndex(1);
    EXPECT_EQ(Count->Text(), QStringLiteral("1"));
}

TEST(MCCBoxEx, CompletionOffersTheTargetColumnValues)
{
    TShownForm F;
    auto* Box = new TMCCBoxEx(&F.Form);
    Box->SetCanEdit(true);
    Box->SetItems({"EMPLOYEE,社員", "DEPT,部門"});
    ASSERT_TRUE(F.Show());
    Box->setFocus();
    // Inline completion fills in the target-column value that starts with what was typed.
    QTest::keyClicks(Box->lineEdit(), "EMP");
    EXPECT_EQ(Box->lineEdit()->text(), QStringLiteral("EMPLOYEE"));
}

TEST(MCCBoxEx, ConfirmingAnEntryInTheOpenListSendsEnter)
{
    TShownForm F;
    auto* Box = new TMCCBoxEx(&F.Form);
    Box->SetItems({"A,1", "B,2", "C,3"});
    ASSERT_TRUE(F.Show());
    Box->setFocus();
    int Enters = 0;
    // Counts Return key presses that reach the box, without consuming them.
    struct TCounter : QObject {
        int* Count;
        explicit TCounter(int* C) : Count(C) {}
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(E)->key() == Qt::Key_Return) ++*Count;
            return false;
        }
    } Counter(&Enters);
    Box->installEventFilter(&Counter);

    // A key in the closed box changes the entry but sends no Enter.
    QTest::keyClick(Box, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(Enters, 0);

    Box->showPopup();
    QAbstractItemView* View = Box->view();
    ASSERT_TRUE(View->isVisible());
    View->setCurrentIndex(View->model()->index(2, 0));
    // Confirming in the open list selects entry 2 and sends the box one Return.
    QTest::keyClick(View, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Enters, 1);

    // With DropDownFlg off, confirming still selects the entry but sends no Return.
    Box->SetDropDownFlg(false);
    Box->showPopup();
    View->setCurrentIndex(View->model()->index(1, 0));
    QTest::keyClick(View, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Box->ItemIndex(), 1);
    EXPECT_EQ(Enters, 1);
}

TEST(MCCBoxEx, TheOpenListIsAsWideAsItsColumns)
{
    TShownForm F;
    auto* Box = new TMCCBoxEx(&F.Form);
    TMCColumn A, B, C;
    A.Width = 200;
    B.Width = 100;
    C.Width = 100;
    Box->SetColumns({A, B, C});
    Box->SetItems({"ORCL.WORLD,DBSRV01,ORCL"});
    ASSERT_TRUE(F.Show());
    Box->showPopup();
    // The popup is at least as wide as its three columns together, 200 + 100 + 100 pixels.
    EXPECT_GE(Box->view()->window()->width(), 400);
    Box->hidePopup();
}

} // namespace
