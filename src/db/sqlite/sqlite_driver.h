// The embedded engine as the rest of the program sees it: its registration
// in the driver registry and the making of new database files. Every other
// header of this folder belongs to the engine alone.
#pragma once

#include <memory>
#include <string>

class TDbDriver;

// The alias prefix the embedded engine serves ("sqlite:PATH").
inline constexpr const char* DbEmbeddedAliasPrefix = "sqlite:";

// Registers the embedded engine under the name "sqlite" for aliases that
// begin with "sqlite:".
void Db_RegisterEmbeddedDriver();
// A driver of its own, for tests that wrap it.
std::unique_ptr<TDbDriver> Db_MakeEmbeddedDriver();

// The file path an alias names ("sqlite:PATH" gives PATH).
std::string Sqlite_PathOfAlias(const std::string& Database);

// How much work a password hash costs. Interactive is what every database
// that a person uses gets; Minimal exists so that test suites can create
// many databases quickly and must not be used for anything else.
enum class TPasswordCost { Interactive, Minimal };

// Creates a new database file at Path owned by User. An existing file is
// never touched: creating over it fails. Paths, user names and passwords
// are UTF-8. Raises EDatabaseError; a file that was started is removed.
void Db_CreateDatabase(const std::string& Path, const std::string& User, const std::string& Password,
                       TPasswordCost Cost = TPasswordCost::Interactive);

// Removes a database file with its log and shared-memory companions.
void Db_RemoveDatabaseFiles(const std::string& FilePath);

// A user name the embedded engine accepts: 1 to 128 bytes, no blanks, no
// control characters, no double quotes. Returns an explanation otherwise.
bool Db_ValidUserName(const std::string& User, std::string& Why);
