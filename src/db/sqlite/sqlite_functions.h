// Oracle's functions for the embedded engine: SYSDATE, TO_DATE and CHR.
//
// Dates are kept as text "YYYY/MM/DD HH:MM:SS" (local time, 24-hour clock):
// the form the system writes into its SQL and reads back, which also sorts
// and compares correctly as text.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

// Registers the functions on Db, with those of sqlite_oracle_functions.h and
// the sequences' (sqlite_sequence.h); raises EDatabaseError on failure.
void Sqlite_RegisterOracleFunctions(sqlite3* Db);

// The current local date and time as "YYYY/MM/DD HH:MM:SS".
std::string Sqlite_NowText();

// Oracle's TO_DATE: reads Text by the format Mask (YYYY, RRRR, YY, RR, MM,
// MON, MONTH (English names), DD, HH24, HH12, HH, MI, SS, AM/PM,
// punctuation and "quoted text"). Parts
// the mask leaves out take Oracle's defaults: the current year and month,
// day 1, midnight. Returns false with an ORA- text in Error when Text does
// not fit.
bool Ora_ToDate(std::string_view Text, std::string_view Mask, std::string& Result, std::string& Error);

// Oracle's CHR in a UTF-8 database: codes below 128 give that character;
// larger codes are read as the bytes of a UTF-8 sequence (CHR(50089) is
// "é"). Returns false for a code that is no character.
bool Ora_Chr(long long Code, std::string& Result);
