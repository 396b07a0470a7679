/*
 * SQL editing dialog: a four-row panel of buttons above a large editor. Keyword buttons insert
 * fixed or generated text at the caret. Slot buttons recall texts that are saved to one ini file
 * per slot. File commands read and write SQL files, keeping the line form of the file last read
 * (FileForm, FormFileName) and warning when bytes could not be decoded or would be lost. An event
 * filter on the editor takes over the Ctrl keys, the overwrite mode toggled by Insert and
 * input-method commits. It works in Shift-JIS byte offsets through TSjisTextMap and maps them back
 * to widget positions. Cs_ResultText records whether the dialog closed by OK.
 */
#include "sqlwork/formmemo.h"

#include "app/appsettings.h"
#include "common/cs_clock.h"
#include "common/cs_globals.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "common/ui/cs_widgets.h"
#include "sqlwork/memo_dialogs.h"
#include "sqlwork/memo_text.h"
#include "sqlwork/memo_widget.h"
#include "sqlwork/sql_file.h"
#include "sqlwork/sql_keywords.h"
#include "sqlwork/sqltools.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

TFormMemo* FormMemo = nullptr;

namespace {

// Qt's filter format: "Name (patterns)" entries separated by ";;".
const char* const SqlFileFilter = "SQL (*.SQL);;ALL (*.*)";
const char* const KaisekiHint =
    "この機能を利用するには := 以降の '(シングルクォーク)からの文字列をMemoにコピーしてください";

// A name from the name field or a file dialog, as the file system takes it.
std::string NativeName(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* Button = Cs_Captioned<QPushButton>(Parent, Name, Caption);
    Button->setAutoDefault(false);  // Enter in a field must not confirm the window
    // As wide as the caption needs: the style's minimum button width would not
    // let the rows fit the window.
    QString Shown = Button->text();
    // The & only marks a mnemonic and is not drawn, so it must not count toward the width.
    Shown.remove(QLatin1Char('&'));
    // 14 px of padding around the caption, 20 px high: a caption 40 px wide gives a 54 x 20
    // button.
    Button->setFixedSize(Button->fontMetrics().horizontalAdvance(Shown) + 14, 20);
    return Button;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Caption, bool Checked)
{
    auto* Box = Cs_Captioned<QCheckBox>(Parent, Name, Caption);
    Box->setChecked(Checked);
    return Box;
}

QHBoxLayout* MakeRow()
{
    auto* Row = new QHBoxLayout;
    Row->setContentsMargins(2, 0, 2, 0);
    Row->setSpacing(2);
    return Row;
}

// Ctrl with a letter sends the platform's control character for it (Ctrl+C
// sends 3); 0 for other keys.
unsigned ControlCharacterOf(int Key)
{
    // Qt's letter keys are contiguous, so Key_A gives 1 and Key_Z gives 26; Key_V gives 22 and
    // Key_X gives 24.
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<unsigned>(Key - Qt::Key_A + 1);
    return 0;
}

} // namespace

TFormMemo::TFormMemo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormMemo");
    setWindowTitle(U("SQL命令入力用"));
    QFont WindowFont(U("ＭＳ ゴシック"));
    WindowFont.setPixelSize(13);
    setFont(WindowFont);
    resize(1024, 600);

    // Order matters: BuildMenu calls layout()->setMenuBar, so the layout made in BuildControls
    // must exist; ConnectControls needs every widget and action.
    BuildControls();
    BuildMenu();
    ConnectControls();
    FormCreate();
}

