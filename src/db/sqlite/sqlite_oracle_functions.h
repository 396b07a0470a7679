// Oracle's everyday functions for the embedded engine, beside SYSDATE,
// TO_DATE and CHR (sqlite_functions.h):
//
//   NVL, NVL2, DECODE              Oracle's NULL handling (DECODE matches NULL
//                                  to NULL)
//   SUBSTR, INSTR (3 and 4         character positions as Oracle counts them:
//   arguments), LPAD, RPAD         0 is 1, negative counts from the end, an
//                                  empty result is NULL
//   TO_CHAR, TO_NUMBER             dates with Oracle's masks; numbers with 9, 0,
//                                  ",", ".", D, G, FM
//   TRUNC, ADD_MONTHS, LAST_DAY    on dates (TRUNC also on numbers)
//   tblmnt_concat                  what || becomes (sqlite_rewrite.h): NULL is an
//                                  empty text, an empty result is NULL
//   tblmnt_date_plus/_minus        what date arithmetic becomes: date + days,
//                                  date - days, date - date (days between);
//                                  numbers add and subtract as numbers
//
// Dates are texts "YYYY/MM/DD HH:MM:SS" (sqlite_functions.h).
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

// Registers the functions on Db; raises EDatabaseError on failure.
void Sqlite_RegisterScriptFunctions(sqlite3* Db);

// Oracle's TO_CHAR of a date text with Mask (YYYY, YY, RRRR, MM, MON, MONTH,
// DD, DY, DAY, D, HH24, HH12, HH, MI, SS, AM, PM, Q, punctuation, "text").
// False with an ORA- text in Error for a mask it does not know.
bool Ora_DateToChar(std::string_view Date, std::string_view Mask, std::string& Result, std::string& Error);

// Oracle's TO_CHAR of a number with a mask of 9, 0, ",", ".", G, D and FM;
// "#" fills a result that does not fit. One place in front is the sign's.
bool Ora_NumberToChar(double Value, std::string_view Mask, std::string& Result, std::string& Error);

// The English month abbreviation's number (JAN gives 1), 0 when none.
int Ora_MonthOfName(std::string_view Name, size_t& Length);
