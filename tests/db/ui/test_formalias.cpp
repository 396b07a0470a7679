// The alias screen against real embedded databases, and the start-up path:
// the program connects by itself and the main window lists the tables.
#include "screens_fixture.h"

#include "app/password_protect.h"
#include "controls/tmccboxex.h"
#include "db/tools/cs_query.h"
#include "db/tools/db_create.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Each test gets its own database file under Root with two tables, EMP and DEPT, and the login
// scott/tiger. The helpers let a test fill the alias screen, show it, and ask whether the
// program's connection is open.
class TAliasScreenTest : public TScreensTest {
protected:
    void SetUp() override
    {
        DbPath = Root + "/main.db";
        // Creates the database with the login the connecting tests use. The two tables added next
        // give the table list exactly two entries, which the tests expect in the order DEPT then
        // EMP.
        Db_CreateDatabase(DbPath, "scott", "tiger", TPasswordCost::Minimal);
        RunOnFile("CREATE TABLE EMP(EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10));"
                  "CREATE TABLE DEPT(DEPTNO NUMBER(2), DNAME VARCHAR2(14));");
    }

    // The alias is the file path with "sqlite:" in front, so a Root of "/r" gives
    // "sqlite:/r/main.db".
    std::string Alias() const { return "sqlite:" + DbPath; }

    // Statements run on the file directly, beside the program's connection.
    void RunOnFile(const char* Sql)
    {
        // This is a separate sqlite3 handle, apart from the program's connection. A failed ASSERT
        // leaves only this helper, so the calling test goes on running.
        sqlite3* Db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath.c_str(), &Db), SQLITE_OK);
        char* Error = nullptr;
        const int Rc = sqlite3_exec(Db, Sql, nullptr, nullptr, &Error);
        // On failure the SQLite error text is added to the expectation message. Error stays null
        // on success, hence the fallback to an empty string.
        EXPECT_EQ(Rc, SQLITE_OK) << (Error ? Error : "");
        sqlite3_free(Error);
        sqlite3_close(Db);
    }

    void Comment(const char* Utf8Sql)
    {
        // Runs the statement through the program's own connection after turning the UTF-8 text
        // into Shift-JIS. That connection must already be open, as DbExConnect makes it before the
        // one use of this helper.
        TSQLQuery Q(&DMInput->SQLConnection1);
        ASSERT_TRUE(Cs_QueryExecDbEx(Q, Cs_Utf8ToSjis(Utf8Sql)));
    }

    // Fills the three fields and stops the automatic connection.
    void Fill(const QString& User, const QString& Password)
    {
        // Stopping Timer1 first keeps the screen's one-shot automatic connection from firing
        // between the steps a test takes.
        FormAlias->Timer1->stop();
        FormAlias->MCCBoxExAlias->SetText(QString::fromStdString(Alias()));
        FormAlias->EditUser->setText(User);
        FormAlias->EditPass->setText(Password);
    }

    void ShowAlias()
    {
        // Focus only moves inside an active window, so the window is shown, activated and waited
        // for before any test checks which widget has focus.
        FormAlias->show();
        QApplication::setActiveWindow(FormAlias);
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormAlias));
    }

    bool Connected() const { return DMInput->SQLConnection1.Connected(); }

    std::string DbPath;
};

} // namespace

TEST_F(TAliasScreenTest, EmptyFieldIsRefusedWithFocusOnTheAliasBox)
{
    CreateScreens();
    // Each pass empties one field in turn: 0 the alias box, 1 the user, 2 the password.
    // SCOPED_TRACE tags any failure with the pass number.
    for (int Empty = 0; Empty < 3; ++Empty) {
        SCOPED_TRACE(Empty);
        Fill("scott", "tiger");
        if (Empty == 0) FormAlias->MCCBoxExAlias->SetText("");
        if (Empty == 1) FormAlias->EditUser->clear();
        if (Empty == 2) FormAlias->EditPass->clear();
        ShowAlias();
        // Focus is put on the password field first, so the check below shows the refusal moves it
        // to the alias box whichever field was empty.
        FormAlias->EditPass->setFocus();
        // Messages from the earlier passes are dropped, so each pass compares only its own.
        Ui.Messages.clear();
        FormAlias->BitBtnExecClick();
        EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"サービス名、ユーザー名、パスワードを確認して下さい"});
        QWidget* Focused = QApplication::focusWidget();
        // The alias box is a compound control, so focus may rest on a child widget inside it;
        // isAncestorOf covers that case.
        EXPECT_TRUE(Focused == FormAlias->MCCBoxExAlias || FormAlias->MCCBoxExAlias->isAncestorOf(Focused));
        EXPECT_FALSE(Connected());
    }
    // A blank counts as a user name: the connection is tried.
    Fill(" ", "tiger");
    Ui.Messages.clear();
    FormAlias->BitBtnExecClick();
    // A failed attempt gives two messages. Only the second, the screen's own, is compared; the
    // first carries the connection error text.
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(MessagesUtf8()[1], "ORACLEに接続できません");
}