void TFormMemo::BuildControls()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(89);
    auto* Rows = new QVBoxLayout(Panel1);
    Rows->setContentsMargins(0, 1, 0, 1);
    Rows->setSpacing(1);

    auto* Row1 = MakeRow();
    ButtonOK = MakeButton(Panel1, "ButtonOK", "OK");
    ButtonClear = MakeButton(Panel1, "ButtonClear", "CLEAR");
    ButtonCancel = MakeButton(Panel1, "ButtonCancel", "CANCEL");
    CheckBoxOver = MakeCheckBox(Panel1, "CheckBoxOver", "上書", false);
    ComboBoxItem = new QComboBox(Panel1);
    ComboBoxItem->setObjectName("ComboBoxItem");
    ComboBoxItem->setEditable(true);
    // Text typed into the combo is not added as a new item, so ColumnItems sees only the items
    // already in the list.
    ComboBoxItem->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxItem->setMinimumWidth(180);
    EditAlias = new QLineEdit(Panel1);
    EditAlias->setObjectName("EditAlias");
    EditAlias->setFixedWidth(140);
    ButtonSqlWrite = MakeButton(Panel1, "ButtonSqlWrite", "SQL文書込");
    ButtonSqlOverwrite = MakeButton(Panel1, "ButtonSqlOverwrite", "SQL文上書");
    for (QWidget* W : std::initializer_list<QWidget*>{ButtonOK, ButtonClear, ButtonCancel, CheckBoxOver, ComboBoxItem,
                                                      EditAlias, ButtonSqlWrite, ButtonSqlOverwrite})
        Row1->addWidget(W);
    Row1->addStretch();

    auto* Row2 = MakeRow();
    ButtonMemorize = MakeButton(Panel1, "ButtonMemorize", "記憶");
    Row2->addWidget(ButtonMemorize);
    // Ten captions, full-width digits for 1 to 9; the array is sized by MemoSlotCount.
    static const char* const SlotCaptions[MemoSlotCount] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "10"};
    for (int N = 1; N <= MemoSlotCount; ++N) {
        const std::string Name = "ButtonSlot" + std::to_string(N);
        QPushButton* Button = MakeButton(Panel1, Name.c_str(), SlotCaptions[N - 1]);
        // Slot numbers are 1-based; ButtonSlot is indexed N - 1.
        ButtonSlot[static_cast<size_t>(N - 1)] = Button;
        Row2->addWidget(Button);
    }
    LabelFID = new QLabel(U("書込："), Panel1);
    LabelFID->setObjectName("LabelFID");
    EditFID = new QLineEdit(Panel1);
    EditFID->setObjectName("EditFID");
    LabelFID->setBuddy(EditFID);
    Row2->addWidget(LabelFID);
    // Stretch factor 1 gives the name field all the width left in the row.
    Row2->addWidget(EditFID, 1);

    auto* Row3 = MakeRow();
    // Field holds the address of the member pointer, so the loop can assign each button to its
    // field.
    struct TButtonSpec { QPushButton** Field; const char* Name; const char* Caption; };
    const TButtonSpec Keywords[] = {
        {&ButtonSelect, "ButtonSelect", "SELECT"},    {&ButtonAster, "ButtonAster", "*"},
        {&ButtonUpdate, "ButtonUpdate", "UPDATE"},    {&ButtonInsert, "ButtonInsert", "INSERT"},
        {&ButtonValues, "ButtonValues", "VALUES"},    {&ButtonFrom, "ButtonFrom", "FROM"},
        {&ButtonTblName, "ButtonTblName", "表名"},    {&ButtonWhere, "ButtonWhere", "WHERE"},
        {&ButtonBetween, "ButtonBetween", "BETWEEN"}, {&ButtonToDate, "ButtonToDate", "TO_DATE"},
        {&ButtonToDtime, "ButtonToDtime", "TO_DTIME"}, {&ButtonAnd, "ButtonAnd", "AND"},
        {&ButtonOr, "ButtonOr", "OR"},                {&ButtonNot, "ButtonNot", "NOT"},
    };
    for (const TButtonSpec& Spec : Keywords) {
        *Spec.Field = MakeButton(Panel1, Spec.Name, Spec.Caption);
        // Like tool buttons they leave the focus in the editor, so what is
        // typed after a keyword goes on after it.
        (*Spec.Field)->setFocusPolicy(Qt::NoFocus);
        Row3->addWidget(*Spec.Field);
    }
    CheckBoxEdOp = MakeCheckBox(Panel1, "CheckBoxEdOp", "カンマ改行", false);
    Row3->addWidget(CheckBoxEdOp);
    Row3->addStretch();

    auto* Row4 = MakeRow();
    ButtonKaiseki = MakeButton(Panel1, "ButtonKaiseki", "解析");
    // "&C" makes Alt+C the button's mnemonic.
    ButtonClipCopy = MakeButton(Panel1, "ButtonClipCopy", "Clip Copy(&C)");
    ButtonPaste = MakeButton(Panel1, "ButtonPaste", "貼付(&P)");
    ButtonSeikei = MakeButton(Panel1, "ButtonSeikei", "整形");
    ButtonColumnNames = MakeButton(Panel1, "ButtonColumnNames", "列名取出");
    ButtonSelectMake = MakeButton(Panel1, "ButtonSelectMake", "SELECT文作成(&S)");
    ButtonInsMake = MakeButton(Panel1, "ButtonInsMake", "INS作成");
    CheckBoxAlias = MakeCheckBox(Panel1, "CheckBoxAlias", "エリアスも書込", true);
    ButtonTmpWrite = MakeButton(Panel1, "ButtonTmpWrite", "SQL仮書込");
    for (QWidget* W : std::initializer_list<QWidget*>{ButtonKaiseki, ButtonClipCopy, ButtonPaste, ButtonSeikei,
                                                      ButtonColumnNames, ButtonSelectMake, ButtonInsMake, CheckBoxAlias,
                                                      ButtonTmpWrite})
        Row4->addWidget(W);
    Row4->addStretch();

    // The hints are set but, as the window does not switch hints on, not shown.
    ButtonKaiseki->setToolTip(U(KaisekiHint));
    ButtonSeikei->setToolTip(U(KaisekiHint));
    ButtonPaste->setToolTip(U("このボタンを押すとクリップボードの内容を貼り付けます。"));
    ButtonSelectMake->setToolTip(U("このボタンを押すとSELECT文がクリップボードに保持されます。"));
    // The filter is what hides the hints: eventFilter swallows the ToolTip events of these
    // buttons.
    for (QWidget* W : std::initializer_list<QWidget*>{ButtonKaiseki, ButtonSeikei, ButtonPaste, ButtonSelectMake})
        W->installEventFilter(this);

    Rows->addLayout(Row1);
    Rows->addLayout(Row2);
    Rows->addLayout(Row3);
    Rows->addLayout(Row4);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    QFont EditorFont(U("ＭＳ ゴシック"));
    EditorFont.setPixelSize(22);
    Memo1->setFont(EditorFont);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of inserting a tab; Memo1KeyPress passes Tab on for this.
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Two status panels, StatusPanel0 and StatusPanel1, each 300 px wide.
    for (int I = 0; I < 2; ++I) {
        auto* Panel = new QLabel(StatusBar1);
        Panel->setObjectName(QString::fromLatin1("StatusPanel%1").arg(I));
        Panel->setFixedWidth(300);
        StatusBar1->addWidget(Panel);
    }

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Panel1);
    Layout->addWidget(Memo1, 1);
    Layout->addWidget(StatusBar1);

    // Created once and reused; their signals are connected in ConnectControls.
    FindDialog1 = new TMemoFindDialog(this);
    ReplaceDialog1 = new TMemoReplaceDialog(this);
}

