#include "sqlite_login.h"

#include "cs_ascii.h"
#include "db_error.h"
#include "sqlite_catalog.h"
#include "sqlite_errors.h"
#include "sqlite_functions.h"

#include <sodium.h>
#include <sqlite3.h>

namespace {

void EnsureSodium()
{
    static const bool Ready = sodium_init() >= 0;
    if (!Ready) throw EDatabaseError("the password library (libsodium) could not be initialised");
}

// Finalizes a statement when leaving scope.
struct TStatementGuard {
    sqlite3_stmt* Stmt = nullptr;
    ~TStatementGuard() { sqlite3_finalize(Stmt); }
};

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
        throw EDatabaseError("the password could not be hashed (out of memory)");
    return Hash;
}

void Sqlite_CreateCatalog(sqlite3* Db, const std::string& User, const std::string& Password, TPasswordCost Cost)
{
    const std::string Hash = Sqlite_HashPassword(Password, Cost);
    Sqlite_Exec(Db,
                "CREATE TABLE \"TBLMNT$OWNER\" (USER_NAME TEXT NOT NULL, PASSWORD_HASH TEXT NOT NULL,"
                " CREATED TEXT NOT NULL, FORMAT_VERSION INTEGER NOT NULL);"
                "CREATE TABLE \"TBLMNT$COMMENTS\" (TABLE_NAME TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL,"
                " COMMENTS TEXT, PRIMARY KEY (TABLE_NAME, COLUMN_NAME)) WITHOUT ROWID;");
    TStatementGuard Insert;
    int Rc = sqlite3_prepare_v2(Db,
                                "INSERT INTO \"TBLMNT$OWNER\" (USER_NAME, PASSWORD_HASH, CREATED, FORMAT_VERSION)"
                                " VALUES (?1, ?2, ?3, ?4)",
                                -1, &Insert.Stmt, nullptr);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    const std::string Owner = Sqlite_NormalizeUser(User);
    const std::string Now = Sqlite_NowText();
    sqlite3_bind_text(Insert.Stmt, 1, Owner.data(), static_cast<int>(Owner.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(Insert.Stmt, 2, Hash.data(), static_cast<int>(Hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(Insert.Stmt, 3, Now.data(), static_cast<int>(Now.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(Insert.Stmt, 4, SqliteCatalog::FormatVersion);
    Rc = sqlite3_step(Insert.Stmt);
    if (Rc != SQLITE_DONE) Sqlite_Raise(Db, Rc);
}

std::string Sqlite_CheckLogin(sqlite3* Db, const std::string& Path, const std::string& User, const std::string& Password)
{
    EnsureSodium();
    TStatementGuard Read;
    int Rc = sqlite3_prepare_v2(Db, "SELECT USER_NAME, PASSWORD_HASH FROM main.\"TBLMNT$OWNER\"", -1, &Read.Stmt, nullptr);
    if (Rc == SQLITE_NOTADB)
        throw EDatabaseError("The file " + Path + " is not a database file.");
    if (Rc != SQLITE_OK) {
        // Only a missing owner table means "some other database"; anything
        // else (a lock, a damaged file) is reported as the engine says it.
        const std::string Why = sqlite3_errmsg(Db);
        if (Why.rfind("no such table", 0) != 0) Sqlite_Raise(Db, Rc);
        throw EDatabaseError("The file " + Path + " is not a TblMnt database (it has no owner record); create one with"
                             " tblmnt --create-database PATH --user NAME.");
    }
    Rc = sqlite3_step(Read.Stmt);
    if (Rc != SQLITE_ROW) {
        if (Rc != SQLITE_DONE) Sqlite_Raise(Db, Rc);
        throw EDatabaseError("The file " + Path + " is not a TblMnt database (its owner record is empty).");
    }
    const char* StoredUser = reinterpret_cast<const char*>(sqlite3_column_text(Read.Stmt, 0));
    const char* StoredHash = reinterpret_cast<const char*>(sqlite3_column_text(Read.Stmt, 1));
    const std::string Owner = StoredUser ? StoredUser : "";
    // The hash is checked whatever the user name, so that the time taken does
    // not tell a wrong user from a wrong password.
    const bool PasswordOk =
        StoredHash && crypto_pwhash_str_verify(StoredHash, Password.data(), Password.size()) == 0;
    if (!PasswordOk || Owner.empty() || Sqlite_NormalizeUser(User) != Owner)
        throw EDatabaseError(DbOraText::InvalidLogon);
    return Owner;
}
