/*
 * Builds the main browser window in code: four rows of controls above a panel holding the
 * navigator and a splitter, with the data grid over the column attribute grid, plus a menu and the
 * button connections. A browser session owns the client data set, and the table model over it
 * feeds the grid and the navigator; the destructor removes the model before the session goes.
 * Opening runs from the table box or the SQL editor through the session, with the open buttons
 * hidden and a wait cursor shown until it returns. Other screens are reached only through
 * callbacks in Links, each checked before use. Settings are read at creation and written at close,
 * but only once the base path was set up.
 */
#include "browser/formtblmntdbex.h"

#include "app/appsettings.h"
#include "browser/browser_core.h"
#include "browser/dbgrid.h"
#include "browser/dbgrid_model.h"
#include "browser/dbnavigator.h"
#include "browser/main_settings.h"
#include "common/cs_com6b.h"
#include "common/cs_formatsettings.h"
#include "common/cs_globals.h"
#include "common/cs_product.h"
#include "common/cs_product.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "common/ui/cs_widgets.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "controls/tnumedit.h"
#include "controls/tspbtn2.h"
#include "db/dminput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormTblMntDbEx* FormTblMntDbEx = nullptr;

namespace {

QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr)
{
    return Cs_Captioned<QPushButton>(Parent, Name, Caption, Hint);
}

QToolButton* SpeedButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr)
{
    auto* B = Cs_Captioned<QToolButton>(Parent, Name, Caption, Hint);
    B->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return B;
}

QCheckBox* CheckBox(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr)
{
    return Cs_Captioned<QCheckBox>(Parent, Name, Caption, Hint);
}

// The button starts with Off's caption; every button made here gets the same group and the all-up
// setting.
TSpBtn2* ToggleButton(QWidget* Parent, const char* Name, const char* Off, const char* On)
{
    auto* B = Cs_Named<TSpBtn2>(Parent, Name);
    B->SetOffStr(U(Off));
    B->SetOnStr(U(On));
    B->setText(U(Off));
    B->SetGroupIndex(1);
    B->SetAllowAllUp(true);
    return B;
}

// Each width gives one column; the column at YellowColumn, counted from 0, is yellow, and an index
// outside the list colours none.
void SetColumns(TMCCBoxEx* Box, std::initializer_list<int> Widths, int YellowColumn)
{
    QList<TMCColumn> Columns;
    int I = 0;
    for (int Width : Widths) {
        TMCColumn C;
        C.Width = Width;
        if (I++ == YellowColumn) C.Color = Qt::yellow;
        Columns << C;
    }
    Box->SetColumns(Columns);
}

} // namespace

TFormTblMntDbEx::TFormTblMntDbEx(QWidget* Parent)
    : QMainWindow(Parent), FSession(DMInput ? &DMInput->SQLConnection1 : nullptr)
{
    setObjectName("FormTblMntDbEx");
    setWindowTitle(QString::fromLatin1(Cs_ProductTitle));
    // The order matters: the menu connects to Button10, which BuildControls made, and FormCreate
    // reads settings into controls that must already exist.
    BuildControls();
    BuildMenu();
    ConnectActions();
    BuildAttributeGrid();
    ConnectInfoAndExport();
    FormCreate();
}

QString TFormTblMntDbEx::TableBoxText() const { return MCCBoxExTblNames->Text(); }

QStringList TFormTblMntDbEx::TableBoxEntries() const { return MCCBoxExTblNames->Items(); }

void TFormTblMntDbEx::SelectTableBoxEntry(int Index) { MCCBoxExTblNames->SetItemIndex(Index); }

// Slots count from 1, as the captions do; any other slot gives null, so every caller here stays
// within 1 to 4.
QPushButton* TFormTblMntDbEx::RecentButton(int Slot) const
{
    switch (Slot) {
    case 1: return ButtonMemo1;
    case 2: return ButtonMemo2;
    case 3: return ButtonMemo3;
    case 4: return ButtonMemo4;
    default: return nullptr;
    }
}

