// The table information screen offscreen against the embedded demo
// database: the grid and index list, comments written and read back, the
// CREATE TABLE script, parameter files, the clipboard texts and the hooks.
#include "db_test_support.h"
#include "db_watch_driver.h"

#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "common/ui/cs_ui.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "db/tools/cs_query.h"
#include "tableinfo/formtblinf.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace {

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Each test gets a freshly created demo database in its own temporary folder, a data module
// connected to it, and a new screen. The screen's main-window hooks are answered from the fields
// below, so comment writes in one test never reach another.
class TFormTblInfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbPath = Folder.File("demo.db");
        Db_CreateDemoDatabase(DbPath, "scott", "tiger", 3, TPasswordCost::Minimal);
        // Exec reaches the connection through the global DMInput. It is set here and cleared in
        // TearDown before the module is destroyed.
        DMInput = Module.get();
        ASSERT_TRUE(Module->DbExConnect("sqlite:" + DbPath, "scott", "tiger"));
        Form = std::make_unique<TFormTblInf>();
        // Both table-list hooks return TableEntries. MainTableText returns whatever ShowFor put in
        // MainText, and SelectMainTable records the index it is handed in MainSelected.
        Form->AliasTableList = [this] { return TableEntries; };
        Form->MainTableText = [this] { return MainText; };
        Form->MainTableList = [this] { return TableEntries; };
        Form->SelectMainTable = [this](int Index) { MainSelected = Index; };
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the screen first, then the global pointer,
        // then the module it refers to.
        Form.reset();
        DMInput = nullptr;
        Module.reset();
    }

    // Shows the screen as the main window does, for the table Table.
    void ShowFor(const char* Table)
    {
        // The MainTableText hook reads MainText, so it must be set before the screen is shown.
        // Tests call ShowFor several times on the same form.
        MainText = QString::fromLatin1(Table);
        Cs_Ui().ShowModal(Form.get());
    }

    // Cells takes the column first and the row second. Row 0 is the header row.
    QString Cell(int Col, int Row) const { return Form->ComboGrid1->Cells(Col, Row); }
    QStringList Column(int Col) const
    {
        QStringList Cells;
        // Row 0 is skipped, so element 0 of the list is grid row 1.
        for (int Row = 1; Row < Form->ComboGrid1->RowCount(); ++Row) Cells << Cell(Col, Row);
        return Cells;
    }
    QStringList IndexList() const
    {
        QStringList Lines;
        for (int I = 0; I < Form->ListBoxIndexInfo->count(); ++I) Lines << Form->ListBoxIndexInfo->item(I)->text();
        return Lines;
    }
    // indexOf gives -1 for a missing name, so RowOf then returns 0, the header row. SHOHIN_CD in
    // first place gives 0 + 1 = row 1.
    int RowOf(const char* Name) const { return static_cast<int>(Column(gcName).indexOf(QString::fromLatin1(Name))) + 1; }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> Result;
        // The recorder's texts are converted from Shift-JIS so that they compare with UTF-8
        // literals.
        for (const std::string& T : Ui.Texts()) Result.push_back(Cs_SjisToUtf8(T));
        return Result;
    }
    // Runs a statement on the program's connection.
    void Exec(const char* Utf8Sql)
    {
        TSQLQuery Query(&DMInput->SQLConnection1);
        // The statement is converted to Shift-JIS before it runs. A failing ASSERT here returns
        // only from Exec, not from the test.
        ASSERT_TRUE(Cs_QueryExecDbEx(Query, Sjis(Utf8Sql)));
    }
    std::string WriteFile(const char* Name, const std::string& Bytes)
    {
        const std::string Path = Folder.File(Name);
        // Bytes are written unchanged. Tests pass Sjis(...) when the file has to hold Shift-JIS.
        std::ofstream(Path, std::ios::binary) << Bytes;
        return Path;
    }
    static std::string FileBytes(const std::string& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }

    TTempFolder Folder;
    std::string DbPath;
    std::unique_ptr<TDMInput> Module = std::make_unique<TDMInput>();
    TUiRecorder Ui;
    std::unique_ptr<TFormTblInf> Form;
    // The order fixes the indexes that SelectMainTable receives. JUCHU_MEISAI is entry 0, which
    // the script test expects.
    QStringList TableEntries = {Q("JUCHU_MEISAI,受注明細"), Q("RENRAKU_MEMO,連絡メモ（索引なし）"), Q("SHOHIN,商品マスタ"),
                                Q("TOKUISAKI,得意先マスタ"), Q("URIAGE,売上")};
    QString MainText;
    // The value -1 means the screen never asked the main window to select a table.
    int MainSelected = -1;
};

