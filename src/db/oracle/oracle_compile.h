// The unit a CREATE statement makes (a procedure, function, package, type,
// trigger or view), as Oracle's error views name it: what the driver looks
// up when Oracle reports that it created the unit with compilation errors
// (ORA-24344).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TOraCreatedUnit {
    std::string Owner;   // as the statement names it; empty: the current schema
    std::string Name;    // unquoted names in upper case, as Oracle keeps them
    std::string Type;    // "PROCEDURE", "PACKAGE BODY", "VIEW", ...: ALL_ERRORS.TYPE
};

// Nothing for a statement that creates no such unit.
std::optional<TOraCreatedUnit> Ora_CreatedUnit(std::string_view Sql);

// The statement that reads a unit's errors: binds owner, name and type;
// gives LINE, POSITION, TEXT in Oracle's order.
inline constexpr const char* OraUnitErrorsSql =
    "SELECT LINE, POSITION, TEXT FROM ALL_ERRORS WHERE OWNER = :1 AND NAME = :2 AND TYPE = :3 ORDER BY SEQUENCE";
