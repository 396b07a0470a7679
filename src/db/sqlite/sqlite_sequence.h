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

struct sqlite3;
class TDbCursor;

// Registers tblmnt_nextval and tblmnt_currval on Db.
void Sqlite_RegisterSequenceFunctions(sqlite3* Db);

// CREATE SEQUENCE / ALTER SEQUENCE / DROP SEQUENCE, the reader standing
// after SEQUENCE. Raises Oracle's errors for a malformed statement.
std::unique_ptr<TDbCursor> Sqlite_PrepareCreateSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);
std::unique_ptr<TDbCursor> Sqlite_PrepareAlterSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);
std::unique_ptr<TDbCursor> Sqlite_PrepareDropSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R);

// Renames a sequence (RENAME statement); the caller has checked the names.
void Sqlite_RenameSequence(sqlite3* Db, const std::string& Name, const std::string& NewName);
