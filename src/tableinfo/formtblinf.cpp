/*
 * Runs the table information dialog. It shows a database table's columns in a grid and its indexes
 * in a list, fills in comments from SQL scripts or conversion parameter files, and turns the grid
 * into clipboard texts, a table-creation script, or comment statements run against the database.
 * The grid is the state these share: every reader and writer goes through GridRows and
 * SetGridRows, which convert between the widget's text and Shift-JIS rows whose row 0 is the
 * header. The construction steps run in a fixed order. Each time the dialog is shown, it reloads
 * the table given by the optional AliasTableList and MainTableText callbacks.
 */
#include "tableinfo/formtblinf.h"

#include "common/cs_clock.h"
#include "common/cs_com6b.h"
#include "common/cs_date.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "common/cs_sjis_file.h"
#include "common/cs_source_text.h"
#include "common/cs_utf8.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "common/ui/cs_widgets.h"
#include "controls/comma_text.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "db/db_error.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"
#include "db/tools/table_columns.h"
#include "tableinfo/indexinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

TFormTblInf* FormTblInf = nullptr;

namespace {

const char* const Caption = "テーブル情報表示";
// The caption while a file is being worked on: this text and the file's path.
const char* const FileCaption = "テーブル情報表示 Ver 0.72A";
const char* const ReadingStatus = "SQL定義文読込中";
const char* const SqlFilter = "SQL (*.SQL);;ALL (*)";
const char* const PrmFilter = "PRM (*.PRM);;ALL (*)";

// autoDefault is turned off so that pressing Enter in an edit field does not trigger a dialog
// button.
QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr)
{
    auto* B = new QPushButton(U(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->setAutoDefault(false);
    if (Hint) B->setToolTip(U(Hint));
    return B;
}

// The font is bold and 1.5 times the inherited point size, so a 10-point font becomes 15.
QLabel* Heading(QWidget* Parent, const char* Name, const char* Text)
{
    auto* L = new QLabel(U(Text), Parent);
    L->setObjectName(QString::fromLatin1(Name));
    QFont F = L->font();
    F.setPointSizeF(F.pointSizeF() * 1.5);
    F.setBold(true);
    L->setFont(F);
    return L;
}

// The current local time as "yyyy/mm/dd hh:nn".
std::string NowMinutes()
{
    const TDateTimeParts P = Cs_DecodeDateTime(Cs_ClockNow());
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d/%02d/%02d %02d:%02d", P.Year, P.Month, P.Day, P.Hour, P.Minute);
    return Text;
}

// All lines of a text file through the common file routines, as Shift-JIS
// texts; false when it could not be opened (Cs_FTOpen has said why). The
// file keeps its name of the file system. A UTF-8 file, told as the SQL
// editor tells it, is converted; a Shift-JIS file is taken as it is.
bool ReadFileLines(const QString& FileName, std::vector<std::string>& Lines)
{
    TFS_Inf File;
    File.RecLen = 0;
    // The file gets two names: NativeName, in the file system's encoding, is the one opened, and
    // FileName, in Shift-JIS, is the one shown in messages.
    File.NativeName = QFile::encodeName(FileName).toStdString();
    File.FileName = Cs_Utf8ToSjisForMessage(FileName.toStdString());
    File.HeaderLen = 0;
    // Cs_FTClose runs on the failure path as well as after reading.
    if (Cs_FTOpen(File) != 0) {
        Cs_FTClose(File);
        return false;
    }
    while (Cs_FTRead(File) == 0) Lines.push_back(File.Data);
    Cs_FTClose(File);

    std::string Whole;
    // The lines are joined so that the UTF-8 test judges the whole file rather than a single line.
    // A file that fails the test keeps its bytes unchanged.
    for (const std::string& Line : Lines) Whole += Line + '\n';
    if (!Cs_IsUtf8Text(Whole)) return true;
    // If these three bytes start the first line, they are removed before conversion so that they
    // never reach the grid.
    if (!Lines.empty() && Lines.front().compare(0, 3, "\xEF\xBB\xBF") == 0) Lines.front().erase(0, 3);
    for (std::string& Line : Lines) Line = Cs_Utf8ToSjis(Line);
    return true;
}

} // namespace

// Both database objects start on DMInput's connection when DMInput exists, and otherwise with no
// connection; DataSet2 and Query1 attach one later.
TFormTblInf::TFormTblInf(QWidget* Parent)
    : QDialog(Parent),
      SQLDataSet2(std::make_unique<TSQLDataSet>(DMInput ? &DMInput->SQLConnection1 : nullptr)),
      SQLQuery1(std::make_unique<TSQLQuery>(DMInput ? &DMInput->SQLConnection1 : nullptr))
{
    setObjectName("FormTblInf");
    setWindowTitle(U(Caption));
    setFont(QFont(U("ＭＳ 明朝")));
    // The order matters. BuildMenu puts the menu on the layout that BuildControls made,
    // ConnectActions needs every button and action to exist, and FormCreate writes into the status
    // panel.
    BuildControls();
    BuildMenu();
    ConnectActions();
    FormCreate();
}

TFormTblInf::~TFormTblInf() = default;

void TFormTblInf::BuildControls()
{
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(4, 4, 4, 0);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    Outer->addWidget(Splitter1, 1);

    // Upper area: the table, its comment, the commands and the column grid.
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName("Panel1");
    auto* Upper = new QVBoxLayout(Panel1);
    Upper->setContentsMargins(0, 0, 0, 0);

    auto* Row1 = new QHBoxLayout;
    auto* LabelTable = new QLabel(U("表　名 : "), Panel1);
    LabelTable->setObjectName("Label1");
    MCCBoxExTblNames = new TMCCBoxEx(Panel1);
    MCCBoxExTblNames->setObjectName("MCCBoxExTblNames");
    MCCBoxExTblNames->SetCanEdit(true);
    QList<TMCColumn> Columns;
    TMCColumn NameColumn;
    NameColumn.Width = 150;
    TMCColumn CommentColumn;
    CommentColumn.Width = 300;
    CommentColumn.Color = Qt::yellow;
    Columns << NameColumn << CommentColumn;
    MCCBoxExTblNames->SetColumns(Columns);
    MCCBoxExTblNames->setMinimumWidth(200);
    Edit_TableComment = new QLineEdit(Panel1);
    Edit_TableComment->setObjectName("Edit_TableComment");
    auto* LabelType = new QLabel(U("テーブルタイプ : "), Panel1);
    LabelType->setObjectName("Label2");
    Label_TableType = new QLabel(QStringLiteral("Label_TableType"), Panel1);
    Label_TableType->setObjectName("Label_TableType");
    BitBtn1 = Button(Panel1, "BitBtn1", "　終了(&C)", "元の画面へ");
    Row1->addWidget(LabelTable);
    Row1->addWidget(MCCBoxExTblNames, 1);
    Row1->addWidget(Edit_TableComment, 2);
    Row1->addWidget(LabelType);
    Row1->addWidget(Label_TableType);
    Row1->addStretch();
    Row1->addWidget(BitBtn1);
    Upper->addLayout(Row1);

    auto* Row2 = new QHBoxLayout;
    BitBtn_Comment = Button(Panel1, "BitBtn_Comment", "コメント設定(&S)",
                            "コメント列の内容をORACLEの列コメントとして設定します。");
    BitBtn_Copy = Button(Panel1, "BitBtn_Copy", "Clip Copy(&P)",
                         "このボタンを押すとファイル情報がクリップボードに保持されます。");
    CheckBoxShiyou = new QCheckBox(U("仕様書用"), Panel1);
    CheckBoxShiyou->setObjectName("CheckBoxShiyou");
    CheckBoxShiyou->setChecked(true);
    BitBtn_MkSQL = Button(Panel1, "BitBtn_MkSQL", "SQL文作成", "このボタンを押すとテーブル作成SQL文を作成します。");
    BitBtn4 = Button(Panel1, "BitBtn4", "SELECT文作成(&S)", "このボタンを押すとSELECT文がクリップボードに保持されます。");
    BitBtn2 = Button(Panel1, "BitBtn2", "Object作成", "このボタンを押すとクリップボードに情報が保持されます。");
    BitBtn3 = Button(Panel1, "BitBtn3", "項目名←→コメント(&R)");
    for (QWidget* W : std::initializer_list<QWidget*>{BitBtn_Comment, BitBtn_Copy, CheckBoxShiyou, BitBtn_MkSQL, BitBtn4,
                                                      BitBtn2, BitBtn3})
        Row2->addWidget(W);
    Row2->addStretch();
    Upper->addLayout(Row2);

    Upper->addWidget(Heading(Panel1, "Label3", "フィールド情報"));
    ComboGrid1 = new TComboGrid(Panel1);
    ComboGrid1->setObjectName("ComboGrid1");
    // There are gcCount columns and two rows: the header row 0 and one empty data row. Row 0 and
    // column 0, the No column, are fixed.
    ComboGrid1->SetColCount(gcCount);
    ComboGrid1->SetRowCount(2);
    ComboGrid1->SetFixedRows(1);
    ComboGrid1->SetFixedCols(1);
    QList<TCellData> Headers;
    QStringList HeaderTexts;
    for (int Col = 0; Col < gcCount; ++Col) {
        const QString Text = Cs_SjisToQ(ColumnGridHeaders()[static_cast<size_t>(Col)]);
        Headers << TCellData{Col, 0, Text};
        HeaderTexts << Text;
        ComboGrid1->setColumnWidth(Col, ColumnGridWidths()[static_cast<size_t>(Col)]);
    }
    ComboGrid1->SetCellData(Headers);
    // Row 0 holds the headers as cells (what the rest of the system reads);
    // they are shown in the grid's own header, whose sections can be resized.
    ComboGrid1->setHorizontalHeaderLabels(HeaderTexts);
    ComboGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ComboGrid1->horizontalHeader()->show();
    // A header is never cut off: a column is at least as wide as its header
    // text needs in the font the screen has.
    for (int Col = 0; Col < gcCount; ++Col)
        ComboGrid1->setColumnWidth(Col, std::max(ComboGrid1->columnWidth(Col),
                                                 ComboGrid1->horizontalHeader()->sectionSizeHint(Col)));
    // Hiding keeps the row in the grid's data, so RowCount and the row numbers used by GridRows
    // and SetGridRows still count it.
    ComboGrid1->setRowHidden(0, true);
    Upper->addWidget(ComboGrid1, 1);

    // Lower area: the index list.
    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName("Panel2");
    auto* Lower = new QVBoxLayout(Panel2);
    Lower->setContentsMargins(0, 0, 0, 0);
    Lower->addWidget(Heading(Panel2, "Label4", "インデックス情報"));
    ListBoxIndexInfo = new QListWidget(Panel2);
    ListBoxIndexInfo->setObjectName("ListBoxIndexInfo");
    Lower->addWidget(ListBoxIndexInfo, 1);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    // Only the upper panel grows when the dialog is resized; the index list keeps its height and
    // starts at 151 pixels against 600.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({600, 151});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusBar1->addWidget(StatusPanel1, 1);
    Outer->addWidget(StatusBar1);

    // This is the size the window takes when it leaves the maximised state.
    resize(1024, 720);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormTblInf::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    QMenu* File = MainMenu1->addMenu(U("ファイル(&F)"));
    Open2 = File->addAction(U("テーブル作成情報を開く(&O)"));
    Open2->setObjectName("Open2");
    N3 = File->addAction(U("テーブル変換パラメータ(&P)"));
    N3->setObjectName("N3");
    File->addSeparator();
    Exit1 = File->addAction(U("終了(&X)"));
    Exit1->setObjectName("Exit1");
    QMenu* Edit = MainMenu1->addMenu(U("編集(&E)"));
    C1 = Edit->addAction(U("コピー(&C)"));
    C1->setObjectName("C1");
    N2 = Edit->addAction(U("コメント書込"));
    N2->setObjectName("N2");
    // The menu bar is placed through the layout, because a QDialog has no menu bar slot of its
    // own. This needs the layout made in BuildControls.
    layout()->setMenuBar(MainMenu1);
}

void TFormTblInf::ConnectActions()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFormTblInf::BitBtn1Click);
    // The menu's exit item and the close button share one handler, as N2 and BitBtn_Comment do
    // below.
    connect(Exit1, &QAction::triggered, this, &TFormTblInf::BitBtn1Click);
    connect(Open2, &QAction::triggered, this, &TFormTblInf::Open2Click);
    connect(N3, &QAction::triggered, this, &TFormTblInf::N3Click);
    connect(BitBtn_Comment, &QPushButton::clicked, this, &TFormTblInf::BitBtn_CommentClick);
    connect(N2, &QAction::triggered, this, &TFormTblInf::BitBtn_CommentClick);
    connect(BitBtn_Copy, &QPushButton::clicked, this, &TFormTblInf::BitBtn_CopyClick);
    connect(C1, &QAction::triggered, this, &TFormTblInf::C1Click);
    connect(BitBtn_MkSQL, &QPushButton::clicked, this, &TFormTblInf::BitBtn_MkSQLClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormTblInf::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormTblInf::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormTblInf::BitBtn3Click);
}

