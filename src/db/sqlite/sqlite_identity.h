// Identity columns: GENERATED ALWAYS | BY DEFAULT [ON NULL] AS IDENTITY
// [(sequence options)], Oracle's way of numbering keys since 12c.
//
// Each identity column has a sequence of its own, named as Oracle names
// them (ISEQ$$_n), and its SQLite default is tblmnt_identity('ISEQ$$_n',
// 'MODE'), which gives the sequence's next number. So the identity belongs
// to the column's definition: it goes with the table through every rebuild
// and rename, and the dictionary reads it from there. The statements that
// write rows (sqlite_dml.h) apply the mode: ALWAYS refuses a value given
// (ORA-32795) and any change (ORA-32796); BY DEFAULT takes a value given;
// ON NULL also numbers a NULL.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;
class TDdlReader;

enum class TIdentityMode { None, Always, ByDefault, ByDefaultOnNull };

struct TIdentity {
    TIdentityMode Mode = TIdentityMode::None;
    std::string Sequence;
    explicit operator bool() const { return Mode != TIdentityMode::None; }
};

// The identity a column's default names (SQLite's text of the default, with
// or without its parentheses); none for any other default.
TIdentity Sqlite_IdentityOfDefault(std::string_view Default);
// The default that makes a column an identity column.
std::string Sqlite_IdentityDefault(const TIdentity& Identity);
// Oracle's GENERATION_TYPE: "ALWAYS" or "BY DEFAULT".
const char* Sqlite_IdentityGeneration(TIdentityMode Mode);

// Reads "GENERATED ... AS IDENTITY [(options)]" (the reader stands at
// GENERATED): the mode, and the options' text for the sequence. Raises
// ORA-03001 for a virtual column (GENERATED ALWAYS AS (expression)).
TIdentityMode Sqlite_ReadIdentityClause(TDdlReader& R, std::string& Options);
