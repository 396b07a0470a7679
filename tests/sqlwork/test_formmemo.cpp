// The SQL editor window, offscreen: slots, keyword insertion, files, keys,
// find and replace, and the tools' buttons.
#include "sqlwork/formmemo.h"

#include "common/cs_globals.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_ui.h"
#include "sqlwork/memo_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests write UTF-8 literals, while files and slots hold Shift-JIS.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

std::string FileBytes(const fs::path& Name)
{
    // Returns the whole file as raw bytes; a file that is missing gives an empty string.
    std::ifstream In(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A settings folder of its own as BasePath and current folder, a recorder
// answering the dialogs, and a fresh window.
class FormMemoTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, giving each test its own folder. ENV holds the slot
    // files, and the current folder is where the temporary writes go.
    void SetUp() override
    {
        char Pattern[] = "/tmp/formmemo-XXXXXX";
        Base = mkdtemp(Pattern);
        fs::create_directories(Base / "ENV");
        OldDir = fs::current_path();
        fs::current_path(Base);
        // BasePath and the globals MemoTblName and Cs_ResultText are program-wide, so they are
        // saved or cleared here to keep tests apart.
        OldBasePath = BasePath;
        BasePath = Base.string();
        MemoTblName.clear();
        Cs_ResultText.clear();
        Recorder = std::make_unique<TUiRecorder>();
    }

    void TearDown() override
    {
        // The window is destroyed first, then the recorder. Only after that are the old base path
        // and folder restored and the test folder removed.
        Form.reset();
        Recorder.reset();
        BasePath = OldBasePath;
        fs::current_path(OldDir);
        fs::remove_all(Base);
    }

    TFormMemo& Make()
    {
        // Replaces any earlier window with a fresh one.
        Form = std::make_unique<TFormMemo>();
        return *Form;
    }

    QString Text() const { return Form->Memo1->toPlainText(); }
    void SetText(const QString& T) const { Form->Memo1->setPlainText(T); }
    // With an anchor, the selection runs from Anchor to Position and the caret ends at Position.
    // For example, SetCaret(2, 6) selects characters 2 to 5 and leaves the caret at 2.
    void SetCaret(int Position, int Anchor = -1) const
    {
        QTextCursor C = Form->Memo1->textCursor();
        C.setPosition(Anchor < 0 ? Position : Anchor);
        if (Anchor >= 0) C.setPosition(Position, QTextCursor::KeepAnchor);
        Form->Memo1->setTextCursor(C);
    }
    int Caret() const { return Form->Memo1->textCursor().position(); }

    fs::path Base, OldDir;
    std::string OldBasePath;
    std::unique_ptr<TUiRecorder> Recorder;
    std::unique_ptr<TFormMemo> Form;
};

TEST_F(FormMemoTest, CreationMarksTheTitleEmptiesTheNameAndLoadsSlots)
{
    // Memo3.ini holds slot 3, in Shift-JIS with CRLF line ends, and is read when the window is
    // created.
    std::ofstream(Base / "ENV" / "Memo3.ini", std::ios::binary) << "SELECT *\r\n" << Sjis("FROM 表") << "\r\n";
    TFormMemo& F = Make();
    EXPECT_EQ(F.objectName(), "FormMemo");
    EXPECT_EQ(F.windowTitle(), QString::fromUtf8("SQL命令入力用 V0.7A"));
    EXPECT_EQ(F.pos(), QPoint(0, 0));
    EXPECT_TRUE(F.EditFID->text().isEmpty());
    EXPECT_TRUE(F.MemorySlots().Slot(1).empty());
    // ButtonSlot is indexed from zero, so index 2 shows slot 3, with LF line ends in the editor.
    F.ButtonSlot[2]->click();
    EXPECT_EQ(Text(), QString::fromUtf8("SELECT *\nFROM 表"));
    EXPECT_FALSE(F.CheckBoxOver->isChecked());
    EXPECT_TRUE(F.CheckBoxAlias->isChecked());
    EXPECT_FALSE(F.CheckBoxEdOp->isChecked());
}

TEST_F(FormMemoTest, ControlsCarryTheirCaptions)
{
    TFormMemo& F = Make();
    // Pairs of object name and caption; slots 1 and 9 use full-width digits.
    const std::pair<const char*, const char*> Captions[] = {
        {"ButtonOK", "OK"}, {"ButtonClear", "CLEAR"}, {"ButtonCancel", "CANCEL"}, {"CheckBoxOver", "上書"},
        {"ButtonSqlWrite", "SQL文書込"}, {"ButtonSqlOverwrite", "SQL文上書"}, {"ButtonMemorize", "記憶"},
        {"ButtonSlot1", "１"}, {"ButtonSlot9", "９"}, {"ButtonSlot10", "10"}, {"ButtonSelect", "SELECT"},
        {"ButtonAster", "*"}, {"ButtonTblName", "表名"}, {"ButtonToDtime", "TO_DTIME"}, {"ButtonNot", "NOT"},
        {"CheckBoxEdOp", "カンマ改行"}, {"ButtonKaiseki", "解析"}, {"ButtonClipCopy", "Clip Copy(&C)"},
        {"ButtonPaste", "貼付(&P)"}, {"ButtonSeikei", "整形"}, {"ButtonColumnNames", "列名取出"},
        {"ButtonSelectMake", "SELECT文作成(&S)"}, {"ButtonInsMake", "INS作成"},
        {"CheckBoxAlias", "エリアスも書込"}, {"ButtonTmpWrite", "SQL仮書込"},
    };
    for (const auto& [Name, Caption] : Captions) {
        auto* Button = F.findChild<QAbstractButton*>(QString::fromLatin1(Name));
        // ASSERT stops the test if a control is missing, before its caption is read.
        ASSERT_NE(Button, nullptr) << Name;
        EXPECT_EQ(Button->text(), QString::fromUtf8(Caption)) << Name;
    }
    for (const char* Name : {"Memo1", "EditFID", "EditAlias", "ComboBoxItem", "StatusBar1", "MainMenu1"})
        EXPECT_NE(F.findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
    EXPECT_EQ(F.ButtonKaiseki->toolTip(), QString::fromUtf8(
        "この機能を利用するには := 以降の '(シングルクォーク)からの文字列をMemoにコピーしてください"));
    EXPECT_EQ(F.ButtonSeikei->toolTip(), F.ButtonKaiseki->toolTip());
    F.show();  // the rows must fit: a shown window keeps its 1024 by 600
    EXPECT_EQ(F.size(), QSize(1024, 600));
}

TEST_F(FormMemoTest, MemorizeElevenTimesKeepsTheLastTen)
{
    TFormMemo& F = Make();
    // Slot 1 receives the newest text, so after eleven texts slot N holds "text 12−N". Slot 10
    // holds "text 2", and "text 1" has been dropped.
    for (int I = 1; I <= 11; ++I) {
        SetText(QStringLiteral("text %1").arg(I));
        F.ButtonMemorize->click();
    }
    for (int N = 1; N <= 10; ++N) {
        F.ButtonSlot[static_cast<size_t>(N - 1)]->click();
        EXPECT_EQ(Text(), QStringLiteral("text %1").arg(12 - N)) << N;
    }
    EXPECT_EQ(F.MemorySlots().Slot(1), "text 11");  // showing a slot leaves it as it was
}

TEST_F(FormMemoTest, KeywordOnAnEmptyEditorBecomesTheFirstLine)
{
    TFormMemo& F = Make();
    // On an empty editor the keyword and one space make the first line, leaving the caret at 7.
    F.ButtonSelect->click();
    EXPECT_EQ(Text(), QStringLiteral("SELECT "));
    EXPECT_EQ(Caret(), 7);
    // UPDATE goes in at the caret as "UPDATE  SET ".
    F.ButtonUpdate->click();
    EXPECT_EQ(Text(), QStringLiteral("SELECT UPDATE  SET "));
}

TEST_F(FormMemoTest, KeywordGoesBeforeASelectionWhichStays)
{
    TFormMemo& F = Make();
    SetText(QString::fromUtf8("表 abc def"));
    SetCaret(2, 6);  // "abc" selected
    // " FROM " is six characters and goes in at position 2, the start of the selection. The caret
    // ends at 2 + 6 = 8, and the selected text stays in place unselected.
    F.ButtonFrom->click();
    EXPECT_EQ(Text(), QString::fromUtf8("表  FROM abc def"));
    EXPECT_EQ(Caret(), 8);
    EXPECT_FALSE(F.Memo1->textCursor().hasSelection());
}

TEST_F(FormMemoTest, TableNameButtonAndColumnDoubleClick)
{
    TFormMemo& F = Make();
    // With no table name the button still inserts its two spaces.
    F.ButtonTblName->click();
    EXPECT_EQ(Text(), QStringLiteral("  "));
    MemoTblName = Sjis("社員");
    F.ButtonTblName->click();
    // The name goes in at the caret, with a space on each side.
    EXPECT_EQ(Text(), QString::fromUtf8("   社員 "));
    F.ComboBoxItem->addItems({QStringLiteral("SYAIN_CD")});
    F.ComboBoxItem->setCurrentIndex(0);
    // A double-click appends the chosen column and a comma.
    QTest::mouseDClick(F.ComboBoxItem->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(Text(), QString::fromUtf8("   社員 SYAIN_CD,"));
}

TEST_F(FormMemoTest, WritingWithAliasTwiceAddsOneAliasLine)
{
    TFormMemo& F = Make();
    SetText(QString::fromUtf8("SELECT *\n\nFROM 表"));
    F.EditAlias->setText(QStringLiteral("ORCL"));
    const QString Name = QString::fromStdString((Base / "out.sql").string());
    Recorder->SaveAnswers = {Name};
    F.ButtonSqlWrite->click();
    // The written file has a blank line as "---", CRLF line ends, Shift-JIS text and an alias line
    // at the end.
    const std::string Expected = "SELECT *\r\n---\r\n" + Sjis("FROM 表") + "\r\n//[DataSource]ORCL\r\n";
    EXPECT_EQ(FileBytes(Base / "out.sql"), Expected);
    EXPECT_EQ(F.EditFID->text(), Name);
    ASSERT_EQ(Recorder->SaveRequests.size(), 1u);
    // The save dialog proposes "tmp.sql".
    EXPECT_EQ(Recorder->SaveRequests[0].FileName, QStringLiteral("tmp.sql"));

    // Read it back and write it again: the alias line is there already.
    Recorder->OpenAnswers = {Name};
    F.MenuFileRead->trigger();
    F.ButtonSqlOverwrite->click();
    // Writing again after reading the file back gives the same bytes, so the alias line is not
    // added twice.
    EXPECT_EQ(FileBytes(Base / "out.sql"), Expected);
    EXPECT_TRUE(Recorder->Messages.empty());
}

TEST_F(FormMemoTest, CancelledSaveDialogWritesNothing)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("X"));
    F.ButtonSqlWrite->click();  // no answer queued: cancelled
    EXPECT_FALSE(fs::exists(Base / "tmp.sql"));
    // The proposed name stays in the field although nothing was written.
    EXPECT_EQ(F.EditFID->text(), QStringLiteral("tmp.sql"));
}

TEST_F(FormMemoTest, TemporaryWriteGoesToTmpSqlInTheCurrentFolder)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("SELECT 1"));
    // The temporary write ignores EditFID. It writes TMP.SQL in the current folder, with an empty
    // alias line.
    F.ButtonTmpWrite->click();
    EXPECT_EQ(FileBytes(Base / "TMP.SQL"), "SELECT 1\r\n//[DataSource]\r\n");
    EXPECT_EQ(F.EditFID->text(), QStringLiteral("TMP.SQL"));
}

