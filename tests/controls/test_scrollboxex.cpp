/*
 * Exercises the scroll box that moves focus among its fields in the order of a name table of
 * "name,order" lines, on a shown form whose only child is the box. Keys go to the widget holding
 * focus, and the tests check where focus lands for Enter, Ctrl+Enter, Tab, Shift+Tab, Home and Up.
 * They also cover stop fields, the ends of the order, an OnKeyDown handler that can consume a key,
 * and function keys forwarded to the form. Other tests cover the focus colour, and table lines
 * added for named children and dropped on deletion or reparenting. The last checks paging by the
 * viewport height.
 */
#include "controls/tscrollboxex.h"

#include "controls/tmccboxex.h"
#include "form_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A form whose only child is a scroll box filling it; fields go into a
// vertical layout on the box.
struct TBoxForm : TShownForm {
    // Fields go into a layout on Box->Content(), not on the box, so they are children of the
    // content widget.
    TBoxForm()
    {
        auto* L = new QVBoxLayout(&Form);
        Box = new TScrollBoxEx(&Form);
        Box->setObjectName("ScrollBoxEx1");
        L->addWidget(Box);
        Fields = new QVBoxLayout(Box->Content());
    }
    template <class T> T* Add(const char* Name)
    {
        // As the placement test shows, each child added here with a non-blank name gets a line
        // "name,N", where N counts every child added so far, blank ones included: EditA, a blank
        // and EditB give EditA,1 and EditB,3.
        auto* W = new T(Box->Content());
        W->setObjectName(QString::fromLatin1(Name));
        Fields->addWidget(W);
        return W;
    }
    static void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        // Keys go to the application's focus widget, as a real keystroke would; if nothing has
        // focus, ASSERT_NE fails the test and returns before sending.
        QWidget* Target = QApplication::focusWidget();
        ASSERT_NE(Target, nullptr);
        QTest::keyClick(Target, Qt::Key(K), M);
    }
    TScrollBoxEx* Box;
    QVBoxLayout* Fields;
};

// The form's focused control (closing a popup may leave the offscreen
// platform without an active window for a moment).
bool HasFocus(QWidget* W)
{
    // The window's own focus widget is used, so the check still holds while the window is briefly
    // inactive; a focused child of W counts as W.
    QWidget* Focus = W->window()->focusWidget();
    return Focus == W || W->isAncestorOf(Focus);
}

TEST(ScrollBoxEx, TwoMemosEnterMovesCtrlEnterBreaksFocusIsYellow)
{
    TBoxForm F;
    auto* Memo1 = F.Add<QTextEdit>("Memo1");
    auto* Memo2 = F.Add<QPlainTextEdit>("Memo2");
    auto* Other = new QLineEdit(&F.Form); // outside the box
    F.Form.layout()->addWidget(Other);
    ASSERT_TRUE(F.Show());
    EXPECT_EQ(F.Box->NameTables(), (QStringList{"Memo1,1", "Memo2,2"}));
    const QColor Normal = Memo1->palette().color(QPalette::Base);

    Memo1->setFocus();
    EXPECT_EQ(Memo1->palette().color(QPalette::Base), QColor(Qt::yellow));
    QTest::keyClicks(Memo1, "ab");
    // Ctrl+Enter breaks the memo line and keeps focus, while plain Enter moves on without a break.
    // The focused field's Base turns yellow and goes back to normal when focus leaves, even to a
    // widget outside the box.
    F.Key(Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Memo1, "cd");
    EXPECT_EQ(Memo1->toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_TRUE(HasFocus(Memo1));

    F.Key(Qt::Key_Return);
    EXPECT_TRUE(HasFocus(Memo2));
    EXPECT_EQ(Memo1->toPlainText(), QStringLiteral("ab\ncd")); // no line break from the move
    EXPECT_EQ(Memo1->palette().color(QPalette::Base), Normal);
    EXPECT_EQ(Memo2->palette().color(QPalette::Base), QColor(Qt::yellow));
    F.Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Memo2->toPlainText(), QStringLiteral("\n"));

    Other->setFocus();
    EXPECT_EQ(Memo2->palette().color(QPalette::Base), Normal);
}