void TFormMemo::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    auto MakeAction = [this](QMenu* Menu, const char* Name, const char* Caption) {
        // A null menu puts the action directly on the menu bar as a top-level item, as MenuRead
        // and MenuWrite are.
        QAction* Action = Menu ? Menu->addAction(U(Caption)) : MainMenu1->addAction(U(Caption));
        Action->setObjectName(QString::fromLatin1(Name));
        return Action;
    };
    QMenu* File = MainMenu1->addMenu(QStringLiteral("File"));
    File->setObjectName("MenuFile");
    MenuFileRead = MakeAction(File, "MenuFileRead", "Read");
    MenuFileWrite = MakeAction(File, "MenuFileWrite", "Write");
    File->addSeparator();
    MenuFileExit = MakeAction(File, "MenuFileExit", "Exit");
    QMenu* Edit = MainMenu1->addMenu(QStringLiteral("Edit(&E)"));
    Edit->setObjectName("MenuEdit");
    MenuEditUndo = MakeAction(Edit, "MenuEditUndo", "元に戻す(&Z)");
    MenuEditCopy = MakeAction(Edit, "MenuEditCopy", "Copy(&C)");
    MenuEditPaste = MakeAction(Edit, "MenuEditPaste", "貼付(&P)");
    Edit->addSeparator();
    MenuEditFind = MakeAction(Edit, "MenuEditFind", "検索(&F)");
    MenuEditReplace = MakeAction(Edit, "MenuEditReplace", "置換(&R)");
    MenuRead = MakeAction(nullptr, "MenuRead", "Read");
    MenuWrite = MakeAction(nullptr, "MenuWrite", "Write");
    layout()->setMenuBar(MainMenu1);
}