TEST_F(FormMemoTest, FailedWriteReportsAndKeepsTheName)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("X"));
    F.EditFID->setText(QStringLiteral("a.sql"));
    // A path inside a folder that does not exist makes the write fail. The error is reported and
    // the old name is kept.
    Recorder->SaveAnswers = {QString::fromStdString((Base / "no" / "b.sql").string())};
    F.ButtonSqlWrite->click();
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_EQ(Recorder->Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(F.EditFID->text(), QStringLiteral("a.sql"));
}

TEST_F(FormMemoTest, CtrlSBeforeAndAfterARead)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("A"));
    F.EditAlias->setText(QStringLiteral("DB"));
    // Ctrl+S with no file name writes tmp.sql in the current folder.
    QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FileBytes(Base / "tmp.sql"), "A\r\n//[DataSource]DB\r\n");
    EXPECT_EQ(F.EditFID->text(), QStringLiteral("tmp.sql"));
    EXPECT_EQ(Text(), QStringLiteral("A"));  // the key itself typed nothing

    std::ofstream(Base / "in.sql", std::ios::binary) << "B\r\n\r\nC\r\n";
    const QString In = QString::fromStdString((Base / "in.sql").string());
    Recorder->OpenAnswers = {In};
    // The file read becomes the one that Ctrl+S writes to.
    F.MenuRead->trigger();
    EXPECT_EQ(Text(), QStringLiteral("B\n\nC\n"));  // the file's text, its last line end included
    EXPECT_EQ(F.EditFID->text(), In);
    QTest::keyClicks(F.Memo1, "x");
    QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
    // The "x" typed at the caret goes before the first line, and the line ends are written back as
    // CRLF.
    EXPECT_EQ(FileBytes(Base / "in.sql"), "xB\r\n\r\nC\r\n");
    // After the save, the editor has no undo history left.
    EXPECT_FALSE(F.Memo1->document()->isUndoAvailable());
}