void TFormTblInf::FormCreate()
{
    Cs_ApplyVersionMark(this);
    Cs_FormInit(this);
    StatusPanel1->setText(U("確認したら「終了」ボタンを押して下さい。"));
}

void TFormTblInf::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Fill the screen also where no window manager maximises the window.
    if (const QScreen* Screen = screen()) setGeometry(Screen->availableGeometry());
    // FormShow runs on every show, not only the first, so reopening the dialog reloads the table
    // and clears the comment edit.
    FormShow();
}

void TFormTblInf::FormShow()
{
    // Without the callbacks the list is empty and index -1 means nothing is chosen. The text from
    // MainTableText, which may be empty, becomes the table name that LoadTableInfo reads.
    const QStringList Tables = AliasTableList ? AliasTableList() : QStringList();
    MCCBoxExTblNames->SetItems(Tables);
    MCCBoxExTblNames->SetItemIndex(Tables.isEmpty() ? -1 : 0);
    MCCBoxExTblNames->SetText(MainTableText ? MainTableText() : QString());
    Edit_TableComment->clear();
    LoadTableInfo();
}

void TFormTblInf::BitBtn1Click() { close(); }

// ---- Data sources ---------------------------------------------------------------

TSQLDataSet& TFormTblInf::DataSet2()
{
    // The connection is attached on first use, so an object made before DMInput existed picks it
    // up later. While DMInput is missing, the object stays unconnected.
    if (!SQLDataSet2->SQLConnection() && DMInput) SQLDataSet2->SetSQLConnection(&DMInput->SQLConnection1);
    return *SQLDataSet2;
}

