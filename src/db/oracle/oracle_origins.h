// Which table column each result column of a query reads. Oracle's describe
// data do not say, so the driver reads it from the statement: a query on one
// table whose select list names plain columns (or "*"). Anything else (an
// expression, a pseudo-column such as ROWID, a join, a view) has no origin
// and is read-only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TOraSelectTarget {
    std::string Owner;   // as the dictionary spells it
    std::string Table;
    std::string Alias;   // empty when none
    bool OwnerGiven = false;
};

// The one table a plain single-table query reads; unquoted names in upper
// case, as Oracle keeps them. CurrentSchema is the owner when the query
// names none.
std::optional<TOraSelectTarget> Ora_SelectTarget(std::string_view Sql, const std::string& CurrentSchema);

// For each column of the result, in order, the table column it reads, or an
// empty name for a column computed from anything else. TableColumns are the
// table's columns in their order (what "*" stands for). Nothing when the
// select list cannot be read.
std::optional<std::vector<std::string>> Ora_SelectListColumns(std::string_view Sql, const TOraSelectTarget& Target,
                                                              const std::vector<std::string>& TableColumns);

// An identifier as Oracle keeps it: an unquoted name in upper case, a quoted
// one as written.
std::string Ora_IdentifierText(std::string_view Token, bool Quoted);