TEST_F(TFormTblInfTest, ShowsTheColumnsOfTheMainWindowsTable)
{
    ShowFor("TOKUISAKI");
    EXPECT_TRUE(Ui.Messages.empty()) << Messages().front();
    EXPECT_EQ(Form->MCCBoxExTblNames->Items(), TableEntries);
    EXPECT_EQ(Form->MCCBoxExTblNames->Text(), Q("TOKUISAKI"));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("得意先マスタ"));
    EXPECT_EQ(Form->windowTitle(), Q("テーブル情報表示 V0.7A"));
    // Ten rows: the header plus TOKUISAKI's nine columns.
    ASSERT_EQ(Form->ComboGrid1->RowCount(), 10);
    QStringList Headers;
    for (int Col = 0; Col < gcCount; ++Col) Headers << Cell(Col, 0);
    EXPECT_EQ(Headers, (QStringList{Q(" No"), Q("項  目  名"), Q("型"), Q("サイズ"), Q("文字表示位置"), Q(" Index"),
                                    Q("表示幅"), Q("コ　メ　ン　ト"), Q("桁数"), Q("小数")}));
    // No header is cut off ("文字表示位置" is wider than its column was made).
    const QHeaderView* Header = Form->ComboGrid1->horizontalHeader();
    // Each column must be strictly wider than its header text as drawn in the header's font.
    for (int Col = 0; Col < gcCount; ++Col)
        EXPECT_GT(Form->ComboGrid1->columnWidth(Col), Header->fontMetrics().horizontalAdvance(Headers[Col])) << Col;

    // Only some rows are checked. Their cells are listed in the order of the gc column indexes,
    // gcCount of them.
    const struct {
        int Row;
        QStringList Cells;
    } Rows[] = {
        {1, {" 1", "TOKUISAKI_CD", "TStringField", "11", Q("左寄せ"), "Index", "10", Q("得意先コード"), "10", "0"}},
        {4, {" 4", "YUBIN_NO", "TStringField", "9", Q("左寄せ"), "", "8", Q("郵便番号"), "8", "0"}},
        {7, {" 7", "YOSHIN_GENDO", "TFMTBCDField", "34", Q("右寄せ"), "", "11", Q("与信限度額"), "10", "2"}},
        {8, {" 8", "TORIHIKI_KAISHI_BI", "TDateTimeField", "8", Q("左寄せ"), "", "19", Q("取引開始日"), "1", "0"}},
        {9, {" 9", "BIKO", "TMemoField", "0", Q("左寄せ"), "", "10", Q("備考"), "10", "0"}},
    };
    for (const auto& R : Rows) {
        QStringList Cells;
        for (int Col = 0; Col < gcCount; ++Col) Cells << Cell(Col, R.Row);
        EXPECT_EQ(Cells, R.Cells) << R.Row;
    }
    EXPECT_EQ(IndexList(), (QStringList{Q("Indexファイル数 = 1"), Q("Index1情報:TOKUISAKI_CD")}));
}