void TFormTblMntDbEx::BuildControls()
{
    auto* Central = new QWidget(this);
    Central->setObjectName("PanelMain");
    setCentralWidget(Central);
    auto* Outer = new QVBoxLayout(Central);

    auto* Top = new QGridLayout;
    Outer->addLayout(Top);
    Outer->addStretch(1);
    // Kept so that FormResize can place the grid panel below these rows.
    FTopControls = Top;

    // Row 0: alias, connection and program commands.
    auto* LabelAlias = Cs_Named<QLabel>(Central, "LabelAlias");
    LabelAlias->setText(U("エリアス名"));
    MCCBoxExAlias = Cs_Named<TMCCBoxEx>(Central, "MCCBoxExAlias");
    MCCBoxExAlias->SetCanEdit(true);
    // Three columns, with the second highlighted.
    SetColumns(MCCBoxExAlias, {200, 100, 100}, 1);
    MCCBoxExAlias->setMinimumWidth(200);
    ButtonAToClip = Button(Central, "ButtonAToClip", "Alias To Clip", "Alias名称をクリップボードへコピーします。");
    ButtonGetTblNM = Button(Central, "ButtonGetTblNM", "Get Table Name");
    CheckBoxAutoP = CheckBox(Central, "CheckBoxAutoP", "起動時自動接続する");
    ButtonDBCopy = Button(Central, "ButtonDBCopy", "DB Copy", "DBコピー(ファイル間コピー)画面を表示します。");
    ButtonFClose = Button(Central, "ButtonFClose", "Program Close");

    auto* Row0 = new QHBoxLayout;
    Row0->addWidget(LabelAlias);
    Row0->addWidget(MCCBoxExAlias, 1);
    Row0->addWidget(ButtonAToClip);
    Row0->addWidget(ButtonGetTblNM);
    Row0->addWidget(CheckBoxAutoP);
    Row0->addStretch();
    Row0->addWidget(ButtonDBCopy);
    Row0->addWidget(ButtonFClose);
    Top->addLayout(Row0, 0, 0);

    // Row 1: table box and what acts on the table.
    auto* LabelTable = Cs_Named<QLabel>(Central, "LabelTable");
    LabelTable->setText(U("表　名"));
    MCCBoxExTblNames = Cs_Named<TMCCBoxEx>(Central, "MCCBoxExTblNames");
    MCCBoxExTblNames->SetCanEdit(true);
    SetColumns(MCCBoxExTblNames, {200, 400}, 1);
    MCCBoxExTblNames->setMinimumWidth(240);
    ButtonTToClip = Button(Central, "ButtonTToClip", "Table To Clip", "テーブル名称をクリップボードへコピーします。");
    ButtonOpen = Button(Central, "ButtonOpen", "表Open(&O)");
    ButtonSEdit = Button(Central, "ButtonSEdit", "SQL編集(&S)");
    ButtonClose = Button(Central, "ButtonClose", "表Close(&C)");
    SpeedButtonExec = SpeedButton(Central, "SpeedButtonExec", "SQL実行(&E)");
    SpeedButtonKensu = SpeedButton(Central, "SpeedButtonKensu", "件数確認");
    LabelKensu = Cs_Named<QLabel>(Central, "LabelKensu");
    LabelKensu->setMinimumWidth(80);
    LabelKensu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* Row1 = new QHBoxLayout;
    Row1->addWidget(LabelTable);
    Row1->addWidget(MCCBoxExTblNames, 1);
    Row1->addWidget(ButtonTToClip);
    Row1->addWidget(ButtonOpen);
    Row1->addWidget(ButtonSEdit);
    Row1->addWidget(ButtonClose);
    Row1->addWidget(SpeedButtonExec);
    Row1->addWidget(SpeedButtonKensu);
    Row1->addWidget(LabelKensu);
    Top->addLayout(Row1, 1, 0);

    // Row 2: recent tables and switches.
    ButtonMemo1 = Button(Central, "ButtonMemo1", "ButtonMemo(&1)");
    ButtonMemo2 = Button(Central, "ButtonMemo2", "ButtonMemo(&2)");
    ButtonMemo3 = Button(Central, "ButtonMemo3", "ButtonMemo(&3)");
    ButtonMemo4 = Button(Central, "ButtonMemo4", "ButtonMemo(&4)");
    CheckBoxSpeed = CheckBox(Central, "CheckBoxSpeed", "高速モード", "チェックを入れると書込できません");
    CheckBoxQuery = CheckBox(Central, "CheckBoxQuery", "Query利用");
    CheckBoxIAuto = CheckBox(Central, "CheckBoxIAuto", "情報自動取出");
    CheckBoxIAuto->setChecked(true);
    SpeedButtonRecDel = SpeedButton(Central, "SpeedButtonRecDel", "削除(&D)");
    LabelTime = Cs_Named<QLabel>(Central, "LabelTime");

    auto* Row2 = new QHBoxLayout;
    for (QPushButton* B : {ButtonMemo1, ButtonMemo2, ButtonMemo3, ButtonMemo4}) Row2->addWidget(B);
    Row2->addWidget(CheckBoxSpeed);
    Row2->addWidget(CheckBoxQuery);
    Row2->addWidget(CheckBoxIAuto);
    Row2->addSpacing(16);
    Row2->addWidget(LabelTime);   // three times side by side do not fit the export row
    Row2->addStretch();
    Row2->addWidget(SpeedButtonRecDel);
    Top->addLayout(Row2, 2, 0);

    // Row 3: information, display and export commands.
    Button10 = Button(Central, "Button10", "表情報(&I)");
    SpeedButtonGetSimpleInf = SpeedButton(Central, "SpeedButtonGetSimpleInf", "簡易表情報");
    SpeedButton4 = SpeedButton(Central, "SpeedButton4", "列名変更(&R)");
    SpeedButton3 = SpeedButton(Central, "SpeedButton3", "削除SQL作成");
    SpBtnDecimals = ToggleButton(Central, "SpBtnDecimals", "小数桁表示0桁", "小数桁表示2桁");
    SpBtnDecimals2 = ToggleButton(Central, "SpBtnDecimals2", "小数桁表示4桁", "小数桁表示6桁");
    SpeedButton1 = SpeedButton(Central, "SpeedButton1", "表示形式変更");
    SpeedButtonDMake = SpeedButton(Central, "SpeedButtonDMake", "Data作成",
                                   "テストデータを作成します。あらかじめ作成内容を設定してください。(データ追加はチェックマークを)");
    SpeedButtonDMake->setEnabled(false);
    BitBtnCopy = Button(Central, "BitBtnCopy", "Clip Copy(&P)");
    BitBtnExcelCopy = Button(Central, "BitBtnExcelCopy", "Excel Copy(&P)");
    SpeedButtonDBCopy = SpeedButton(Central, "SpeedButtonDBCopy", "DataCopy");
    SpeedButtonAbort = ToggleButton(Central, "SpeedButtonAbort", "抽出中止", "抽出中止");
    SpeedButtonAbort->hide();
    CheckBoxKensu = CheckBox(Central, "CheckBoxKensu", "件数");
    auto* LabelFirst = Cs_Named<QLabel>(Central, "LabelFirst");
    LabelFirst->setText(U("開始"));
    NumEditFirst = Cs_Named<TNumEdit>(Central, "NumEditFirst");
    NumEditFirst->setMaximumWidth(100);

    auto* Row3 = new QHBoxLayout;
    for (QWidget* W : std::initializer_list<QWidget*>{Button10, SpeedButtonGetSimpleInf, SpeedButton4, SpeedButton3,
                                                      SpBtnDecimals, SpBtnDecimals2, SpeedButton1, SpeedButtonDMake})
        Row3->addWidget(W);
    Row3->addStretch();
    for (QWidget* W : std::initializer_list<QWidget*>{BitBtnCopy, BitBtnExcelCopy, SpeedButtonDBCopy, SpeedButtonAbort,
                                                      CheckBoxKensu, LabelFirst, NumEditFirst})
        Row3->addWidget(W);
    Top->addLayout(Row3, 3, 0);

    // The data grid over the column attribute grid.
    Panel3 = Cs_Named<QWidget>(Central, "Panel3");
    auto* PanelLayout = new QVBoxLayout(Panel3);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = Cs_Named<QSplitter>(Panel3, "Splitter1");
    Splitter1->setOrientation(Qt::Vertical);
    // The grid sits in the splitter above the attribute grid, with three parts of the height to
    // one; the navigator sits above the splitter in the panel.
    BuildDataGrid(Splitter1);
    ComboGrid1 = Cs_Named<TComboGrid>(Splitter1, "ComboGrid1");
    Splitter1->addWidget(DBGrid1);
    Splitter1->addWidget(ComboGrid1);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);
    PanelLayout->addWidget(DBNavigator1);
    PanelLayout->addWidget(Splitter1, 1);
    // The panel is placed by FormResize, below the rows of controls.
    Central->installEventFilter(this);

    auto* Bar = new QStatusBar(this);
    Bar->setObjectName("StatusBar1");
    StatusPanel1 = Cs_Named<QLabel>(Bar, "StatusPanel1");
    StatusPanel2 = Cs_Named<QLabel>(Bar, "StatusPanel2");
    StatusPanel1->setFixedWidth(300);
    StatusPanel2->setFixedWidth(300);
    Bar->addWidget(StatusPanel1);
    Bar->addWidget(StatusPanel2);
    setStatusBar(Bar);
}

