// Where Oracle takes a LONG bind: only as the new value of a LONG, LONG RAW
// or large-object column, in INSERT ... VALUES (:k, ...) or UPDATE ... SET
// col = :k. Anywhere else (a VARCHAR2 column's value, a comparison) such a
// bind fails with ORA-01461. A bind is taken as LONG when it is one
// (SQLT_LNG, SQLT_LBI), or when a character or binary value is longer than
// 4000 bytes and the program did not say how much room it needs on the
// server (OCI_ATTR_MAXDATA_SIZE).
#pragma once

#include "db/sql_lexer.h"

#include <set>
#include <string>

struct sqlite3;

namespace standin {

// The placeholders (":K", upper case) of Lexed that stand for the new value
// of a LONG or large-object column of the table the statement writes.
std::set<std::string> LongBindTargets(const TSqlTokens& Lexed, sqlite3* Db);

} // namespace standin