TEST_F(TFormTblInfTest, IndexListsAndKeysOfTheDemoTables)
{
    // Key is what LoadIndexInfo returns. For SHOHIN it is not Index1's column, so the key is not
    // simply the first line of the list.
    const struct {
        const char* Table;
        QStringList Lines;
        const char* Key;
        const char* Marked;   // the columns marked "Index"
    } Cases[] = {
        {"RENRAKU_MEMO", {Q("Indexファイル数 = 0")}, "", ""},
        {"JUCHU_MEISAI", {Q("Indexファイル数 = 1"), Q("Index1情報:JUCHU_NO,GYO_NO DESC")}, "JUCHU_NO,GYO_NO DESC",
         "JUCHU_NO,GYO_NO"},
        {"SHOHIN",
         {Q("Indexファイル数 = 3"), Q("Index1情報:JAN_CD"), Q("Index2情報:SHOHIN_CD"), Q("Index3情報:SHOHIN_NM")},
         "SHOHIN_CD",
         "SHOHIN_CD,JAN_CD,SHOHIN_NM"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Table);
        ShowFor(C.Table);
        EXPECT_EQ(IndexList(), C.Lines);
        QStringList Marked;
        // Marked names are collected in grid order. JUCHU_MEISAI therefore marks both key columns,
        // without "DESC".
        for (int Row = 1; Row < Form->ComboGrid1->RowCount(); ++Row)
            if (Cell(gcIndex, Row) == "Index") Marked << Cell(gcName, Row);
        EXPECT_EQ(Marked.join(','), QString::fromLatin1(C.Marked));
        // The same reading serves the main window's sort order.
        EXPECT_EQ(Form->LoadIndexInfo(C.Table), C.Key);
        // Calling LoadIndexInfo rebuilds the same list the screen showed.
        EXPECT_EQ(IndexList(), C.Lines);
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TFormTblInfTest, ATableIsReadWithOneQueryPerDictionaryView)
{
    TWatchedDriver Watched;
    // Reconnecting through the watched driver's alias makes every statement visible. The log is
    // cleared after connecting, so only the statements run by ShowFor are counted.
    ASSERT_TRUE(Module->DbExConnect(TWatchedDriver::Alias(DbPath), "scott", "tiger"));
    Watched.Log.Statements.clear();
    ShowFor("TOKUISAKI");
    EXPECT_TRUE(Ui.Messages.empty()) << Messages().front();
    ASSERT_EQ(Form->ComboGrid1->RowCount(), 10);
    EXPECT_EQ(Cell(gcComment, 9), Q("備考"));
    EXPECT_EQ(IndexList(), (QStringList{Q("Indexファイル数 = 1"), Q("Index1情報:TOKUISAKI_CD")}));
    // Nine columns: still the table, its comment and its columns' comments,
    // and the indexes read once.
    EXPECT_EQ(Watched.Log.Statements,
              (std::vector<std::string>{"SELECT * FROM TOKUISAKI",
                                        "SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'TOKUISAKI'",
                                        "SELECT COLUMN_NAME,COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'TOKUISAKI' )"}));
    EXPECT_EQ(Watched.Log.IndexLookups, 1);
}

TEST_F(TFormTblInfTest, ARefusedCommentQueryIsReportedAndTheColumnsShow)
{
    TWatchedDriver Watched;
    ASSERT_TRUE(Module->DbExConnect(TWatchedDriver::Alias(DbPath), "scott", "tiger"));
    // Refused is the text of the message shown when the watched driver turns a statement down.
    const std::string Refused = OpenPrefix + DbOraText::TableNotFound;

    // With the column-comment view refused, two messages appear. The table comment, the column
    // names and the four index lines still show, and only the column comments stay empty.
    Watched.Log.Refuse = "USER_COL_COMMENTS";
    ShowFor("SHOHIN");
    EXPECT_EQ(Messages(), (std::vector<std::string>{Refused, "列名抽出で原因不明のエラー発生"}));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("商品マスタ"));
    EXPECT_EQ(Cell(gcName, 1), Q("SHOHIN_CD"));
    EXPECT_EQ(Column(gcComment).join(QString()), QString());
    EXPECT_EQ(IndexList().size(), 4);

    Ui.Messages.clear();
    // With the table-comment view refused, LoadColumns reports failure. The edit keeps its
    // previous text, yet the grid already shows the new table's columns.
    Watched.Log.Refuse = "USER_TAB_COMMENTS";
    Form->Edit_TableComment->setText(Q("前のまま"));
    EXPECT_FALSE(Form->LoadColumns("TOKUISAKI"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{Refused, "表名抽出で原因不明のエラー発生"}));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("前のまま"));
    EXPECT_EQ(Cell(gcName, 1), Q("TOKUISAKI_CD"));
    EXPECT_EQ(Column(gcComment).join(QString()), QString());
}

TEST_F(TFormTblInfTest, LoadIndexInfoWorksWhileHiddenAndQuietly)
{
    ASSERT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->LoadIndexInfo("JUCHU_MEISAI"), "JUCHU_NO,GYO_NO DESC");
    EXPECT_EQ(IndexList(), (QStringList{Q("Indexファイル数 = 1"), Q("Index1情報:JUCHU_NO,GYO_NO DESC")}));
    EXPECT_EQ(Form->LoadIndexInfo("NO_SUCH_TABLE"), "");
    EXPECT_EQ(IndexList(), QStringList{Q("Indexファイル数 = 0")});
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(TFormTblInfTest, ATableThatCannotBeOpenedIsReportedAndTheGridStays)
{
    ShowFor("RENRAKU_MEMO");
    const QStringList Names = Column(gcName);
    ShowFor("NO_SUCH_TABLE");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_NE(Messages()[0].find("NO_SUCH_TABLE"), std::string::npos) << Messages()[0];
    EXPECT_EQ(Column(gcName), Names);
}

