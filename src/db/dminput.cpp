/*
 * Sets up and switches the program's single Oracle connection. The constructor fills in the driver
 * settings and a default parameter set taken from the environment, and gives the probe query its
 * statement. DbExConnect closes the current connection, replaces the parameters, opens the
 * connection, then opens and closes the probe once to prove it works. Database errors from opening
 * and closing are shown through Db_ShowDatabaseError.
 */
#include "db/dminput.h"

#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "db/db_error_display.h"

#include <cstdlib>

TDMInput* DMInput = nullptr;

namespace {

std::string EnvironmentText(const char* Name)
{
    const char* Value = std::getenv(Name);
    // An unset variable gives an empty value, not an error. A set value is converted from UTF-8 to
    // Shift-JIS.
    return Value ? Cs_Utf8ToSjis(Value) : std::string();
}

void ShowDatabaseError(const char* Prefix, const EDatabaseError& Error)
{
    Db_ShowDatabaseError(Cs_Utf8ToSjis(Prefix), Error);
}

} // namespace

// SQLConnection1 is declared before SQLQueryDummy, so it is already constructed when the query
// takes its address.
TDMInput::TDMInput() : SQLQueryDummy(&SQLConnection1)
{
    SQLConnection1.ConnectionName = "Oracle";
    SQLConnection1.DriverName = "Oracle";
    SQLConnection1.LibraryName = "dbexpora.dll";
    SQLConnection1.GetDriverFunc = "getSQLDriverORACLE";
    SQLConnection1.VendorLib = "OCI.DLL";
    SQLConnection1.LoginPrompt = false;
    SetConnectParams(SQLConnection1.Params, EnvironmentText("TBLMNT_DEFAULT_DATABASE"),
                     EnvironmentText("TBLMNT_DEFAULT_USER"), EnvironmentText("TBLMNT_DEFAULT_PASSWORD"));
    SQLQueryDummy.SQL.Add("select sysdate from dual");
}

void TDMInput::SetConnectParams(TConnectionParams& Params, const std::string& Database, const std::string& User,
                                const std::string& Password)
{
    // Clearing first keeps repeated connects from piling up entries.
    Params.Clear();
    Params.Add("BlobSize=-1");
    Params.Add("Database=" + Database);
    Params.Add("DriverName=Oracle");
    Params.Add("ErrorResourceFile=");
    Params.Add("LocaleCode=0000");
    Params.Add("Password=" + Password);
    Params.Add("Oracle TransIsolation=ReadCommited");
    Params.Add("User_Name=" + User);
}

bool TDMInput::DbExConnect(const std::string& Database, const std::string& User, const std::string& Password)
{
    // The result is not checked: a failed close has already shown its error, and the connect still
    // goes ahead.
    DbExDisConnect();
    SQLConnection1.SetConnected(false);
    SetConnectParams(SQLConnection1.Params, Database, User, Password);
    try {
        SQLConnection1.Open();
    } catch (const EDatabaseError& E) {
        ShowDatabaseError("*E:DbEx Connectでエラー発生\r\n", E);
        return false;
    }
    // Open can return without an exception yet leave the connection closed.
    if (!SQLConnection1.Connected()) return false;
    try {
        SQLQueryDummy.Close();
        SQLQueryDummy.Open();
        SQLQueryDummy.Close();
        Db_ShowLogonWarning(SQLConnection1);
        return true;
    } catch (...) {
        SQLConnection1.SetConnected(false);
        return false;
    }
}

bool TDMInput::DbExDisConnect()
{
    try {
        SQLConnection1.SetConnected(false);
        return true;
    } catch (const EDatabaseError& E) {
        ShowDatabaseError("*E:DbEx DisConnectでエラー発生\r\n", E);
        return false;
    }
}