TEST_F(TAliasScreenTest, WrongPasswordShowsBothMessagesAndStaysOpen)
{
    CreateScreens();
    Fill("scott", "wrong");
    ShowAlias();
    // Clicking the button itself, rather than calling the handler, also checks that the button is
    // wired to it.
    FormAlias->BitBtnExec->click();
    const std::vector<std::string> Expected = {
        "*E:DbEx Connectでエラー発生\r\nORA-01017: invalid username/password; logon denied",
        "ORACLEに接続できません",
    };
    // The first message is the connect error and the screen's own message follows. The expected
    // text carries an ORA-01017 line although the database here is a SQLite file.
    EXPECT_EQ(MessagesUtf8(), Expected);
    EXPECT_FALSE(Connected());
    // After the failure the screen stays open with both buttons, so the user can try again.
    EXPECT_TRUE(FormAlias->isVisible());
    EXPECT_TRUE(FormAlias->BitBtnExec->isVisible());
    EXPECT_TRUE(FormAlias->BitBtnDiscon->isVisible());
}

TEST_F(TAliasScreenTest, ConnectFillsTheTableListAndCloses)
{
    CreateScreens();
    Fill("scott", "tiger");
    // The connection is opened directly first, so that the table comment can be stored before the
    // screen is shown.
    ASSERT_TRUE(DMInput->DbExConnect(Alias(), "scott", "tiger"));
    Comment("comment on table EMP is '社員'");
    // The hook stands in for the modal loop. It clicks connect and returns the dialog's result, so
    // ShowModal returns without any user input.
    Ui.OnShowModal = [](QDialog* Form) {
        static_cast<TFormAlias*>(Form)->BitBtnExec->click();
        return Form->result();
    };
    EXPECT_EQ(Cs_Ui().ShowModal(FormAlias), QDialog::Accepted);
    EXPECT_FALSE(FormAlias->isVisible());
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(Ui.Messages.empty());
    // Each item is "name,comment". DEPT has no comment, hence its trailing comma, while EMP
    // carries the comment stored above. DEPT comes first and is the one selected.
    EXPECT_EQ(FormAlias->MCCBoxExTblNames->Items(), (QStringList{"DEPT,", QString::fromUtf8("EMP,社員")}));
    EXPECT_EQ(FormAlias->MCCBoxExTblNames->ItemIndex(), 0);

    // The login is remembered, the password protected.
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Alias());
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "USER"), "scott");
    // The stored password must carry the protection marker and must not contain the plain text
    // anywhere.
    const std::string Stored = ReadSetting("USER.ini", "ALIAS", "PASS");
    EXPECT_TRUE(App_IsProtectedPassword(Stored)) << Stored;
    EXPECT_EQ(Stored.find("tiger"), std::string::npos);
}

TEST_F(TAliasScreenTest, DisconnectLeavesTheScreenOpen)
{
    CreateScreens();
    Fill("scott", "tiger");
    ASSERT_TRUE(DMInput->DbExConnect(Alias(), "scott", "tiger"));
    ShowAlias();
    // Shown after DbExConnect, the screen's label reads "接続中".
    EXPECT_EQ(FormAlias->LabelStatus->text(), QString::fromUtf8("接続中"));
    FormAlias->BitBtnDiscon->click();
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(FormAlias->isVisible());
    EXPECT_TRUE(Ui.Messages.empty());
    // The status label follows the connection only when the screen is shown.
    EXPECT_EQ(FormAlias->LabelStatus->text(), QString::fromUtf8("接続中"));
    // Hiding the screen and showing it again is what brings the label up to date with the closed
    // connection.
    FormAlias->hide();
    ShowAlias();
    EXPECT_EQ(FormAlias->LabelStatus->text(), QString::fromUtf8("未接続"));
}

