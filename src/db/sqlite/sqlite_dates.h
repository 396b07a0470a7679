// Dates and timestamps of the embedded engine. They are stored as texts
// "YYYY/MM/DD HH:MM:SS" (DATE) and "YYYY/MM/DD HH:MM:SS.ffffff" (TIMESTAMP,
// as many fraction digits as the column has), which sort and compare
// correctly as texts. Files of other programs may hold other forms; the
// reading here also takes ISO's ("YYYY-MM-DD HH:MM:SS", a "T" between date
// and time, a date alone), so that such values take part in date
// arithmetic and the date functions.
#pragma once

#include <string>
#include <string_view>

// A point in time as whole days (from 1899-12-30), seconds of the day and
// the fraction digits of a second.
struct TOraStamp {
    long long Day = 0;
    int Second = 0;
    std::string Fraction;   // digits after the seconds, as written
};

// Reads a date or timestamp text in the layer's form or an ISO form.
bool Ora_ReadStamp(std::string_view Text, TOraStamp& Out);
// "YYYY/MM/DD HH:MM:SS", then "." and the fraction cut or padded to
// FractionDigits digits when FractionDigits > 0.
std::string Ora_StampText(const TOraStamp& Stamp, int FractionDigits = 0);
// The stamp with its fraction rounded to Digits digits (a carry moves into
// the seconds); false when that leaves the years 1 to 9999.
bool Ora_RoundFraction(TOraStamp& Stamp, int Digits);

struct TOraParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, DayOfWeek = 0;   // DayOfWeek: 0 is Sunday
};
TOraParts Ora_PartsOf(const TOraStamp& Stamp);
// The stamp of a day and a second of it; false for a day that does not exist.
bool Ora_MakeStamp(int Year, int Month, int Day, int Second, TOraStamp& Out);
int Ora_DaysInMonth(int Year, int Month);
// Stamp plus Days (a fraction is a time of day, to the second); false when
// the result leaves the years 1 to 9999.
bool Ora_AddDays(const TOraStamp& Stamp, double Days, TOraStamp& Out);
