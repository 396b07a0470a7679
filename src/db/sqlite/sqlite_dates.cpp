/*
 * Reads, writes and moves the engine's date and timestamp values. Ora_ReadStamp parses a text by
 * fixed character positions and builds the stamp with Ora_MakeStamp, which takes its day number
 * from the shared calendar encoder. Ora_PartsOf and Ora_StampText turn a stamp back into fields
 * and text. Ora_AddDays and Ora_RoundFraction work on a stamp's total seconds and refuse results
 * outside the day numbers of 0001-01-01 and 9999-12-31.
 */
#include "db/sqlite/sqlite_dates.h"

#include "common/cs_date.h"

#include <cmath>
#include <cstdio>

namespace {

// Reads Count decimal digits at At. For example "2024/03/05" with At 0 and Count 4 gives 2024. It
// is false when the text is too short or a character is not a digit.
bool Digits(std::string_view Text, size_t At, size_t Count, int& Value)
{
    if (At + Count > Text.size()) return false;
    Value = 0;
    for (size_t I = At; I < At + Count; ++I) {
        if (Text[I] < '0' || Text[I] > '9') return false;
        Value = Value * 10 + (Text[I] - '0');
    }
    return true;
}

// The day number of 0001-01-01, the lower bound that Ora_AddDays checks; it is recomputed on each
// call.
double Lowest()
{
    double Day = 0;
    Cs_TryEncodeDate(1, 1, 1, Day);
    return Day;
}

double Highest()
{
    double Day = 0;
    Cs_TryEncodeDate(9999, 12, 31, Day);
    return Day;
}

} // namespace

bool Ora_ReadStamp(std::string_view Text, TOraStamp& Out)
{
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    // The date occupies fixed positions: YYYY at 0, MM at 5 and DD at 8, with one separator at 4
    // and 7. The separator may be '/' or '-', but both must be the same. So "2024-03-05" passes
    // and "2024-03/05" does not.
    if (Text.size() < 10 || !Digits(Text, 0, 4, Year) || !Digits(Text, 5, 2, Month) || !Digits(Text, 8, 2, Day)) return false;
    const char Separator = Text[4];
    if ((Separator != '/' && Separator != '-') || Text[7] != Separator) return false;
    Out.Fraction.clear();
    // After a date, position 10 must be a blank or 'T', then HH:MM. ":SS" is optional, then '.'
    // and 1 to 9 digits. For example "2024/03/05 14:30:15.123" gives hour 14, minute 30, second 15
    // and fraction "123".
    if (Text.size() > 10) {
        if ((Text[10] != ' ' && Text[10] != 'T') || !Digits(Text, 11, 2, Hour) || Text.size() < 16 || Text[13] != ':'
            || !Digits(Text, 14, 2, Minute))
            return false;
        size_t At = 16;
        if (Text.size() > 16) {
            if (Text[16] != ':' || !Digits(Text, 17, 2, Second)) return false;
            At = 19;
        }
        if (At < Text.size()) {
            // A bare '.', more than nine fraction digits or any character other than '.' after the
            // time is refused.
            if (Text[At] != '.' || At + 1 == Text.size() || Text.size() - At - 1 > 9) return false;
            for (size_t I = At + 1; I < Text.size(); ++I)
                if (Text[I] < '0' || Text[I] > '9') return false;
            Out.Fraction = std::string(Text.substr(At + 1));
        }
    }
    // Only the time fields are range-checked here. The month and day are checked by the calendar
    // encoder in Ora_MakeStamp.
    if (Hour > 23 || Minute > 59 || Second > 59) return false;
    // Seconds of the day: 14:30:15 gives 14*3600 + 30*60 + 15 = 52215.
    return Ora_MakeStamp(Year, Month, Day, Hour * 3600 + Minute * 60 + Second, Out);
}