// The alias screen's order: alias box, user, password, connect button.
struct TAliasForm : TBoxForm {
    TAliasForm()
    {
        Alias = Add<TMCCBoxEx>("MCCBoxExAlias");
        Alias->SetCanEdit(true);
        Alias->SetItems({"ORCL.WORLD,DBSRV01,ORCL", "TEST.WORLD,DBSRV02,TEST"});
        User = Add<QLineEdit>("EditUser");
        Pass = Add<QLineEdit>("EditPass");
        Pass->setEchoMode(QLineEdit::Password);
        Exec = Add<QPushButton>("BitBtnExec");
        Exec->setText(QStringLiteral("接続"));
        // Extra empty fields after the order number are accepted, and here the order starts at 0.
        Box->SetNameTables({"MCCBoxExAlias,0,,,,", "EditUser,1,,,,", "EditPass,2,,,,", "BitBtnExec,3,,,,"});
        Box->SetPriorKeyCode(36);
    }
    TMCCBoxEx* Alias;
    QLineEdit* User;
    QLineEdit* Pass;
    QPushButton* Exec;
};

TEST(ScrollBoxEx, AliasOrderEnterOnThePasswordThenOnTheButton)
{
    TAliasForm F;
    QSignalSpy Pressed(F.Exec, &QPushButton::clicked);
    ASSERT_TRUE(F.Show());
    F.Pass->setFocus();
    // Enter on the password moves to the button without clicking it; a second Enter clicks it once
    // and focus stays.
    F.Key(Qt::Key_Return);
    EXPECT_TRUE(HasFocus(F.Exec));
    EXPECT_EQ(Pressed.count(), 0);
    F.Key(Qt::Key_Return);
    EXPECT_EQ(Pressed.count(), 1);
    EXPECT_TRUE(HasFocus(F.Exec)); // pressing is all Enter does there
}

TEST(ScrollBoxEx, AliasOrderTabShiftTabHomeAndUp)
{
    TAliasForm F;
    ASSERT_TRUE(F.Show());
    ASSERT_TRUE(F.Box->FocusFirst());
    EXPECT_TRUE(HasFocus(F.Alias));
    F.Key(Qt::Key_Tab);
    EXPECT_TRUE(HasFocus(F.User));
    F.Key(Qt::Key_Tab);
    EXPECT_TRUE(HasFocus(F.Pass));
    F.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(HasFocus(F.User));
    F.Key(Qt::Key_Down); // not a move key here
    EXPECT_TRUE(HasFocus(F.User));
    F.Key(Qt::Key_Home);
    EXPECT_TRUE(HasFocus(F.Alias));
    // Enter from the first field, then Up, comes back to it.
    F.Key(Qt::Key_Enter);
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(F.Alias));
    EXPECT_TRUE(F.Box->FocusLast());
    EXPECT_TRUE(HasFocus(F.Exec));
}

TEST(ScrollBoxEx, PickingAnAliasInTheOpenListMovesToTheUser)
{
    TAliasForm F;
    ASSERT_TRUE(F.Show());
    F.Alias->setFocus();
    F.Alias->showPopup();
    QAbstractItemView* View = F.Alias->view();
    ASSERT_TRUE(View->isVisible());
    // Enter on the second entry of the open list sets the text to that item's first
    // comma-separated part and moves to the next field; processEvents lets the popup close first.
    View->setCurrentIndex(View->model()->index(1, 0));
    QTest::keyClick(View, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(F.Alias->Text(), QStringLiteral("TEST.WORLD"));
    EXPECT_TRUE(HasFocus(F.User));
}

TEST(ScrollBoxEx, UpInADropDownListSelectsTheEntryAboveOrLeavesTheList)
{
    TAliasForm F;
    F.Alias->SetItems({"A,1", "B,2", "C,3"});
    ASSERT_TRUE(F.Show());
    F.User->setFocus();
    F.Key(Qt::Key_Up);
    ASSERT_TRUE(HasFocus(F.Alias));
    F.Alias->SetItemIndex(2);
    // From index 2, Up selects 1 and then 0 without leaving the list.
    F.Key(Qt::Key_Up);
    EXPECT_EQ(F.Alias->ItemIndex(), 1);
    EXPECT_TRUE(HasFocus(F.Alias));
    F.Key(Qt::Key_Up);
    EXPECT_EQ(F.Alias->ItemIndex(), 0);
    F.Key(Qt::Key_Tab);
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(F.Alias));
    // Down is left to the list, which moves from 0 to 1.
    F.Key(Qt::Key_Down); // the list's own key
    EXPECT_EQ(F.Alias->ItemIndex(), 1);
    EXPECT_TRUE(HasFocus(F.Alias));
}

