/*
 * Builds the keyword texts. The date texts decode the date-time value once and take their
 * separators from the current format settings.
 */
#include "sqlwork/sql_keywords.h"

#include "common/cs_date.h"
#include "common/cs_formatsettings.h"

#include <cstdio>

namespace {

// yyyy/mm/dd with the date separator of the format settings.
std::string DatePart(const TDateTimeParts& D)
{
    const char Sep = Cs_FormatSettings().DateSeparator;
    char Buffer[32];
    // %04d and %02d pad with zeros, so year 987, month 5 and day 3 give 0987/05/03 when the
    // separator is "/".
    std::snprintf(Buffer, sizeof Buffer, "%04d%c%02d%c%02d", D.Year, Sep, D.Month, Sep, D.Day);
    return Buffer;
}

} // namespace

std::string TableNameKeywordText(const std::string& TableName) { return " " + TableName + " "; }

std::string ToDateKeywordText(double Now)
{
    return " TO_DATE( '" + DatePart(Cs_DecodeDateTime(Now)) + "','YYYY/MM/DD' )";
}

std::string ToDateTimeKeywordText(double Now)
{
    const TDateTimeParts D = Cs_DecodeDateTime(Now);
    const char Sep = Cs_FormatSettings().TimeSeparator;
    char Time[32];
    // The leading blank separates the time from the date inside the quotes, matching the blank in
    // the format text.
    std::snprintf(Time, sizeof Time, " %02d%c%02d%c%02d", D.Hour, Sep, D.Minute, Sep, D.Second);
    return " TO_DATE( '" + DatePart(D) + Time + "','YYYY/MM/DD HH24:MI:SS' )";
}