TEST_F(TAliasScreenTest, FailingTableQueryKeepsTheOldList)
{
    CreateScreens();
    Fill("scott", "tiger");
    ShowAlias();
    FormAlias->BitBtnExec->click();
    ASSERT_TRUE(Connected());
    // The first click fills the list with the two tables; the list is kept to compare after the
    // failing attempt.
    const QStringList Before = FormAlias->MCCBoxExTblNames->Items();
    ASSERT_EQ(Before.size(), 2);

    // Without its comment store the dictionary view cannot be read.
    DMInput->DbExDisConnect();
    RunOnFile("DROP TABLE \"TBLMNT$COMMENTS\"");
    ShowAlias();
    FormAlias->BitBtnExec->click();
    ASSERT_EQ(Ui.Messages.size(), 2u);
    // rfind with position 0 returning 0 is a starts-with test: the first message must begin with
    // the query-open error header, whatever text follows it.
    EXPECT_EQ(MessagesUtf8()[0].rfind("*E:Cs_QueryOpenDbExでエラー発生\r\n", 0), 0u) << MessagesUtf8()[0];
    EXPECT_EQ(MessagesUtf8()[1], "表名抽出で原因不明のエラー発生");
    // A failed table query leaves the earlier list untouched instead of emptying it.
    EXPECT_EQ(FormAlias->MCCBoxExTblNames->Items(), Before);
    // The connection itself worked, so the screen closes all the same.
    EXPECT_TRUE(Connected());
    EXPECT_FALSE(FormAlias->isVisible());
}

TEST_F(TAliasScreenTest, EnterWalksTheFieldsAndPressesConnect)
{
    CreateScreens();
    Fill("scott", "tiger");
    ShowAlias();
    FormAlias->EditUser->setFocus();
    // Return moves focus from a field to the next one, and the field that receives focus turns
    // yellow, as the check on EditPass shows.
    QTest::keyClick(FormAlias->EditUser, Qt::Key_Return);
    EXPECT_EQ(FormAlias->focusWidget(), FormAlias->EditPass);
    EXPECT_EQ(FormAlias->EditPass->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Up moves focus back to the field before.
    QTest::keyClick(FormAlias->EditPass, Qt::Key_Up);
    EXPECT_EQ(FormAlias->focusWidget(), FormAlias->EditUser);
    QTest::keyClick(FormAlias->EditUser, Qt::Key_Return);
    QTest::keyClick(FormAlias->EditPass, Qt::Key_Return);
    // Return in the password field moves focus to the connect button, and Return on the button
    // presses it.
    ASSERT_EQ(FormAlias->focusWidget(), FormAlias->BitBtnExec);
    QTest::keyClick(FormAlias->BitBtnExec, Qt::Key_Return);
    EXPECT_TRUE(Connected());
    EXPECT_FALSE(FormAlias->isVisible());
}

TEST_F(TAliasScreenTest, TableListWhileNotConnected)
{
    CreateScreens();
    // With the timer stopped nothing has connected, so FillTableList refuses, returns false and
    // asks for a connection first.
    FormAlias->Timer1->stop();
    EXPECT_FALSE(FormAlias->FillTableList());
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"先にORACLEと接続して下さい"});
}