void TFormTblMntDbEx::BuildMenu()
{
    QMenu* File = menuBar()->addMenu(U("File(&F)"));
    QAction* Quit = File->addAction(U("終了(&X)"));
    Quit->setObjectName("MenuExit");
    connect(Quit, &QAction::triggered, this, &QWidget::close);

    QMenu* Edit = menuBar()->addMenu(U("編集(&E)"));
    QAction* Structure = Edit->addAction(U("テーブル構造表示"));
    Structure->setObjectName("MenuTableStructure");
    // The menu entry clicks the table information button, so both run InfoDisplayClick.
    connect(Structure, &QAction::triggered, Button10, &QPushButton::click);

    QMenu* Help = menuBar()->addMenu(U("ヘルプ"));
    QAction* About = Help->addAction(U("バージョン情報"));
    About->setObjectName("MenuAbout");
    connect(About, &QAction::triggered, this, [this] {
        // The about screen opens only when linked; the table box gets the focus either way.
        if (Links.ShowAbout) Links.ShowAbout();
        MCCBoxExTblNames->setFocus();
    });
}

void TFormTblMntDbEx::ConnectActions()
{
    connect(ButtonFClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Button10, &QPushButton::clicked, this, &TFormTblMntDbEx::InfoDisplayClick);
    connect(ButtonGetTblNM, &QPushButton::clicked, this, [this] { OpenTableList(MCCBoxExAlias->Text()); });
    connect(ButtonAToClip, &QPushButton::clicked, this, [this] { CopyListToClip(MCCBoxExAlias); });
    connect(ButtonTToClip, &QPushButton::clicked, this, [this] { CopyListToClip(MCCBoxExTblNames); });
    // Each recent-table button passes itself, so a single handler reads the caption that was
    // clicked.
    for (QPushButton* B : {ButtonMemo1, ButtonMemo2, ButtonMemo3, ButtonMemo4})
        connect(B, &QPushButton::clicked, this, [this, B] { ButtonMemo1Click(B); });
    for (TSpBtn2* B : {SpBtnDecimals, SpBtnDecimals2})
        connect(B, &QToolButton::clicked, this, [this, B] { SpBtnDecimalsClick(B); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (Links.ShowDisplayFormat) Links.ShowDisplayFormat();
        DBGrid1->viewport()->update();   // the values in the settings' new forms
    });
    // Two commands show an information box in place of an action.
    auto NotPorted = [] { Cs_MessageBox(TMsgKind::Information, Cs_QToSjis(U("現在移植中"))); };
    connect(SpeedButtonDMake, &QToolButton::clicked, this, NotPorted);
    connect(ButtonDBCopy, &QPushButton::clicked, this, NotPorted);

    connect(ButtonOpen, &QPushButton::clicked, this, [this] { ButtonOpenClick(TOpenSender::OpenButton); });
    connect(ButtonSEdit, &QPushButton::clicked, this, [this] { ButtonOpenClick(TOpenSender::EditButton); });
    connect(ButtonClose, &QPushButton::clicked, this, &TFormTblMntDbEx::ButtonCloseClick);
    connect(SpeedButtonKensu, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButtonKensuClick);
    connect(SpeedButtonExec, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButtonExecClick);
    connect(SpeedButtonRecDel, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButtonRecDelClick);
    // Toggling any of the three boxes closes the open table through CheckBoxQueryClick.
    for (QCheckBox* Box : {CheckBoxQuery, CheckBoxIAuto, CheckBoxSpeed})
        connect(Box, &QCheckBox::toggled, this, &TFormTblMntDbEx::CheckBoxQueryClick);

    // Only the user's own changes of the two boxes count, each through one
    // signal: an entry chosen (in the list, by the arrow keys or the wheel)
    // or the text edited. The program's own changes emit neither.
    connect(MCCBoxExAlias, &QComboBox::activated, this, [this] { MCCBoxExAliasChange(false); });
    // Typed is true here, so the handler takes the line edit's text rather than an entry's value.
    connect(MCCBoxExAlias->lineEdit(), &QLineEdit::textEdited, this, [this] { MCCBoxExAliasChange(true); });
    connect(MCCBoxExTblNames, &QComboBox::activated, this, &TFormTblMntDbEx::MCCBoxExTblNamesChange);
    connect(MCCBoxExTblNames->lineEdit(), &QLineEdit::textEdited, this, &TFormTblMntDbEx::MCCBoxExTblNamesChange);
    // Enter in either box is caught by eventFilter, which then stops the box from handling it.
    MCCBoxExAlias->installEventFilter(this);
    MCCBoxExTblNames->installEventFilter(this);
}

