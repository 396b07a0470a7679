#include "remember_login.h"

#include "appsettings.h"
#include "cs_com6b.h"
#include "cs_globals.h"
#include "cs_sjis.h"
#include "password_protect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void App_RememberLogin(const std::string& Alias, const std::string& User, const std::string& Password)
{
    const std::string UserIni = App_SettingsFile("\\ENV\\USER.ini");
    Cs_IniWrite(UserIni, "ALIAS", "ALIAS", Alias);
    Cs_IniWrite(UserIni, "ALIAS", "USER", User);
    Cs_IniWrite(UserIni, "ALIAS", "PASS", App_ProtectPassword(Password));
    Cs_IniWrite(App_SettingsFile("\\ENV\\BC.ini"), "ALIAS", "ALIAS", Alias);
}

bool App_HandleRememberLogin(int argc, char** argv, int& ExitCode)
{
    if (argc < 2 || std::strcmp(argv[1], "--remember-login") != 0) return false;
    if (argc != 5 || std::strcmp(argv[3], "--user") != 0) {
        std::fprintf(stderr, "usage: tblmnt --remember-login ALIAS --user NAME   (password in TBLMNT_PASSWORD)\n");
        ExitCode = 2;
        return true;
    }
    const char* Password = std::getenv("TBLMNT_PASSWORD");
    if (!Password) {
        std::fprintf(stderr, "tblmnt: set TBLMNT_PASSWORD to the password to remember\n");
        ExitCode = 2;
        return true;
    }
    // A settings file is code page 932, and nobody is here to be asked.
    for (const char* Text : {argv[2], argv[4]})
        if (!Cs_Utf8FitsSjis(Text)) {
            std::fprintf(stderr, "tblmnt: \"%s\" holds characters a Shift-JIS settings file cannot hold\n", Text);
            ExitCode = 2;
            return true;
        }
    const TAppSetupResult Setup = App_InitBasePath();
    if (!Setup.Ok) {
        std::fprintf(stderr, "tblmnt: %s\n", Cs_SjisToUtf8(Setup.Message).c_str());
        ExitCode = 1;
        return true;
    }
    try {
        App_RememberLogin(Cs_Utf8ToSjis(argv[2]), Cs_Utf8ToSjis(argv[4]), Cs_Utf8ToSjis(Password));
    } catch (const TIniWriteError& Error) {
        std::fprintf(stderr, "tblmnt: cannot remember the login:\n%s\n", Cs_SjisToUtf8(Error.what()).c_str());
        ExitCode = 1;
        return true;
    } catch (const TPasswordError& Error) {
        std::fprintf(stderr, "tblmnt: cannot remember the login:\n%s\n", Cs_SjisToUtf8(App_KeyFileProblemText(Error)).c_str());
        ExitCode = 1;
        return true;
    }
    std::printf("tblmnt: login for %s remembered in %s\n", argv[2], Cs_SjisToUtf8(BasePath).c_str());
    ExitCode = 0;
    return true;
}