TEST_F(TFormTblInfTest, CommentsAreWrittenAndReadBackThroughTheDictionary)
{
    ShowFor("SHOHIN");
    Form->Edit_TableComment->setText(Q("商品'マスタ"));
    Form->ComboGrid1->SetCells(gcComment, RowOf("SHOHIN_CD"), Q("商品コード(O'Neil)"));
    // Apostrophes test the quoting of the COMMENT statements. The empty KIKAKU cell must leave
    // that column's comment as it was, which the read-back below checks.
    Form->ComboGrid1->SetCells(gcComment, RowOf("KIKAKU"), QString());   // an empty cell clears nothing
    Form->BitBtn_CommentClick();
    EXPECT_TRUE(Ui.Messages.empty()) << Messages().front();

    Form->Edit_TableComment->clear();
    // The edit and the cells are emptied first, so the values read back can only come from the
    // database.
    for (int Row = 1; Row < Form->ComboGrid1->RowCount(); ++Row) Form->ComboGrid1->SetCells(gcComment, Row, QString());
    ASSERT_TRUE(Form->LoadColumns("SHOHIN"));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("商品'マスタ"));
    EXPECT_EQ(Cell(gcComment, RowOf("SHOHIN_CD")), Q("商品コード(O'Neil)"));
    EXPECT_EQ(Cell(gcComment, RowOf("KIKAKU")), Q("規格"));
    EXPECT_EQ(Cell(gcComment, RowOf("JAN_CD")), Q("JANコード"));
}

TEST_F(TFormTblInfTest, AFailingCommentStatementStopsTheRest)
{
    ShowFor("RENRAKU_MEMO");
    Form->Edit_TableComment->setText(Q("新しいメモ"));
    // After the swap, the first statement names a column that does not exist. The table comment
    // written before it stays, and no column comment changes.
    Form->BitBtn3Click();   // names and comments swapped: the columns are now named like the comments
    EXPECT_EQ(Cell(gcName, 1), Q("記入日時"));
    EXPECT_EQ(Cell(gcComment, 1), Q("KINYU_NICHIJI"));
    Form->BitBtn_CommentClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("*E:Cs_QueryExecDbExでエラー発生\r\n", 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find("記入日時"), std::string::npos);

    Form->BitBtn3Click();
    EXPECT_EQ(Cell(gcName, 1), Q("KINYU_NICHIJI"));
    ASSERT_TRUE(Form->LoadColumns("RENRAKU_MEMO"));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("新しいメモ"));   // the statement before the failure stays
    EXPECT_EQ(Column(gcComment), (QStringList{Q("記入日時"), Q("記入者"), Q("内容")}));
}

