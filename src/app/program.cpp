/*
 * Starts the program: command-line work and a display check come first and may end it. Only after
 * that are the Qt application, the font and translation set-up and the UI service made, the
 * screens created and the main window shown until the event loop ends.
 */
#include "program.h"

#include "cs_ui.h"
#include "db_commandline.h"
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
#include "remember_login.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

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
}

int TblMnt_Run(int argc, char** argv)
{
    int ExitCode = 0;
    // A true return means the line was dealt with and ExitCode set, so such runs end before any Qt
    // object exists.
    if (Db_HandleCommandLine(argc, argv, ExitCode)) return ExitCode;
    if (App_HandleRememberLogin(argc, argv, ExitCode)) return ExitCode;

    if (const char* Problem = App_DisplayProblem()) {
        std::fprintf(stderr, "%s", Problem);
        return 1;
    }

    QApplication Application(argc, argv);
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
    // Ui is a local of this function, so the service is unset before Ui goes out of scope.
    Cs_SetUiService(nullptr);
    return Result;
}
