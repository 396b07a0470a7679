#include "sqlite_errors.h"

#include "db_error.h"

#include <sqlite3.h>
#include <string>

void Sqlite_Raise(sqlite3* Db, int Rc, int BusyTimeoutMs)
{
    const int Primary = Rc & 0xFF;
    const char* Engine = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(Rc);
    std::string Text = Engine ? Engine : sqlite3_errstr(Rc);
    if (Primary == SQLITE_BUSY)
        throw EDatabaseError("The database file is locked by another process; gave up after waiting "
                             + std::to_string(BusyTimeoutMs) + " ms (" + Text + "). The statement was not carried out; try again.");
    throw EDatabaseError(Text);
}

void Sqlite_Exec(sqlite3* Db, const char* Sql, int BusyTimeoutMs)
{
    const int Rc = sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc, BusyTimeoutMs);
}
