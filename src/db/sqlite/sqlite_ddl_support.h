// What the embedded engine's DDL statements share: a cursor that runs one
// prepared action, the checks of new constraints against the schema, and
// keeping comments with renamed and dropped objects.
#pragma once

#include "db/db_driver.h"
#include "db/sqlite/sqlite_schema_model.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

// A statement the engine carries out itself: read when prepared, done by
// Action when executed. It takes no bind values; any given are refused with
// BindError.
class TActionCursor : public TDbCursor {
public:
    explicit TActionCursor(std::function<void()> Action, const char* BindError = DdlOraText::BindInDdl)
        : Action(std::move(Action)), BindError(BindError) {}
    int ParamCount() const override { return 0; }
    void Bind(const std::vector<TParamValue>& Params) override;
    void Execute() override { Action(); }
    bool ReturnsRows() const override { return false; }
    bool Fetch() override { return false; }
    int ColumnCount() const override { return 0; }
    TFieldDesc Describe(int) const override { return {}; }
    bool IsNull(int) override { return true; }
    std::string_view Value(int) override { return {}; }
    int64_t RowsAffected() const override { return 0; }

private:
    std::function<void()> Action;
    const char* BindError;
};

std::unique_ptr<TDbCursor> Sqlite_Action(std::function<void()> Action, const char* BindError = DdlOraText::BindInDdl);

// "ORA-00904: "NAME": invalid identifier"
[[noreturn]] void Ddl_InvalidIdentifier(const std::string& Name);

// Checks the new constraints Def.Constraints[First...] of table Def (which
// Model may not hold yet: a table being created) and completes them: names
// for unnamed ones, a foreign key's parent columns. Raises Oracle's errors:
// a second primary key, a key that exists already, an unknown column, a
// name in use, a parent that is missing or has no matching key.
void Sqlite_CheckNewConstraints(TSchemaModel& Model, TTableDef& Def, size_t First, const std::string& Owner);

// The table's column names that a CHECK condition uses.
std::vector<std::string> Sqlite_CheckColumns(const TConstraintDef& C, const TTableDef& Def);

// Comments follow their table or column (TBLMNT$COMMENTS).
void Sqlite_RenameComments(sqlite3* Db, const std::string& Table, const std::string& NewTable);
void Sqlite_RenameColumnComments(sqlite3* Db, const std::string& Table, const std::string& Column, const std::string& NewColumn);
void Sqlite_ForgetColumnComments(sqlite3* Db, const std::string& Table, const std::string& Column);
// Comments of columns the table or view no longer has are removed.
void Sqlite_ForgetStaleColumnComments(sqlite3* Db, const std::string& Table);

// Renames a table with SQLite's own ALTER TABLE (which carries the name into
// indexes, triggers, views and other tables' foreign keys) and moves its
// comments and disabled constraints (Model: the schema before) along.
void Sqlite_RenameTable(sqlite3* Db, TSchemaModel& Model, const std::string& Table, const std::string& NewName);
// Forgets the disabled constraints kept for a table.
void Sqlite_ForgetDisabledConstraints(sqlite3* Db, const std::string& Table);

// Oracle's text for a failure SQLite reported while a definition was
// written ("no such column" and "no such table" become ORA-00904 and
// ORA-00942); anything else is raised unchanged.
[[noreturn]] void Sqlite_RaiseAsOracle(const EDatabaseError& Error);