void TFormMemo::ConnectControls()
{
    connect(ButtonOK, &QPushButton::clicked, this, &TFormMemo::ButtonOKClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormMemo::ButtonClearClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMemo::ButtonCancelClick);
    ComboBoxItem->installEventFilter(this);
    // An editable combo receives its double-clicks in its line edit, so both are filtered.
    if (ComboBoxItem->lineEdit()) ComboBoxItem->lineEdit()->installEventFilter(this);
    connect(ButtonSqlWrite, &QPushButton::clicked, this, &TFormMemo::ButtonSqlWriteClick);
    connect(ButtonSqlOverwrite, &QPushButton::clicked, this, &TFormMemo::ButtonSqlOverwriteClick);
    connect(ButtonMemorize, &QPushButton::clicked, this, &TFormMemo::ButtonMemorizeClick);
    for (int N = 1; N <= MemoSlotCount; ++N)
        connect(ButtonSlot[static_cast<size_t>(N - 1)], &QPushButton::clicked, this, [this, N] { ButtonSlotClick(N); });

    // Keyword buttons with a fixed text; the blanks are part of the text.
    const std::pair<QPushButton*, const char*> FixedKeywords[] = {
        {ButtonSelect, "SELECT "},  {ButtonAster, " * "},         {ButtonUpdate, "UPDATE  SET "},
        {ButtonInsert, "INSERT INTO "}, {ButtonValues, " ) VALUES ( "}, {ButtonFrom, " FROM "},
        {ButtonWhere, " WHERE "},   {ButtonBetween, " BETWEEN "}, {ButtonAnd, " AND "},
        {ButtonOr, " OR "},         {ButtonNot, " NOT "},
    };
    for (const auto& [Button, Text] : FixedKeywords) {
        // The text is copied into the lambda so it does not depend on the local array after this
        // function returns.
        const std::string Keyword = Text;
        connect(Button, &QPushButton::clicked, this, [this, Keyword] { Cs_MemoInsert(Memo1, Keyword); });
    }
    connect(ButtonTblName, &QPushButton::clicked, this, &TFormMemo::ButtonTblNameClick);
    connect(ButtonToDate, &QPushButton::clicked, this, &TFormMemo::ButtonToDateClick);
    connect(ButtonToDtime, &QPushButton::clicked, this, &TFormMemo::ButtonToDtimeClick);

    connect(ButtonKaiseki, &QPushButton::clicked, this, &TFormMemo::ButtonKaisekiClick);
    connect(ButtonClipCopy, &QPushButton::clicked, this, &TFormMemo::ButtonClipCopyClick);
    connect(ButtonPaste, &QPushButton::clicked, this, &TFormMemo::ButtonPasteClick);
    connect(ButtonSeikei, &QPushButton::clicked, this, &TFormMemo::ButtonSeikeiClick);
    connect(ButtonColumnNames, &QPushButton::clicked, this, &TFormMemo::ButtonColumnNamesClick);
    connect(ButtonSelectMake, &QPushButton::clicked, this, &TFormMemo::ButtonSelectMakeClick);
    connect(ButtonInsMake, &QPushButton::clicked, this, &TFormMemo::ButtonInsMakeClick);
    connect(ButtonTmpWrite, &QPushButton::clicked, this, &TFormMemo::ButtonTmpWriteClick);

    connect(MenuFileRead, &QAction::triggered, this, &TFormMemo::MenuReadClick);
    connect(MenuRead, &QAction::triggered, this, &TFormMemo::MenuReadClick);
    // The Write items overwrite the file named in the name field without asking for a name.
    connect(MenuFileWrite, &QAction::triggered, this, &TFormMemo::ButtonSqlOverwriteClick);
    connect(MenuWrite, &QAction::triggered, this, &TFormMemo::ButtonSqlOverwriteClick);
    connect(MenuFileExit, &QAction::triggered, this, &TFormMemo::MenuExitClick);
    connect(MenuEditUndo, &QAction::triggered, this, &TFormMemo::MenuUndoClick);
    connect(MenuEditCopy, &QAction::triggered, this, &TFormMemo::ButtonClipCopyClick);
    connect(MenuEditPaste, &QAction::triggered, this, &TFormMemo::ButtonPasteClick);
    connect(MenuEditFind, &QAction::triggered, this, &TFormMemo::MenuFindClick);
    connect(MenuEditReplace, &QAction::triggered, this, &TFormMemo::MenuReplaceClick);

    connect(FindDialog1, &TMemoFindDialog::Find, this, &TFormMemo::FindDialog1Find);
    connect(ReplaceDialog1, &TMemoReplaceDialog::Replace, this, &TFormMemo::ReplaceDialog1Replace);
}

void TFormMemo::FormCreate()
{
    Cs_ApplyVersionMark(this);
    // The name field starts empty; WriteSql then falls back to tmp.sql.
    EditFID->clear();
    LoadMemorySlots();
}

// ---- The main window's side ------------------------------------------------

std::vector<std::string> TFormMemo::Lines() const { return Cs_EditorLines(Memo1); }

void TFormMemo::SetLines(const std::vector<std::string>& NewLines) { Cs_SetEditorLines(Memo1, NewLines); }

std::string TFormMemo::MemorySlotFileName(int N)
{
    // For N = 3 this asks App_SettingsFile for "\ENV\Memo3.ini".
    return App_SettingsFile("\\ENV\\Memo" + std::to_string(N) + ".ini");
}

void TFormMemo::LoadMemorySlots()
{
    // All slots are cleared first, so a slot whose file is missing or cannot be read stays empty.
    Slots.Clear();
    for (int N = 1; N <= MemoSlotCount; ++N) {
        std::string Text;
        if (LoadSlotFile(Cs_NativeName(MemorySlotFileName(N)), Text)) Slots.SetSlot(N, std::move(Text));
    }
}

std::vector<std::string> TFormMemo::WriteMemorySlots() const
{
    // Returns the names of the files that could not be saved; an empty vector means every written
    // slot succeeded.
    std::vector<std::string> Failed;
    for (int N = 1; N <= MemoSlotCount; ++N) {
        const std::string FileName = MemorySlotFileName(N);
        // A slot the user chose not to write with "?" keeps its old file.
        std::string Text;
        if (!Cs_SjisFileContent(FileName, Slots.Slot(N), Text)) continue;
        std::string Error;
        // The reason text is dropped; only the file name is reported.
        if (!SaveSlotFile(Cs_NativeName(FileName), Text, Error)) Failed.push_back(FileName);
    }
    return Failed;
}

// ---- Showing and closing ----------------------------------------------------

void TFormMemo::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (Event->spontaneous()) return;  // a window coming back from the task bar is no new showing
    // The default result is "ERROR", so closing any way other than OK (Cancel, Esc, the close box)
    // reports ERROR.
    Cs_ResultText = "ERROR";
    Memo1->setFocus();
}

void TFormMemo::ButtonOKClick()
{
    Cs_ResultText = "OK";
    accept();
}

void TFormMemo::ButtonCancelClick()
{
    Cs_ResultText = "ERROR";
    reject();
}