TEST_F(TAliasScreenTest, FieldsWithoutRememberedLogin)
{
    // Nothing remembered and no name file: the fields keep their own texts.
    CreateScreens();
    FormAlias->Timer1->stop();
    // With no remembered login, each field keeps the text it was created with, which is its own
    // object name.
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Text(), "MCCBoxExAlias");
    EXPECT_EQ(FormAlias->EditUser->text(), "EditUser");
    EXPECT_EQ(FormAlias->EditPass->text(), "EditPass");
    EXPECT_EQ(FormAlias->MCCBoxExAlias->count(), 0);
    // Deleting the screens lets the next CreateScreens read the name file from scratch.
    DeleteScreens();

    // With a name file the first alias of the sorted list stands in the box.
    std::filesystem::create_directories(Root + "/tns");
    // A name file with two entries in reverse order and CRLF line ends; each "name =" line is
    // followed by its HOST line.
    std::ofstream(Root + "/tns/tnsnames.ora", std::ios::binary) << "zeta =\r\n (HOST = z)\r\norcl =\r\n (HOST = db1)\r\n";
    // TNS_ADMIN is set only while the screens are created and removed right after, so no later
    // test sees it.
    setenv("TNS_ADMIN", (Root + "/tns").c_str(), 1);
    CreateScreens();
    unsetenv("TNS_ADMIN");
    FormAlias->Timer1->stop();
    // Each item is "ALIAS,HOST," in capitals, and the list is sorted, so ORCL comes before ZETA.
    // The box shows only the alias part of the first item.
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Items(), (QStringList{"ORCL,DB1,", "ZETA,Z,"}));
    EXPECT_EQ(FormAlias->MCCBoxExAlias->ItemIndex(), 0);
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Text(), "ORCL");
}

TEST_F(TAliasScreenTest, ReadableOldPasswordIsAccepted)
{
    // A password written as plain text is read back into the field unchanged. AUTOC 0 keeps the
    // automatic connection from running.
    WriteSetting("USER.ini", "ALIAS", "ALIAS", Alias());
    WriteSetting("USER.ini", "ALIAS", "USER", "scott");
    WriteSetting("USER.ini", "ALIAS", "PASS", "tiger");
    WriteSetting("ENV.ini", "ENV", "AUTOC", "0");
    CreateScreens();
    EXPECT_EQ(FormAlias->MCCBoxExAlias->Text(), QString::fromStdString(Alias()));
    EXPECT_EQ(FormAlias->EditUser->text(), "scott");
    EXPECT_EQ(FormAlias->EditPass->text(), "tiger");
}

TEST_F(TAliasScreenTest, KeyFileProblemStillRemembersAliasAndUserAndLetsTheScreenClose)
{
    // A configuration folder with a Japanese name: the message must show it
    // as the program's own text, not as bytes of another encoding.
    const std::string Config = Root + "/設定";
    // XDG_CONFIG_HOME puts the key file under a folder with a Japanese name. Key is built the same
    // way the expected message names it.
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    const std::string Key = Config + "/tblmnt/pass.key";
    // The chmod below must succeed, so the key file has to exist once the password has been
    // protected here.
    const std::string OldStored = App_ProtectPassword(Cs_Utf8ToSjis("tiger"));
    WriteSetting("USER.ini", "ALIAS", "PASS", OldStored);
    WriteSetting("ENV.ini", "ENV", "AUTOC", "0");
    // Mode 0644 leaves the key readable by others, which the program then refuses to use.
    ASSERT_EQ(::chmod(Key.c_str(), 0644), 0);
    CreateScreens();
    EXPECT_TRUE(FormAlias->EditPass->text().isEmpty());  // refused key: nothing read

    // A new login is typed and Close pressed. The alias and the user are saved, the password is
    // not, and the screen closes anyway.
    Fill("adams", "newpass");
    ShowAlias();
    FormAlias->BitBtnClose->click();
    EXPECT_FALSE(FormAlias->isVisible());
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), Alias());
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "USER"), "adams");
    // The old protected value stays as it was; it is neither overwritten nor cleared.
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "PASS"), OldStored);
    const std::vector<std::string> Expected = {
        "*E:パスワードを保存できませんでした（サービス名とユーザー名は保存しました）。\r\n"
        "鍵ファイル " + Key + " は本人以外も読める設定です（アクセス権 0644）。\r\n"
        "本人だけが読み書きできるようにして下さい（chmod 600 \"" + Key + "\"）。"};
    EXPECT_EQ(MessagesUtf8(), Expected);
    // There is exactly one message, and it is a warning rather than an error, which is why the
    // screen still closes.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Warning);

    // Mended as the message says, the old password reads again.
    ASSERT_EQ(::chmod(Key.c_str(), 0600), 0);
    // With mode 0600 the same key turns the stored value back into tiger.
    EXPECT_EQ(App_UnprotectPassword(Cs_Utf8ToSjis(ReadSetting("USER.ini", "ALIAS", "PASS"))).Password, "tiger");
}