TSQLQuery& TFormTblInf::Query1()
{
    if (!SQLQuery1->SQLConnection() && DMInput) SQLQuery1->SetSQLConnection(&DMInput->SQLConnection1);
    return *SQLQuery1;
}

// ---- Grid, index list and texts ---------------------------------------------------

TGridRows TFormTblInf::GridRows() const
{
    // There is one entry for every grid row, including the hidden header row 0, and each entry
    // holds exactly gcCount cells converted to Shift-JIS.
    TGridRows Rows(static_cast<size_t>(ComboGrid1->RowCount()));
    for (int Row = 0; Row < ComboGrid1->RowCount(); ++Row) {
        std::vector<std::string>& Cells = Rows[static_cast<size_t>(Row)];
        Cells.reserve(gcCount);
        for (int Col = 0; Col < gcCount; ++Col) Cells.push_back(Cs_QToSjis(ComboGrid1->Cells(Col, Row)));
    }
    return Rows;
}

void TFormTblInf::SetGridRows(const TGridRows& Rows)
{
    const int Count = static_cast<int>(Rows.size());
    // The row count follows the rows given, so extra grid rows are dropped; one header-only row,
    // as ColumnGridRows gives for no columns, leaves no data rows. Row 0 is never written, so the
    // grid keeps its own headers, and rows with too few cells get empty cells for the rest.
    if (ComboGrid1->RowCount() != Count) ComboGrid1->SetRowCount(Count);
    for (int Row = 1; Row < Count; ++Row) {
        const std::vector<std::string>& Cells = Rows[static_cast<size_t>(Row)];
        for (int Col = 0; Col < gcCount; ++Col)
            ComboGrid1->SetCells(Col, Row,
                                 static_cast<size_t>(Col) < Cells.size() ? Cs_SjisToQ(Cells[static_cast<size_t>(Col)])
                                                                         : QString());
    }
}

