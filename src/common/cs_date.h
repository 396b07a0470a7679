// Date-time values and the helpers behind the date routines
// (Cs_FormatDate, Cs_NowText, Cs_ParseDateTime, Cs_ParseDate, Cs_TextToDate,
// declared in cs_com6b.h).
//
// A date-time value is a double: the day count from 1899-12-30 00:00 with the
// time of day as the fraction. For days before 1899-12-30 the value is
// negative and the time of day is the absolute value of the fraction
// (-1.25 is 1899-12-29 06:00), the convention of the platform the system was
// written for. Valid dates run from 0001-01-01 to 9999-12-31 (proleptic
// Gregorian calendar).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The platform's conversion error: raised by Cs_TextToDate for a text that is
// no date and by the time reading of Cs_ParseDateTime. what() is a Shift-JIS
// text naming the input, e.g. "'25:00' は正しい時刻ではありません".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The calendar, one copy for the whole program (the embedded database's
// Oracle functions use it too).
bool Cs_IsLeapYear(int Year);
// Days of Month (1..12) in Year.
int Cs_DaysInMonth(int Year, int Month);
// Oracle's RR rule: a year written with one or two digits (0..99), completed
// to the year of that number nearest CurrentYear's half-century.
int Cs_CompleteTwoDigitYear(int TwoDigits, int CurrentYear);

// Day count of a calendar date; false (and Out unchanged) when the date does
// not exist or lies outside years 1..9999.
bool Cs_TryEncodeDate(int Year, int Month, int Day, double& Out);
// Fraction of a day; false unless 0<=h<24, 0<=n<60, 0<=s<60, 0<=ms<1000.
bool Cs_TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, double& Out);
// Day plus time of day, honouring the negative-day convention above.
double Cs_ComposeDateTime(double Date, double Time);

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
    int DayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
};
// Splits a value into its parts. Values that are not finite or lie outside
// 0001-01-01..9999-12-31 are clamped into that range (never fails).
TDateTimeParts Cs_DecodeDateTime(double Value);

// One Japanese era: Shift-JIS name and the first day (Gregorian) of its year 1.
struct TJapaneseEra {
    std::string Name;
    int Year, Month, Day;
};
// The eras, oldest first: 明治 1868-01-25, 大正 1912-07-30, 昭和 1926-12-25,
// 平成 1989-01-08, 令和 2019-05-01 (see cs_date.cpp for the choice of 明治).
const std::vector<TJapaneseEra>& Cs_JapaneseEras();

// The page counter of "Cns_PAGE" (lives for the whole run, 0 at start).
// Reading and setting it is a test seam; the program never resets it.
int64_t Cs_PageCounter();
void Cs_SetPageCounter(int64_t Value);
