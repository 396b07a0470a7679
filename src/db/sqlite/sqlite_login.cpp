#include "db/sqlite/sqlite_login.h"

#include "common/cs_ascii.h"
#include "db/db_error.h"
#include "db/db_messages.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_statement.h"

#include <sodium.h>
#include <sqlite3.h>

namespace {

void EnsureSodium()
{
    static const bool Ready = sodium_init() >= 0;
    if (!Ready) throw EDatabaseError(DbMessage::PasswordLibraryFailed());
}

} // namespace

std::string Sqlite_NormalizeUser(const std::string& User)
{
    return Cs_AsciiUpper(User);
}

std::string Sqlite_HashPassword(const std::string& Password, TPasswordCost Cost)
{
    EnsureSodium();
    const unsigned long long Ops =
        Cost == TPasswordCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const size_t Mem = Cost == TPasswordCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    char Hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(Hash, Password.data(), Password.size(), Ops, Mem) != 0)
        throw EDatabaseError(DbMessage::PasswordNotHashed());
    return Hash;
}

void Sqlite_CreateCatalog(sqlite3* Db, const std::string& User, const std::string& Password, TPasswordCost Cost)
{
    const std::string Hash = Sqlite_HashPassword(Password, Cost);
    Sqlite_Exec(Db, "CREATE TABLE \"TBLMNT$OWNER\" (USER_NAME TEXT NOT NULL, PASSWORD_HASH TEXT NOT NULL,"
                    " CREATED TEXT NOT NULL, FORMAT_VERSION INTEGER NOT NULL)");
    Sqlite_Exec(Db, "CREATE TABLE \"TBLMNT$COMMENTS\" (TABLE_NAME TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL,"
                    " COMMENTS TEXT, PRIMARY KEY (TABLE_NAME, COLUMN_NAME)) WITHOUT ROWID");
    TSqliteStatement Insert(Db, "INSERT INTO \"TBLMNT$OWNER\" (USER_NAME, PASSWORD_HASH, CREATED, FORMAT_VERSION)"
                                " VALUES (?1, ?2, ?3, ?4)");
    Insert.BindText(1, Sqlite_NormalizeUser(User));
    Insert.BindText(2, Hash);
    Insert.BindText(3, Sqlite_NowText());
    Insert.BindInt(4, SqliteCatalog::FormatVersion);
    Insert.Step();
}

std::string Sqlite_CheckLogin(sqlite3* Db, const std::string& Path, const std::string& User, const std::string& Password)
{
    EnsureSodium();
    sqlite3_stmt* Prepared = nullptr;
    int Rc = Sqlite_PrepareOne(Db, "SELECT USER_NAME, PASSWORD_HASH FROM main.\"TBLMNT$OWNER\"", &Prepared);
    // Prepared here rather than by the statement's own constructor: a
    // missing owner table is told apart from other failures.
    TSqliteStatement Read(Db, Prepared);
    if (Rc == SQLITE_NOTADB)
        throw EDatabaseError(DbMessage::NotADatabaseFile(Path));
    if (Rc != SQLITE_OK) {
        // Only a missing owner table means "some other database"; anything
        // else (a lock, a damaged file) is reported as the engine says it.
        const std::string Why = sqlite3_errmsg(Db);
        if (Why.rfind("no such table", 0) != 0) Sqlite_Raise(Db, Rc);
        throw EDatabaseError(DbMessage::NoOwnerRecord(Path));
    }
    if (!Read.Step()) throw EDatabaseError(DbMessage::EmptyOwnerRecord(Path));
    const std::string Owner = Read.Text(0);
    const char* StoredHash = Read.IsNull(1) ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(Read.Get(), 1));
    // The hash is checked whatever the user name, so that the time taken does
    // not tell a wrong user from a wrong password.
    const bool PasswordOk =
        StoredHash && crypto_pwhash_str_verify(StoredHash, Password.data(), Password.size()) == 0;
    if (!PasswordOk || Owner.empty() || Sqlite_NormalizeUser(User) != Owner)
        throw EDatabaseError(DbOraText::InvalidLogon);
    return Owner;
}
