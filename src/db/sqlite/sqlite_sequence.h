// Oracle's sequences for the embedded engine: CREATE, ALTER, DROP and
// RENAME SEQUENCE, and seq.NEXTVAL / seq.CURRVAL in statements (rewritten
// into tblmnt_nextval('SEQ') and tblmnt_currval('SEQ'), sqlite_rewrite.h).
//
// A sequence is a row of "TBLMNT$SEQUENCES" (sqlite_catalog.h). NEXTVAL
// updates it in the statement's transaction, so a rolled back statement
// gives its numbers back (Oracle would lose them; no number is ever handed
// out twice either way). CURRVAL is kept per session, as in Oracle. Numbers
// are 64-bit: a MAXVALUE beyond that (Oracle's default 10^28 - 1) means the
// largest 64-bit number. NEXTVAL changes the file, so it cannot run on a
// read session (the grid's results): there it fails with ORA-16000.
#pragma once

#include "db/sqlite/sqlite_ddl_reader.h"

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
class TDbCursor;

// Registers tblmnt_nextval, tblmnt_currval and tblmnt_identity (an identity
// column's default, sqlite_identity.h) on Db.
void Sqlite_RegisterSequenceFunctions(sqlite3* Db);

// CREATE SEQUENCE / ALTER SEQUENCE / DROP SEQUENCE, the reader standing
// after SEQUENCE. Raises Oracle's errors for a malformed statement.
std::unique_ptr<TDbCursor> Sqlite_PrepareCreateSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);
std::unique_ptr<TDbCursor> Sqlite_PrepareAlterSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);
std::unique_ptr<TDbCursor> Sqlite_PrepareDropSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);

// Renames a sequence (RENAME statement); the caller has checked the names.
void Sqlite_RenameSequence(sqlite3* Db, const std::string& Name, const std::string& NewName);

// Makes the sequence of a new identity column from the options of its
// IDENTITY clause (the text inside the parentheses, may be empty) and
// returns its name, ISEQ$$_n as Oracle names them. Raises Oracle's errors
// for options that do not fit.
std::string Sqlite_CreateIdentitySequence(sqlite3* Db, std::string_view Options);
// Removes the sequence Name when there is one (an identity column's
// sequence goes with its column).
void Sqlite_ForgetSequence(sqlite3* Db, const std::string& Name);
// True when Name is the sequence of an identity column (ISEQ$$_n).
bool Sqlite_IsIdentitySequence(std::string_view Name);
