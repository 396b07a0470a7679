/*
 * A dialog that takes a service name, user and password, connects through DMInput, fills a hidden
 * table list for the main window, and closes with accept on success. Construction builds the
 * widgets, then fills the alias box from the tnsnames files and restores alias, user and protected
 * password from USER.ini. It then starts a one-second single-shot timer that connects by itself
 * when all three fields are filled and ENV.ini allows it. Every close passes through done, which
 * saves the fields and can keep the dialog open. StoredPassUnreadable links loading and saving the
 * password.
 */
#include "db/ui/formalias.h"

#include "app/appsettings.h"
#include "app/password_protect.h"
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "common/cs_source_text.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "common/ui/cs_widgets.h"
#include "controls/tmccboxex.h"
#include "controls/tscrollboxex.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"
#include "db/tools/tnsnames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <exception>

TFormAlias* FormAlias = nullptr;

namespace {

// The input order of the screen: alias, user, password, connect button.
const std::array<Scr_Details_Inf, 4> DetailsTable = {{
    {"MCCBoxExAlias", -1},
    {"EditUser", -1},
    {"EditPass", -1},
    {"BitBtnExec", -1},
}};

// Each row becomes one "TABLE_NAME,COMMENTS" entry of the hidden list.
const char* const TableListSql = "SELECT TABLE_NAME,COMMENTS  FROM USER_TAB_COMMENTS  ORDER BY TABLE_NAME";

} // namespace

// Query1 is owned by the dialog and deleted in the destructor; it is bound to DMInput's
// connection, so DMInput must exist before the dialog is built.
TFormAlias::TFormAlias(QWidget* Parent) : QDialog(Parent), Query1(new TSQLQuery(&DMInput->SQLConnection1))
{
    setObjectName("FormAlias");
    setWindowTitle(U("FormAlias(エリアス情報の取得)"));
    BuildControls();
    // FormCreate uses the widgets, so it must follow BuildControls.
    FormCreate();
}

TFormAlias::~TFormAlias() { delete Query1; }

void TFormAlias::BuildControls()
{
    auto* Outer = new QVBoxLayout(this);

    auto* Head = new QHBoxLayout;
    auto* LabelState = new QLabel(U("接続状態："), this);
    LabelState->setObjectName("Label1");
    LabelStatus = new QLabel(U("未接続"), this);
    LabelStatus->setObjectName("LabelStatus");
    BitBtnClose = new QPushButton(U("　終了"), this);
    BitBtnClose->setObjectName("BitBtnClose");
    BitBtnClose->setAutoDefault(false);
    Head->addWidget(LabelState);
    Head->addWidget(LabelStatus);
    Head->addStretch();
    Head->addWidget(BitBtnClose);
    Outer->addLayout(Head);

    ScrollBoxEx1 = new TScrollBoxEx(this);
    ScrollBoxEx1->setObjectName("ScrollBoxEx1");
    QWidget* Fields = ScrollBoxEx1->Content();
    auto* Grid = new QGridLayout(Fields);

    MCCBoxExAlias = new TMCCBoxEx(Fields);
    MCCBoxExAlias->setObjectName("MCCBoxExAlias");
    MCCBoxExAlias->SetCanEdit(true);
    QList<TMCColumn> Columns;
    for (int Width : {200, 100, 100}) {
        TMCColumn C;
        C.Width = Width;
        Columns << C;
    }
    Columns[1].Color = Qt::yellow;
    MCCBoxExAlias->SetColumns(Columns);
    MCCBoxExAlias->SetText(QStringLiteral("MCCBoxExAlias"));
    // These initial texts are passed to Cs_IniRead in FormCreate as the fallback when USER.ini
    // holds no value.
    EditUser = new QLineEdit(QStringLiteral("EditUser"), Fields);
    EditUser->setObjectName("EditUser");
    EditPass = new QLineEdit(QStringLiteral("EditPass"), Fields);
    EditPass->setObjectName("EditPass");
    EditPass->setEchoMode(QLineEdit::Password);
    BitBtnExec = new QPushButton(U("接続"), Fields);
    BitBtnExec->setObjectName("BitBtnExec");
    // Without autoDefault these buttons never become the dialog's default, so Enter moves between
    // fields instead of clicking them.
    BitBtnExec->setAutoDefault(false);
    BitBtnDiscon = new QPushButton(U("切断"), Fields);
    BitBtnDiscon->setObjectName("BitBtnDiscon");
    BitBtnDiscon->setAutoDefault(false);

    Grid->addWidget(new QLabel(U("サービス名"), Fields), 0, 0);
    Grid->addWidget(MCCBoxExAlias, 0, 1, 1, 2);
    Grid->addWidget(new QLabel(U("ユーザー名"), Fields), 1, 0);
    Grid->addWidget(EditUser, 1, 1, 1, 2);
    Grid->addWidget(new QLabel(U("パスワード"), Fields), 2, 0);
    Grid->addWidget(EditPass, 2, 1, 1, 2);
    Grid->addWidget(BitBtnExec, 3, 1);
    Grid->addWidget(BitBtnDiscon, 3, 2);
    Outer->addWidget(ScrollBoxEx1, 1);

    // The table list is held here for the main window; it is never shown.
    MCCBoxExTblNames = new TMCCBoxEx(this);
    MCCBoxExTblNames->setObjectName("MCCBoxExTblNames");
    MCCBoxExTblNames->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel1->setFixedWidth(300);
    auto* StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName("StatusPanel2");
    StatusPanel2->setFixedWidth(300);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2);
    StatusBar1->setSizeGripEnabled(false);
    Outer->addWidget(StatusBar1);

    // Navigation: Enter and Tab forward; Up, Home and Shift+Tab back; the
    // focused field yellow.
    ScrollBoxEx1->SetNextEnter(true);
    ScrollBoxEx1->SetNextTab(true);
    ScrollBoxEx1->SetPriorUp(true);
    ScrollBoxEx1->SetPriorKeyCode(36);
    ScrollBoxEx1->SetSKipReadOnly(false);
    ScrollBoxEx1->SetEndFirstFlg(true);
    ScrollBoxEx1->SetFocusColor(Qt::yellow);
    ScrollBoxEx1->SetFocusColorChange(true);
    ScrollBoxEx1->SetFunctionFlg(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Started once, at the end of FormCreate; the one-second delay lets the dialog show before an
    // automatic connection.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);

    connect(BitBtnExec, &QPushButton::clicked, this, &TFormAlias::BitBtnExecClick);
    connect(BitBtnDiscon, &QPushButton::clicked, this, &TFormAlias::BitBtnDisconClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TFormAlias::BitBtnCloseClick);
    connect(Timer1, &QTimer::timeout, this, &TFormAlias::Timer1Timer);
    resize(460, 260);
}