TEST_F(TFormTblInfTest, ScriptWrittenAndReadBack)
{
    // The clock is set to a fixed day plus 10.5/24 of a day, which is 10:30, so the first line of
    // the script is known in advance.
    TFixedClock Clock(0);
    double Now = 0;
    ASSERT_TRUE(Cs_TryEncodeDate(2024, 1, 2, Now));
    Clock.Set(Now + 10.5 / 24);
    ShowFor("JUCHU_MEISAI");
    const std::string Path = Folder.File("juchu.sql");
    // The file already holds text, so the expected contents show that the script replaces it.
    WriteFile("juchu.sql", "old contents");
    // The queued answer fills the save dialog. The request's proposed name is the table name plus
    // ".sql".
    Ui.SaveAnswers.push_back(QString::fromStdString(Path));
    Form->BitBtn_MkSQLClick();
    ASSERT_TRUE(Ui.Messages.empty()) << Messages().front();
    EXPECT_EQ(Ui.SaveRequests.back().FileName, Q("JUCHU_MEISAI.sql"));
    EXPECT_EQ(Form->windowTitle(), Q("テーブル情報表示 Ver 0.72A") + QString::fromStdString(Path));
    EXPECT_EQ(FileBytes(Path), Sjis("-- 2024/01/02 10:30\r\n"
                                    "-- 受注明細\r\n"
                                    "DROP   TABLE JUCHU_MEISAI CASCADE CONSTRAINTS;\r\n"
                                    "CREATE TABLE JUCHU_MEISAI (\r\n"
                                    "        JUCHU_NO         VARCHAR2(12),  -- 受注番号\r\n"
                                    "        GYO_NO         NUMBER(2),  -- 行番号\r\n"
                                    "        SHOHIN_CD         VARCHAR2(13),  -- 商品コード\r\n"
                                    "        SURYO         NUMBER(4),  -- 数量\r\n"
                                    "        TANKA         NUMBER(34),  -- 単価\r\n"
                                    "        NOKI         DATE,  -- 納期\r\n"
                                    "CONSTRAINT JUCHU_MEISAI_PRIMARY_KEY PRIMARY KEY (  )\r\n"
                                    ");\r\n"));

    // Another table on the screen; the script brings its own table back
    // with its comments, which win over the dictionary's.
    ShowFor("URIAGE");
    // These dictionary comments differ from the script's. The read-back below must show the
    // script's own comments.
    Exec("COMMENT ON COLUMN JUCHU_MEISAI.NOKI IS '別の納期'");
    Exec("COMMENT ON TABLE JUCHU_MEISAI IS '別の名前'");
    Ui.OpenAnswers.push_back(QString::fromStdString(Path));
    // Reading the script switches the screen to its table and hands index 0 (JUCHU_MEISAI) to the
    // main window.
    Form->Open2Click();
    EXPECT_TRUE(Ui.Messages.empty()) << Messages().front();
    EXPECT_EQ(Ui.OpenRequests.back().FileName, Q("*.sql"));
    EXPECT_EQ(MainSelected, 0);
    EXPECT_EQ(Form->MCCBoxExTblNames->Text(), Q("JUCHU_MEISAI"));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("受注明細"));
    EXPECT_EQ(Column(gcComment), (QStringList{Q("受注番号"), Q("行番号"), Q("商品コード"), Q("数量"), Q("単価"), Q("納期")}));
    EXPECT_EQ(IndexList(), (QStringList{Q("Indexファイル数 = 1"), Q("Index1情報:JUCHU_NO,GYO_NO DESC")}));
    EXPECT_EQ(Form->StatusPanel1->text(), QString());
}

TEST_F(TFormTblInfTest, ScriptThatCannotBeWritten)
{
    ShowFor("URIAGE");
    // The folder does not exist, so the file cannot be created. The error comes with a single Yes
    // button.
    const std::string Path = Folder.File("no/such/folder/x.sql");
    Ui.SaveAnswers.push_back(QString::fromStdString(Path));
    Form->BitBtn_MkSQLClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Messages()[0], "*E:書込ファイル" + Path + "が作成できません");
    EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Ui.Messages[0].Buttons, mbYes);

    // An empty answer means the dialog was cancelled: no script is written and no message appears.
    Ui.SaveAnswers.push_back(QString());   // cancelled: nothing happens
    Form->BitBtn_MkSQLClick();
    EXPECT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(TFormTblInfTest, ScriptErrors)
{
    ShowFor("SHOHIN");
    const QStringList Comments = Column(gcComment);
    const std::string NotFound = "*E:指定されたファイルには CREATE TABLE 文がありません。\r\n　　SQL文を確認して下さい。";

    // A file without CREATE TABLE still sets the table comment, upper-cased from its first remark,
    // before the message is shown.
    Form->ReadSqlDefinition(QString::fromStdString(WriteFile("plain.sql", "-- just a remark\r\nSELECT 1 FROM DUAL\r\n")));
    ASSERT_EQ(Messages(), std::vector<std::string>{NotFound});
    EXPECT_EQ(Ui.Messages[0].Buttons, mbYes);
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("JUST A REMARK"));

    Ui.Messages.clear();
    const std::string Missing = Folder.File("missing.sql");
    // A missing file gives two messages: the open failure, then the same not-found message.
    Form->ReadSqlDefinition(QString::fromStdString(Missing));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"*E:ファイルが存在しません。(Cs_FTOpen:" + Missing + ")", NotFound}));

    Ui.Messages.clear();
    // The schema prefix is dropped, so the message names HOKA. With no such table, nothing on the
    // screen changes and no table is selected.
    Form->ReadSqlDefinition(QString::fromStdString(WriteFile("other.sql", "CREATE TABLE SCOTT.HOKA(\n  SHOHIN_CD VARCHAR2(1), -- X\n")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"*E:指定されたファイル(HOKA)に対応するテーブルが存在しません。\r\n"
                                                   "　　予めテーブルを作成してから実行して下さい。"});
    EXPECT_EQ(Column(gcComment), Comments);
    EXPECT_EQ(MainSelected, -1);
    EXPECT_EQ(Form->StatusPanel1->text(), QString());
}

