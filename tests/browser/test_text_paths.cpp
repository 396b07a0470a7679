// Every kind of character the screens can hold reaches the database exactly,
// along each way a text crosses the Shift-JIS core: the login (alias path and
// password), SQL run from the SQL editor, a typed table name, a grid edit,
// "コメント設定" with the comments read back, and a script read from a folder
// named with such characters. The database is read back with SQLite itself.
#include "screens_fixture.h"

#include "browser/dbgrid.h"
#include "browser/dbgrid_model.h"
#include "browser/dbnavigator.h"
#include "common/ui/cs_qtext.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "db/tools/db_create.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& Utf8) { return QString::fromStdString(Utf8); }

// Each class of character, mixed with text the code page holds.
struct TText {
    const char* Name;
    std::string Free;   // as typed anywhere
    std::string Word;   // the same kinds of characters as one word: no blank, no
                        // lower-case letter, no quote (a table name, a script comment)
};
const TText Texts[] = {
    {"accents", "café と Müller さん", "CAFÉ_MÜLLER様"},
    {"emoji", "確認済み😀👍🏽", "確認済み😀👍🏽"},
    {"JIS X 0213", "𠮷野家の𩸽", "𠮷野家の𩸽"},
    {"hangul", "한국어 コメント", "한국어コメント"},
    {"wave dash", "10〜20 件", "件数10〜20"},
    {"double vertical line", "A‖B 区分", "A‖B区分"},
    {"minus sign", "−5 度", "−5度"},
    {"cent pound not", "¢ £ ¬ 価格", "¢£¬価格"},
    {"shift-jis look-alike forms", "～∥－￠￡￢ 全角", "～∥－￠￡￢全角"},
};

class TTextPathsTest : public TScreensTest {
protected:
    void SetUp() override
    {
        Folder = Root + "/データ〜é😀한";
        fs::create_directories(Folder);
        DbPath = Folder + "/テキスト.db";
        Db_CreateDatabase(DbPath, "scott", Password, TPasswordCost::Minimal);
        CreateScreens();
        FormAlias->Timer1->stop();
        Main = FormTblMntDbEx;
        Exec("CREATE TABLE NOTES (ID NUMBER(9) NOT NULL PRIMARY KEY, BODY VARCHAR2(200))");
        for (size_t I = 0; I < std::size(Texts); ++I)
            Exec("CREATE TABLE \"" + std::string(Texts[I].Word) + "\" (ID NUMBER(9) NOT NULL PRIMARY KEY, V VARCHAR2(100))");
    }

    // SQL on the file with SQLite's own connection; the first column of the first row.
    std::string OnFile(const std::string& Sql, const std::vector<std::string>& Binds = {}) const
    {
        sqlite3* Db = nullptr;
        sqlite3_open_v2(DbPath.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(Db, 5000);
        sqlite3_stmt* Stmt = nullptr;
        std::string Result = "<no row>";
        if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr) != SQLITE_OK) {
            Result = sqlite3_errmsg(Db);
        } else {
            for (size_t I = 0; I < Binds.size(); ++I)
                sqlite3_bind_text(Stmt, static_cast<int>(I) + 1, Binds[I].data(), static_cast<int>(Binds[I].size()),
                                  SQLITE_TRANSIENT);
            if (sqlite3_step(Stmt) == SQLITE_ROW && sqlite3_column_type(Stmt, 0) != SQLITE_NULL)
                Result.assign(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(Stmt, 0)));
        }
        sqlite3_finalize(Stmt);
        sqlite3_close(Db);
        return Result;
    }
    void Exec(const std::string& Sql) const
    {
        const std::string Error = OnFile(Sql);
        ASSERT_EQ(Error, "<no row>") << Sql;
    }

    // Connects through the alias screen, typed as a user types.
    void LogIn()
    {
        FormAlias->MCCBoxExAlias->SetText(Q("sqlite:" + DbPath));
        FormAlias->EditUser->setText(QStringLiteral("scott"));
        FormAlias->EditPass->setText(Q(Password));
        // Connected, the screen closes and would remember the alias: the
        // settings file cannot hold its characters, so the user is asked.
        Ui.MessageAnswers = {mrNo};
        FormAlias->BitBtnExec->click();
        ASSERT_TRUE(DMInput->SQLConnection1.Connected()) << (MessagesUtf8().empty() ? "" : MessagesUtf8().back());
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Confirmation);
        EXPECT_EQ(MessagesUtf8()[0].rfind("設定 [ALIAS] ALIAS の値：\r\n次の文字は Shift-JIS にないため「?」に置き換わります："
                                          "U+00E9「é」、U+1F600「😀」、U+D55C「한」。",
                                          0),
                  0u)
            << MessagesUtf8()[0];
        Ui.Messages.clear();
    }

    std::string Comment(const std::string& Table, const std::string& Column) const
    {
        return OnFile("SELECT COMMENTS FROM \"TBLMNT$COMMENTS\" WHERE TABLE_NAME = ?1 AND COLUMN_NAME = ?2",
                      {Table, Column});
    }

    std::string LastMessage() const { return MessagesUtf8().empty() ? std::string() : MessagesUtf8().back(); }

    const std::string Password = "pässwörd〜😀‖";
    std::string Folder;
    std::string DbPath;
    TFormTblMntDbEx* Main = nullptr;
};