void TFormTblMntDbEx::FormCreate()
{
    Cs_ApplyVersionMark(this);
    Cs_FormInit(this);
    LabelTime->clear();
    ReadSettings();
}

void TFormTblMntDbEx::ReadSettings()
{
    // Without a base path, FSettingsReady stays false, so settings are neither read here nor
    // written at close.
    const TAppSetupResult Setup = App_InitBasePath();
    if (!Setup.Ok) {
        Cs_MessageBox(TMsgKind::Error, Setup.Message, mbOK);
        return;
    }
    FSettingsReady = true;
    TMainSettings Settings;
    // The settings start from what the controls show and go back into the controls after reading.
    Settings.AutoConnect = CheckBoxAutoP->isChecked();
    for (int Slot = 1; Slot <= 4; ++Slot) Settings.Recent[Slot - 1] = RecentButton(Slot)->text();
    Settings.Alias = MCCBoxExAlias->Text();
    ReadMainSettings(Settings);
    CheckBoxAutoP->setChecked(Settings.AutoConnect);
    for (int Slot = 1; Slot <= 4; ++Slot) RecentButton(Slot)->setText(Settings.Recent[Slot - 1]);
    MCCBoxExAlias->SetText(Settings.Alias);
}

void TFormTblMntDbEx::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Only the first show event opens the alias screen; later show events do nothing more.
    if (FShownOnce) return;
    FShownOnce = true;
    // Let the window appear first; the alias screen opens over it.
    QMetaObject::invokeMethod(this, &TFormTblMntDbEx::FormShow, Qt::QueuedConnection);
}

