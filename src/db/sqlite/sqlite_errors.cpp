#include "db/sqlite/sqlite_errors.h"

#include "db/db_error.h"

#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {

// The last wait that ran out on this thread. A session is used by one thread
// only, and the failure that follows a wait that ran out is raised before
// that thread runs anything else on the connection, so this is read back by
// the very failure it belongs to.
struct TGaveUp {
    sqlite3* Db = nullptr;
    int TimeoutMs = 0;
};
thread_local TGaveUp LastGaveUp;

int WaitForLock(void* Arg, int Count)
{
    auto& Wait = *static_cast<TSqliteBusyWait*>(Arg);
    const auto Now = std::chrono::steady_clock::now();
    if (Count == 0) {
        Wait.Started = Now;
        if (LastGaveUp.Db == Wait.Db) LastGaveUp = {};
    }
    const auto Waited = std::chrono::duration_cast<std::chrono::milliseconds>(Now - Wait.Started).count();
    if (Waited >= Wait.TimeoutMs) {
        LastGaveUp = {Wait.Db, Wait.TimeoutMs};
        return 0;
    }
    // Short naps first (a lock is usually held for a moment), longer ones later.
    static constexpr int Naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int Nap = Count < static_cast<int>(std::size(Naps)) ? Naps[Count] : 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(Nap, Wait.TimeoutMs - Waited)));
    return 1;
}

bool StillReading(sqlite3* Db) { return Db && sqlite3_txn_state(Db, nullptr) >= SQLITE_TXN_READ; }

} // namespace

void Sqlite_WaitWhenBusy(sqlite3* Db, TSqliteBusyWait& Wait, int TimeoutMs)
{
    Wait.Db = Db;
    Wait.TimeoutMs = TimeoutMs;
    sqlite3_busy_handler(Db, WaitForLock, &Wait);
}

void Sqlite_Raise(sqlite3* Db, int Rc)
{
    const char* Engine = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(Rc);
    const std::string Text = Engine ? Engine : sqlite3_errstr(Rc);
    // A break (TDbSession::Break) ends the call as Oracle's does.
    if ((Rc & 0xFF) == SQLITE_INTERRUPT) throw EDatabaseError("ORA-01013: user requested cancel of current operation");
    if ((Rc & 0xFF) != SQLITE_BUSY) throw EDatabaseError(Text);

    const TGaveUp GaveUp = LastGaveUp;
    LastGaveUp = {};
    static constexpr const char* NotDone = " The statement was not carried out; try again.";
    if (Rc == SQLITE_BUSY_SNAPSHOT)
        throw EDatabaseError("Another process changed the database file after this session began reading it, so this"
                             " session cannot write on the older state it still reads (" + Text
                             + "). The statement was not carried out; close the open results and try again.");
    if (Rc == SQLITE_BUSY_RECOVERY)
        throw EDatabaseError("The database file is being recovered after another process stopped while writing it ("
                             + Text + ")." + NotDone);
    if (GaveUp.Db == Db && Db)
        throw EDatabaseError("The database file is locked by another process; gave up after waiting "
                             + std::to_string(GaveUp.TimeoutMs) + " ms (" + Text + ")." + NotDone);
    if (StillReading(Db))
        throw EDatabaseError("The database file is locked by another process, and this session could not wait for the"
                             " lock because it is still reading the file (" + Text
                             + "). The statement was not carried out; close the open results and try again.");
    throw EDatabaseError("The database file is locked by another process; the engine refused at once without waiting ("
                         + Text + ")." + NotDone);
}

void Sqlite_Exec(sqlite3* Db, const char* Sql)
{
    const int Rc = sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}