void TFormAlias::FormCreate()
{
    // The last index passed is 3, the table's size minus one, so all four entries are covered.
    Cs_ScrDetailsToBox(0, DetailsTable, static_cast<int>(DetailsTable.size()) - 1, ScrollBoxEx1, -1);
    Cs_ScrDetailsAttr(4, 0, "FormAlias", static_cast<int>(DetailsTable.size()) - 1, DetailsTable);
    Cs_ApplyVersionMark(this);
    // The alias list is filled before USER.ini is read, so a stored alias replaces the first entry
    // selected there.
    FillAliasList();

    const std::string UserIni = App_SettingsFile("\\ENV\\USER.ini");
    // Texts are converted between Shift-JIS and QString at each INI access.
    MCCBoxExAlias->SetText(Cs_SjisToQ(Cs_IniRead(UserIni, "ALIAS", "ALIAS", Cs_QToSjis(MCCBoxExAlias->Text()))));
    EditUser->setText(Cs_SjisToQ(Cs_IniRead(UserIni, "ALIAS", "USER", Cs_QToSjis(EditUser->text()))));
    const std::string Stored = Cs_IniRead(UserIni, "ALIAS", "PASS", Cs_QToSjis(EditPass->text()));
    const TUnprotectResult Pass = App_UnprotectPassword(Stored);
    // A protected value that cannot be read back leaves the field empty: the
    // user types the password again rather than logging in with garbage.
    StoredPassUnreadable = Pass.Error;
    EditPass->setText(Pass.Error ? QString() : Cs_SjisToQ(Pass.Password));

    Timer1->start();
}

void TFormAlias::FillAliasList()
{
    Cs_ShowStatus(Sjis("サービス名取得中"), StatusBar1);
    std::vector<std::string> List;
    // False means a read error ended the list early; the entries read so far are still shown.
    const bool Complete = Cs_AliasListFromTns(List);
    QStringList Entries;
    Entries.reserve(static_cast<qsizetype>(List.size()));
    for (const std::string& Entry : List) Entries << Cs_SjisToQ(Entry);
    // Taken before SetItems so that it can be put back when no item ends up selected.
    const QString Typed = MCCBoxExAlias->Text();
    MCCBoxExAlias->SetItems(Entries);
    // A list cut short by a read error keeps no selection; without one the
    // box keeps the text it had.
    MCCBoxExAlias->SetItemIndex(Complete && !Entries.isEmpty() ? 0 : -1);
    if (MCCBoxExAlias->ItemIndex() < 0) MCCBoxExAlias->SetText(Typed);
}

void TFormAlias::showEvent(QShowEvent* Event)
{
    // Runs on every showing, so the connection state shown stays current when the dialog is opened
    // again.
    QDialog::showEvent(Event);
    FormShow();
}

void TFormAlias::FormShow()
{
    LabelStatus->setText(DMInput->SQLConnection1.Connected() ? U("接続中") : U("未接続"));
    MCCBoxExAlias->setFocus();
}

