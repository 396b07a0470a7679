// Program start and end: the settings folder, the main window's settings and
// the memory slot files written at close.
#include "screens_fixture.h"

#include <QPushButton>
#include <QCheckBox>
#include <filesystem>

#include "app/password_protect.h"
#include "controls/tmccboxex.h"
#include "db/tools/db_create.h"

namespace fs = std::filesystem;

using TStartupTest = TScreensTest;

// Tests the program's start and end against a fresh settings folder: each test starts the screens
// with CreateScreens, drives the main window's controls, then closes it, which writes ENV.ini,
// BC.ini and the ten Memo slot files that the checks read back. Values seeded with WriteSetting
// before CreateScreens are what the start reads. DeleteScreens tears the screens down, so a later
// CreateScreens behaves as the next start.
TEST_F(TStartupTest, FirstStartInAnEmptyFolder)
{
    // The folder must be absent so that the start itself is seen creating it and its ENV folder.
    ASSERT_FALSE(fs::exists(Base));
    CreateScreens();
    EXPECT_TRUE(fs::is_directory(Base + "/ENV"));
    EXPECT_EQ(fs::current_path(), fs::path(Base));
    EXPECT_EQ(Cs_SjisToUtf8(BasePath), Base);
    EXPECT_TRUE(MainControl<QCheckBox>("CheckBoxAutoP")->isChecked());
    for (int Slot = 1; Slot <= 4; ++Slot)
        EXPECT_EQ(FormTblMntDbEx->RecentButton(Slot)->text(), QString("ButtonMemo(&%1)").arg(Slot));
    EXPECT_TRUE(MainControl<TMCCBoxEx>("MCCBoxExAlias")->Text().isEmpty());
    // With no Memo files present, slots 1 to 10 all start empty.
    for (int N = 1; N <= 10; ++N) EXPECT_TRUE(FormMemo->MemorySlots().Slot(N).empty());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TStartupTest, AutoConnectSettingReadAndRewritten)
{
    // Stored is the AUTOC value written before the start, null meaning the key is absent; Ticked
    // is the expected box state and Written what the close saves.
    struct Case { const char* Stored; bool Ticked; const char* Written; };
    const Case Cases[] = {
        {nullptr, true, "1"},   // missing reads as on
        {"1", true, "1"},
        {"2", true, "1"},       // anything but "0" ticks the box and is saved as "1"
        {"0", false, "0"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Stored ? C.Stored : "missing");
        // A fresh folder per case keeps the previous case's saved value from becoming this case's
        // stored value.
        fs::remove_all(Base);
        if (C.Stored) WriteSetting("ENV.ini", "ENV", "AUTOC", C.Stored);
        CreateScreens();
        EXPECT_EQ(MainControl<QCheckBox>("CheckBoxAutoP")->isChecked(), C.Ticked);
        // Closing the main window is what writes the setting back.
        FormTblMntDbEx->close();
        EXPECT_EQ(ReadSetting("ENV.ini", "ENV", "AUTOC"), C.Written);
        // The screens are torn down so the next case starts them anew.
        DeleteScreens();
    }
}

TEST_F(TStartupTest, RecentTablesAndAliasRestoredAndSaved)
{
    WriteSetting("BC.ini", "DB", "T1", "EMP");
    WriteSetting("BC.ini", "DB", "T2", "社員マスタ");
    WriteSetting("BC.ini", "ALIAS", "ALIAS", "sqlite:/tmp/x.db");
    CreateScreens();
    EXPECT_EQ(MainControl<QPushButton>("ButtonMemo1")->text(), "EMP");
    EXPECT_EQ(MainControl<QPushButton>("ButtonMemo2")->text(), QString::fromUtf8("社員マスタ"));
    // A slot with no stored name keeps the button's default caption.
    EXPECT_EQ(MainControl<QPushButton>("ButtonMemo3")->text(), "ButtonMemo(&3)");
    EXPECT_EQ(MainControl<TMCCBoxEx>("MCCBoxExAlias")->Text(), "sqlite:/tmp/x.db");

    MainControl<QPushButton>("ButtonMemo3")->setText("DEPT");
    FormTblMntDbEx->close();
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T1"), "EMP");
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T2"), "社員マスタ");
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T3"), "DEPT");
    // An untouched default caption is written as it stands, not as an empty value.
    EXPECT_EQ(ReadSetting("BC.ini", "DB", "T4"), "ButtonMemo(&4)");
    EXPECT_EQ(ReadSetting("BC.ini", "ALIAS", "ALIAS"), "sqlite:/tmp/x.db");
}