std::vector<std::string> TFormTblInf::IndexLines() const
{
    std::vector<std::string> Lines;
    Lines.reserve(static_cast<size_t>(ListBoxIndexInfo->count()));
    for (int I = 0; I < ListBoxIndexInfo->count(); ++I) Lines.push_back(Cs_QToSjis(ListBoxIndexInfo->item(I)->text()));
    return Lines;
}

void TFormTblInf::SetIndexLines(const std::vector<std::string>& Lines)
{
    ListBoxIndexInfo->clear();
    for (const std::string& Line : Lines) ListBoxIndexInfo->addItem(Cs_SjisToQ(Line));
}

std::string TFormTblInf::TableName() const { return Cs_QToSjis(MCCBoxExTblNames->Text()); }

std::string TFormTblInf::TableComment() const { return Cs_QToSjis(Edit_TableComment->text()); }

void TFormTblInf::SetFileCaption(const QString& FileName)
{
    // The caption is the fixed text followed directly by the path. The repaint draws it at once
    // while the window is visible, before the read or write that follows in the callers.
    setWindowTitle(U(FileCaption) + FileName);
    if (isVisible()) repaint();
}

// ---- Loading -------------------------------------------------------------------

void TFormTblInf::LoadTableInfo()
{
    const std::string Table = TableName();
    LoadColumns(Table);
    // A table that could not be opened has been reported; its indexes are not
    // read. Those of a table that opened came with its columns.
    if (FTableOpened) SetIndexLines(BuildIndexInfo(FIndexes).Lines);
}