void TFormMemo::MenuExitClick() { close(); }

void TFormMemo::ButtonClearClick() { Memo1->clear(); }

// ---- Insertion ----------------------------------------------------------------

void TFormMemo::ComboBoxItemDblClick() { Cs_MemoInsert(Memo1, Cs_QToSjis(ComboBoxItem->currentText()) + ","); }

// MemoTblName is the table name that ButtonKaisekiClick took from the source text.
void TFormMemo::ButtonTblNameClick() { Cs_MemoInsert(Memo1, TableNameKeywordText(MemoTblName)); }

void TFormMemo::ButtonToDateClick() { Cs_MemoInsert(Memo1, ToDateKeywordText(Cs_ClockNow())); }

void TFormMemo::ButtonToDtimeClick() { Cs_MemoInsert(Memo1, ToDateTimeKeywordText(Cs_ClockNow())); }

// ---- Memory slots ---------------------------------------------------------------

void TFormMemo::ButtonMemorizeClick() { Slots.Memorize(TSjisTextMap(Memo1->toPlainText()).Text()); }

void TFormMemo::ButtonSlotClick(int N) { Memo1->setPlainText(Cs_SjisToWidgetText(Slots.Slot(N))); }

// ---- Files -----------------------------------------------------------------------

void TFormMemo::ShowFileError(const char* Utf8Format, const QString& FileName, const std::string& SjisReason)
{
    // The message is the formatted line with the file name, a CRLF, then the reason.
    Cs_MessageBox(TMsgKind::Error, Cs_QToSjis(U(Utf8Format).arg(FileName)) + "\r\n" + SjisReason);
}

namespace {

// "3行目", "3行目ほか2行"
QString LinesText(const std::vector<int>& Lines)
{
    // Lines must not be empty, because front() is read; both callers check this first. {3, 7, 9}
    // gives "3行目ほか2行".
    QString Text = U("%1行目").arg(Lines.front());
    if (Lines.size() > 1) Text += U("ほか%1行").arg(Lines.size() - 1);
    return Text;
}

} // namespace

void TFormMemo::MenuReadClick()
{
    TFileDialogRequest Request;
    Request.Filter = QString::fromLatin1(SqlFileFilter);
    Request.FileName = QStringLiteral("*.sql");
    if (!Cs_Ui().ExecuteOpenDialog(this, Request)) return;
    // The editor is cleared before reading, so a failed read leaves it empty while the names and
    // the file form stay unchanged.
    Memo1->clear();
    TTextFileContent Content;
    std::string Error;
    if (!ReadTextFile(NativeName(Request.FileName), Content, Error)) {
        ShowFileError("ファイル \"%1\" を開けません。", Request.FileName, Error);
        return;
    }
    Memo1->setPlainText(QString::fromStdString(Content.Text));
    EditFID->setText(Request.FileName);
    // SaveFileName is used by Ctrl+S; FormFileName names the file whose form and undecodable lines
    // are remembered.
    SaveFileName = Request.FileName;
    FormFileName = Request.FileName;
    FileForm = Content.Form;
    FileInexactLines = Content.InexactLines;
    if (!FileInexactLines.empty())
        Cs_MessageBox(TMsgKind::Warning,
                      Cs_QToSjis(U("ファイル \"%1\" には Shift-JIS としても UTF-8 としても正しく読めない部分があります"
                                      "（%2）。\r\nその部分は別の文字で表示しています。このファイルに書き込むときは確認します。")
                                     .arg(Request.FileName, LinesText(FileInexactLines))));
}

std::vector<std::string> TFormMemo::EditorUtf8Lines(bool& EndsWithLineEnd) const
{
    // The raw text: toPlainText would turn no-break spaces into blanks.
    QString Raw = Memo1->document()->toRawText();
    // toRawText separates blocks with U+2029; it becomes '\n' so SplitLines sees normal line ends.
    Raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // A trailing newline means the text ended with an empty last block, i.e. the file should end
    // with a line end.
    EndsWithLineEnd = Raw.endsWith(QLatin1Char('\n'));
    return SplitLines(Raw.toStdString());
}

bool TFormMemo::IsFormFile(const QString& FileName) const
{
    if (FormFileName.isEmpty() || FileName.isEmpty()) return false;
    const QFileInfo A(FormFileName), B(FileName);
    // canonicalFilePath is empty for a missing file, so it is compared only when both exist;
    // otherwise absolute paths are compared.
    if (A.exists() && B.exists()) return A.canonicalFilePath() == B.canonicalFilePath();
    return A.absoluteFilePath() == B.absoluteFilePath();
}

bool TFormMemo::ConfirmLossyWrite(const QString& FileName, bool Inexact, const std::vector<TUnconvertible>& Lost)
{
    QString Note;
    if (Inexact)
        Note = U("ファイル \"%1\" は読み込んだとき正しく読めない部分がありました（%2）。"
                    "書き込むとその部分の元のバイトは失われます。\r\n")
                   .arg(FileName, LinesText(FileInexactLines));
    // The file name and the note are converted to Shift-JIS for the confirmation box.
    return Cs_ConfirmUnconvertible(Cs_Utf8ToSjisForMessage(FileName.toStdString()), Lost,
                                   Cs_Utf8ToSjisForMessage(Note.toStdString()));
}

