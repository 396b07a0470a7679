// Oracle's functions for the embedded engine: SYSDATE, USER, TO_DATE, TO_TIMESTAMP
// and CHR.
//
// Dates are kept as text "YYYY/MM/DD HH:MM:SS" (local time, 24-hour clock):
// the form the system writes into its SQL and reads back, which also sorts
// and compares correctly as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct TSqliteSessionState;

// Registers the functions on Db, with those of sqlite_oracle_functions.h,
// the sequences' (sqlite_sequence.h), the identity columns' and the column
// rules (sqlite_column_rules.h); State gives the session's NLS formats (the
// defaults when null). Raises EDatabaseError on failure.
void Sqlite_RegisterOracleFunctions(sqlite3* Db, const std::shared_ptr<TSqliteSessionState>& State = nullptr);

// The current local date and time as "YYYY/MM/DD HH:MM:SS".
std::string Sqlite_NowText();

// Oracle's TO_DATE (the mask defaults to the session's NLS_DATE_FORMAT):
// reads Text by the format Mask (YYYY, RRRR, YY, RR, MM,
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
