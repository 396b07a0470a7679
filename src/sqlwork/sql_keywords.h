// Texts the keyword buttons of the SQL editor insert at the caret.
#pragma once

#include <string>

// "表名": the current table name between two blanks.
std::string TableNameKeywordText(const std::string& TableName);
// "TO_DATE": TO_DATE of the day of Now (a date-time value) in yyyy/mm/dd.
std::string ToDateKeywordText(double Now);
// "TO_DTIME": TO_DATE of Now in yyyy/mm/dd hh:mm:ss (hours 00 to 23).
std::string ToDateTimeKeywordText(double Now);
