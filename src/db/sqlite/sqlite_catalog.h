// The embedded engine's own tables inside a database file. Their names carry
// a "$" like Oracle's dictionary tables, so that no application table is
// likely to collide; the dictionary views leave them out.
//
//   "TBLMNT$OWNER"    one row: USER_NAME (upper case), PASSWORD_HASH
//                     (libsodium crypto_pwhash_str, Argon2id, salted),
//                     CREATED ("YYYY/MM/DD HH:MM:SS"), FORMAT_VERSION (1)
//   "TBLMNT$COMMENTS" TABLE_NAME, COLUMN_NAME ("" for the table's own
//                     comment), COMMENTS; written by COMMENT ON statements
//
// Made when they are first needed (files of older versions lack them):
//
//   "TBLMNT$SEQUENCES"   one row per sequence: SEQUENCE_NAME, MIN_VALUE,
//                        MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG,
//                        CACHE_SIZE, START_VALUE, LAST_VALUE (the number
//                        NEXTVAL gave last; NULL before the first)
//   "TBLMNT$CONSTRAINTS" the disabled constraints, kept out of their table's
//                        SQLite definition so that they are not enforced:
//                        CONSTRAINT_NAME, TABLE_NAME, DEFINITION (the
//                        constraint clause, sqlite_table_def.h)
//   "TBLMNT$VIEWS"       VIEW_NAME, TEXT: a view's query as the statement
//                        wrote it (USER_VIEWS.TEXT; SQLite keeps the
//                        rewritten one)
//   "TBLMNT$SOURCE"      NAME, TYPE (PROCEDURE, TRIGGER), TABLE_NAME (a
//                        trigger's table), STATUS (ENABLED, DISABLED), TEXT:
//                        the PL/SQL units (sqlite_plsql.h)
#pragma once

namespace SqliteCatalog {
inline constexpr const char* OwnerTable = "\"TBLMNT$OWNER\"";
inline constexpr const char* CommentTable = "\"TBLMNT$COMMENTS\"";
inline constexpr const char* SequenceTable = "\"TBLMNT$SEQUENCES\"";
inline constexpr const char* SequenceTableName = "TBLMNT$SEQUENCES";
inline constexpr const char* DisabledTable = "\"TBLMNT$CONSTRAINTS\"";
inline constexpr const char* DisabledTableName = "TBLMNT$CONSTRAINTS";
inline constexpr const char* ViewTable = "\"TBLMNT$VIEWS\"";
inline constexpr const char* ViewTableName = "TBLMNT$VIEWS";
inline constexpr const char* SourceTable = "\"TBLMNT$SOURCE\"";
inline constexpr const char* SourceTableName = "TBLMNT$SOURCE";
inline constexpr int FormatVersion = 1;

// SQL condition that is true for the schema entries (alias m) the user sees
// as his objects: not SQLite's internal ones, not the catalog's.
inline constexpr const char* UserObjectCondition =
    "m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND substr(m.name, 1, 7) <> 'TBLMNT$'";
} // namespace SqliteCatalog