// Files as a Linux user has them: read, saved with Ctrl+S, and compared byte
// for byte.
TEST_F(FormMemoTest, AFileReadAndSavedUnchangedKeepsItsBytes)
{
    struct TCase { const char* Name; std::string Bytes; const char* ShownUtf8; };
    // Each case gives the file bytes and the expected editor text. The BOM and CRLF case shows
    // without the BOM and with LF ends, yet must save back with both.
    const TCase Cases[] = {
        {"utf8-lf.sql", "-- 社員の一覧\nSELECT 社員番号, 氏名\nFROM 社員\n", "-- 社員の一覧\nSELECT 社員番号, 氏名\nFROM 社員\n"},
        {"utf8-beyond.sql", "SELECT '\xE2\x82\xAC\xC2\xA0\xF0\x9F\x98\x80' FROM DUAL", "SELECT '\xE2\x82\xAC\xC2\xA0\xF0\x9F\x98\x80' FROM DUAL"},
        {"utf8-bom-crlf.sql", "\xEF\xBB\xBFSELECT 1\r\n\r\n-- 表\r\n", "SELECT 1\n\n-- 表\n"},
        {"sjis-lf.sql", Sjis("SELECT 表\n\n"), "SELECT 表\n\n"},
    };
    TFormMemo& F = Make();
    for (const TCase& C : Cases) {
        std::ofstream(Base / C.Name, std::ios::binary) << C.Bytes;
        Recorder->OpenAnswers = {QString::fromStdString((Base / C.Name).string())};
        F.MenuRead->trigger();
        // Shown as written, no mojibake (the raw text: no-break spaces kept).
        EXPECT_EQ(F.Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                  QString::fromUtf8(C.ShownUtf8)) << C.Name;
        QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
        // Saving an unchanged file gives back exactly the bytes that were read.
        EXPECT_EQ(FileBytes(Base / C.Name), C.Bytes) << C.Name;
    }
    EXPECT_TRUE(Recorder->Messages.empty());

    // Edited, a UTF-8 file stays UTF-8 with its own line ends.
    Recorder->OpenAnswers = {QString::fromStdString((Base / "utf8-lf.sql").string())};
    F.MenuRead->trigger();
    QTest::keyClicks(F.Memo1, "x");
    QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
    // The edited UTF-8 file keeps its LF ends, with no CR added.
    EXPECT_EQ(FileBytes(Base / "utf8-lf.sql"), "x-- 社員の一覧\nSELECT 社員番号, 氏名\nFROM 社員\n");
    EXPECT_TRUE(Recorder->Messages.empty());
}