bool TFormMemo::WriteTextFile(const QString& FileName, const std::vector<std::string>& Utf8Lines, bool EndsWithLineEnd)
{
    // Only a write back to the file that was read reuses its form; any other file gets the default
    // form.
    const bool Same = IsFormFile(FileName);
    TTextFileForm Form = Same ? FileForm : TTextFileForm();
    // The final line end is kept if the file had one or the editor text ends with one.
    Form.FinalLineEnd = Form.FinalLineEnd || EndsWithLineEnd;
    std::vector<TUnconvertible> Lost;
    const std::string Bytes = EncodeTextLines(Utf8Lines, Form, Lost);
    const bool Inexact = Same && !FileInexactLines.empty();
    // The user is asked only when bytes would be lost; a refusal writes nothing and returns false.
    if ((Inexact || !Lost.empty()) && !ConfirmLossyWrite(FileName, Inexact, Lost)) return false;
    std::string Reason;
    if (!Cs_ReplaceFile(NativeName(FileName), Bytes, Reason)) {
        ShowFileError("ファイル \"%1\" を作成できません。", FileName, Reason);
        return false;
    }
    // After a successful write this file becomes the form file; its undecodable lines are cleared
    // because the bytes just written are exact.
    FormFileName = FileName;
    FileForm = Form;
    FileInexactLines.clear();
    return true;
}

bool TFormMemo::WriteSql(TWriteTarget Target)
{
    // An empty name field falls back to tmp.sql.
    if (EditFID->text().isEmpty()) EditFID->setText(QStringLiteral("tmp.sql"));
    // SaveFileName takes the field's name even if the dialog is cancelled or the write fails
    // later.
    SaveFileName = EditFID->text();
    QString FileName = SaveFileName;
    if (Target == TWriteTarget::AskForName) {
        TFileDialogRequest Request;
        Request.Filter = QString::fromLatin1(SqlFileFilter);
        Request.FileName = FileName;
        if (!Cs_Ui().ExecuteSaveDialog(this, Request)) return false;
        FileName = Request.FileName;
        SaveFileName = FileName;
    }
    bool EndsWithLineEnd = false;
    const std::vector<std::string> EditorLines = EditorUtf8Lines(EndsWithLineEnd);
    const std::vector<std::string> FileLines =
        SqlFileLines(EditorLines, CheckBoxAlias->isChecked(), EditAlias->text().toStdString());
    // When SqlFileLines added lines, the file is forced to end with a line end.
    if (!WriteTextFile(FileName, FileLines, EndsWithLineEnd || FileLines.size() > EditorLines.size())) return false;
    EditFID->setText(FileName);
    return true;
}

void TFormMemo::ButtonSqlWriteClick() { WriteSql(TWriteTarget::AskForName); }

void TFormMemo::ButtonSqlOverwriteClick() { WriteSql(TWriteTarget::NameField); }

void TFormMemo::ButtonTmpWriteClick()
{
    // Always writes to TMP.SQL in the name field, replacing whatever name was there.
    EditFID->setText(QStringLiteral("TMP.SQL"));
    WriteSql(TWriteTarget::NameField);
}

// Ctrl+S: a file that was read or written before is rewritten with the
// editor's lines alone; otherwise it writes like "SQL文上書".
void TFormMemo::SaveFromKeyboard()
{
    const QString FileName = SaveFileName;
    bool Saved;
    // When SavesDirectly refuses the name, the save goes through WriteSql like the overwrite
    // button, alias lines included.
    if (!SavesDirectly(NativeName(FileName))) {
        Saved = WriteSql(TWriteTarget::NameField);
    } else {
        bool EndsWithLineEnd = false;
        const std::vector<std::string> EditorLines = EditorUtf8Lines(EndsWithLineEnd);
        Saved = WriteTextFile(FileName, EditorLines, EndsWithLineEnd);
        if (Saved) EditFID->setText(FileName);
    }
    // The undo history goes only once the text is safely on disk.
    if (Saved) Memo1->document()->clearUndoRedoStacks();
}

// ---- Clipboard and source-text tools ----------------------------------------------

void TFormMemo::ButtonClipCopyClick()
{
    // The whole text is selected and copied; the selection stays afterwards.
    Memo1->selectAll();
    Memo1->copy();
    Memo1->setFocus();
}

void TFormMemo::ButtonPasteClick()
{
    Memo1->paste();
    Memo1->setFocus();
}

void TFormMemo::MenuUndoClick() { Memo1->undo(); }

