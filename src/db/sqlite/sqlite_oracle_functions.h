// Oracle's everyday functions for the embedded engine, beside SYSDATE,
// TO_DATE and CHR (sqlite_functions.h):
//
//   NVL, NVL2, DECODE              Oracle's NULL handling (DECODE matches NULL
//                                  to NULL)
//   SUBSTR, INSTR (3 and 4         character positions as Oracle counts them:
//   arguments), LPAD, RPAD         0 is 1, negative counts from the end, an
//                                  empty result is NULL
//   CONCAT, INITCAP, GREATEST,     as Oracle's (GREATEST and LEAST compare as
//   LEAST                          the first argument's kind)
//   TO_CHAR, TO_NUMBER             dates with Oracle's masks (the session's
//                                  NLS_DATE_FORMAT / NLS_TIMESTAMP_FORMAT
//                                  without one); numbers with 9, 0, ",", ".",
//                                  D, G, FM, or Oracle's own text (".5");
//                                  TO_NUMBER keeps every digit of its text
//   TRUNC, ROUND                   on dates (units DD, MM, YYYY, Q, HH, MI,
//                                  D/DY/DAY) and on numbers, on the decimal
//                                  digits (ROUND(2.675, 2) is 2.68)
//   ADD_MONTHS, LAST_DAY,          on dates; MONTHS_BETWEEN as Oracle counts
//   MONTHS_BETWEEN, NEXT_DAY       (31-day months for the rest), NEXT_DAY with
//                                  English day names
//   SYSTIMESTAMP                   now, with microseconds
//   tblmnt_extract                 what EXTRACT(unit FROM d) becomes
//   tblmnt_concat                  what || becomes (sqlite_rewrite.h): NULL is an
//                                  empty text, an empty result is NULL
//   tblmnt_date_plus/_minus        what date arithmetic becomes: date + days,
//                                  date - days, date - date (days between);
//                                  numbers add and subtract as numbers
//
// Dates are texts "YYYY/MM/DD HH:MM:SS", timestamps add ".ffffff"
// (sqlite_dates.h); values of another program's ISO form are read too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct TSqliteSessionState;

// Registers the functions on Db; State gives the session's NLS formats (the
// defaults when null). Raises EDatabaseError on failure.
void Sqlite_RegisterScriptFunctions(sqlite3* Db, const std::shared_ptr<TSqliteSessionState>& State = nullptr);

// Oracle's TO_CHAR of a date or timestamp text with Mask (YYYY, YY, RRRR,
// RR, MM, MON, MONTH, DDD, DD, DY, DAY, D, HH24, HH12, HH, MI, SS, FF[1-9],
// AM, PM, Q, FM, punctuation, "text"). False with an ORA- text in Error for
// a mask it does not know or a text that is no date.
bool Ora_DateToChar(std::string_view Date, std::string_view Mask, std::string& Result, std::string& Error);

// Oracle's TO_CHAR of a number with a mask of 9, 0, ",", ".", G, D and FM;
// "#" fills a result that does not fit. One place in front is the sign's.
bool Ora_NumberToChar(double Value, std::string_view Mask, std::string& Result, std::string& Error);

// The English month abbreviation's number (JAN gives 1), 0 when none.
int Ora_MonthOfName(std::string_view Name, size_t& Length);

// The value a session state's holder keeps alive as a function's user data
// (sqlite3_create_function_v2 frees it with Sqlite_FreeStateHolder).
void* Sqlite_StateHolder(const std::shared_ptr<TSqliteSessionState>& State);
void Sqlite_FreeStateHolder(void* Holder);
// The state a function's user data holds.
const TSqliteSessionState& Sqlite_StateOf(void* Holder);