TEST_F(FormMemoTest, CharactersShiftJisCannotHoldAreNamedBeforeAnythingIsWritten)
{
    TFormMemo& F = Make();
    // The text holds characters that Shift-JIS cannot hold. The question lists each one with its
    // code point and its line.
    SetText(QString::fromUtf8("SELECT '\xE2\x82\xAC' FROM 表\n-- \xF0\x9F\x98\x80 \xE2\x82\xAC"));
    F.CheckBoxAlias->setChecked(false);
    F.EditFID->setText(QStringLiteral("out.sql"));
    const std::string Question =
        "次の文字は Shift-JIS にないため「?」に置き換わります：U+20AC「€」（1行目）、U+1F600「😀」（2行目）。\r\n"
        "ファイル \"out.sql\" に書き込みますか？";
    // Answering No writes nothing at all.
    Recorder->MessageAnswers = {mrNo};
    F.ButtonSqlOverwrite->click();
    EXPECT_FALSE(fs::exists(Base / "out.sql"));
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_EQ(Recorder->Messages[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(Cs_SjisToUtf8(Recorder->Messages[0].Text), Question);
    EXPECT_EQ(Recorder->Messages[0].Buttons, mbYes | mbNo);

    Recorder->MessageAnswers = {mrYes};
    F.ButtonSqlOverwrite->click();
    // Answering Yes writes each of those characters as '?'. The message count of 2 shows the
    // question was asked again.
    EXPECT_EQ(FileBytes(Base / "out.sql"), "SELECT '?' FROM " + Sjis("表") + "\r\n-- ? ?\r\n");
    EXPECT_EQ(Recorder->Messages.size(), 2u);
}

TEST_F(FormMemoTest, AFileNeitherShiftJisNorUtf8IsRewrittenOnlyWhenTheUserAgrees)
{
    TFormMemo& F = Make();
    const std::string Bytes = "SELECT 1\r\n-- \x82\xFD broken\r\n";
    std::ofstream(Base / "odd.sql", std::ios::binary) << Bytes;
    const QString Name = QString::fromStdString((Base / "odd.sql").string());
    Recorder->OpenAnswers = {Name};
    F.MenuRead->trigger();
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_EQ(Recorder->Messages[0].Kind, TMsgKind::Warning);
    EXPECT_NE(Cs_SjisToUtf8(Recorder->Messages[0].Text).find("（2行目）"), std::string::npos)
        << Cs_SjisToUtf8(Recorder->Messages[0].Text);

    // Saving asks first, and No leaves the file untouched.
    Recorder->MessageAnswers = {mrNo};
    QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FileBytes(Base / "odd.sql"), Bytes);  // untouched
    ASSERT_EQ(Recorder->Messages.size(), 2u);
    const std::string Asked = Cs_SjisToUtf8(Recorder->Messages[1].Text);
    EXPECT_NE(Asked.find("正しく読めない部分がありました（2行目）"), std::string::npos) << Asked;

    // Yes rewrites the file; the readable start stays the same.
    Recorder->MessageAnswers = {mrYes};
    QTest::keyClick(F.Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(FileBytes(Base / "odd.sql"), Bytes);
    EXPECT_EQ(FileBytes(Base / "odd.sql").rfind("SELECT 1\r\n-- ", 0), 0u);
}

TEST_F(FormMemoTest, AFailedWriteLeavesTheOldFileWhole)
{
    // A write that fails part-way (here: a file size limit, as a full disk
    // would) must not leave the file cut short.
    TFormMemo& F = Make();
    // The old file is 200 bytes and the new text is 300 characters, so the 100-byte limit makes
    // the write fail part-way.
    const std::string Old(200, 'o');
    std::ofstream(Base / "keep.sql", std::ios::binary) << Old;
    F.EditFID->setText(QString::fromStdString((Base / "keep.sql").string()));
    SetText(QString(300, QLatin1Char('n')));
    struct rlimit Saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
    struct rlimit Small = Saved;
    Small.rlim_cur = 100;
    // SIGXFSZ is ignored, so going past the limit makes the write fail instead of ending the
    // process.
    auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
    F.ButtonSqlOverwrite->click();
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
    EXPECT_EQ(FileBytes(Base / "keep.sql"), Old);
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_EQ(Recorder->Messages[0].Kind, TMsgKind::Error);
    // Only ENV and keep.sql may remain in the folder.
    size_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Base)) ++Files;
    EXPECT_EQ(Files, 2u);  // ENV and keep.sql: no temporary file left behind
}