TEST(ScrollBoxEx, UpInAMemoBelowItsFirstLineStaysInTheMemo)
{
    TBoxForm F;
    auto* Edit = F.Add<QLineEdit>("Edit1");
    auto* Memo = F.Add<QPlainTextEdit>("Memo1");
    ASSERT_TRUE(F.Show());
    Memo->setPlainText("one\ntwo");
    Memo->setFocus();
    Memo->moveCursor(QTextCursor::End);
    // Up from the memo's second line only moves its cursor to the first line; a second Up, from
    // the first line, leaves for the field before it.
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(Memo));
    EXPECT_EQ(Memo->textCursor().blockNumber(), 0);
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(Edit));
}

TEST(ScrollBoxEx, PlacementAppendsLinesRemovalDeletesThem)
{
    TBoxForm F;
    auto* A = F.Add<QLineEdit>("EditA");
    F.Add<QLineEdit>("  "); // a blank name adds nothing
    auto* B = F.Add<QLineEdit>("EditB");
    EXPECT_EQ(F.Box->NameTables(), (QStringList{"EditA,1", "EditB,3"}));
    // Deleting B removes every line naming it, the "+"-prefixed one included, and clears the
    // NextName that pointed at it.
    F.Box->SetNameTables({"EditA,0", "+EditB,0", "EditB,1", "Other,2"});
    F.Box->SetNextName(B);
    F.Box->SetPriorStop(B);
    delete B;
    EXPECT_EQ(F.Box->NameTables(), (QStringList{"EditA,0", "Other,2"}));
    EXPECT_EQ(F.Box->NextName(), nullptr);
    F.Box->SetPriorName(A);
    // Reparenting out of the box counts as removal too: A's line goes and PriorName is cleared,
    // while A lives on until deleted here.
    A->setParent(nullptr); // taken out of the box
    EXPECT_EQ(F.Box->NameTables(), (QStringList{"Other,2"}));
    EXPECT_EQ(F.Box->PriorName(), nullptr);
    delete A;
}

TEST(ScrollBoxEx, MovesSkipWhatCannotTakeTheFocus)
{
    TBoxForm F;
    auto* First = F.Add<QLineEdit>("Edit1");
    F.Add<QLabel>("Label1");
    auto* Disabled = F.Add<QLineEdit>("Edit2");
    Disabled->setEnabled(false);
    auto* Hidden = F.Add<QLineEdit>("Edit3");
    Hidden->hide();
    auto* ReadOnly = F.Add<QLineEdit>("edit4");
    ReadOnly->setReadOnly(true);
    auto* Last = F.Add<QCheckBox>("CheckBox1");
    // Names match after trimming and regardless of case (" EDIT1 ", and "Edit4" for "edit4").
    // Lines with an empty or unknown name, and the label, disabled and hidden fields, are passed
    // over, so Enter lands on the read-only field.
    F.Box->SetNameTables({" EDIT1 ,0", ",1", "Missing,2", "Label1,3", "Edit2,4", "Edit3,5", "Edit4,6", "CheckBox1,7"});
    ASSERT_TRUE(F.Show());
    First->setFocus();
    F.Key(Qt::Key_Return);
    EXPECT_TRUE(HasFocus(ReadOnly));
    // Now the read-only field is skipped too. On the check box the focus colour shows in the
    // Window role, and Up goes back over every skipped line.
    F.Box->SetSKipReadOnly(true);
    First->setFocus();
    F.Key(Qt::Key_Return);
    EXPECT_TRUE(HasFocus(Last));
    EXPECT_EQ(Last->palette().color(QPalette::Window), QColor(Qt::yellow));
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(First));
}