void TFormTblMntDbEx::FormShow()
{
    // The alias screen opens with the remembered alias; ShowModal returns before the lines below
    // run.
    OpenTableList(MCCBoxExAlias->Text());
    // Currency amounts start with no decimals, the value the decimals handler gives the first
    // button when it is up.
    Cs_FormatSettings().CurrencyDecimals = 0;
    // Counting waits for ButtonOpenClick to enable it.
    SpeedButtonKensu->setEnabled(false);
    LabelKensu->clear();
}

void TFormTblMntDbEx::FormResize()
{
    // The grid panel keeps its left and top below the rows of controls and
    // takes the rest of the client area (the status bar lies outside it).
    QWidget* Client = centralWidget();
    if (!Client || !FTopControls) return;
    // The layout is activated first, so the rows' geometry is current when the panel is placed
    // from it.
    if (QLayout* Layout = Client->layout()) Layout->activate();
    const int Left = FTopControls->geometry().left();
    // Example: rows ending at y = 120 with spacing 6 put the panel's top at 127, and its height is
    // the client height less 127.
    const int Top = FTopControls->geometry().bottom() + 1 + qMax(0, Client->layout()->spacing());
    // The right margin equals the left one, and qMax keeps both sizes from going negative in a
    // very small window.
    Panel3->setGeometry(Left, Top, qMax(0, Client->width() - 2 * Left), qMax(0, Client->height() - Top));
}

void TFormTblMntDbEx::closeEvent(QCloseEvent* Event)
{
    // The session leaves its result before FormClose writes the settings.
    FSession.LeaveResult();
    FormClose();
    QMainWindow::closeEvent(Event);
}

void TFormTblMntDbEx::FormClose()
{
    if (!FSettingsReady) return;
    TMainSettings Settings;
    Settings.AutoConnect = CheckBoxAutoP->isChecked();
    for (int Slot = 1; Slot <= 4; ++Slot) Settings.Recent[Slot - 1] = RecentButton(Slot)->text();
    // The next start connects with the alias remembered here, so it is the
    // alias of the last connection made, not a text tried without success.
    Settings.Alias = FConnectedAlias.empty() ? MCCBoxExAlias->Text() : Cs_SjisToQ(FConnectedAlias);
    std::vector<std::string> Failed = WriteMainSettings(Settings);
    // When linked, the SQL editor's memory slots are saved too, and whatever that reports joins
    // the same list, so one message covers every failure.
    if (Links.SqlEditor.SaveMemorySlots) AddFailedFiles(Failed, Links.SqlEditor.SaveMemorySlots());
    if (!Failed.empty()) Cs_MessageBox(TMsgKind::Error, SavingFailedMessage(Failed), mbOK);
}

void TFormTblMntDbEx::NoteConnectedAlias()
{
    // Recorded only while connected, so a failed attempt keeps the alias of the last connection.
    if (DMInput && DMInput->SQLConnection1.Connected())
        FConnectedAlias = DMInput->SQLConnection1.Params.Value("Database");
}

