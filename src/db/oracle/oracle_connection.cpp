#include "oracle_connection.h"

#include "db_error.h"
#include "db_messages.h"

#include <cstdio>

using namespace oci;

namespace {

// The first record of a handle's diagnostics, without the line end Oracle
// puts after it.
std::string DiagnosticText(const TOciLibrary& Lib, void* Handle, ub4 Type)
{
    OraText Buffer[3072] = {};
    sb4 Code = 0;
    if (!Handle || Lib.ErrorGet(Handle, 1, nullptr, &Code, Buffer, sizeof Buffer, Type) != SUCCESS) return {};
    Buffer[sizeof Buffer - 1] = 0;
    std::string Text(reinterpret_cast<const char*>(Buffer));
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) Text.pop_back();
    if (Text.empty() && Code != 0) {
        char Number[16];
        std::snprintf(Number, sizeof Number, "ORA-%05d", static_cast<int>(Code));
        Text = Number;
    }
    return Text;
}

} // namespace

std::shared_ptr<TOciEnvironment> TOciEnvironment::Create(std::shared_ptr<TOciLibrary> Library)
{
    std::shared_ptr<TOciEnvironment> Made(new TOciEnvironment);
    Made->Library = std::move(Library);
    const sword Rc = Made->Library->EnvNlsCreate(&Made->Handle, DEFAULT, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                                 CHARSET_AL32UTF8, CHARSET_AL32UTF8);
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) {
        std::string Why = DiagnosticText(*Made->Library, Made->Handle, HTYPE_ENV);
        throw EDatabaseError(DbMessage::OracleEnvironmentFailed(Why.empty() ? DbMessage::OracleEnvironmentStatus(Rc) : Why));
    }
    return Made;
}

TOciEnvironment::~TOciEnvironment()
{
    if (Handle) Library->HandleFree(Handle, HTYPE_ENV);
}

TOciConnection::TOciConnection(std::shared_ptr<TOciEnvironment> Environment_, const std::string& Database,
                               const std::string& User, const std::string& Password)
    : Environment(std::move(Environment_))
{
    const TOciLibrary& L = Lib();
    auto Alloc = [&](auto** Target, ub4 Type) {
        if (L.HandleAlloc(Env(), reinterpret_cast<void**>(Target), Type, 0, nullptr) != SUCCESS) {
            const std::string Why = DiagnosticText(L, Env(), HTYPE_ENV);
            Release();
            throw EDatabaseError(DbMessage::OracleHandleFailed(Why));
        }
    };
    Alloc(&ErrorHandle, HTYPE_ERROR);
    Alloc(&ServerHandle, HTYPE_SERVER);
    Alloc(&ServiceHandle, HTYPE_SVCCTX);
    Alloc(&SessionHandle, HTYPE_SESSION);
    try {
        Check(L.ServerAttach(ServerHandle, ErrorHandle, reinterpret_cast<const OraText*>(Database.data()),
                             static_cast<sb4>(Database.size()), DEFAULT));
        Attached = true;
        Check(L.AttrSet(ServiceHandle, HTYPE_SVCCTX, ServerHandle, 0, ATTR_SERVER, ErrorHandle));
        Check(L.AttrSet(SessionHandle, HTYPE_SESSION, const_cast<char*>(User.data()), static_cast<ub4>(User.size()),
                        ATTR_USERNAME, ErrorHandle));
        Check(L.AttrSet(SessionHandle, HTYPE_SESSION, const_cast<char*>(Password.data()),
                        static_cast<ub4>(Password.size()), ATTR_PASSWORD, ErrorHandle));
        Check(L.SessionBegin(ServiceHandle, ErrorHandle, SessionHandle, CRED_RDBMS, DEFAULT));
        LoggedOn = true;
        Check(L.AttrSet(ServiceHandle, HTYPE_SVCCTX, SessionHandle, 0, ATTR_SESSION, ErrorHandle));
        // The layer's exact forms (db_driver.h): dates and timestamps in
        // one text form whatever the user's locale, "." as the decimal
        // point. Dates and numbers are read in Oracle's own binary forms
        // anyway; these cover timestamps and the texts that SQL compares
        // with dates.
        ExecuteImmediate("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'"
                         " NLS_TIMESTAMP_FORMAT = 'YYYY/MM/DD HH24:MI:SS.FF'"
                         " NLS_TIMESTAMP_TZ_FORMAT = 'YYYY/MM/DD HH24:MI:SS.FF'"
                         " NLS_NUMERIC_CHARACTERS = '.,'");
    } catch (...) {
        Release();
        throw;
    }
}

TOciConnection::~TOciConnection() { Release(); }

void TOciConnection::Release()
{
    const TOciLibrary& L = Lib();
    if (LoggedOn) {
        // Logging off commits; a transaction the layer did not commit must
        // not persist.
        if (InTransaction) L.TransRollback(ServiceHandle, ErrorHandle, DEFAULT);
        L.SessionEnd(ServiceHandle, ErrorHandle, SessionHandle, DEFAULT);
        LoggedOn = false;
    }
    if (Attached) {
        L.ServerDetach(ServerHandle, ErrorHandle, DEFAULT);
        Attached = false;
    }
    if (SessionHandle) L.HandleFree(SessionHandle, HTYPE_SESSION);
    if (ServiceHandle) L.HandleFree(ServiceHandle, HTYPE_SVCCTX);
    if (ServerHandle) L.HandleFree(ServerHandle, HTYPE_SERVER);
    if (ErrorHandle) L.HandleFree(ErrorHandle, HTYPE_ERROR);
    SessionHandle = nullptr;
    ServiceHandle = nullptr;
    ServerHandle = nullptr;
    ErrorHandle = nullptr;
}

std::string TOciConnection::ErrorText(sword Rc) const
{
    if (Rc == ERROR || Rc == SUCCESS_WITH_INFO) {
        std::string Text = DiagnosticText(Lib(), ErrorHandle, HTYPE_ERROR);
        if (!Text.empty()) return Text;
        return DbMessage::OracleErrorWithoutText();
    }
    if (Rc == INVALID_HANDLE) return DbMessage::OracleInvalidHandle();
    if (Rc == NO_DATA) return DbMessage::OracleNoData();
    if (Rc == NEED_DATA) return DbMessage::OracleNeedData();
    if (Rc == STILL_EXECUTING) return DbMessage::OracleStillExecuting();
    return DbMessage::OracleUnexpectedStatus(Rc);
}

void TOciConnection::Check(sword Rc) const
{
    if (Rc == SUCCESS || Rc == SUCCESS_WITH_INFO) return;
    throw EDatabaseError(ErrorText(Rc));
}

void TOciConnection::ExecuteImmediate(const std::string& Sql)
{
    const TOciLibrary& L = Lib();
    OCIStmt* Stmt = nullptr;
    Check(L.StmtPrepare2(ServiceHandle, &Stmt, ErrorHandle, reinterpret_cast<const OraText*>(Sql.data()),
                         static_cast<ub4>(Sql.size()), nullptr, 0, NTV_SYNTAX, DEFAULT));
    const sword Rc = L.StmtExecute(ServiceHandle, Stmt, ErrorHandle, 1, 0, nullptr, nullptr, COMMIT_ON_SUCCESS);
    std::string Why;
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) Why = ErrorText(Rc);
    L.StmtRelease(Stmt, ErrorHandle, nullptr, 0, DEFAULT);
    if (!Why.empty()) throw EDatabaseError(Why);
}