TEST_F(TFormTblInfTest, ConversionParameterFile)
{
    ShowFor("TOKUISAKI");
    const QStringList Comments = Column(gcComment);
    const std::string Missing = Folder.File("missing.prm");
    // A missing parameter file gives one message and leaves the comments and the table comment as
    // they were.
    Form->ReadConvParam(QString::fromStdString(Missing));
    EXPECT_EQ(Messages(), std::vector<std::string>{"*E:ファイルが存在しません。(Cs_FTOpen:" + Missing + ")"});
    EXPECT_EQ(Column(gcComment), Comments);
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("得意先マスタ"));

    Ui.Messages.clear();
    // TITLE gives the table comment without its space. On FLD lines (in either case) the eighth
    // field is the comment, upper-cased, and extra fields are ignored. The REM line changes
    // nothing.
    Ui.OpenAnswers.push_back(QString::fromStdString(WriteFile(
        "tokui.prm", Sjis("TITLE 得意先 マスタ(新)\r\nFLD 1,A,B,10,C,D,TOKUISAKI_CD,得意先コード,旧\r\n"
                          "fld 2,a,b,60,c,d,tokuisaki_nm,name\r\nREM anything\r\n"))));
    Form->N3Click();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Ui.OpenRequests.back().FileName, Q("*.prm"));
    EXPECT_EQ(Form->Edit_TableComment->text(), Q("得意先マスタ(新)"));
    EXPECT_EQ(Cell(gcComment, 1), Q("得意先コード"));
    EXPECT_EQ(Cell(gcComment, 2), Q("NAME"));
    EXPECT_EQ(Cell(gcComment, 3), Comments[2]);
    // Reading the parameter file empties the index list. The window title ends with the file's
    // name.
    EXPECT_EQ(Form->ListBoxIndexInfo->count(), 0);
    EXPECT_TRUE(Form->windowTitle().endsWith(Q("tokui.prm")));
}

TEST_F(TFormTblInfTest, ClipboardTextsAndTheHandOver)
{
    ShowFor("RENRAKU_MEMO");
    // The clipboard receives a SELECT that names every grid column in grid order.
    Form->BitBtn4Click();
    EXPECT_EQ(QApplication::clipboard()->text(), Q("SELECT KINYU_NICHIJI,KINYU_SHA,NAIYO FROM RENRAKU_MEMO"));

    Form->BitBtn_Copy->click();
    const QString Spec = QApplication::clipboard()->text();
    EXPECT_TRUE(Spec.startsWith(Q("テーブル情報表示 V0.7A\r\n\r\n表名：\tRENRAKU_MEMO\t連絡メモ（索引なし）\r\n\r\n"
                                  "インデックス名：\r\nIndexファイル数 = 0\r\n\r\nNo\t")))
        << Spec.toStdString();
    EXPECT_TRUE(Spec.endsWith(Q("3\tNAIYO\t文字型\t\t内容\t200\t0\t\r\n"))) << Spec.toStdString();

    // With the box unchecked, the copy holds every grid column: padded number, size, alignment and
    // width. Checked, it holds only some of them.
    Form->CheckBoxShiyou->setChecked(false);
    Form->BitBtn_Copy->click();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(Q(" 3\tNAIYO\t文字型\t201\t左寄せ\t\t200\t内容\t200\t0\t\r\n")));

    // The C1 action copies the type names as they stand in the grid and appends the index list.
    Form->C1->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(
        Q(" 3\tNAIYO\tTStringField\t201\t左寄せ\t\t200\t内容\t200\t0\t\r\n\r\nIndexファイル数 = 0\r\n")));

    TGridRows Received;
    int Calls = 0;
    // The hook receives the grid as Shift-JIS rows: the header plus three columns, four rows in
    // all. The comment edited just before the click shows that the current cell contents are
    // handed over.
    Form->OnObjectMake = [&](const TGridRows& Grid) {
        Received = Grid;
        ++Calls;
    };
    Form->ComboGrid1->SetCells(gcComment, 2, Q("書いた人"));
    Form->BitBtn2->click();
    ASSERT_EQ(Calls, 1);
    ASSERT_EQ(Received.size(), 4u);
    EXPECT_EQ(Received[0], ColumnGridHeaders());
    EXPECT_EQ(Received[2][gcName], "KINYU_SHA");
    EXPECT_EQ(Received[2][gcComment], Sjis("書いた人"));
    EXPECT_EQ(Received[3][gcWidth], "200");
}

} // namespace