void TFormTblMntDbEx::OpenTableList(const QString& Alias)
{
    const TAliasScreenLink& Screen = Links.AliasScreen;
    // Without a linked alias screen nothing happens, and both boxes keep their entries.
    if (!Screen.ShowModal) return;
    Screen.SetAliasText(Alias);
    Screen.ShowModal();

    // Signals from the alias box are held while it is filled from the screen.
    const QSignalBlocker Quiet(MCCBoxExAlias);
    MCCBoxExAlias->SetItems(Screen.AliasEntries());
    MCCBoxExAlias->SetItemIndex(Screen.AliasIndex());
    MCCBoxExAlias->SetText(Screen.AliasText());
    // Tables are taken only after a connection; otherwise the table box keeps its old list.
    if (DMInput && DMInput->SQLConnection1.Connected()) {
        TakeTableList();
        NoteConnectedAlias();
    }
}

void TFormTblMntDbEx::TakeTableList()
{
    const QSignalBlocker Quiet(MCCBoxExTblNames);
    const QStringList Tables = Links.AliasScreen.TableEntries();
    MCCBoxExTblNames->SetItems(Tables);
    // The first table is selected, or none when the list is empty.
    MCCBoxExTblNames->SetItemIndex(Tables.isEmpty() ? -1 : 0);
}

void TFormTblMntDbEx::MCCBoxExAliasChange(bool Typed)
{
    const TAliasScreenLink& Screen = Links.AliasScreen;
    // FInAliasChange stops a change raised while the alias screen is open from opening that screen
    // again.
    if (FInAliasChange || !Screen.ShowModal) return;
    FInAliasChange = true;
    // Clears the flag on every way out of this method, including an exception.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{FInAliasChange};

    const int Selected = MCCBoxExAlias->ItemIndex();
    QString Value;
    if (Typed) Value = MCCBoxExAlias->Text();
    else if (Selected >= 0) Value = MCCBoxExAlias->ItemValues(Selected).value(0);
    Screen.SetAliasText(Value);
    // The screen's own alias box is locked with a message while the screen is shown from here, and
    // unlocked once the tables are taken.
    Screen.LockAliasBox(U("メインフォームでしか変更できません"));
    Screen.ShowModal();
    TakeTableList();
    Screen.UnlockAliasBox();
    NoteConnectedAlias();
    // The alias screen remembered Value when it closed. When that did not
    // connect, the login remembered stays the one of the last connection.
    if (!FConnectedAlias.empty() && FConnectedAlias != Cs_QToSjis(Value)) {
        Screen.SetAliasText(Cs_SjisToQ(FConnectedAlias));
        Screen.RememberLogin();
    }
}

void TFormTblMntDbEx::MCCBoxExTblNamesChange()
{
    // A new table name closes the open result and leaves query mode; if the query box was checked,
    // unchecking it closes the table a second time through CheckBoxQueryClick.
    CloseTable();
    CheckBoxQuery->setChecked(false);
}

void TFormTblMntDbEx::CheckBoxQueryClick() { CloseTable(); }

void TFormTblMntDbEx::CloseTable()
{
    SpeedButtonKensu->setEnabled(false);
    LabelKensu->clear();
    FSession.Close();
}

void TFormTblMntDbEx::ButtonCloseClick()
{
    CloseTable();
    MCCBoxExTblNames->setFocus();
}

void TFormTblMntDbEx::SetOpenButtonsVisible(bool Visible)
{
    ButtonOpen->setVisible(Visible);
    ButtonSEdit->setVisible(Visible);
}

bool TFormTblMntDbEx::RunSqlEditor()
{
    Cs_ResultText.clear();
    if (Links.SqlEditor.ShowModal) Links.SqlEditor.ShowModal();
    // Cleared first, so only an "ERROR" left by this editor run returns false; with no linked
    // editor the result is true.
    return Cs_ResultText != "ERROR";
}

std::vector<std::string> TFormTblMntDbEx::EditorLines() const
{
    return Links.SqlEditor.Lines ? Links.SqlEditor.Lines() : std::vector<std::string>();
}

std::array<std::string, 4> TFormTblMntDbEx::RecentCaptions() const
{
    std::array<std::string, 4> Captions;
    for (int Slot = 1; Slot <= 4; ++Slot) Captions[static_cast<size_t>(Slot - 1)] = Cs_QToSjis(RecentButton(Slot)->text());
    return Captions;
}

