// The statements the embedded engine carries out itself rather than handing
// them to SQLite: Oracle's DDL (CREATE/ALTER/DROP TABLE, VIEW, INDEX,
// SEQUENCE, TRUNCATE, RENAME), COMMIT and ROLLBACK [WORK], anonymous blocks,
// and a refusal naming the construct for Oracle statements that have no
// meaning here (GRANT, synonyms, PL/SQL units, ...).
//
// Names are folded as Oracle folds them (emp is EMP). Each statement either
// does all it says or nothing: its work runs in one transaction
// (sqlite_table_rebuild.h) and a failure leaves the file as it was.
#pragma once

#include "db/sqlite/sqlite_block.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
class TDbCursor;

// Null when SQLite runs the statement as it is. Raises EDatabaseError for a
// statement it refuses.
std::unique_ptr<TDbCursor> Sqlite_PrepareDdl(sqlite3* Db, const std::string& Owner, std::string_view Sql,
                                             const TSqlTokens& Tokens, const TPrepareStatement& Prepare);

// The keys of a stored CREATE INDEX, each as written (a column name, or an
// expression such as upper("NAME")), without ASC/DESC.
std::vector<std::string> Sqlite_IndexKeyTexts(std::string_view CreateIndexSql);