bool TFormTblInf::LoadColumns(const std::string& Table)
{
    // The list is cleared and FTableOpened is reset before the read, so after a database error the
    // list stays empty, LoadTableInfo skips the indexes, and the grid keeps its rows.
    ListBoxIndexInfo->clear();
    FTableOpened = false;
    TTableColumns Read;
    TTableColumnsRead Result = TTableColumnsRead::Read;
    try {
        Result = Db_ReadTableColumns(DataSet2(), Query1(), Table, Read);
    } catch (const EDatabaseError& Error) {
        // The grid keeps what it showed; the database says why.
        Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Error.what()), mbOK);
        return false;
    }
    // From here the columns and indexes are shown even when a comment query failed; only the
    // message and the table comment edit depend on Result.
    FTableOpened = true;
    FIndexes = std::move(Read.Indexes);
    SetGridRows(ColumnGridRows(Read.Columns));
    switch (Result) {
    case TTableColumnsRead::Read: break;
    // The table comment could not be read, so the edit is not set and keeps its earlier text.
    case TTableColumnsRead::TableCommentFailed:
        Cs_MessageBox(TMsgKind::Information, Sjis("表名抽出で原因不明のエラー発生"));
        return false;
    case TTableColumnsRead::ColumnCommentsFailed:
        // The table comment was read in this case, so it is shown before the message.
        Edit_TableComment->setText(Cs_SjisToQ(Read.Comment));
        Cs_MessageBox(TMsgKind::Information, Sjis("列名抽出で原因不明のエラー発生"));
        return false;
    }
    Edit_TableComment->setText(Cs_SjisToQ(Read.Comment));
    return true;
}

std::string TFormTblInf::LoadIndexInfo(const std::string& Table)
{
    // Reads the indexes with their own query, rather than using those that came with the columns,
    // shows them, and returns the key fields that ReadIndexInfo reports.
    const TIndexInfo Info = ReadIndexInfo(DataSet2(), Table);
    SetIndexLines(Info.Lines);
    return Info.KeyFields;
}