TEST_F(TStartupTest, CloseWritesAllTenSlotFiles)
{
    CreateScreens();
    // The second line is given in Shift JIS, the encoding the slot file is expected to hold.
    FormMemo->SetLines({"SELECT *", Cs_Utf8ToSjis("FROM 社員")});
    // Stores the editor's current lines into the first slot.
    FormMemo->ButtonMemorize->click();
    FormTblMntDbEx->close();
    // The stored lines are each ended by CRLF, including the last.
    EXPECT_EQ(FileBytes(SettingsFile("Memo1.ini")), Cs_Utf8ToSjis("SELECT *\r\nFROM 社員\r\n"));
    for (int N = 2; N <= 10; ++N) {
        const std::string File = SettingsFile("Memo" + std::to_string(N) + ".ini");
        EXPECT_TRUE(fs::is_regular_file(File)) << File;
        // Unused slots are still written, as empty files.
        EXPECT_EQ(fs::file_size(File), 0u) << File;
    }
    EXPECT_TRUE(Ui.Messages.empty());

    // The next start loads the slot back.
    DeleteScreens();
    CreateScreens();
    // The first slot button loads slot 1 back into the editor.
    FormMemo->ButtonSlot[0]->click();
    EXPECT_EQ(FormMemo->Lines(), (std::vector<std::string>{"SELECT *", Cs_Utf8ToSjis("FROM 社員")}));
}

TEST_F(TStartupTest, SavingFailureIsReportedOnceAndTheRestIsStillWritten)
{
    CreateScreens();
    // Folders standing where two files belong make their writes fail.
    fs::create_directories(SettingsFile("BC.ini"));
    fs::create_directories(SettingsFile("Memo3.ini"));
    MainControl<QCheckBox>("CheckBoxAutoP")->setChecked(false);
    FormTblMntDbEx->close();

    ASSERT_EQ(Ui.Messages.size(), 1u);
    const std::string Text = MessagesUtf8()[0];
    EXPECT_NE(Text.find(SettingsFile("BC.ini")), std::string::npos) << Text;
    EXPECT_NE(Text.find(SettingsFile("Memo3.ini")), std::string::npos) << Text;
    // Memo4 comes after the failing Memo3 yet is absent from the message, so one failure does not
    // stop the later writes.
    EXPECT_EQ(Text.find("Memo4.ini"), std::string::npos) << Text;
    // Nothing else is lost: the other settings and slots were written.
    EXPECT_EQ(ReadSetting("ENV.ini", "ENV", "AUTOC"), "0");
    EXPECT_TRUE(fs::is_regular_file(SettingsFile("Memo10.ini")));
}

TEST_F(TStartupTest, ScreensCreatedHiddenWithTheirTitles)
{
    CreateScreens();
    const std::pair<QWidget*, const char*> Screens[] = {
        {FormTblMntDbEx, "TblMnt V0.7A"},
        {FormAlias, "FormAlias(エリアス情報の取得) V0.7A"},
        {FormTblInf, "テーブル情報表示 V0.7A"},
        {FormMemo, nullptr},
        {FormSMake, "SMake(ソースプログラム作成プログラム) V0.7A"},
        {FMAbout, "InputA(バージョン表示画面) V0.7A"},
        {FormDispFormat, "DsipF(グリッド表示変数メンテナンス部) V0.7A"},
    };
    for (const auto& [Screen, Title] : Screens) {
        ASSERT_NE(Screen, nullptr);
        EXPECT_FALSE(Screen->isVisible());
        EXPECT_TRUE(Screen->windowTitle().endsWith(" V0.7A"));
        // Guards against the version suffix being appended twice.
        EXPECT_FALSE(Screen->windowTitle().endsWith("V0.7A V0.7A"));
        if (Title) {
            EXPECT_EQ(Screen->windowTitle(), QString::fromUtf8(Title));
        }
    }
}

TEST_F(TStartupTest, ProgramEndClosesTheDatabaseWithAnOpenTable)
{
    // A table open in the grid holds a read session beside the main one;
    // at the end both close, so the file is left without its write-ahead
    // log and its shared-memory index beside it.
    const std::string Db = Root + "/end.db";
    Db_CreateDatabase(Db, "scott", "tiger", TPasswordCost::Minimal);
    CreateScreens();
    ASSERT_TRUE(DMInput->DbExConnect("sqlite:" + Db, "scott", "tiger"));
    {
        TSQLQuery Query(&DMInput->SQLConnection1);
        // The table is created through the main connection so the open below has something to
        // read.
        Query.SQL.Add("CREATE TABLE T (ID NUMBER(4))");
        Query.ExecSQL();
    }
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText("T");
    MainControl<QPushButton>("ButtonOpen")->click();
    ASSERT_TRUE(FormTblMntDbEx->Session().ClientDataSet1().Active());
    // The write-ahead log existing here is what makes its absence after the end meaningful.
    ASSERT_TRUE(fs::exists(Db + "-wal"));
    FormTblMntDbEx->close();
    DeleteScreens();
    EXPECT_FALSE(fs::exists(Db + "-wal"));
    EXPECT_FALSE(fs::exists(Db + "-shm"));
}
