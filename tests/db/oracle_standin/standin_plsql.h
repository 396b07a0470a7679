// PL/SQL units: CREATE [OR REPLACE] PROCEDURE, FUNCTION, PACKAGE [BODY],
// TYPE [BODY] and TRIGGER. The stand-in runs no PL/SQL, but it keeps the
// units and compiles them as far as their block structure goes, as Oracle
// reports it: a unit whose statements are not each ended by ";" before an
// END, or that is not closed by END [name];, is created with compilation
// errors (PLS-00103 at the line and column of the symbol), and the CREATE
// succeeds with the warning ORA-24344 (OCI_SUCCESS_WITH_INFO). The errors
// are in ALL_ERRORS / USER_ERRORS until the unit is created again; both
// live in the database file (tables "TBLMNT$STANDIN_UNITS" and
// "TBLMNT$STANDIN_ERRORS", hidden from the dictionary like the engine's own).
#pragma once

#include "db/sql_lexer.h"
#include "standin_state.h"

namespace standin {

// True when the statement creates a PL/SQL unit.
bool IsPlsqlUnit(const TSqlTokens& Lexed);

// Creates the unit of Sql for Session: kSuccess, kSuccessWithInfo with
// ORA-24344 on Err when it has errors, or a failure (ORA-00955 for a unit
// that exists and is not replaced).
sword CreatePlsqlUnit(TSession& Session, const std::string& Sql, const TSqlTokens& Lexed, TErrorHandle& Err);

} // namespace standin