TEST_F(TTextPathsTest, ALoginWithSuchCharactersInPathAndPassword)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // Not written: the settings keep no "?" in place of the characters.
    EXPECT_EQ(ReadSetting("USER.ini", "ALIAS", "ALIAS"), "<missing>");
    // A wrong password is still refused.
    DMInput->DbExDisConnect();
    FormAlias->EditPass->setText(Q("pässwörd～😀‖"));   // the look-alike FULLWIDTH TILDE
    FormAlias->BitBtnExec->click();
    EXPECT_FALSE(DMInput->SQLConnection1.Connected());
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_NE(MessagesUtf8().front().find("ORA-01017"), std::string::npos) << MessagesUtf8().front();
}

TEST_F(TTextPathsTest, SqlRunFromTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    for (size_t I = 0; I < std::size(Texts); ++I) {
        const QString Sql = Q("INSERT INTO NOTES (ID, BODY) VALUES (" + std::to_string(I) + ", '" + Texts[I].Free + "')");
        Ui.OnShowModal = [&Sql](QDialog* Form) {
            if (Form == FormMemo) {
                FormMemo->Memo1->setPlainText(Sql);
                FormMemo->ButtonOK->click();
            }
            return Form->result();
        };
        MainControl<QToolButton>("SpeedButtonExec")->click();
        EXPECT_EQ(OnFile("SELECT BODY FROM NOTES WHERE ID = " + std::to_string(I)), Texts[I].Free) << Texts[I].Name;
    }
    Ui.OnShowModal = nullptr;
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
}

TEST_F(TTextPathsTest, ATypedTableNameAndAGridEdit)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    for (const TText& T : Texts) {
        Exec("INSERT INTO \"" + T.Word + "\" (ID, V) VALUES (1, 'old')");
        MainControl<QCheckBox>("CheckBoxQuery")->setChecked(false);
        MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(Q(T.Word));
        MainControl<QPushButton>("ButtonOpen")->click();
        ASSERT_TRUE(Main->ClientDataSetActive()) << T.Name << ": " << LastMessage();
        TClientDataSetModel* Model = MainControl<TDBGrid>("DBGrid1")->DataModel();
        ASSERT_EQ(Model->rowCount(), 1) << T.Name;
        ASSERT_TRUE(Model->setData(Model->index(0, 1), Q(T.Free))) << T.Name;
        MainControl<TDBNavigator>("DBNavigator1")->Button(TDBNavigator::nbPost)->click();
        EXPECT_EQ(OnFile("SELECT V FROM \"" + T.Word + "\" WHERE ID = 1"), T.Free) << T.Name << ": " << LastMessage();
        EXPECT_EQ(Model->index(0, 1).data().toString(), Q(T.Free)) << T.Name;
    }
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
}