void TFormAlias::Timer1Timer()
{
    Timer1->stop();
    // With any field empty there is no automatic connection; the user connects by hand.
    if (MCCBoxExAlias->Text().isEmpty() || EditUser->text().isEmpty() || EditPass->text().isEmpty()) return;
    // The fallback "1" means a missing AUTOC key counts as enabled; any other value turns
    // automatic connection off.
    if (Cs_IniRead(App_SettingsFile("\\ENV\\ENV.ini"), "ENV", "AUTOC", "1") != "1") return;
    BitBtnExecClick();
}

void TFormAlias::BitBtnExecClick()
{
    // Reached by a click and also by the timer, which checks the same three fields first.
    if (MCCBoxExAlias->Text().isEmpty() || EditUser->text().isEmpty() || EditPass->text().isEmpty()) {
        Cs_MessageBox(TMsgKind::Information, Sjis("サービス名、ユーザー名、パスワードを確認して下さい"));
        MCCBoxExAlias->setFocus();
        return;
    }
    // Both buttons are hidden while DbExConnect runs and shown again whatever its outcome.
    BitBtnExec->hide();
    BitBtnDiscon->hide();
    Cs_ShowStatus(Sjis("ORACLE接続中"), StatusBar1);
    const bool Connected = DMInput->DbExConnect(Cs_QToSjis(MCCBoxExAlias->Text()), Cs_QToSjis(EditUser->text()),
                                                Cs_QToSjis(EditPass->text()));
    if (Connected)
        FillTableList();
    else
        Cs_MessageBox(TMsgKind::Information, Sjis("ORACLEに接続できません"));
    BitBtnExec->show();
    BitBtnDiscon->show();
    Cs_ShowStatus("", StatusBar1);
    // accept passes through done, so a successful connection also saves the alias, user and
    // password.
    if (Connected) accept();
}

void TFormAlias::BitBtnDisconClick() { DMInput->DbExDisConnect(); }

// reject also passes through done, so closing without connecting still saves the fields.
void TFormAlias::BitBtnCloseClick() { reject(); }

bool TFormAlias::FillTableList()
{
    if (!DMInput->SQLConnection1.Connected()) {
        Cs_MessageBox(TMsgKind::Information, Sjis("先にORACLEと接続して下さい"));
        return false;
    }
    Cs_ShowStatus(Sjis("表名取得中"), StatusBar1);
    // On failure a message box follows whatever Cs_QueryOpenDbEx reports itself.
    if (!Cs_QueryOpenDbEx(*Query1, TableListSql)) {
        Cs_MessageBox(TMsgKind::Information, Sjis("表名抽出で原因不明のエラー発生"));
        return false;
    }
    QStringList Entries;
    TField& Name = Query1->FieldByName("TABLE_NAME");
    TField& Comments = Query1->FieldByName("COMMENTS");
    for (; !Query1->Eof(); Query1->Next())
        Entries << Cs_SjisToQ(Name.AsString() + "," + Comments.AsString());
    Query1->Close();
    MCCBoxExTblNames->SetItems(Entries);
    // The first table is selected when there is any.
    MCCBoxExTblNames->SetItemIndex(Entries.isEmpty() ? -1 : 0);
    return true;
}

bool TFormAlias::FormCloseQuery()
{
    const std::string UserIni = App_SettingsFile("\\ENV\\USER.ini");
    // The password is protected first; when the key file cannot be used the
    // alias and the user are still remembered, and the screen still closes.
    bool WritePass = !(StoredPassUnreadable && EditPass->text().isEmpty());
    std::string Protected;
    std::string KeyProblem;
    if (WritePass) {
        try {
            // A TPasswordError skips only the password; the alias and the user are still written
            // below.
            Protected = App_ProtectPassword(Cs_QToSjis(EditPass->text()));
        } catch (const TPasswordError& Error) {
            WritePass = false;
            KeyProblem = Sjis("*E:パスワードを保存できませんでした（サービス名とユーザー名は保存しました）。\r\n") +
                         App_KeyFileProblemText(Error);
        }
    }
    try {
        Cs_IniWrite(UserIni, "ALIAS", "ALIAS", Cs_QToSjis(MCCBoxExAlias->Text()));
        Cs_IniWrite(UserIni, "ALIAS", "USER", Cs_QToSjis(EditUser->text()));
        if (WritePass) Cs_IniWrite(UserIni, "ALIAS", "PASS", Protected);
    } catch (const TIniWriteError& Error) {
        // A failed INI write returns false, and done then keeps the dialog open.
        Cs_MessageBox(TMsgKind::Error, Error.what(), mbOK);
        return false;
    }
    // After a fresh password is written the stored value is readable again, so a later close with
    // an empty field writes it too.
    if (WritePass) StoredPassUnreadable = false;
    if (!KeyProblem.empty()) Cs_MessageBox(TMsgKind::Warning, KeyProblem, mbOK);
    return true;
}

void TFormAlias::done(int Result)
{
    if (!FormCloseQuery()) return;   // the screen stays open
    // Closed before the automatic connection was due (Esc in the first
    // second): it must not connect behind the user's back afterwards.
    Timer1->stop();
    // Reached by accept, reject and Esc alike, each only after the fields were saved.
    QDialog::done(Result);
}
