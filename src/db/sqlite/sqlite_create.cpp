/*
 * Creates a new, empty database file for the embedded engine and writes its catalog with the first
 * user. The user name, password and path are checked first. The file is then made exclusively,
 * opened, switched to write-ahead logging and filled in one immediate transaction. Any failure
 * after the file exists closes the connection and deletes the file with its -wal, -shm and
 * -journal companions, so a failed creation leaves nothing behind.
 */
#include "db/sqlite/sqlite_driver.h"

#include "db/db_error.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_login.h"
#include "db/sqlite/sqlite_session.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

// unlink errors are ignored: a companion that was never made simply isn't there.
void Db_RemoveDatabaseFiles(const std::string& Path)
{
    for (const char* Suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((Path + Suffix).c_str());
}

// Accepts 1 to 128 bytes with no byte at or below the blank, no DEL and no double quote. Bytes
// above 0x7F, as in UTF-8 names, pass.
bool Db_ValidUserName(const std::string& User, std::string& Why)
{
    if (User.empty()) {
        Why = "the user name is empty";
        return false;
    }
    if (User.size() > 128) {
        Why = "the user name is longer than 128 bytes";
        return false;
    }
    for (unsigned char C : User) {
        // The byte is read as unsigned char, so bytes of 0x80 and above are not negative and do
        // not count as control characters.
        if (C <= ' ' || C == 0x7F || C == '"') {
            Why = "the user name must not contain blanks, control characters or double quotes";
            return false;
        }
    }
    return true;
}

void Db_CreateDatabase(const std::string& Path, const std::string& User, const std::string& Password, TPasswordCost Cost)
{
    std::string Why;
    if (!Db_ValidUserName(User, Why)) throw EDatabaseError("Cannot create the database: " + Why + ".");
    if (Password.empty()) throw EDatabaseError("Cannot create the database: the password is empty.");
    if (Path.empty()) throw EDatabaseError("Cannot create the database: no file name given.");
    // The bare path is given the "sqlite:" prefix, so it resolves the same way as a connection
    // alias.
    const std::string FilePath = Sqlite_PathOfAlias("sqlite:" + Path);

    // O_EXCL: never open, and so never damage, a file that is already there.
    const int Fd = ::open(FilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST gets its own message. Any other open failure reports the strerror text.
    if (Fd < 0) {
        if (errno == EEXIST) throw EDatabaseError("Cannot create the database: " + Path + " already exists.");
        throw EDatabaseError("Cannot create the database " + Path + ": " + std::strerror(errno) + ".");
    }
    ::close(Fd);

    sqlite3* Db = nullptr;
    // Declared outside the try, so the busy-wait state outlives every use of Db, including the
    // close in the catch block.
    TSqliteBusyWait Wait;
    try {
        // The flags include no SQLITE_OPEN_CREATE, so only the file just made is opened.
        // SQLITE_OPEN_EXRESCODE makes SQLite return extended result codes.
        const int Rc = sqlite3_open_v2(FilePath.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
        Sqlite_WaitWhenBusy(Db, Wait, SqliteDefaultBusyTimeoutMs);
        // Write-ahead logging: readers in other processes never block a
        // writer, and a writer never blocks them.
        Sqlite_Exec(Db, "PRAGMA journal_mode = WAL");
        // The catalog is written inside one transaction, so it is either stored whole or not at
        // all.
        Sqlite_Exec(Db, "BEGIN IMMEDIATE");
        Sqlite_CreateCatalog(Db, User, Password, Cost);
        Sqlite_Exec(Db, "COMMIT");
        const int CloseRc = sqlite3_close(Db);
        // Db is cleared before the close result is checked; a failing close then leaves
        // sqlite3_close_v2 in the catch block a harmless call on null.
        Db = nullptr;
        if (CloseRc != SQLITE_OK) throw EDatabaseError(std::string("Cannot close the new database: ") + sqlite3_errstr(CloseRc));
    } catch (...) {
        // The handle is closed before the files are removed. The exception is then rethrown
        // unchanged.
        sqlite3_close_v2(Db);
        Db_RemoveDatabaseFiles(FilePath);
        throw;
    }
}