// ---- Reading scripts and parameter files ---------------------------------------------

void TFormTblInf::Open2Click()
{
    TFileDialogRequest Request;
    Request.Filter = QString::fromLatin1(SqlFilter);
    Request.FileName = QStringLiteral("*.sql");
    // A cancelled dialog changes nothing, not even the caption.
    if (!Cs_Ui().ExecuteOpenDialog(this, Request)) return;
    SetFileCaption(Request.FileName);
    ReadSqlDefinition(Request.FileName);
}

void TFormTblInf::ReadSqlDefinition(const QString& FilePath)
{
    Cs_ShowStatus(Sjis(ReadingStatus), StatusBar1);
    std::vector<std::string> Lines;
    // NoCreateTable is also the result when the file cannot be read, so an unreadable file ends
    // with that message as well, after Cs_FTOpen's own report.
    TSqlDefinitionResult Result = TSqlDefinitionResult::NoCreateTable;
    std::string ScriptTable;
    if (ReadFileLines(FilePath, Lines)) {
        ListBoxIndexInfo->clear();
        Edit_TableComment->clear();
        std::string Comment;
        // The grid's current rows are the starting point, and the script's comments land on them
        // unless the callback replaces them.
        TGridRows Grid = GridRows();
        // ReadSqlDefinitionLines calls this with the script's table name. It looks for the first
        // MainTableList entry whose first comma field matches the name under Cs_CompareStr's "U"
        // mode, selects and loads that table, and hands its fresh rows back in Rows; false means
        // there is no such entry.
        const TOpenScriptTable OpenTable = [this](const std::string& Name, TGridRows& Rows) {
            const QStringList Entries = MainTableList ? MainTableList() : QStringList();
            for (int I = 0; I < Entries.size(); ++I) {
                if (Cs_CompareStr(Cs_QToSjis(CommaTextSplit(Entries[I]).value(0)), Name, "U") != 0) continue;
                if (SelectMainTable) SelectMainTable(I);
                // The screen shows the script's table, so that its comments
                // land on that table's columns.
                MCCBoxExTblNames->SetText(CommaTextSplit(Entries[I]).value(0));
                // LoadTableInfo rewrites the grid, the comment edit and the index list, which is
                // why Rows is read again afterwards.
                LoadTableInfo();
                Rows = GridRows();
                return true;
            }
            return false;
        };
        Result = ReadSqlDefinitionLines(Lines, Comment, Grid, OpenTable, ScriptTable);
        // The comment taken from the script replaces whatever LoadTableInfo put into the edit.
        Edit_TableComment->setText(Cs_SjisToQ(Comment));
        SetGridRows(Grid);
    }
    if (Result == TSqlDefinitionResult::TableMissing) {
        Cs_MessageBox(TMsgKind::Error,
                      Sjis("*E:指定されたファイル(") + ScriptTable
                          + Sjis(")に対応するテーブルが存在しません。\r\n　　予めテーブルを作成してから実行して下さい。"),
                      mbYes);
    } else if (Result == TSqlDefinitionResult::NoCreateTable) {
        Cs_MessageBox(TMsgKind::Error,
                      Sjis("*E:指定されたファイルには CREATE TABLE 文がありません。\r\n　　SQL文を確認して下さい。"), mbYes);
    }
    // The status is cleared on every path, whether the file was read or not.
    Cs_ShowStatus("", StatusBar1);
}

void TFormTblInf::N3Click()
{
    TFileDialogRequest Request;
    Request.Filter = QString::fromLatin1(PrmFilter);
    Request.FileName = QStringLiteral("*.prm");
    if (!Cs_Ui().ExecuteOpenDialog(this, Request)) return;
    SetFileCaption(Request.FileName);
    ReadConvParam(Request.FileName);
}