TEST_F(TAliasScreenTest, UndecryptablePasswordIsKeptUntilANewOneIsTyped)
{
    // The value carries the password marker, but its body cannot be decrypted.
    const std::string Damaged = std::string(PasswordMarker) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    WriteSetting("USER.ini", "ALIAS", "ALIAS", Alias());
    WriteSetting("USER.ini", "ALIAS", "USER", "scott");
    WriteSetting("USER.ini", "ALIAS", "PASS", Damaged);
    WriteSetting("ENV.ini", "ENV", "AUTOC", "0");
    CreateScreens();
    // A value that cannot be decrypted leaves the field empty.
    ASSERT_TRUE(FormAlias->EditPass->text().isEmpty());
    ShowAlias();
    FormAlias->BitBtnClose->click();
    ASSERT_FALSE(FormAlias->isVisible());
    // Closing without typing a password keeps the damaged value byte for byte and shows no
    // message.
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "PASS"), Damaged);
    EXPECT_TRUE(Ui.Messages.empty());

    ShowAlias();
    // Once a new password is typed, Close replaces the damaged value with a protected one that
    // decrypts to it.
    FormAlias->EditPass->setText("tiger");
    FormAlias->BitBtnClose->click();
    const std::string Stored = ReadSetting("USER.ini", "ALIAS", "PASS");
    EXPECT_EQ(App_UnprotectPassword(Stored).Password, "tiger");
}

TEST_F(TAliasScreenTest, UnwritableUserIniKeepsTheScreenOpenWithAJapaneseReason)
{
    // The settings folder gets a Japanese name, so the path inside the message also tests the text
    // encoding.
    Base = Root + "/基本";
    setenv("TBLMNT_BASE", Base.c_str(), 1);
    // A directory where the settings file belongs makes the write fail.
    std::filesystem::create_directories(SettingsFile("USER.ini"));  // a folder where the file belongs
    CreateScreens();
    Fill("scott", "tiger");
    ShowAlias();
    FormAlias->BitBtnClose->click();
    // When the write fails, the screen stays open and reports the path and the reason.
    EXPECT_TRUE(FormAlias->isVisible());
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"*E:設定ファイルに書き込めません。(" + SettingsFile("USER.ini") +
                                                       ")\r\nフォルダーです。"});
    // With the folder gone, the same click writes the file and the screen closes.
    std::filesystem::remove(SettingsFile("USER.ini"));
    FormAlias->BitBtnClose->click();
    EXPECT_FALSE(FormAlias->isVisible());
}

TEST_F(TAliasScreenTest, EscapeBeforeTheAutomaticConnectionCancelsIt)
{
    WriteSetting("USER.ini", "ALIAS", "ALIAS", Alias());
    WriteSetting("USER.ini", "ALIAS", "USER", "scott");
    WriteSetting("USER.ini", "ALIAS", "PASS", "tiger");
    WriteSetting("ENV.ini", "ENV", "AUTOC", "1");
    CreateScreens();
    // With AUTOC 1 and a full remembered login, the timer is running right after the screens are
    // created.
    ASSERT_TRUE(FormAlias->Timer1->isActive());
    // A slow machine could take the second the timer waits to show the
    // screen; "before the automatic connection" is what is tested, not when.
    FormAlias->Timer1->setInterval(60000);
    ShowAlias();
    // Escape hides the screen and also stops the timer.
    QTest::keyClick(FormAlias, Qt::Key_Escape);
    EXPECT_FALSE(FormAlias->isVisible());
    // With its timer stopped the screen cannot connect later on its own.
    EXPECT_FALSE(FormAlias->Timer1->isActive());
    EXPECT_FALSE(Connected());
}