void TFormTblMntDbEx::ButtonOpenClick(TOpenSender Sender)
{
    // Enabled before anything can fail; it is enabled again further down once a table opens.
    SpeedButtonKensu->setEnabled(true);
    MemoTblName = Cs_QToSjis(MCCBoxExTblNames->Text());
    if (!FSession.RequireConnection()) return;
    FSession.CloseStatement();
    if (Sender == TOpenSender::EditButton) {
        CheckBoxQuery->setChecked(true);
        // The SQL edit button always opens in query mode, and a false editor result stops the
        // open.
        if (!RunSqlEditor()) return;
    }

    // Hidden while the result opens; every way out (a message, a database
    // error, success, an error on its way to the general display) shows
    // them again.
    SetOpenButtonsVisible(false);
    struct TShowButtonsAgain {
        TFormTblMntDbEx* Form;
        ~TShowButtonsAgain() { Form->SetOpenButtonsVisible(true); }
    } ShowButtonsAgain{this};

    FSession.CloseResult();
    // Packets keep the browser's usual size unless the query text asks for every row.
    int PacketRecords = BrowserPacketRecords;
    const bool ReadOnly = CheckBoxSpeed->isChecked();
    // Repainted at once, so the hidden buttons disappear before the open runs.
    repaint();

    const bool QueryMode = CheckBoxQuery->isChecked();
    const std::string Table = Cs_QToSjis(MCCBoxExTblNames->Text());
    std::string Text;
    if (QueryMode) {
        bool Unlimited = false;
        Text = QueryTextFromLines(EditorLines(), Unlimited);
        if (Unlimited) PacketRecords = BrowserAllRecords;
        // An empty query text stops without a message; the buttons come back through
        // ShowButtonsAgain.
        if (Text.empty()) return;
    } else {
        if (Table.empty()) {
            Cs_MessageBox(TMsgKind::Information,
                          Cs_QToSjis(U("表名を指定して下さい(大・小文字は別ファイルとして判断されます)")));
            MCCBoxExTblNames->setFocus();
            return;
        }
        // The select text is built from the table name and, when linked, the table's key fields.
        Text = TableSelectText(Table, Links.KeyFields ? Links.KeyFields(Table) : std::string());
    }

    TBrowserSession::TOpenOutcome Outcome;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of the block, including an early return or an
        // exception.
        struct TNormalCursor {
            ~TNormalCursor() { QApplication::restoreOverrideCursor(); }
        } NormalCursor;
        repaint();
        Outcome = FSession.Open(Text, PacketRecords, ReadOnly);
        // A failed statement returns at once, and the cursor and the buttons come back through the
        // two guards.
        if (Outcome == TBrowserSession::TOpenOutcome::StatementFailed) return;
        if (Outcome == TBrowserSession::TOpenOutcome::Opened) DBGrid1->ApplyFieldWidths();
    }
    // The grid gets the focus only after the wait cursor is gone.
    if (Outcome == TBrowserSession::TOpenOutcome::Opened) DBGrid1->setFocus();

    if (!QueryMode) {
        SpeedButtonKensu->setEnabled(true);
        // Narrowing can change field widths, so while a result is active the header is told and
        // the widths are applied again.
        FSession.NarrowWideFields();
        if (FSession.Active()) {
            DataSource1->FieldsChanged();
            DBGrid1->ApplyFieldWidths();
        }
        // When the automatic information box is checked, the simple table information is taken
        // after every table open.
        if (CheckBoxIAuto->isChecked()) SpeedButtonGetSimpleInfClick();
        std::array<std::string, 4> Captions = RecentCaptions();
        // The opened table goes into the recent captions, which are then written back to the four
        // buttons in slot order.
        UpdateRecentTables(Captions, Table);
        for (int Slot = 1; Slot <= 4; ++Slot) RecentButton(Slot)->setText(Cs_SjisToQ(Captions[static_cast<size_t>(Slot - 1)]));
    }
}

void TFormTblMntDbEx::ButtonMemo1Click(QPushButton* Sender)
{
    // Leaving query mode closes the open table; then the button's table is selected as the entry
    // whose first column matches, or as a new entry added at the end.
    CheckBoxQuery->setChecked(false);
    const QString Table = Sender->text();
    std::vector<std::string> Entries;
    for (const QString& Entry : MCCBoxExTblNames->Items()) Entries.push_back(Cs_QToSjis(Entry));
    const int Found = FindEntryByFirstColumn(Entries, Cs_QToSjis(Table));
    if (Found >= 0) {
        MCCBoxExTblNames->SetItemIndex(Found);
    } else {
        MCCBoxExTblNames->AddItem(Table);
        MCCBoxExTblNames->SetItemIndex(MCCBoxExTblNames->count() - 1);
    }
}

void TFormTblMntDbEx::SpeedButtonKensuClick()
{
    // The label changes only when the session gives a count; otherwise it keeps its text.
    if (const std::optional<long long> Count = FSession.CountRows(Cs_QToSjis(MCCBoxExTblNames->Text())))
        LabelKensu->setText(QString::number(*Count));
}

