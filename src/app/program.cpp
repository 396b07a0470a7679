#include "program.h"

#include "command_line.h"
#include "cs_ui.h"
#include "display_check.h"
#include "dminput.h"
#include "fmabout.h"
#include "fonts.h"
#include "formalias.h"
#include "formdispformat.h"
#include "formmemo.h"
#include "formsmake.h"
#include "formtblinf.h"
#include "formtblmntdbex.h"
#include "tmccboxex.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

namespace {

// The table information screen and the main window reach each other only
// through these links.
void WireTableInfo()
{
    FormTblInf->AliasTableList = [] { return FormAlias->MCCBoxExTblNames->Items(); };
    FormTblInf->MainTableText = [] { return FormTblMntDbEx->MCCBoxExTblNames->Text(); };
    FormTblInf->MainTableList = [] { return FormTblMntDbEx->MCCBoxExTblNames->Items(); };
    FormTblInf->SelectMainTable = [](int Index) { FormTblMntDbEx->MCCBoxExTblNames->SetItemIndex(Index); };
    FormTblMntDbEx->ShowTableInfo = [] { Cs_Ui().ShowModal(FormTblInf); };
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
    WireTableInfo();
}

int TblMnt_Run(int argc, char** argv)
{
    int ExitCode = 0;
    if (App_HandleCommandLine(argc, argv, ExitCode)) return ExitCode;

    if (const char* Problem = App_DisplayProblem()) {
        std::fprintf(stderr, "%s", Problem);
        return 1;
    }

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TblMnt"));
    InstallJapaneseFontSubstitutes();
    TQtUiService Ui;
    Cs_SetUiService(&Ui);

    TblMnt_CreateScreens();
    // Fill the screen also where no window manager maximises the window.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        FormTblMntDbEx->setGeometry(Screen->availableGeometry());
    FormTblMntDbEx->showMaximized();
    const int Result = QApplication::exec();
    Cs_SetUiService(nullptr);
    return Result;
}