TEST_F(TAliasScreenTest, AutomaticConnectionNeedsAutocExactlyOne)
{
    struct Case { const char* Autoc; bool Connects; };
    // Only "1" starts the connection; "2" shows that other values are not taken as true.
    for (const Case C : {Case{"2", false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(C.Autoc);
        WriteSetting("USER.ini", "ALIAS", "ALIAS", Alias());
        WriteSetting("USER.ini", "ALIAS", "USER", "scott");
        WriteSetting("USER.ini", "ALIAS", "PASS", "tiger");
        WriteSetting("ENV.ini", "ENV", "AUTOC", C.Autoc);
        CreateScreens();
        // The one-shot timer fires one second after creation; its handler has
        // run when the spy, connected after it, sees the signal.
        QSignalSpy Fired(FormAlias->Timer1, &QTimer::timeout);
        ASSERT_TRUE(FormAlias->Timer1->isActive());
        // Waits up to 10 seconds for the one timeout.
        ASSERT_TRUE(Fired.wait(10000));
        EXPECT_EQ(Connected(), C.Connects);
        // The timer is one-shot, so it is no longer active after firing, whatever the outcome.
        EXPECT_FALSE(FormAlias->Timer1->isActive());
        EXPECT_TRUE(Ui.Messages.empty());
        // The screens are deleted at the end of each pass, so the next pass creates them with its
        // own AUTOC.
        DeleteScreens();
    }
}

TEST_F(TAliasScreenTest, StartUpConnectsByItselfAndListsTheTables)
{
    // What a user sees: a remembered login, the program starts, the alias
    // screen appears, connects by itself and closes; the main window lists
    // the schema's tables with their comments.
    WriteSetting("BC.ini", "ALIAS", "ALIAS", Alias());
    WriteSetting("USER.ini", "ALIAS", "USER", "scott");
    WriteSetting("USER.ini", "ALIAS", "PASS", App_ProtectPassword("tiger"));
    // A row with an empty COLUMN_NAME is the table comment that the main window shows next to EMP.
    RunOnFile("INSERT INTO \"TBLMNT$COMMENTS\"(TABLE_NAME, COLUMN_NAME, COMMENTS) VALUES ('EMP', '', 'staff')");
    CreateScreens();
    bool SawAliasScreen = false;
    // The hook waits until the screen hides itself, which it does after connecting on its own, and
    // then returns its result.
    Ui.OnShowModal = [&SawAliasScreen](QDialog* Form) {
        SawAliasScreen = Form == FormAlias;
        WaitFor([Form] { return !Form->isVisible(); });
        return Form->result();
    };
    FormTblMntDbEx->show();
    // The main window fills its list later, so the test waits until the list has entries.
    ASSERT_TRUE(WaitFor([] { return MainControl<TMCCBoxEx>("MCCBoxExTblNames")->count() > 0; }));
    EXPECT_TRUE(SawAliasScreen);
    EXPECT_TRUE(Connected());
    // On failure the first message is printed, to show what went wrong.
    EXPECT_TRUE(Ui.Messages.empty()) << (Ui.Messages.empty() ? "" : MessagesUtf8()[0]);
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Items(), (QStringList{"DEPT,", "EMP,staff"}));
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->ItemIndex(), 0);
    // The main window's alias box shows the alias the screen connected with.
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExAlias")->Text(), QString::fromStdString(Alias()));
}

TEST_F(TAliasScreenTest, FirstStartDoesNotConnect)
{
    // No remembered alias: the main window hands an empty alias to the
    // screen, so its one-shot timer finds a field empty and does nothing.
    CreateScreens();
    bool Returned = false;
    Ui.OnShowModal = [&Returned](QDialog* Form) {
        QSignalSpy Fired(FormAlias->Timer1, &QTimer::timeout);
        // If the timer is running, the hook waits for it to fire, so the checks below come after
        // the one-shot has had its chance.
        if (FormAlias->Timer1->isActive()) {
            EXPECT_TRUE(Fired.wait(10000));
        }
        Returned = true;
        return Form->result();
    };
    FormTblMntDbEx->show();
    ASSERT_TRUE(WaitFor([&Returned] { return Returned; }));
    // With no remembered alias, the field stays empty and no connection or table list results.
    EXPECT_TRUE(FormAlias->MCCBoxExAlias->Text().isEmpty());
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->count(), 0);
}