TEST_F(FormMemoTest, KeywordButtonsLeaveTheFocusInTheEditor)
{
    TFormMemo& F = Make();
    // Focus only moves inside an active window, so the window is shown and activated first.
    F.show();
    QApplication::setActiveWindow(&F);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F));
    F.Memo1->setFocus();
    for (QPushButton* Button : {F.ButtonSelect, F.ButtonFrom, F.ButtonToDate}) {
        QTest::mouseClick(Button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), F.Memo1) << Button->objectName().toStdString();
    }
    SetText(QString());
    QTest::mouseClick(F.ButtonSelect, Qt::LeftButton);
    // The key goes to whatever widget has focus, so the text "SELECT x" shows the focus stayed in
    // the editor.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(Text(), QStringLiteral("SELECT x"));
}

TEST_F(FormMemoTest, InputMethodTextFollowsTheOverwriteAndControlCharacterRules)
{
    TFormMemo& F = Make();
    // Sends text as an input method commit, the way the editor receives composed text.
    auto Commit = [&F](const QString& Text) {
        QInputMethodEvent Event;
        Event.setCommitString(Text);
        QCoreApplication::sendEvent(F.Memo1, &Event);
    };
    SetText(QString::fromUtf8("いう\nえ"));
    SetCaret(0);
    Commit(QString::fromUtf8("漢"));
    EXPECT_EQ(Text(), QString::fromUtf8("漢いう\nえ"));  // insert mode

    F.CheckBoxOver->setChecked(true);
    SetText(QString::fromUtf8("いう\nえ"));
    SetCaret(0);
    Commit(QString::fromUtf8("漢"));
    // In overwrite mode, "漢" replaces one character.
    EXPECT_EQ(Text(), QString::fromUtf8("漢う\nえ"));
    Commit(QString::fromUtf8("字体"));  // two characters, but only one before the line end
    // "字" replaces "う", which was the last character before the line end, and "体" is inserted, so
    // the next line is untouched.
    EXPECT_EQ(Text(), QString::fromUtf8("漢字体\nえ"));
    Commit(QString::fromUtf8("\t\x1B語"));  // control characters are dropped
    EXPECT_EQ(Text(), QString::fromUtf8("漢字体語\nえ"));
}