TEST(ScrollBoxEx, BeyondTheEnds)
{
    TBoxForm F;
    auto* First = F.Add<QLineEdit>("Edit1");
    auto* Last = F.Add<QLineEdit>("Edit2");
    auto* Tabs = new QTabWidget(&F.Form);
    F.Form.layout()->addWidget(Tabs);
    Tabs->addTab(new QWidget, "p1");
    auto* Page2 = new QWidget;
    auto* Outside = new QLineEdit(Page2);
    Tabs->addTab(Page2, "p2");
    QList<int> HandlerKeys;
    // The handler sees each key before the box acts, including the PageDown the box produces at
    // the end.
    F.Box->OnKeyDown = [&](int& Key, Qt::KeyboardModifiers) { HandlerKeys << Key; };
    ASSERT_TRUE(F.Show());

    // No NextName: the box's handler gets PageDown; the key is consumed.
    QSignalSpy Returned(Last, &QLineEdit::returnPressed);
    Last->setFocus();
    // Enter on the last field with no NextName becomes PageDown for the handler and is consumed,
    // so returnPressed never fires.
    F.Key(Qt::Key_Return);
    EXPECT_EQ(HandlerKeys, (QList<int>{Qt::Key_Return, Qt::Key_PageDown}));
    EXPECT_EQ(Returned.count(), 0);
    EXPECT_TRUE(HasFocus(Last));

    // NextName on a hidden page: the page comes forward first.
    F.Box->SetNextName(Outside);
    // A NextName on a hidden tab page brings the page forward before taking focus.
    F.Key(Qt::Key_Return);
    EXPECT_EQ(Tabs->currentWidget(), Page2);
    EXPECT_TRUE(HasFocus(Outside));

    // PriorName a scroll box: its last field.
    TBoxForm G;
    G.Add<QLineEdit>("EditX");
    auto* Y = G.Add<QLineEdit>("EditY");
    // A PriorName that is a scroll box sends focus to that box's last field; G's window is the
    // active one, so the key is sent straight to First and the result read from G.
    F.Box->SetPriorName(G.Box);
    ASSERT_TRUE(G.Show());
    First->setFocus(); // inactive window: focus is remembered, keys still sent
    QTest::keyClick(First, Qt::Key_Up);
    EXPECT_EQ(G.Form.focusWidget(), Y);

    // EndFirstFlg off: the key is left to the control.
    ASSERT_TRUE(F.Show());
    // With EndFirstFlg off and no NextName, Enter at the end reaches the line edit.
    F.Box->SetEndFirstFlg(false);
    F.Box->SetNextName(nullptr);
    Last->setFocus();
    F.Key(Qt::Key_Return);
    EXPECT_EQ(Returned.count(), 1);
}

TEST(ScrollBoxEx, StopsHandlerAndKeysOutsideTheOrder)
{
    TBoxForm F;
    auto* A = F.Add<QLineEdit>("Edit1");
    auto* B = F.Add<QLineEdit>("Edit2");
    auto* Free = F.Add<QLineEdit>("EditFree");
    F.Box->SetNameTables({"Edit1,0", "Edit2,1"});
    ASSERT_TRUE(F.Show());

    // A NextStop keeps Tab and Enter: focus stays and the line edit never sees Enter; a PriorStop
    // does the same for Up.
    F.Box->SetNextStop(A);
    QSignalSpy StopReturned(A, &QLineEdit::returnPressed);
    A->setFocus();
    F.Key(Qt::Key_Tab);
    EXPECT_TRUE(HasFocus(A));
    F.Key(Qt::Key_Return);
    EXPECT_TRUE(HasFocus(A));
    EXPECT_EQ(StopReturned.count(), 0); // the stop keeps the key
    F.Box->SetNextStop(nullptr);
    F.Box->SetPriorStop(B);
    B->setFocus();
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(B));
    F.Box->SetPriorStop(nullptr);

    // The handler consumes a key by setting it to 0.
    F.Box->OnKeyDown = [](int& Key, Qt::KeyboardModifiers) { if (Key == Qt::Key_Up) Key = 0; };
    F.Key(Qt::Key_Up);
    EXPECT_TRUE(HasFocus(B));
    F.Box->OnKeyDown = nullptr;

    // A control without a line: standard handling.
    QSignalSpy Returned(Free, &QLineEdit::returnPressed);
    // SetNameTables replaced the automatic lines, so EditFree has none and the box leaves Enter to
    // it.
    Free->setFocus();
    F.Key(Qt::Key_Return);
    EXPECT_EQ(Returned.count(), 1);
    EXPECT_TRUE(HasFocus(Free));
}