void TFormTblInf::ReadConvParam(const QString& FilePath)
{
    Cs_ShowStatus(Sjis(ReadingStatus), StatusBar1);
    std::vector<std::string> Lines;
    // A parameter file never switches tables: its comments go onto the grid as it is, matched by
    // name. The table comment edit is set even when it is empty because the file has no TITLE
    // line.
    if (ReadFileLines(FilePath, Lines)) {
        ListBoxIndexInfo->clear();
        std::string Comment;
        TGridRows Grid = GridRows();
        ApplyConvParamLines(Lines, Comment, Grid);
        Edit_TableComment->setText(Cs_SjisToQ(Comment));
        SetGridRows(Grid);
    }
    Cs_ShowStatus("", StatusBar1);
}

// ---- Outputs -------------------------------------------------------------------

void TFormTblInf::BitBtn_CommentClick()
{
    TSQLQuery& Query = Query1();
    // Query1 is shared with LoadColumns, so it is closed and emptied first to leave nothing from
    // an earlier use.
    Query.Close();
    Query.SQL.Clear();
    // One statement at a time; the first refusal is reported and ends the run,
    // the statements before it stay in effect.
    for (const std::string& Statement : CommentStatements(TableName(), TableComment(), GridRows()))
        if (!Cs_QueryExecDbEx(Query, Statement)) break;
    Query.Close();
}

void TFormTblInf::BitBtn_CopyClick()
{
    // The window title goes into the text, so after a file has been read or written the title
    // carries that file's path.
    QApplication::clipboard()->setText(Cs_SjisToQ(SpecCopyText(Cs_QToSjis(windowTitle()), TableName(), TableComment(),
                                                               IndexLines(), GridRows(), CheckBoxShiyou->isChecked())));
}

void TFormTblInf::C1Click()
{
    QApplication::clipboard()->setText(Cs_SjisToQ(PlainCopyText(Cs_QToSjis(windowTitle()), IndexLines(), GridRows())));
}

void TFormTblInf::BitBtn_MkSQLClick()
{
    TFileDialogRequest Request;
    Request.Filter = QString::fromLatin1(SqlFilter);
    // The suggested name is the table name plus .sql, so EMP gives EMP.sql; with no table name,
    // the pattern *.sql is offered.
    Request.FileName = MCCBoxExTblNames->Text().isEmpty() ? QStringLiteral("*.sql") : MCCBoxExTblNames->Text() + ".sql";
    Request.DefaultExt = QStringLiteral("sql");
    if (!Cs_Ui().ExecuteSaveDialog(this, Request)) return;
    SetFileCaption(Request.FileName);
    WriteCreateTableScript(Request.FileName);
    if (isVisible()) repaint();
}

bool TFormTblInf::WriteCreateTableScript(const QString& FileName)
{
    std::string Content;
    // Each line ends in CR LF whatever the platform, and NowMinutes stamps the time the file is
    // written.
    for (const std::string& Line : CreateTableScriptLines(TableName(), TableComment(), GridRows(), NowMinutes()))
        Content += Line + "\r\n";
    const std::string Shown = Cs_Utf8ToSjisForMessage(FileName.toStdString());
    std::string Bytes;
    // The text is turned into the bytes to write, and the shown name is passed along with it. When
    // this returns false, nothing is written.
    if (!Cs_SjisFileContent(Shown, Content, Bytes)) return false;
    // The new file replaces the old one whole, or the old one stays.
    std::string Reason;
    if (!Cs_ReplaceFile(QFile::encodeName(FileName).toStdString(), Bytes, Reason)) {
        Cs_MessageBox(TMsgKind::Error, Sjis("*E:書込ファイル") + Shown + Sjis("が作成できません"), mbYes);
        return false;
    }
    return true;
}

void TFormTblInf::BitBtn4Click()
{
    QApplication::clipboard()->setText(Cs_SjisToQ(SelectStatementText(TableName(), GridRows())));
}

void TFormTblInf::BitBtn2Click()
{
    // Without an OnObjectMake callback, the button does nothing.
    if (OnObjectMake) OnObjectMake(GridRows());
}

void TFormTblInf::BitBtn3Click()
{
    // The swap is made on a copy and written back whole, and SetGridRows leaves the header row as
    // it was, whatever the copy holds there.
    TGridRows Grid = GridRows();
    SwapNamesAndComments(Grid);
    SetGridRows(Grid);
}