TEST_F(FormMemoTest, CtrlKeysAreConsumedAndControlCharactersDropped)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("ab"));
    SetCaret(1);
    // Ctrl+End is consumed, so the caret stays at 1. Ctrl+A selects nothing, and Escape and Tab
    // type nothing.
    QTest::keyClick(F.Memo1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Caret(), 1);
    QTest::keyClick(F.Memo1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(F.Memo1->textCursor().hasSelection());
    QTest::keyClick(F.Memo1, Qt::Key_Escape);
    QTest::keyClick(F.Memo1, Qt::Key_Tab);
    EXPECT_EQ(Text(), QStringLiteral("ab"));
    QTest::keyClicks(F.Memo1, "X");
    QTest::keyClick(F.Memo1, Qt::Key_Return);
    // "X" goes in at the caret and Return splits the line there.
    EXPECT_EQ(Text(), QStringLiteral("aX\nb"));
    // Undo still works, as the changed text shows.
    QTest::keyClick(F.Memo1, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_NE(Text(), QStringLiteral("aX\nb"));
}

TEST_F(FormMemoTest, OverwriteModeAndTheInsertKey)
{
    TFormMemo& F = Make();
    // Insert ticks the check box, while the editor's own overwrite mode stays off.
    QTest::keyClick(F.Memo1, Qt::Key_Insert);
    ASSERT_TRUE(F.CheckBoxOver->isChecked());
    EXPECT_FALSE(F.Memo1->overwriteMode());  // the check box alone decides
    SetText(QString::fromUtf8("ab\n表c"));
    SetCaret(0);
    // "X" replaces "a", and at the line end "Y" is inserted instead of eating the newline.
    QTest::keyClicks(F.Memo1, "X");
    EXPECT_EQ(Text(), QString::fromUtf8("Xb\n表c"));
    SetCaret(2);  // before the line end
    QTest::keyClicks(F.Memo1, "Y");
    EXPECT_EQ(Text(), QString::fromUtf8("XbY\n表c"));
    SetCaret(4);  // on 表, two bytes
    QTest::keyClicks(F.Memo1, "Z");
    EXPECT_EQ(Text(), QString::fromUtf8("XbY\nZc"));
    SetCaret(6);  // at the end
    // At the end of the text the character is added.
    QTest::keyClicks(F.Memo1, "W");
    EXPECT_EQ(Text(), QString::fromUtf8("XbY\nZcW"));
    // Releasing Insert on its own clears the check box, and typing inserts again.
    QTest::keyRelease(F.Memo1, Qt::Key_Insert);
    EXPECT_FALSE(F.CheckBoxOver->isChecked());
    SetCaret(0);
    QTest::keyClicks(F.Memo1, "V");
    EXPECT_EQ(Text(), QString::fromUtf8("VXbY\nZcW"));
}

TEST_F(FormMemoTest, ReplaceAllFromTheCaret)
{
    TFormMemo& F = Make();
    F.ReplaceDialog1->EditFindText->setText(QStringLiteral("a"));
    F.ReplaceDialog1->EditReplaceText->setText(QStringLiteral("b"));
    SetText(QStringLiteral("aaa"));
    SetCaret(0);
    // Replace all works from the caret to the end. With the caret at 1, the first 'a' is kept
    // ("abb"), and the caret goes to 0 both times.
    F.ReplaceDialog1->ButtonReplaceAll->click();
    EXPECT_EQ(Text(), QStringLiteral("bbb"));
    EXPECT_EQ(Caret(), 0);
    SetText(QStringLiteral("aaa"));
    SetCaret(1);
    F.ReplaceDialog1->ButtonReplaceAll->click();
    EXPECT_EQ(Text(), QStringLiteral("abb"));
    EXPECT_EQ(Caret(), 0);
}

TEST_F(FormMemoTest, ReplaceOneWithDoubleByteText)
{
    TFormMemo& F = Make();
    F.ReplaceDialog1->EditFindText->setText(QStringLiteral("A"));
    F.ReplaceDialog1->EditReplaceText->setText(QString::fromUtf8("漢字"));
    SetText(QString::fromUtf8("表a\n表a"));
    SetCaret(2);
    // With the caret at 2, the match is found at 4 although the case differs. "漢字" replaces it and
    // the caret lands at 4 + 2 = 6.
    F.ReplaceDialog1->ButtonReplace->click();
    EXPECT_EQ(Text(), QString::fromUtf8("表a\n表漢字"));
    EXPECT_EQ(Caret(), 6);  // directly after the inserted text
    F.ReplaceDialog1->ButtonFindNext->click();  // has no action
    EXPECT_EQ(Caret(), 6);
}

TEST_F(FormMemoTest, FindAtTheCaretFindsTheSameOccurrenceTwice)
{
    TFormMemo& F = Make();
    SetText(QString::fromUtf8("表 SELECT x select"));
    SetCaret(2);
    // The caret is at 2, the start of "SELECT", and the search ignores case.
    F.MenuEditFind->trigger();
    F.FindDialog1->EditFindText->setText(QStringLiteral("select"));
    // A match at the caret itself is found, the caret stays at its start, and the dialog closes.
    F.FindDialog1->ButtonFindNext->click();
    EXPECT_EQ(Caret(), 2);
    EXPECT_FALSE(F.FindDialog1->isVisible());
    // Because the caret stays at the start of the match, a second search finds the same
    // occurrence.
    F.FindDialog1->ButtonFindNext->click();
    EXPECT_EQ(Caret(), 2);
    SetCaret(3);
    // From position 3 the next match is "select" at 11.
    F.FindDialog1->ButtonFindNext->click();
    EXPECT_EQ(Caret(), 11);
    F.FindDialog1->EditFindText->setText(QStringLiteral("nothing"));
    // When nothing is found, the caret stays put and no message is shown.
    F.FindDialog1->ButtonFindNext->click();
    EXPECT_EQ(Caret(), 11);
    EXPECT_TRUE(Recorder->Messages.empty());
}

TEST_F(FormMemoTest, KaisekiAndSeikeiReplaceTheLines)
{
    TFormMemo& F = Make();
    SetText(QStringLiteral("//[DataSource]orcl\n//[TableName]syain\n'select a, b ' + \n'from t';"));
    // Kaiseki takes the text inside the quotes of each line, in capitals. The "//[DataSource]" and
    // "//[TableName]" lines set the alias and the table name in capitals.
    F.ButtonKaiseki->click();
    EXPECT_EQ(Text(), QStringLiteral(" SELECT A, B \n FROM T"));
    EXPECT_EQ(F.EditAlias->text(), QStringLiteral("ORCL"));
    EXPECT_EQ(MemoTblName, "SYAIN");
    F.CheckBoxEdOp->setChecked(true);
    // With comma-newline on, Seikei breaks the line after each comma.
    F.ButtonSeikei->click();
    EXPECT_EQ(Text(), QStringLiteral(" SELECT A,\n B \n FROM T"));
}

TEST_F(FormMemoTest, StatementsOfTheColumnBoxGoToTheClipboard)
{
    TFormMemo& F = Make();
    F.ComboBoxItem->addItems({QStringLiteral("A"), QString::fromUtf8("名前")});
    MemoTblName = "T1";
    SetText(QStringLiteral("keep"));
    // SELECT is built from every column in the box and MemoTblName, and goes to the clipboard.
    F.ButtonSelectMake->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("SELECT A,名前 FROM T1"));
    // The INSERT uses the same column list and selects FROM TMP.
    F.ButtonInsMake->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("INSERT INTO ( A,名前 ) SELECT A,名前 FROM TMP"));
    // In this case the column-name button leaves the editor text unchanged.
    F.ButtonColumnNames->click();
    EXPECT_EQ(Text(), QStringLiteral("keep"));
    // Clip Copy puts the editor's own text on the clipboard.
    F.ButtonClipCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));
}

