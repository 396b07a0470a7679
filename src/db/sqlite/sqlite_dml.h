// The statements that write rows, as the embedded engine hands them to
// SQLite (the last step of the rewriting, sqlite_rewrite.h): every value an
// INSERT or UPDATE writes passes through its column's rules
// (tblmnt_put, sqlite_column_rules.h), so that the same rules hold for SQL,
// the grid's bound values, scripts and CREATE TABLE ... AS SELECT.
//
//   INSERT INTO t [(cols)] VALUES (...)   each value wrapped; the columns
//                                         left out that have a default or an
//                                         identity are written too, their
//                                         defaults passing the same rules
//   INSERT INTO t [(cols)] subquery       the subquery's rows pass the rules
//                                         in a WITH around it
//   UPDATE t SET c = e, (c, d) = (SELECT a, b ...)   each value wrapped
//   DELETE t / DELETE FROM t alias        SQLite's spelling
//
// Identity columns follow Oracle: GENERATED ALWAYS refuses a value
// (ORA-32795) and an UPDATE (ORA-32796); BY DEFAULT ON NULL numbers a NULL.
// Number literals are kept digit for digit: one that SQLite cannot hold
// exactly is handed to the column rules as its text (which round it to the
// column's scale or refuse it), and refused anywhere else, so that no number
// is silently changed. Forms that Oracle does not have (REPLACE, INSERT OR,
// ON CONFLICT, RETURNING, UPDATE ... FROM, several VALUES rows, WITH before
// INSERT) are refused with Oracle's syntax errors.
#pragma once

#include <string>
#include <string_view>

class TSqliteColumnCatalog;

// Sql is SQLite text (names already resolved); Owner names the columns in
// the rules' messages.
std::string Sqlite_WrapWrites(std::string_view Sql, TSqliteColumnCatalog& Catalog, const std::string& Owner);