TOraParts Ora_PartsOf(const TOraStamp& Stamp)
{
    // Splits the seconds of the day: 52215 gives 52215/3600 = 14 hours, 52215/60%60 = 30 minutes
    // and 52215%60 = 15 seconds.
    const TDateTimeParts P = Cs_DecodeDateTime(static_cast<double>(Stamp.Day));
    TOraParts R;
    R.Year = P.Year;
    R.Month = P.Month;
    R.Day = P.Day;
    R.DayOfWeek = P.DayOfWeek;
    R.Hour = Stamp.Second / 3600;
    R.Minute = Stamp.Second / 60 % 60;
    R.Second = Stamp.Second % 60;
    return R;
}

std::string Ora_StampText(const TOraStamp& Stamp, int FractionDigits)
{
    const TOraParts P = Ora_PartsOf(Stamp);
    char Buffer[40];
    std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d %02d:%02d:%02d", P.Year, P.Month, P.Day, P.Hour, P.Minute, P.Second);
    std::string Text = Buffer;
    if (FractionDigits > 0) {
        // The fraction is cut, not rounded, then padded with zeros. With 6 digits, "123" becomes
        // "123000" and "1234567" becomes "123456".
        std::string F = Stamp.Fraction.substr(0, static_cast<size_t>(FractionDigits));
        F.resize(static_cast<size_t>(FractionDigits), '0');
        Text += "." + F;
    }
    return Text;
}

bool Ora_RoundFraction(TOraStamp& Stamp, int Digits)
{
    if (static_cast<int>(Stamp.Fraction.size()) <= Digits) return true;
    // Rounds half up on the first dropped digit. "1235" to 3 digits gives "124", and "1234" gives
    // "123".
    const bool Up = Stamp.Fraction[static_cast<size_t>(Digits)] >= '5';
    Stamp.Fraction.resize(static_cast<size_t>(Digits));
    if (!Up) return true;
    size_t I = Stamp.Fraction.size();
    while (I > 0 && Stamp.Fraction[I - 1] == '9') Stamp.Fraction[--I] = '0';
    if (I > 0) {
        ++Stamp.Fraction[I - 1];
        return true;
    }
    // A whole second more.
    TOraStamp Next;
    // Ora_AddDays clears the fraction, so the zeroed digits are saved and put back. With Digits 0
    // the fraction is empty; a dropped first digit of 5 or more then adds a second straight away.
    const std::string Fraction = Stamp.Fraction;
    if (!Ora_AddDays(Stamp, 1.0 / 86400.0, Next)) return false;
    Stamp = Next;
    Stamp.Fraction = Fraction;
    return true;
}

bool Ora_MakeStamp(int Year, int Month, int Day, int Second, TOraStamp& Out)
{
    double Value = 0;
    // Only the years 1 to 9999 are accepted. The encoder refuses a month or day that does not
    // exist, such as February 30.
    if (Year < 1 || Year > 9999 || !Cs_TryEncodeDate(Year, Month, Day, Value)) return false;
    Out.Day = static_cast<long long>(Value);
    Out.Second = Second;
    return true;
}

int Ora_DaysInMonth(int Year, int Month) { return Cs_DaysInMonth(Year, Month); }

bool Ora_AddDays(const TOraStamp& Stamp, double Days, TOraStamp& Out)
{
    // Works on total seconds from the epoch day. Days is rounded to whole seconds, so 0.5 adds
    // 43200 s. floor keeps days before the epoch right: a total of -10 s gives day -1 and second
    // 86390.
    const double Seconds = static_cast<double>(Stamp.Day) * 86400.0 + Stamp.Second + std::round(Days * 86400.0);
    const double Day = std::floor(Seconds / 86400.0);
    if (!std::isfinite(Seconds) || Day < Lowest() || Day > Highest()) return false;
    Out.Day = static_cast<long long>(Day);
    Out.Second = static_cast<int>(Seconds - Day * 86400.0);
    // The fraction is not carried into the result.
    Out.Fraction.clear();
    return true;
}