TEST_F(FormMemoTest, ResultTextOnShowOkAndCancel)
{
    TFormMemo& F = Make();
    // Showing the window sets the result to "ERROR"; only OK changes it to "OK" and hides the
    // window.
    F.show();
    EXPECT_EQ(Cs_ResultText, "ERROR");
    F.ButtonOK->click();
    EXPECT_EQ(Cs_ResultText, "OK");
    EXPECT_FALSE(F.isVisible());
    F.show();
    EXPECT_EQ(Cs_ResultText, "ERROR");
    // Cancel and the Exit menu leave the result at "ERROR".
    F.ButtonCancel->click();
    EXPECT_EQ(Cs_ResultText, "ERROR");
    F.show();
    F.MenuFileExit->trigger();
    EXPECT_EQ(Cs_ResultText, "ERROR");
    EXPECT_FALSE(F.isVisible());
}

TEST_F(FormMemoTest, WritingTheSlotsWritesTenFilesAndReportsFailures)
{
    TFormMemo& F = Make();
    SetText(QString::fromUtf8("SELECT 表"));
    F.ButtonMemorize->click();
    // An empty vector means every slot was written. Empty slots still get a file, of zero bytes.
    EXPECT_TRUE(F.WriteMemorySlots().empty());
    EXPECT_EQ(FileBytes(Base / "ENV" / "Memo1.ini"), Sjis("SELECT 表") + "\r\n");
    for (int N = 2; N <= 10; ++N) {
        const fs::path Slot = Base / "ENV" / ("Memo" + std::to_string(N) + ".ini");
        EXPECT_TRUE(fs::exists(Slot)) << N;
        EXPECT_EQ(fs::file_size(Slot), 0u) << N;
    }
    // A new window reads them back.
    TFormMemo Again;
    // A second window reads slot 1 back from the files just written.
    EXPECT_EQ(Again.MemorySlots().Slot(1), Sjis("SELECT 表"));  // slots hold Shift-JIS

    fs::remove_all(Base / "ENV");
    // With ENV removed, all ten writes fail, and the paths come back in slot order, so Memo10.ini
    // is last.
    const std::vector<std::string> Failed = F.WriteMemorySlots();
    ASSERT_EQ(Failed.size(), 10u);
    EXPECT_EQ(Failed[9], (Base / "ENV" / "Memo10.ini").string());
}

