// Oracle's constructs that the embedded engine cannot give Oracle's meaning
// to. A statement using one is refused before anything runs, with
// "ORA-03001: unimplemented feature: " and the construct's name, never with
// SQLite's own syntax error:
//
//   JSON_TABLE, JSON functions, XML functions, GROUPING SETS, ROLLUP, CUBE,
//   LISTAGG (with or without ON OVERFLOW), WITHIN GROUP, KEEP (...),
//   IGNORE/RESPECT NULLS, hierarchical queries (CONNECT BY, START WITH,
//   PRIOR), PIVOT, UNPIVOT, MODEL, MATCH_RECOGNIZE, the (+) outer join,
//   ROWNUM, SELECT ... FOR UPDATE, flashback (AS OF, VERSIONS BETWEEN),
//   SAMPLE, database links (@link), INTERVAL literals, collection
//   expressions (TABLE(...), MULTISET), LATERAL and APPLY, multitable
//   INSERT (INSERT ALL / FIRST), RETURNING ... INTO.
//
// Oracle's built-in functions the engine lacks (REGEXP_LIKE, MEDIAN, ...)
// are named the same way when SQLite reports them unknown.
#pragma once

#include "db/sql_lexer.h"

#include <string_view>
#include <vector>

// Raises ORA-03001 naming the first construct of the statement's tokens
// that the engine cannot give.
void Sqlite_RefuseUnsupported(const std::vector<TSqlToken>& Tokens);

// True for the name of one of Oracle's built-in functions (the engine's own
// ones included).
bool Sqlite_IsOracleFunction(std::string_view Name);