TEST(ScrollBoxEx, FunctionKeysReachTheFormWithFunctionFlg)
{
    TBoxForm F;
    auto* A = F.Add<QLineEdit>("Edit1");
    struct TKeys : QObject {
        QList<int> Keys;
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::KeyPress) Keys << static_cast<QKeyEvent*>(E)->key();
            return false;
        }
    } FormKeys;
    F.Form.installEventFilter(&FormKeys);
    ASSERT_TRUE(F.Show());
    A->setFocus();
    // processEvents lets any queued delivery to the form arrive before counting.
    F.Box->SetFunctionFlg(true);
    F.Key(Qt::Key_F5);
    F.Key(Qt::Key_Escape);
    F.Key(Qt::Key_A);
    QCoreApplication::processEvents();
    // Each reaches the form once, whether or not the control used it.
    EXPECT_EQ(FormKeys.Keys.count(Qt::Key_F5), 1);
    EXPECT_EQ(FormKeys.Keys.count(Qt::Key_Escape), 1);
    EXPECT_EQ(FormKeys.Keys.count(Qt::Key_A), 0);
    EXPECT_EQ(A->text(), QStringLiteral("a"));
}

TEST(ScrollBoxEx, PageDownScrollsOneVisibleHeight)
{
    TBoxForm F;
    auto* A = F.Add<QLineEdit>("Edit1");
    auto* Tall = new QWidget(F.Box->Content());
    Tall->setMinimumHeight(2000);
    F.Fields->addWidget(Tall);
    ASSERT_TRUE(F.Show());
    A->setFocus();
    F.Key(Qt::Key_PageDown);
    // The tall widget makes the content scrollable; PageDown moves exactly one viewport height and
    // PageUp returns to the top.
    EXPECT_EQ(F.Box->verticalScrollBar()->value(), F.Box->viewport()->height());
    F.Key(Qt::Key_PageUp);
    EXPECT_EQ(F.Box->verticalScrollBar()->value(), 0);
}

TEST(ScrollBoxEx, FocusColourCanBeChangedOrSwitchedOff)
{
    TBoxForm F;
    auto* A = F.Add<QLineEdit>("Edit1");
    auto* B = F.Add<QComboBox>("Combo1");
    auto* Button = F.Add<QPushButton>("Button1");
    // The colour goes on the Base role of line edits and combo boxes, and the field losing focus
    // gets its colour back; buttons are not coloured, and SetFocusColorChange(false) stops it.
    F.Box->SetFocusColor(Qt::cyan);
    ASSERT_TRUE(F.Show());
    A->setFocus();
    EXPECT_EQ(A->palette().color(QPalette::Base), QColor(Qt::cyan));
    B->setFocus();
    EXPECT_EQ(B->palette().color(QPalette::Base), QColor(Qt::cyan));
    EXPECT_NE(A->palette().color(QPalette::Base), QColor(Qt::cyan));
    Button->setFocus(); // buttons are not coloured
    EXPECT_NE(Button->palette().color(QPalette::Base), QColor(Qt::cyan));
    EXPECT_NE(B->palette().color(QPalette::Base), QColor(Qt::cyan));
    F.Box->SetFocusColorChange(false);
    A->setFocus();
    EXPECT_NE(A->palette().color(QPalette::Base), QColor(Qt::cyan));
}

} // namespace
