// Anonymous blocks, and the bodies of the engine's PL/SQL units (procedures
// and triggers, sqlite_plsql.h), as far as they are made of what the engine
// runs:
//
//   BEGIN
//     INSERT ...; UPDATE ...; DELETE ...;   any statement the engine runs
//     EXECUTE IMMEDIATE 'statement';         (DDL included)
//     NULL; COMMIT;
//     IF condition THEN ... [ELSIF condition THEN ...] [ELSE ...] END IF;
//     RAISE_APPLICATION_ERROR(-20nnn, text);
//     name; name(arguments);                 a procedure of the schema
//     BEGIN ... END;                         nested blocks
//   [EXCEPTION WHEN OTHERS THEN NULL;]
//   END;
//
// In a unit, its parameters' names and a trigger's :NEW.column and
// :OLD.column (INSERTING, UPDATING, DELETING too) stand for values, bound to
// the statements, conditions and arguments that name them (a parameter
// named like a column is taken for the parameter).
//
// A block runs as one unit: when a statement fails, everything the block did
// since it began (or since its last COMMIT) is undone and the error is
// raised. WHEN OTHERS THEN NULL drops the error and keeps what the block had
// done before the failing statement, as Oracle does. Anything else of
// PL/SQL (declarations, variables, loops, other handlers) is refused with
// ORA-03001 naming it, before anything runs.
#pragma once

#include "db/db_driver.h"
#include "db/sql_lexer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
class TDbCursor;
class TDdlReader;
struct TSqliteEnv;

// True when the statement is a block (BEGIN or DECLARE); SQLite's own
// "BEGIN DEFERRED|IMMEDIATE|EXCLUSIVE|TRANSACTION ..." is none.
bool Sqlite_IsBlock(const TSqlTokens& Tokens);

// How the block prepares the statements inside it (the session's Prepare).
using TPrepareStatement = std::function<std::unique_ptr<TDbCursor>(std::string_view)>;

struct TPlsqlBlock;

struct TPlsqlStep {
    enum class TKind { Statement, Null, Commit, Block, If, Raise, Call };
    TKind Kind = TKind::Null;
    std::string Text;                      // Statement: the SQL; Call: the procedure's name
    bool Dynamic = false;                  // EXECUTE IMMEDIATE: its text names no values
    std::vector<std::string> Arguments;    // Call, Raise: the arguments' expressions
    std::shared_ptr<TPlsqlBlock> Inner;    // Block
    // If: each condition (empty for ELSE) with its statements.
    std::vector<std::pair<std::string, std::shared_ptr<TPlsqlBlock>>> Branches;
};

struct TPlsqlBlock {
    std::vector<TPlsqlStep> Steps;
    bool DropErrors = false;   // EXCEPTION WHEN OTHERS THEN NULL
};

// Reads BEGIN ... END [label] at the reader's position (the ";" after it is
// left). Raises ORA-03001 for what a block may not hold here.
std::shared_ptr<TPlsqlBlock> Sqlite_ReadPlsqlBlock(TDdlReader& R);

// The values a unit's names stand for: parameters by their upper-case
// names, a trigger's rows as NEW.COLUMN and OLD.COLUMN, and INSERTING,
// UPDATING, DELETING.
using TPlsqlValues = std::map<std::string, TParamValue>;

struct TPlsqlRun {
    sqlite3* Db = nullptr;
    TPrepareStatement Prepare;
    // A trigger's body runs inside the statement that fired it: that
    // statement undoes it on failure; it takes no savepoints and no COMMIT
    // (ORA-04092).
    bool InTrigger = false;
    // Runs the procedure Name with its arguments' values (sqlite_plsql.h).
    std::function<void(const std::string& Name, const std::vector<TParamValue>& Arguments, const TPlsqlRun& Run)> Call;
};

// Runs a block as a statement: undone as a whole when an error leaves it.
void Sqlite_RunPlsqlBlock(const TPlsqlBlock& Block, const TPlsqlValues& Values, const TPlsqlRun& Run);
// Runs a unit's body inside its caller (a block or a firing statement),
// which undoes it when the error is not handled there.
void Sqlite_RunPlsqlBody(const TPlsqlBlock& Block, const TPlsqlValues& Values, const TPlsqlRun& Run);

std::unique_ptr<TDbCursor> Sqlite_PrepareBlock(const TSqliteEnv& Env, std::string_view Sql, const TSqlTokens& Tokens);