void TFormMemo::ButtonKaisekiClick()
{
    // The editor's Shift-JIS lines are replaced by the lifted SQL; the alias and table name are
    // set only when the result has them.
    const LiftResult Result = LiftSqlFromSource(Lines());
    SetLines(Result.Lines);
    if (Result.HasAlias) EditAlias->setText(Cs_SjisToQ(Result.Alias));
    // Kept for the 表名 button and the SELECT statement.
    if (Result.HasTableName) MemoTblName = Result.TableName;
}

void TFormMemo::ButtonSeikeiClick() { SetLines(BreakSqlLines(Lines(), CheckBoxEdOp->isChecked())); }

// Taking out the column names has no operation yet.
void TFormMemo::ButtonColumnNamesClick() {}

std::vector<std::string> TFormMemo::ColumnItems() const
{
    std::vector<std::string> Items;
    // Reserved to the item count, since every item is pushed.
    Items.reserve(static_cast<size_t>(ComboBoxItem->count()));
    for (int I = 0; I < ComboBoxItem->count(); ++I) Items.push_back(Cs_QToSjis(ComboBoxItem->itemText(I)));
    return Items;
}

void TFormMemo::ButtonSelectMakeClick()
{
    QApplication::clipboard()->setText(Cs_SjisToQ(MakeSelectStatement(ColumnItems(), MemoTblName)));
}

void TFormMemo::ButtonInsMakeClick() { QApplication::clipboard()->setText(Cs_SjisToQ(MakeInsertStatement(ColumnItems()))); }

// ---- Find and replace -------------------------------------------------------------

void TFormMemo::MenuFindClick() { FindDialog1->Execute(); }

void TFormMemo::MenuReplaceClick()
{
    Memo1->setFocus();
    ReplaceDialog1->Execute();
}

// Searches from the start of the selection in Shift-JIS byte offsets; on a hit the caret moves
// there with no selection. The dialog closes either way.
void TFormMemo::FindDialog1Find()
{
    Memo1->setFocus();
    const TSjisTextMap Map(Memo1->toPlainText());
    // The widget position is converted to a byte offset so FindFromCaret can work on the Shift-JIS
    // text.
    const int Caret = Map.ByteOf(Memo1->textCursor().selectionStart());
    const int Found = FindFromCaret(Map.Text(), Caret, Cs_QToSjis(FindDialog1->FindText()));
    if (Found >= 0) {
        QTextCursor Cursor = Memo1->textCursor();
        // The found byte offset is mapped back to a widget position.
        Cursor.setPosition(Map.WidgetOf(Found));
        Memo1->setTextCursor(Cursor);
    }
    FindDialog1->close();
}

void TFormMemo::ReplaceDialog1Replace(bool All)
{
    // Replacement also works in byte offsets; All chooses every match from the caret or just the
    // next.
    const TSjisTextMap Map(Memo1->toPlainText());
    const int Caret = Map.ByteOf(Memo1->textCursor().selectionStart());
    const TEditPlan Plan =
        ReplaceFromCaret(Map.Text(), Caret, Cs_QToSjis(ReplaceDialog1->FindText()), Cs_QToSjis(ReplaceDialog1->ReplaceText()), All);
    // The plan is applied through the same map, so its byte ranges land at the right widget
    // positions.
    Cs_ApplyEditPlan(Memo1, Map, Plan);
}

// ---- Keys in the editor --------------------------------------------------------------

bool TFormMemo::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Memo1) {
        switch (Event->type()) {
        // Accepting the override keeps Ctrl combinations from firing menu or window shortcuts, so
        // they arrive here as KeyPress.
        case QEvent::ShortcutOverride:
            // Every Ctrl combination belongs to the editor's own key handling.
            if (static_cast<QKeyEvent*>(Event)->modifiers() & Qt::ControlModifier) {
                Event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // Memo1KeyDown consumes every Ctrl key, so Memo1KeyPress runs only for keys without
            // Ctrl.
            return Memo1KeyDown(Key) || Memo1KeyPress(Key);
        }
        case QEvent::KeyRelease: {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // Overwrite toggles on the release of Insert; auto-repeats are ignored so holding the
            // key flips it only once.
            if (Key->key() == Qt::Key_Insert && !Key->isAutoRepeat()) CheckBoxOver->toggle();
            break;
        }
        case QEvent::InputMethod:
            Memo1InputMethod(static_cast<QInputMethodEvent*>(Event));
            break;  // the editor then takes the (filtered) commit
        default:
            break;
        }
        return QDialog::eventFilter(Watched, Event);
    }
    // Double-clicking the combo or its line edit inserts the current item and consumes the event.
    if (Event->type() == QEvent::MouseButtonDblClick && (Watched == ComboBoxItem || Watched == ComboBoxItem->lineEdit())) {
        ComboBoxItemDblClick();
        return true;
    }
    // Tooltips are swallowed for every filtered object other than the editor.
    if (Event->type() == QEvent::ToolTip) return true;
    return QDialog::eventFilter(Watched, Event);
}

