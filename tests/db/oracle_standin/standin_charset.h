// The database's own character set. The stand-in's databases are AL32UTF8
// unless TBLMNT_STANDIN_CHARSET=JA16SJIS says they are Shift-JIS, as many of
// this program's users' databases are: then every text that passes through
// the database character set (statement texts, values bound and read in the
// implicit form, VARCHAR2 / CHAR / CLOB columns) keeps only the characters
// Shift-JIS has; any other becomes "?", as Oracle's conversion replaces it.
// Values bound and defined in the national form (OCI_ATTR_CHARSET_FORM
// SQLCS_NCHAR) travel in the national character set and keep everything.
#pragma once

#include <string>
#include <string_view>

namespace standin {

bool DatabaseIsShiftJis();

// Utf8 as it comes back after a trip through the database character set.
std::string ThroughDatabaseCharset(std::string_view Utf8);

} // namespace standin
