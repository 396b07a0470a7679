#include "app/shell/program.h"

#include "app/display_check.h"
#include "app/shell/command_line.h"
#include "app/shell/first_start.h"
#include "app/shell/fonts.h"
#include "app/shell/tblmnt_application.h"
#include "browser/formtblmntdbex.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "controls/tmccboxex.h"
#include "db/dminput.h"
#include "db/oracle/oracle_driver.h"
#include "db/sqlite/sqlite_driver.h"
#include "db/ui/formalias.h"
#include "screens/fmabout.h"
#include "screens/formdispformat.h"
#include "sqlwork/formmemo.h"
#include "srcgen/formsmake.h"
#include "tableinfo/formtblinf.h"

#include <QComboBox>
#include <QScreen>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The main window reaches the other screens only through these links.
void WireMainWindow()
{
    TMainWindowLinks Links;

    TAliasScreenLink& Alias = Links.AliasScreen;
    Alias.SetAliasText = [](const QString& Text) { FormAlias->MCCBoxExAlias->SetText(Text); };
    Alias.AliasText = [] { return FormAlias->MCCBoxExAlias->Text(); };
    Alias.AliasEntries = [] { return FormAlias->MCCBoxExAlias->Items(); };
    Alias.AliasIndex = [] { return FormAlias->MCCBoxExAlias->ItemIndex(); };
    Alias.TableEntries = [] { return FormAlias->MCCBoxExTblNames->Items(); };
    auto OwnHint = std::make_shared<QString>();
    Alias.LockAliasBox = [OwnHint](const QString& Hint) {
        TMCCBoxEx* Box = FormAlias->MCCBoxExAlias;
        *OwnHint = Box->toolTip();
        Box->setEnabled(false);
        Box->setToolTip(Hint);
    };
    Alias.UnlockAliasBox = [OwnHint] {
        TMCCBoxEx* Box = FormAlias->MCCBoxExAlias;
        Box->setEnabled(true);
        Box->setToolTip(*OwnHint);
    };
    Alias.ShowModal = [] { Cs_Ui().ShowModal(FormAlias); };
    Alias.RememberLogin = [] { FormAlias->FormCloseQuery(); };

    TSqlEditorLink& Editor = Links.SqlEditor;
    Editor.ShowModal = [] { Cs_Ui().ShowModal(FormMemo); };
    Editor.Lines = [] { return FormMemo->Lines(); };
    Editor.SaveMemorySlots = [] { return FormMemo->WriteMemorySlots(); };
    Editor.ClearItems = [] { FormMemo->ComboBoxItem->clear(); };
    Editor.ItemHistory = [](const QString& Text) {
        FormMemo->ComboBoxItem->setEditText(Text);
        Cs_ComboHistory(FormMemo->ComboBoxItem);
    };

    // The key fields come from the table information screen, which also
    // refills its index list, hidden or not.
    Links.KeyFields = [](const std::string& TableName) { return FormTblInf->LoadIndexInfo(TableName); };
    // Names and comments of its column grid, as it was last loaded.
    Links.TableInfoColumns = [] { return GridNamesAndComments(FormTblInf->GridRows()); };

    Links.ShowTableInfo = [] { Cs_Ui().ShowModal(FormTblInf); };
    Links.ShowAbout = [] { Cs_Ui().ShowModal(FMAbout); };
    Links.ShowDisplayFormat = [] { Cs_Ui().ShowModal(FormDispFormat); };
    FormTblMntDbEx->SetLinks(std::move(Links));
}

// The table information screen reaches the main window's table box only
// through these links (the main window reaches it through its own).
void WireTableInfo()
{
    FormTblInf->AliasTableList = [] { return FormAlias->MCCBoxExTblNames->Items(); };
    FormTblInf->MainTableText = [] { return FormTblMntDbEx->TableBoxText(); };
    FormTblInf->MainTableList = [] { return FormTblMntDbEx->TableBoxEntries(); };
    FormTblInf->SelectMainTable = [](int Index) { FormTblMntDbEx->SelectTableBoxEntry(Index); };
    FormTblInf->OnObjectMake = [](const TGridRows& Grid) { FormSMake->ShowWithGrid(Grid); };
}

} // namespace

void TblMnt_CreateScreens()
{
    DMInput = new TDMInput;
    FormTblMntDbEx = new TFormTblMntDbEx;
    FormAlias = new TFormAlias(FormTblMntDbEx);
    FormTblInf = new TFormTblInf(FormTblMntDbEx);
    FormMemo = new TFormMemo(FormTblMntDbEx);
    FormSMake = new TFormSMake(FormTblMntDbEx);
    FMAbout = new TFMAbout(FormTblMntDbEx);
    FormDispFormat = new TFormDispFormat(FormTblMntDbEx);
    WireMainWindow();
    WireTableInfo();
}

void TblMnt_DeleteScreens()
{
    delete FormTblMntDbEx;   // the other screens are its children
    FormTblMntDbEx = nullptr;
    FormAlias = nullptr;
    FormTblInf = nullptr;
    FormMemo = nullptr;
    FormSMake = nullptr;
    FMAbout = nullptr;
    FormDispFormat = nullptr;
    delete DMInput;
    DMInput = nullptr;
}

int TblMnt_Run(int argc, char** argv)
{
    // The drivers this program speaks through; the layer itself names none.
    Db_RegisterEmbeddedDriver();
    Db_RegisterOracleDriver();

    int ExitCode = 0;
    if (App_HandleCommandLine(argc, argv, ExitCode)) return ExitCode;

    if (const char* Problem = App_DisplayProblem()) {
        std::fprintf(stderr, "%s", Problem);
        return 1;
    }

    const TFirstStartResult FirstStart = App_PrepareFirstStart();
    if (!FirstStart.Message.empty())
        std::fprintf(FirstStart.Failed ? stderr : stdout, "%s\n", FirstStart.Message.c_str());

    TTblMntApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TblMnt"));
    InstallJapaneseFontSubstitutes();
    InstallQtJapaneseTranslations();
    TQtUiService Ui;
    Cs_SetUiService(&Ui);

    TblMnt_CreateScreens();
    // Fill the screen also where no window manager maximises the window.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        FormTblMntDbEx->setGeometry(Screen->availableGeometry());
    FormTblMntDbEx->showMaximized();
    const int Result = QApplication::exec();
    // The connections close with their module, so the database files are
    // left whole, without their write-ahead log beside them.
    TblMnt_DeleteScreens();
    Cs_SetUiService(nullptr);
    return Result;
}
