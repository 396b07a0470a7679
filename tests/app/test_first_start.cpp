// The first start of the program itself: with no login remembered and no
// demo database it creates the demo and remembers its login, so that the
// program starts connected.
#include "app/shell/first_start.h"
#include "screens_fixture.h"

#include "app/password_protect.h"
#include "controls/tmccboxex.h"

#include <QTest>

namespace fs = std::filesystem;

namespace {

// The three demo variables are removed both before and after each test. This keeps values set by
// one test, such as the file name and login overrides, from reaching the next test.
class TFirstStartTest : public TScreensTest {
protected:
    TFirstStartTest()
    {
        for (const char* Name : {"TBLMNT_DEMO_DB", "TBLMNT_DEMO_USER", "TBLMNT_DEMO_PASSWORD"}) unsetenv(Name);
    }
    ~TFirstStartTest() override
    {
        for (const char* Name : {"TBLMNT_DEMO_DB", "TBLMNT_DEMO_USER", "TBLMNT_DEMO_PASSWORD"}) unsetenv(Name);
    }
};

} // namespace

// With no remembered login and no demo file, the first start creates Base/demo.sqlite. It records
// "sqlite:" plus that path as the alias in both BC.ini and USER.ini, and stores user "demo" with a
// protected password. The result message names the created file.
TEST_F(TFirstStartTest, CreatesAndRemembersTheDemoOnce)
{
    const TFirstStartResult First = App_PrepareFirstStart(TPasswordCost::Minimal);
    ASSERT_TRUE(First.Created) << First.Message;
    EXPECT_FALSE(First.Failed);
    const std::string Demo = Base + "/demo.sqlite";
    EXPECT_TRUE(fs::is_regular_file(Demo));
    EXPECT_NE(First.Message.find(Demo), std::string::npos) << First.Message;
    EXPECT_EQ(ReadSetting("BC.ini", "ALIAS", "ALIAS"), "sqlite:" + Demo);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), "sqlite:" + Demo);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "USER"), "demo");
    const std::string Stored = ReadSetting("USER.ini", "ALIAS", "PASS");
    EXPECT_TRUE(App_IsProtectedPassword(Stored)) << Stored;

    // The remembered login opens the demo.
    TDMInput Module;
    TMessageRecorder Quiet;
    // The stored password is unprotected and used to connect. This shows that the remembered login
    // actually matches the database that was created.
    EXPECT_TRUE(Module.DbExConnect("sqlite:" + Demo, "demo", App_UnprotectPassword(Stored).Password));

    // The next start finds the login and leaves everything alone.
    const auto Written = fs::last_write_time(Demo);
    const TFirstStartResult Second = App_PrepareFirstStart(TPasswordCost::Minimal);
    EXPECT_FALSE(Second.Created);
    EXPECT_TRUE(Second.Message.empty());
    EXPECT_EQ(fs::last_write_time(Demo), Written);
}

// Either condition alone prevents creation. A remembered USER is enough even when no demo file
// exists. An existing demo file, even an empty one, is enough even when no login is remembered,
// and in that case USER.ini is not written.
TEST_F(TFirstStartTest, NothingWhenALoginIsRememberedOrTheDemoExists)
{
    WriteSetting("USER.ini", "ALIAS", "USER", "scott");
    EXPECT_FALSE(App_PrepareFirstStart(TPasswordCost::Minimal).Created);
    EXPECT_FALSE(fs::exists(Base + "/demo.sqlite"));

    // The base folder is wiped and recreated so that the USER.ini from the first half is gone.
    fs::remove_all(Base);
    fs::create_directories(Base);
    std::ofstream(Base + "/demo.sqlite") << "";
    EXPECT_FALSE(App_PrepareFirstStart(TPasswordCost::Minimal).Created);
    EXPECT_FALSE(fs::exists(SettingsFile("USER.ini")));
}

// TBLMNT_DEMO_DB, TBLMNT_DEMO_USER and TBLMNT_DEMO_PASSWORD replace the defaults. With Root as the
// current directory, "data/mine.db" becomes Root + "/data/mine.db", and its missing folder is
// created.
TEST_F(TFirstStartTest, SettingsNameTheFileAndTheLogin)
{
    // A relative name is taken in the folder the program was started in.
    fs::current_path(Root);
    setenv("TBLMNT_DEMO_DB", "data/mine.db", 1);
    setenv("TBLMNT_DEMO_USER", "tanaka", 1);
    setenv("TBLMNT_DEMO_PASSWORD", "s3cret", 1);
    const TFirstStartResult Result = App_PrepareFirstStart(TPasswordCost::Minimal);
    ASSERT_TRUE(Result.Created) << Result.Message;
    const std::string Demo = Root + "/data/mine.db";
    EXPECT_TRUE(fs::is_regular_file(Demo));
    EXPECT_EQ(ReadSetting("BC.ini", "ALIAS", "ALIAS"), "sqlite:" + Demo);
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "USER"), "tanaka");
    EXPECT_EQ(App_UnprotectPassword(Cs_Utf8ToSjis(ReadSetting("USER.ini", "ALIAS", "PASS"))).Password, "s3cret");
}

// Creation fails here, so Failed is set and Created stays false. The message mentions the demo,
// and no login is written to USER.ini.
TEST_F(TFirstStartTest, FailureIsReportedAndNothingRemembered)
{
    // The demo's folder cannot be made: a file stands where it belongs.
    fs::create_directories(Root);
    std::ofstream(Root + "/blocked") << "x";
    setenv("TBLMNT_DEMO_DB", (Root + "/blocked/demo.sqlite").c_str(), 1);
    const TFirstStartResult Result = App_PrepareFirstStart(TPasswordCost::Minimal);
    EXPECT_FALSE(Result.Created);
    EXPECT_TRUE(Result.Failed);
    EXPECT_NE(Result.Message.find("demo"), std::string::npos) << Result.Message;
    EXPECT_FALSE(fs::exists(SettingsFile("USER.ini")));
}

TEST_F(TFirstStartTest, TheProgramThenStartsConnected)
{
    ASSERT_TRUE(App_PrepareFirstStart(TPasswordCost::Minimal).Created);
    CreateScreens();
    // The modal loop is replaced: it waits up to 10 s for the form to hide itself, then returns
    // the form's result.
    Ui.OnShowModal = [](QDialog* Form) {
        WaitFor([Form] { return !Form->isVisible(); }, 10000);
        return Form->result();
    };
    FormTblMntDbEx->show();
    // The main window shows itself connected once the table list fills from the demo. The demo
    // holds a table listed as its name and caption joined by a comma.
    ASSERT_TRUE(WaitFor([] { return MainControl<TMCCBoxEx>("MCCBoxExTblNames")->count() > 0; }, 10000));
    EXPECT_TRUE(DMInput->SQLConnection1.Connected());
    EXPECT_TRUE(Ui.Messages.empty()) << (Ui.Messages.empty() ? "" : MessagesUtf8()[0]);
    EXPECT_TRUE(MainControl<TMCCBoxEx>("MCCBoxExTblNames")->Items().contains(QString::fromUtf8("URIAGE,売上")));
}