// Key down with Ctrl: the editor's commands, then the key is consumed so the
// editor's own Ctrl combinations do not act. Only the control characters the
// editor keeps (copy, paste, cut, backspace, CR) still reach it.
bool TFormMemo::Memo1KeyDown(QKeyEvent* Event)
{
    if (!(Event->modifiers() & Qt::ControlModifier)) return false;
    switch (Event->key()) {
    // Commands run first; the same key is then checked as a control character below.
    case Qt::Key_S: SaveFromKeyboard(); break;
    case Qt::Key_Z: MenuUndoClick(); break;
    case Qt::Key_F: FindDialog1->Execute(); break;
    case Qt::Key_R:
        Memo1->setFocus();
        ReplaceDialog1->Execute();
        break;
    default: break;
    }
    // For example, Ctrl+C gives 3 and goes through the switch only if IsKeptCharacter keeps it;
    // Ctrl+S gives 19 and is dropped there.
    const unsigned Code = ControlCharacterOf(Event->key());
    if (Code != 0 && IsKeptCharacter(Code)) {
        switch (Code) {
        case 3: Memo1->copy(); break;
        case 22: Memo1->paste(); break;
        case 24: Memo1->cut(); break;
        // textCursor returns a copy, but it edits the same document, so the character really goes.
        case 8: Memo1->textCursor().deletePreviousChar(); break;
        case 13: Memo1->textCursor().insertText(QStringLiteral("\n")); break;
        default: break;
        }
    }
    // Always consumed, so Ctrl combinations not handled here (Ctrl+A, for one) do nothing.
    return true;
}

// Typed characters: control characters other than the kept ones are dropped;
// in overwrite mode a typed character first removes the one at the caret.
bool TFormMemo::Memo1KeyPress(QKeyEvent* Event)
{
    // Tab and Backtab go on to move the focus, Delete to the editor's own deletion.
    if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab || Event->key() == Qt::Key_Delete) return false;
    // Alt with a key is a menu or button key, never a typed character.
    if (Event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString Text = Event->text();
    // Keys with no text, such as arrows or function keys, go to the editor untouched.
    if (Text.isEmpty()) return false;
    const unsigned Code = Text.at(0).unicode();
    // A character that is not kept is swallowed; a kept control character below 32 passes without
    // overwrite handling.
    if (!IsKeptCharacter(Code)) return true;
    if (Code < 32) return false;
    // Overwrite applies only without a selection; with one, the typed character replaces the
    // selection as usual.
    if (CheckBoxOver->isChecked() && !Memo1->textCursor().hasSelection()) {
        const TSjisTextMap Map(Memo1->toPlainText());
        const int Caret = Map.ByteOf(Memo1->textCursor().position());
        // The length is in Shift-JIS bytes of the character at the caret; when it is 0 nothing is
        // removed.
        const int Length = OverwriteLength(Map.Text(), Caret);
        if (Length > 0) {
            QTextCursor Cursor = Memo1->textCursor();
            Cursor.setPosition(Map.WidgetOf(Caret));
            Cursor.setPosition(Map.WidgetOf(Caret + Length), QTextCursor::KeepAnchor);
            Cursor.removeSelectedText();
        }
    }
    // Returning false lets the editor insert the character after any removal.
    return false;
}

// Text from an input method (Japanese text normally arrives this way) obeys
// the rules of typed characters: control characters other than CR are
// dropped, and in overwrite mode each committed character replaces one at
// the caret.
void TFormMemo::Memo1InputMethod(QInputMethodEvent* Event)
{
    const QString Commit = Event->commitString();
    if (Commit.isEmpty()) return;
    QString Kept;
    Kept.reserve(Commit.size());
    int Characters = 0;
    for (qsizetype I = 0; I < Commit.size(); ++I) {
        const QChar C = Commit.at(I);
        // Control characters are dropped from the commit, except CR.
        if (C.unicode() < 32 && C.unicode() != 13) continue;
        Kept += C;
        // Characters counts characters, not UTF-16 units: the low half of a surrogate pair is
        // skipped, so a pair counts once.
        if (C.unicode() >= 32 && !C.isLowSurrogate()) ++Characters;
    }
    // The commit is rewritten only when something was dropped, keeping the input method's
    // replacement range.
    if (Kept != Commit) Event->setCommitString(Kept, Event->replacementStart(), Event->replacementLength());
    // A non-zero replacement length means the input method replaces text itself, so no overwrite
    // is added.
    if (!CheckBoxOver->isChecked() || Characters == 0 || Memo1->textCursor().hasSelection() ||
        Event->replacementLength() != 0)
        return;
    const TSjisTextMap Map(Memo1->toPlainText());
    const int Caret = Map.ByteOf(Memo1->textCursor().position());
    // OverwriteSpan gives the byte length of as many characters at the caret as were committed;
    // the editor then inserts the commit in their place.
    const int Length = OverwriteSpan(Map.Text(), Caret, Characters);
    if (Length == 0) return;
    QTextCursor Cursor = Memo1->textCursor();
    Cursor.setPosition(Map.WidgetOf(Caret));
    Cursor.setPosition(Map.WidgetOf(Caret + Length), QTextCursor::KeepAnchor);
    Cursor.removeSelectedText();
}
