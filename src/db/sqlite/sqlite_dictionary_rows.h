// The rows of Oracle's dictionary views that the embedded engine reads from
// its table definitions (sqlite_schema_model.h) and catalog, with Oracle's
// column names and meanings; sqlite_ddl_views.h serves them.
//
//   USER_TABLES             TABLE_NAME, TABLESPACE_NAME, STATUS, NUM_ROWS,
//                           TEMPORARY, PARTITIONED, NESTED, IOT_TYPE
//   USER_TAB_COLUMNS        TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,
//                           DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID,
//                           DEFAULT_LENGTH, DATA_DEFAULT, CHAR_LENGTH,
//                           CHAR_USED, IDENTITY_COLUMN (tables and views)
//   USER_INDEXES            INDEX_NAME, INDEX_TYPE, TABLE_OWNER, TABLE_NAME,
//                           TABLE_TYPE, UNIQUENESS, STATUS, GENERATED,
//                           CONSTRAINT_INDEX (a key's index under its name)
//   USER_IND_COLUMNS        INDEX_NAME, TABLE_NAME, COLUMN_NAME,
//                           COLUMN_POSITION, COLUMN_LENGTH, CHAR_LENGTH, DESCEND
//   USER_VIEWS              VIEW_NAME, TEXT_LENGTH, TEXT, READ_ONLY
//   USER_TAB_IDENTITY_COLS  TABLE_NAME, COLUMN_NAME, GENERATION_TYPE,
//                           SEQUENCE_NAME, IDENTITY_OPTIONS
//   USER_OBJECTS, ALL_OBJECTS   (OWNER,) OBJECT_NAME, OBJECT_TYPE, STATUS
//
// Lengths are those of an AL32UTF8 database: a CHAR-semantics column of n
// characters has DATA_LENGTH 4n (at most 4000), a national one 2n.
// Differences: a descending index column is shown by its own name with
// DESCEND 'DESC' (Oracle shows a SYS_NC column), an index on an expression
// shows the expression as its COLUMN_NAME; NUM_ROWS is NULL (no statistics).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class TSchemaModel;

using TDictionaryRow = std::vector<std::optional<std::string>>;

struct TDictionarySource {
    sqlite3* Db;
    TSchemaModel& Model;
    const std::string& Owner;
};

void Sqlite_UserTablesRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserTabColumnsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserIndexesRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserIndColumnsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserViewsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserTabIdentityColsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_AllObjectsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);
void Sqlite_UserObjectsRows(const TDictionarySource& Source, std::vector<TDictionaryRow>& Out);

// A default as Oracle's dictionary shows it (DATA_DEFAULT): SYSDATE, not
// SYSDATE(); an identity's "OWNER"."ISEQ$$_n".nextval.
std::string Sqlite_OracleDefaultText(const std::string& SqliteDefault, const std::string& Owner);
