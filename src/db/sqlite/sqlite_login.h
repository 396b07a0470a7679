// The embedded engine's login: the owner record of a database file and the
// salted password hash that a connection is checked against.
#pragma once

#include "db/sqlite/sqlite_driver.h"

#include <string>

struct sqlite3;

// Salted Argon2id hash of Password in libsodium's self-describing form.
std::string Sqlite_HashPassword(const std::string& Password, TPasswordCost Cost);

// Creates the catalog tables and the owner record in an empty database.
// Raises EDatabaseError.
void Sqlite_CreateCatalog(sqlite3* Db, const std::string& User, const std::string& Password, TPasswordCost Cost);

// Checks User and Password against the file's owner record and returns the
// owner's name. Raises EDatabaseError: ORA-01017 for a wrong user or
// password, a plain explanation for a file that is no TblMnt database.
std::string Sqlite_CheckLogin(sqlite3* Db, const std::string& Path, const std::string& User, const std::string& Password);

// User names are kept and compared in upper case, like Oracle's.
std::string Sqlite_NormalizeUser(const std::string& User);
