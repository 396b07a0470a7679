#include "app/shell/first_start.h"

#include "app/appsettings.h"
#include "app/remember_login.h"
#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "common/cs_sjis.h"
#include "db/db_error.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Setting(const char* Name, const char* Default)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? std::string(Value) : std::string(Default);
}

// A login is remembered once the alias screen has stored a user name.
bool LoginRemembered()
{
    return !Cs_IniRead(App_SettingsFile("\\ENV\\USER.ini"), "ALIAS", "USER", "").empty();
}

} // namespace

TFirstStartResult App_PrepareFirstStart(TPasswordCost Cost)
{
    TFirstStartResult Result;
    // A relative database name means the folder the program was started in,
    // which the settings set-up below leaves.
    std::string DemoDb = Setting("TBLMNT_DEMO_DB", "");
    std::error_code Ec;
    if (!DemoDb.empty()) DemoDb = fs::absolute(DemoDb, Ec).string();

    if (!App_InitBasePath().Ok) return Result;   // the main window reports this
    if (DemoDb.empty()) DemoDb = Cs_SjisToUtf8(BasePath) + "/demo.sqlite";
    if (LoginRemembered() || fs::exists(DemoDb, Ec)) return Result;

    const std::string User = Setting("TBLMNT_DEMO_USER", "demo");
    const std::string Password = Setting("TBLMNT_DEMO_PASSWORD", "demo");
    try {
        fs::create_directories(fs::path(DemoDb).parent_path(), Ec);
        Db_CreateDemoDatabase(DemoDb, User, Password, DbDemoDefaultRows, Cost);
        // The settings file is code page 932 and nobody is here to be asked
        // about a path it cannot hold: the demo is made, its alias shown.
        if (!Cs_Utf8FitsSjis("sqlite:" + DemoDb) || !Cs_Utf8FitsSjis(User)) {
            Result.Created = true;
            Result.Message = "tblmnt: first start: created the demo database " + DemoDb + " (user " + User
                             + "); its name holds characters a Shift-JIS settings file cannot hold, so connect"
                               " with the alias sqlite:" + DemoDb + " yourself";
            return Result;
        }
        App_RememberLogin(Cs_Utf8ToSjis("sqlite:" + DemoDb), Cs_Utf8ToSjis(User), Cs_Utf8ToSjis(Password));
    } catch (const EDatabaseError& Error) {
        Result.Failed = true;
        Result.Message = std::string("tblmnt: cannot create the demo database: ") + Error.what();
        return Result;
    } catch (const std::exception& Error) {
        // Without its login the demo would never be remembered: the next
        // start tries both steps again. The settings errors name their file
        // in Shift-JIS.
        fs::remove(DemoDb, Ec);
        Result.Failed = true;
        Result.Message = "tblmnt: cannot remember the demo login: " + Cs_SjisToUtf8(Error.what());
        return Result;
    }
    Result.Created = true;
    Result.Message = "tblmnt: first start: created the demo database " + DemoDb + " (user " + User
                     + ") and remembered its login";
    return Result;
}
