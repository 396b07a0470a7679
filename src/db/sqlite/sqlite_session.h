// The embedded engine: a SQLite database file with an Oracle face.
//
// Alias "sqlite:PATH". The file must exist (nothing is created by a typing
// mistake) and carry an owner record; the login is checked against it.
// Connection parameters read: Database, User_Name, Password, and optionally
// BusyTimeout (milliseconds a statement waits for another process's lock,
// default 5000). The others of the eight standard parameters have no
// meaning for this engine and are ignored.
//
// The read session is a second connection to the same file, which is kept
// in write-ahead-log mode: a statement reading there sees the file as it was
// when the statement began, and the main connection writes and commits
// meanwhile.
#pragma once

#include "db/db_driver.h"
#include "db/sqlite/sqlite_driver.h"
#include "db/sqlite/sqlite_rewrite.h"

#include <string>
#include <string_view>
