/*
 * Stores an alias, a user and a protected password in the settings files. It does this either
 * directly through App_RememberLogin or from the --remember-login option. That option checks its
 * arguments, takes the password from TBLMNT_PASSWORD, sets up the settings folder and converts the
 * UTF-8 texts to Shift-JIS before storing them.
 */
#include "app/remember_login.h"

#include "app/appsettings.h"
#include "app/password_protect.h"
#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "common/cs_sjis.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void App_RememberLogin(const std::string& Alias, const std::string& User, const std::string& Password)
{
    const std::string UserIni = App_SettingsFile("\\ENV\\USER.ini");
    Cs_IniWrite(UserIni, "ALIAS", "ALIAS", Alias);
    Cs_IniWrite(UserIni, "ALIAS", "USER", User);
    // ALIAS and USER are written before the password is protected, so a TPasswordError from
    // App_ProtectPassword leaves them stored without a new PASS.
    Cs_IniWrite(UserIni, "ALIAS", "PASS", App_ProtectPassword(Password));
    Cs_IniWrite(App_SettingsFile("\\ENV\\BC.ini"), "ALIAS", "ALIAS", Alias);
}

namespace {

// --user is the database tools' option too; the reader takes the first
// declaration of a name.
constexpr std::array<TCommandLineOption, 2> Options{{
    {"--remember-login", true, true},
    {"--user", true},
}};

int UsageError()
{
    std::fprintf(stderr, "usage: tblmnt --remember-login ALIAS --user NAME   (password in TBLMNT_PASSWORD)\n");
    return 2;
}

} // namespace

std::span<const TCommandLineOption> App_RememberLoginOptions() { return Options; }

bool App_RunRememberLogin(const TCommandLine& CommandLine, int& ExitCode)
{
    const std::string* Alias = CommandLine.Value("--remember-login");
    if (!Alias) return false;
    const std::string* User = CommandLine.Value("--user");
    // Any other option, such as --rows, makes the count differ from two; free arguments, a missing
    // --user or an empty alias are refused too, with exit status 2.
    if (CommandLine.CommandCount() != 1 || !User || Alias->empty() || !CommandLine.Arguments.empty()
        || CommandLine.Options.size() != 2) {
        ExitCode = UsageError();
        return true;
    }
    // A set but empty variable is taken as an empty password, which App_ProtectPassword stores
    // empty.
    const char* Password = std::getenv("TBLMNT_PASSWORD");
    if (!Password) {
        std::fprintf(stderr, "tblmnt: set TBLMNT_PASSWORD to the password to remember\n");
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
        // The command line and environment are UTF-8, while the settings files hold Shift-JIS.
        App_RememberLogin(Cs_Utf8ToSjis(*Alias), Cs_Utf8ToSjis(*User), Cs_Utf8ToSjis(Password));
    } catch (const TIniWriteError& Error) {
        std::fprintf(stderr, "tblmnt: cannot remember the login:\n%s\n", Cs_SjisToUtf8(Error.what()).c_str());
        ExitCode = 1;
        return true;
    } catch (const TPasswordError& Error) {
        std::fprintf(stderr, "tblmnt: cannot remember the login:\n%s\n", Cs_SjisToUtf8(App_KeyFileProblemText(Error)).c_str());
        ExitCode = 1;
        return true;
    }
    std::printf("tblmnt: login for %s remembered in %s\n", Alias->c_str(), Cs_SjisToUtf8(BasePath).c_str());
    ExitCode = 0;
    return true;
}