TEST_F(FormMemoTest, ASlotWithCharactersShiftJisCannotHoldIsWrittenOnlyWhenTheUserAgrees)
{
    TFormMemo& F = Make();
    SetText(QString::fromUtf8("SELECT 'plain'"));
    F.ButtonMemorize->click();
    ASSERT_TRUE(F.WriteMemorySlots().empty());
    // Only "é" is named in the question below, so "〜" has a Shift-JIS form and is kept.
    SetText(QString::fromUtf8("WHERE NOTE = 'café 10〜20'"));
    F.ButtonMemorize->click();
    const fs::path Slot1 = Base / "ENV" / "Memo1.ini";

    // No skips only slot 1, whose old file stays. The other slots are still written, so Memo2.ini
    // now holds the text that moved to slot 2.
    Recorder->MessageAnswers = {mrNo};
    EXPECT_TRUE(F.WriteMemorySlots().empty());
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_NE(Cs_SjisToUtf8(Recorder->Messages[0].Text).find("U+00E9「é」（1行目）"), std::string::npos);
    EXPECT_EQ(FileBytes(Slot1), "SELECT 'plain'\r\n");   // the old slot file stays
    EXPECT_EQ(FileBytes(Base / "ENV" / "Memo2.ini"), "SELECT 'plain'\r\n");

    Recorder->MessageAnswers = {mrYes};
    // Yes writes slot 1 with "é" turned into '?'.
    EXPECT_TRUE(F.WriteMemorySlots().empty());
    EXPECT_EQ(FileBytes(Slot1), "WHERE NOTE = 'caf? 10\x81\x60" "20'\r\n");
}

} // namespace
