// The general error display: an error raised in a handler reaches the event
// loop, is shown with its own text, and the program goes on.
#include "app/error_display.h"
#include "screens_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

// Qt's own frames are built without exception support: an error that crosses
// them on its way to the display skips their clean-up, and the event they
// were delivering (a few hundred bytes) is never freed. That is Qt's memory,
// not ours, so the leak checker leaves out what is allocated while these
// tests raise errors through Qt.
class TQtUnwindLeaksIgnored {
public:
#ifdef __SANITIZE_ADDRESS__
    TQtUnwindLeaksIgnored() { __lsan_disable(); }
    ~TQtUnwindLeaksIgnored() { __lsan_enable(); }
#else
    TQtUnwindLeaksIgnored() {}
#endif
    TQtUnwindLeaksIgnored(const TQtUnwindLeaksIgnored&) = delete;
    TQtUnwindLeaksIgnored& operator=(const TQtUnwindLeaksIgnored&) = delete;
};

} // namespace

TEST(ErrorDisplayText, TheErrorsOwnTextInShiftJis)
{
    // UTF-8 (database and library errors), Shift-JIS (the system's own
    // messages) and ASCII are all shown as what they say.
    EXPECT_EQ(App_ErrorDisplayText("ORA-00942: table or view does not exist"), "ORA-00942: table or view does not exist");
    EXPECT_EQ(App_ErrorDisplayText("列 社員 がありません"), Sjis("列 社員 がありません"));
    const std::string Own = Sjis("小数点：1文字入力して下さい");
    EXPECT_EQ(App_ErrorDisplayText(Own.c_str()), Own);
    EXPECT_EQ(App_ErrorDisplayText(nullptr), Sjis("原因不明のエラーが発生しました"));
    EXPECT_EQ(App_ErrorDisplayText(""), Sjis("原因不明のエラーが発生しました"));
}

TEST(ErrorDisplay, ErrorsRaisedInHandlersAreShownAndTheProgramGoesOn)
{
    // From the start: Qt's skipped clean-up also leaves counted what the
    // button's making allocated.
    const TQtUnwindLeaksIgnored QtFrames;
    TUiRecorder Ui;
    QPushButton Button("raise");
    int Clicks = 0;
    QObject::connect(&Button, &QPushButton::clicked, [&Clicks] {
        ++Clicks;
        throw std::runtime_error("\xE4\xBF\x9D\xE5\xAD\x98\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93");   // 保存できません
    });
    Button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
    QTest::mouseClick(&Button, Qt::LeftButton);
    QTest::mouseClick(&Button, Qt::LeftButton);   // the button still works
    EXPECT_EQ(Clicks, 2);
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, Sjis("保存できません"));
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);

    // From a timer and a queued call too; an error without a text of its own.
    bool LaterRan = false;
    QTimer::singleShot(0, [] { throw 42; });
    QMetaObject::invokeMethod(
        &Button, [] { throw std::logic_error("queued"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &Button, [&LaterRan] { LaterRan = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&LaterRan] { return LaterRan; }, 2000));
    ASSERT_EQ(Ui.Messages.size(), 4u);
    EXPECT_EQ(Ui.Messages[2].Text, Sjis("原因不明のエラーが発生しました"));
    EXPECT_EQ(Ui.Messages[3].Text, "queued");
}

using TErrorDisplayScreensTest = TScreensTest;

TEST_F(TErrorDisplayScreensTest, RangeErrorOfTheDisplayFormatScreenThenTheSettingsStillSaved)
{
    // From the start: the guard that Qt's skipped clean-up leaves counted is
    // made when the screens are.
    const TQtUnwindLeaksIgnored QtFrames;
    CreateScreens();
    FormAlias->Timer1->stop();
    FormDispFormat->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormDispFormat));
    FormDispFormat->Edits[4]->clear();
    FormDispFormat->CheckBoxes[4]->setChecked(true);
    QTest::mouseClick(FormDispFormat->SpeedButtonWrite, Qt::LeftButton);
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"小数点：1文字入力して下さい"});

    // The program went on: closing the main window writes its settings.
    MainControl<QPushButton>("ButtonMemo1")->setText("EMP");
    FormTblMntDbEx->close();
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T1"), "EMP");
    EXPECT_TRUE(std::filesystem::is_regular_file(SettingsFile("Memo10.ini")));
}
