// Oracle's stored PL/SQL units for the embedded engine: procedures and
// triggers whose bodies are blocks the engine runs (sqlite_block.h), as the
// sample schemas have them.
//
//   CREATE [OR REPLACE] PROCEDURE name [(p [IN] type [DEFAULT e], ...)] IS|AS
//     BEGIN ... END [name];
//   CREATE [OR REPLACE] TRIGGER name BEFORE|AFTER INSERT | UPDATE [OF c, ...]
//     | DELETE [OR ...] ON table [FOR EACH ROW] [ENABLE|DISABLE] [WHEN (c)]
//     BEGIN ... END [name];
//   ALTER TRIGGER name ENABLE | DISABLE | COMPILE, ALTER PROCEDURE name COMPILE
//   DROP PROCEDURE name, DROP TRIGGER name
//   CALL name(arguments), and name(arguments); in a block (EXECUTE name(...)
//   of a script is such a block)
//
// A unit's text is kept in "TBLMNT$SOURCE" (sqlite_catalog.h) and read
// when it runs. A trigger becomes one SQLite trigger per event, named
// TBLMNT$TRG$name$event, which hands the row's values that the body names
// (:NEW.c, :OLD.c) to tblmnt_trigger; that runs the body inside the firing
// statement, so a failure undoes the statement with all the trigger did.
// Disabling a trigger removes its SQLite triggers; enabling makes them
// again. A statement trigger (no FOR EACH ROW) fires for each row the
// statement changes, and not for a statement that changes none. Declarations,
// OUT parameters, INSTEAD OF, compound triggers, REFERENCING and functions
// are refused with ORA-03001 naming them.
#pragma once

#include "db/sqlite/sqlite_block.h"
#include "db/sqlite/sqlite_env.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// True for a text whose ";" belong to it: a block, or CREATE [OR REPLACE]
// PROCEDURE, FUNCTION, PACKAGE, TRIGGER, TYPE, LIBRARY or JAVA.
bool Sqlite_IsPlsqlUnit(const TSqlTokens& Tokens);
// True for the statements this unit carries out (see above).
bool Sqlite_IsPlsqlStatement(const TSqlTokens& Tokens);
std::unique_ptr<TDbCursor> Sqlite_PreparePlsql(const TSqliteEnv& Env, std::string_view Sql, const TSqlTokens& Tokens);

// Runs the procedure Name of the schema with the values of its arguments.
void Sqlite_CallProcedure(const TSqliteEnv& Env, const std::string& Name, const std::vector<TParamValue>& Arguments,
                          const TPlsqlRun& Caller);

// The cache of the units a session has read (TSqliteEnv::Units).
std::shared_ptr<TPlsqlCache> Sqlite_NewPlsqlCache();

// Registers tblmnt_trigger on Db for the session Env.
void Sqlite_RegisterTriggerFunction(sqlite3* Db, const TSqliteEnv& Env);

// A table's triggers follow it when it is renamed and go when it is dropped.
void Sqlite_RenameTriggerTable(sqlite3* Db, const std::string& Table, const std::string& NewName);
void Sqlite_ForgetTriggersOf(sqlite3* Db, const std::string& Table);

// The procedures and triggers for the dictionary: name, type, table.
struct TPlsqlUnitInfo {
    std::string Name, Type, Table, Status;
};
std::vector<TPlsqlUnitInfo> Sqlite_PlsqlUnits(sqlite3* Db);