void TFormTblMntDbEx::SpeedButtonExecClick()
{
    // Execution runs in query mode with the SQL editor's lines; a false editor result executes
    // nothing.
    CheckBoxQuery->setChecked(true);
    MemoTblName = Cs_QToSjis(MCCBoxExTblNames->Text());
    if (!RunSqlEditor()) return;
    FSession.Execute(EditorLines());
}

void TFormTblMntDbEx::SpeedButtonRecDelClick() { FSession.DeleteCurrentRow(); }

void TFormTblMntDbEx::SpBtnDecimalsClick(TSpBtn2* Sender)
{
    // The button has already switched its caption to the value it names.
    const bool Down = Sender->Down();
    // The first button gives 0 or 2 decimals and the second 4 or 6; for example, the second button
    // pressed down gives 6.
    Cs_FormatSettings().CurrencyDecimals = Sender == SpBtnDecimals ? (Down ? 2 : 0) : (Down ? 6 : 4);
    DBGrid1->viewport()->update();   // currency amounts with the new decimals
}

void TFormTblMntDbEx::CopyListToClip(TMCCBoxEx* Box)
{
    std::vector<std::string> Entries;
    for (const QString& Entry : Box->Items()) Entries.push_back(Cs_QToSjis(Entry));
    // Each entry goes to Shift-JIS, and the text ListClipText joins goes back to a QString for the
    // clipboard.
    QApplication::clipboard()->setText(Cs_SjisToQ(ListClipText(Entries)));
}

// Enter in the alias box only moves the focus to the table box.
void TFormTblMntDbEx::MccBoxAliasKeyPress() { MCCBoxExTblNames->setFocus(); }

void TFormTblMntDbEx::MccBoxTablesKeyPress()
{
    CheckBoxQuery->setChecked(false);
    // A typed name that is in no entry stays in the box and is opened as typed.
    const QString Typed = MCCBoxExTblNames->Text();
    std::string Found;
    // Cs_ComboLookup can change the box's text and index, so the typed text is kept beforehand and
    // put back when nothing gets selected.
    Cs_ComboLookup(MCCBoxExTblNames, 0, 0, Found, Cs_QToSjis(Typed));
    if (MCCBoxExTblNames->ItemIndex() < 0) MCCBoxExTblNames->SetText(Typed);
    // Opened as if from the table box, which skips the SQL editor and, with query mode just left,
    // reads the named table.
    ButtonOpenClick(TOpenSender::TableBox);
}

bool TFormTblMntDbEx::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        if (Enter && Watched == MCCBoxExAlias) {
            MccBoxAliasKeyPress();
            // The key is consumed, so the combo box does not act on Enter as well.
            return true;
        }
        if (Enter && Watched == MCCBoxExTblNames) {
            MccBoxTablesKeyPress();
            return true;
        }
    }
    // A resize is not consumed, so the central widget still handles it after the panel is placed.
    if (Event->type() == QEvent::Resize && Watched == centralWidget()) FormResize();
    return QMainWindow::eventFilter(Watched, Event);
}

// ---- The grid over the session's result -------------------------------------
//
// DataSource1 (the table model) shows the session's ClientDataSet1 in
// DBGrid1 and DBNavigator1.

void TFormTblMntDbEx::BuildDataGrid(QWidget* Parent)
{
    // The model observes the session's client data set; it is parented to the form but deleted by
    // hand in the destructor.
    DataSource1 = new TClientDataSetModel(FSession.ClientDataSet1(), this);
    DataSource1->setObjectName("DataSource1");
    DBGrid1 = Cs_Named<TDBGrid>(Parent, "DBGrid1");
    DBGrid1->SetDataModel(DataSource1);
    DBNavigator1 = Cs_Named<TDBNavigator>(Parent, "DBNavigator1");
    DBNavigator1->SetGrid(DBGrid1);
    // What is typed into a cell belongs to its row before the row is left.
    FSession.TakePendingEdit = [this] { DBGrid1->CommitEdit(); };
}

TFormTblMntDbEx::~TFormTblMntDbEx()
{
    // The model goes before the session's client data set, which it observes.
    FSession.TakePendingEdit = nullptr;
    // The grid lets go of the model before the model is deleted.
    if (DBGrid1) DBGrid1->SetDataModel(nullptr);
    // Deleted by hand here, not with the form's children later, so it is gone while FSession and
    // its client data set still exist.
    delete DataSource1;
    DataSource1 = nullptr;
}