TEST_F(TTextPathsTest, CommentsAreWrittenAndReadBack)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    Exec("CREATE TABLE MEMO (A VARCHAR2(100), B VARCHAR2(100), C VARCHAR2(100), D VARCHAR2(100), E VARCHAR2(100),"
         " F VARCHAR2(100), G VARCHAR2(100), H VARCHAR2(100), I VARCHAR2(100))");
    const char* const Columns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    static_assert(std::size(Columns) == std::size(Texts));
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(QStringLiteral("MEMO"));
    MainControl<QPushButton>("Button10")->click();
    TComboGrid* Grid = FormTblInf->ComboGrid1;
    ASSERT_EQ(Grid->RowCount(), 10);
    for (int Row = 1; Row <= 9; ++Row) Grid->SetCells(gcComment, Row, Q(Texts[Row - 1].Free));
    FormTblInf->Edit_TableComment->setText(Q(Texts[4].Free + " " + Texts[0].Free));
    FormTblInf->BitBtn_Comment->click();
    EXPECT_TRUE(Ui.Messages.empty()) << LastMessage();
    for (size_t I = 0; I < std::size(Texts); ++I)
        EXPECT_EQ(Comment("MEMO", Columns[I]), Texts[I].Free) << Texts[I].Name;
    EXPECT_EQ(Comment("MEMO", ""), Texts[4].Free + " " + Texts[0].Free);

    // The clipboard gets the characters themselves.
    FormTblInf->BitBtn_Copy->click();
    const QString Copied = QApplication::clipboard()->text();
    for (const TText& T : Texts) EXPECT_TRUE(Copied.contains(Q(T.Free))) << T.Name << ": " << Copied.toStdString();

    // Read back through the dictionary into a fresh screen.
    for (int Row = 1; Row <= 9; ++Row) Grid->SetCells(gcComment, Row, QString());
    FormTblInf->LoadTableInfo();
    for (int Row = 1; Row <= 9; ++Row) EXPECT_EQ(Grid->Cells(gcComment, Row), Q(Texts[Row - 1].Free)) << Row;
    EXPECT_EQ(FormTblInf->Edit_TableComment->text(), Q(Texts[4].Free + " " + Texts[0].Free));
}

TEST_F(TTextPathsTest, AScriptInAFolderNamedWithSuchCharacters)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    Exec("CREATE TABLE MEMO (A VARCHAR2(100), B VARCHAR2(100), C VARCHAR2(100), D VARCHAR2(100), E VARCHAR2(100),"
         " F VARCHAR2(100), G VARCHAR2(100), H VARCHAR2(100), I VARCHAR2(100))");
    ASSERT_TRUE(FormAlias->FillTableList());
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetItems(FormAlias->MCCBoxExTblNames->Items());
    MainControl<TMCCBoxEx>("MCCBoxExTblNames")->SetText(QStringLiteral("MEMO"));
    MainControl<QPushButton>("Button10")->click();

    // A UTF-8 script, as other editors on Linux write them, in such a folder.
    const std::string Scripts = Folder + "/スクリプト〜𠮷";
    fs::create_directories(Scripts);
    const char* const Columns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    std::string Script = "-- " + std::string(Texts[0].Word) + "\nCREATE TABLE MEMO (\n";
    for (size_t I = 0; I < std::size(Texts); ++I)
        Script += "  " + std::string(Columns[I]) + " VARCHAR2(10), -- " + Texts[I].Word + "\n";
    Script += ");\n";
    std::ofstream(Scripts + "/memo.sql", std::ios::binary) << Script;

    Ui.OpenAnswers.push_back(Q(Scripts + "/memo.sql"));
    FormTblInf->Open2->trigger();
    ASSERT_TRUE(Ui.Messages.empty()) << LastMessage();
    for (int Row = 1; Row <= 9; ++Row)
        EXPECT_EQ(FormTblInf->ComboGrid1->Cells(gcComment, Row), Q(Texts[Row - 1].Word)) << Row;
    EXPECT_EQ(FormTblInf->Edit_TableComment->text(), Q(Texts[0].Word));
    FormTblInf->BitBtn_Comment->click();
    for (size_t I = 0; I < std::size(Texts); ++I)
        EXPECT_EQ(Comment("MEMO", Columns[I]), Texts[I].Word) << Texts[I].Name;

    // Written back as a Shift-JIS script, the characters it cannot hold are
    // named first; declined, nothing is written.
    const std::string Out = Scripts + "/出力.sql";
    Ui.MessageAnswers.push_back(mrNo);
    EXPECT_FALSE(FormTblInf->WriteCreateTableScript(Q(Out)));
    EXPECT_FALSE(fs::exists(Out));
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Messages.back().Kind, TMsgKind::Confirmation);
    EXPECT_NE(LastMessage().find("U+00C9「É」"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("ファイル \"" + Out + "\" に書き込みますか？"), std::string::npos) << LastMessage();
}

} // namespace
