/*
 * Turns driver values into grid text and typed grid text back into driver values, by a grid kind
 * chosen from the field's type. Display and edit text are built from the format settings,
 * converted from Shift-JIS to UTF-8: numbers take the decimal separator, currency amounts also
 * take grouping and a currency pattern, and dates and times follow the settings' date and time
 * patterns. Typed text goes through GridReadText, which trims it, treats blank as NULL, and then
 * reads it as a date (in the settings' date order) or as a number. A number has its currency
 * strings, separators and sign forms removed and is checked against the field's precision and
 * scale. Each read returns a TGridInput holding either the value in driver form or a Japanese
 * error message naming the column.
 */
#include "browser/grid_format.h"

#include "browser/decimal_digits.h"
#include "browser/value_text.h"
#include "common/cs_ascii.h"
#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"
#include "db/db_values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace {

// ---- Small text helpers ------------------------------------------------------------

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Only spaces and tabs are stripped, at both ends. The result views the same storage as Text, so "
// 12\t" gives "12", and an all-blank text gives an empty view.
std::string_view Trim(std::string_view Text)
{
    size_t B = 0, E = Text.size();
    while (B < E && (Text[B] == ' ' || Text[B] == '\t')) ++B;
    while (E > B && (Text[E - 1] == ' ' || Text[E - 1] == '\t')) --E;
    return Text.substr(B, E - B);
}

// A one-byte setting (a separator) as UTF-8.
std::string SettingChar(char Sjis)
{
    // An ASCII byte is the same in UTF-8; any other byte is converted as one Shift-JIS character.
    if (static_cast<unsigned char>(Sjis) < 0x80) return std::string(1, Sjis);
    return Cs_SjisToUtf8(std::string(1, Sjis));
}

// The currency string as the screen shows it. The byte 0x5C of the Japanese
// settings is the yen sign: Japanese fonts draw it so, the fonts here draw a
// backslash for the same character, so it is shown as U+00A5.
std::string CurrencyText(const std::string& Sjis)
{
    std::string Out;
    for (char C : Cs_SjisToUtf8(Sjis)) {   // in UTF-8 the byte 0x5C is always the character itself
        if (C == '\\') Out += "\u00A5";
        else Out += C;
    }
    return Out;
}

// Wraps the text as the user typed it in single quotes, for the error messages.
std::string Quoted(std::string_view Typed) { return "'" + std::string(Typed) + "'"; }

// The column suffix appended to every error message.
std::string ColumnOf(const TFieldDesc& Field) { return " (列 " + Field.Name + ")"; }

// A separator goes before each group of three digits counted from the right, and an empty integer
// part shows as "0". For example, "1234567" with "," gives "1,234,567": the separator goes in
// before indexes 1 and 4, where (7 - I) % 3 == 0.
std::string Grouped(const std::string& Int, const std::string& Separator)
{
    const std::string Digits = Int.empty() ? std::string("0") : Int;
    std::string Out;
    for (size_t I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0) Out += Separator;
        Out += Digits[I];
    }
    return Out;
}

// The amount A with the currency string C, by the Windows currency
// formats (positive 0..3, negative 0..15); a setting out of range falls back
// to "\1" and "-\1".
std::string CurrencyPattern(bool Negative, const std::string& A, const std::string& C, int Positive, int NegativeFormat)
{
    // Positive format 0 and any unknown value take the default C + A. For example, format 3 with A
    // "1,000" and C "¥" gives "1,000 ¥".
    if (!Negative) {
        switch (Positive) {
        case 1: return A + C;
        case 2: return C + " " + A;
        case 3: return A + " " + C;
        default: return C + A;
        }
    }
    // Negative format 1 has no case of its own, so it shares the default "-" C A with the
    // out-of-range values.
    switch (NegativeFormat) {
    case 0: return "(" + C + A + ")";
    case 2: return C + "-" + A;
    case 3: return C + A + "-";
    case 4: return "(" + A + C + ")";
    case 5: return "-" + A + C;
    case 6: return A + "-" + C;
    case 7: return A + C + "-";
    case 8: return "-" + A + " " + C;
    case 9: return "-" + C + " " + A;
    case 10: return A + " " + C + "-";
    case 11: return C + " " + A + "-";
    case 12: return C + " -" + A;
    case 13: return A + "- " + C;
    case 14: return "(" + C + " " + A + ")";
    case 15: return "(" + A + " " + C + ")";
    default: return "-" + C + A;
    }
}

// The number text with the decimal separator of the settings.
std::string WithDecimalSeparator(std::string_view Number)
{
    // The separator is read from the settings on every call, and each '.' is replaced by it.
    const std::string Separator = SettingChar(Cs_FormatSettings().DecimalSeparator);
    std::string Out;
    for (char C : Number) {
        if (C == '.') Out += Separator;
        else Out += C;
    }
    return Out;
}

// ---- Dates ------------------------------------------------------------------------------------

struct TStamp {
    // The date and time of one stamp; the time fields stay 0 when only a date was read.
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    std::string Fraction;   // digits after the seconds, as read
};

// Reads exactly Count digits starting at At. It fails when the text is too short or holds a
// non-digit, and on failure Value may be partly set.
bool Digits(std::string_view Text, size_t At, size_t Count, int& Value)
{
    if (At + Count > Text.size()) return false;
    Value = 0;
    for (size_t I = At; I < At + Count; ++I) {
        if (!IsDigit(Text[I])) return false;
        Value = Value * 10 + (Text[I] - '0');
    }
    return true;
}

// "YYYY/MM/DD[ HH:MM:SS[.f]]", a real day and time.
bool ReadDriverStamp(std::string_view Text, TStamp& S)
{
    // The year is read first, so the size is at least 4 before the check for 10 protects the
    // indexes at 4 and 7.
    if (!Digits(Text, 0, 4, S.Year) || Text.size() < 10 || Text[4] != '/' || !Digits(Text, 5, 2, S.Month) || Text[7] != '/'
        || !Digits(Text, 8, 2, S.Day))
        return false;
    double Day = 0;
    // Rejects days that do not exist, such as month 13 or 2025/02/30.
    if (!Cs_TryEncodeDate(S.Year, S.Month, S.Day, Day)) return false;
    // A date alone is accepted, with the time left at 00:00:00.
    if (Text.size() == 10) return true;
    if (Text.size() < 19 || Text[10] != ' ' || !Digits(Text, 11, 2, S.Hour) || Text[13] != ':' || !Digits(Text, 14, 2, S.Minute)
        || Text[16] != ':' || !Digits(Text, 17, 2, S.Second))
        return false;
    if (S.Hour > 23 || S.Minute > 59 || S.Second > 59) return false;
    if (Text.size() == 19) return true;
    // A '.' after the seconds must be followed by at least one digit, so a text ending in "." is
    // refused.
    if (Text[19] != '.' || Text.size() == 20) return false;
    for (size_t I = 20; I < Text.size(); ++I)
        if (!IsDigit(Text[I])) return false;
    // The fraction is kept as the digit text, at any length and without rounding.
    S.Fraction = std::string(Text.substr(20));
    return true;
}

// Pads with zeros to Width but never cuts the value: Num(5, 2) gives "05", and Num(2025, 2) gives
// "2025".
std::string Num(int Value, int Width)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "%0*d", Width, Value);
    return Buffer;
}

// Counts the run of Letter at At, ignoring case; Letter must be passed in lowercase.
size_t RunOf(const std::string& Text, size_t At, char Letter)
{
    size_t N = 0;
    while (At + N < Text.size() && std::tolower(static_cast<unsigned char>(Text[At + N])) == Letter) ++N;
    return N;
}

std::string FormatStamp(const TStamp& S, const std::string& PatternSjis)
{
    const TFormatSettings& F = Cs_FormatSettings();
    const std::string Pattern = Cs_SjisToUtf8(PatternSjis);
    // The twelve-hour clock applies to the whole pattern when any AM/PM token appears in it, even
    // one placed after the hours.
    const bool TwelveHours = Pattern.find("ampm") != std::string::npos || Pattern.find("am/pm") != std::string::npos
                             || Pattern.find("AM/PM") != std::string::npos;
    int DayOfWeek = 0;
    double Day = 0;
    // The day of the week is only known for a date that encodes; otherwise index 0 is used for the
    // day names.
    if (Cs_TryEncodeDate(S.Year, S.Month, S.Day, Day)) DayOfWeek = Cs_DecodeDateTime(Day).DayOfWeek;

    std::string Out;
    // Set by an hour run and not cleared by literal characters, so the "mm" in "hh:mm" is read as
    // minutes, not as the month.
    bool AfterHour = false;
    size_t I = 0;
    while (I < Pattern.size()) {
        const char C = Pattern[I];
        const char L = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        // A quoted run is copied without its quotes; an unclosed quote takes the rest of the
        // pattern.
        if (C == '"' || C == '\'') {
            const size_t End = Pattern.find(C, I + 1);
            Out += Pattern.substr(I + 1, End == std::string::npos ? std::string::npos : End - I - 1);
            I = End == std::string::npos ? Pattern.size() : End + 1;
            continue;
        }
        // The "ampm" token uses the settings' AM and PM strings. It is tested before the letter
        // cases, so its 'm' is never read as a month.
        if (Cs_AsciiStartsWithNoCase(Pattern, I, "ampm")) {
            Out += Cs_SjisToUtf8(S.Hour < 12 ? F.TimeAMString : F.TimePMString);
            I += 4;
            continue;
        }
        // The "am/pm" token writes fixed English text, in the case of its first letter.
        if (Cs_AsciiStartsWithNoCase(Pattern, I, "am/pm")) {
            const bool Upper = C == 'A';
            Out += S.Hour < 12 ? (Upper ? "AM" : "am") : (Upper ? "PM" : "pm");
            I += 5;
            continue;
        }
        switch (L) {
        case 'y': {
            const size_t N = RunOf(Pattern, I, 'y');
            // One or two y's give the last two digits of the year; three or more give four digits.
            Out += N <= 2 ? Num(S.Year % 100, 2) : Num(S.Year, 4);
            AfterHour = false;
            I += N;
            continue;
        }
        case 'm': {
            const size_t N = RunOf(Pattern, I, 'm');
            // After an hour, "m" and "mm" are minutes. Otherwise "m" and "mm" are the month, "mmm"
            // is the short month name and longer runs are the long name. The name index relies on
            // Month being 1 to 12.
            if (AfterHour && N <= 2) Out += Num(S.Minute, static_cast<int>(N));
            else if (N == 1 || N == 2) Out += Num(S.Month, static_cast<int>(N));
            else if (N == 3) Out += Cs_SjisToUtf8(F.ShortMonthNames[static_cast<size_t>(S.Month - 1)]);
            else Out += Cs_SjisToUtf8(F.LongMonthNames[static_cast<size_t>(S.Month - 1)]);
            AfterHour = false;
            I += N;
            continue;
        }
        case 'd': {
            const size_t N = RunOf(Pattern, I, 'd');
            // "d" and "dd" give the day number, "ddd" the short day name and longer runs the long
            // day name.
            if (N <= 2) Out += Num(S.Day, static_cast<int>(N));
            else if (N == 3) Out += Cs_SjisToUtf8(F.ShortDayNames[static_cast<size_t>(DayOfWeek)]);
            else Out += Cs_SjisToUtf8(F.LongDayNames[static_cast<size_t>(DayOfWeek)]);
            AfterHour = false;
            I += N;
            continue;
        }
        case 'h': {
            const size_t N = RunOf(Pattern, I, 'h');
            int Hour = S.Hour;
            // On the twelve-hour clock, hours 0 and 12 show as 12 and 13 shows as 1.
            if (TwelveHours) Hour = Hour % 12 == 0 ? 12 : Hour % 12;
            Out += Num(Hour, N >= 2 ? 2 : 1);
            AfterHour = true;
            I += N;
            continue;
        }
        // "n" also writes minutes, and does so wherever it stands.
        case 'n': {
            const size_t N = RunOf(Pattern, I, 'n');
            Out += Num(S.Minute, N >= 2 ? 2 : 1);
            AfterHour = false;
            I += N;
            continue;
        }
        case 's': {
            const size_t N = RunOf(Pattern, I, 's');
            Out += Num(S.Second, N >= 2 ? 2 : 1);
            AfterHour = false;
            I += N;
            continue;
        }
        default: break;
        }
        // A '/' or ':' in the pattern becomes the separator from the settings; any other character
        // is copied as it is.
        if (C == '/') Out += SettingChar(F.DateSeparator);
        else if (C == ':') Out += SettingChar(F.TimeSeparator);
        else Out += C;
        ++I;
    }
    return Out;
}

std::string ShownStamp(const TStamp& S, bool AlwaysTime)
{
    const TFormatSettings& F = Cs_FormatSettings();
    std::string Out = FormatStamp(S, F.ShortDateFormat);
    // The time is added for a timestamp, or for a date whose time is not midnight. For example,
    // 2025/01/31 00:00:00 shows as a date only in a Date column.
    if (AlwaysTime || S.Hour != 0 || S.Minute != 0 || S.Second != 0) Out += " " + FormatStamp(S, F.LongTimeFormat);
    // The fraction goes after the decimal separator, outside the time pattern.
    if (!S.Fraction.empty()) Out += SettingChar(F.DecimalSeparator) + S.Fraction;
    return Out;
}

enum class TOrder { YMD, MDY, DMY };

TOrder DateOrder()
{
    // The first of y, m or d in the short date pattern decides the order, so "dd/MM/yyyy" gives
    // DMY. A pattern with none of these gives YMD.
    for (char C : Cs_FormatSettings().ShortDateFormat) {
        switch (std::tolower(static_cast<unsigned char>(C))) {
        case 'y': return TOrder::YMD;
        case 'm': return TOrder::MDY;
        case 'd': return TOrder::DMY;
        default: break;
        }
    }
    return TOrder::YMD;
}

// Splits Text at any of Separators into whole numbers of 1 to 4 digits.
bool Numbers(std::string_view Text, const std::string& Separators, std::vector<std::pair<int, size_t>>& Out)
{
    Out.clear();
    // Each number has 1 to 4 digits, and each pair holds its value and its digit count. A fifth
    // digit, an empty part or an unlisted character fails. For example, "2025-1-31" gives
    // (2025,4), (1,1), (31,2).
    size_t I = 0;
    while (true) {
        const size_t Start = I;
        int Value = 0;
        while (I < Text.size() && IsDigit(Text[I]) && I - Start < 4) Value = Value * 10 + (Text[I++] - '0');
        if (I == Start) return false;
        Out.emplace_back(Value, I - Start);
        if (I == Text.size()) return true;
        if (Separators.find(Text[I]) == std::string::npos) return false;
        ++I;
    }
}

bool ReadTypedDate(std::string_view Part, TStamp& S)
{
    const TFormatSettings& F = Cs_FormatSettings();
    // Exactly eight digits are read as YYYYMMDD whatever the date order, so "20250131" works in
    // every locale. The Digits results are not checked because all eight characters are already
    // known to be digits.
    if (Part.size() == 8 && Part.find_first_not_of("0123456789") == std::string_view::npos) {
        Digits(Part, 0, 4, S.Year);
        Digits(Part, 4, 2, S.Month);
        Digits(Part, 6, 2, S.Day);
    } else {
        std::vector<std::pair<int, size_t>> N;
        // Accepts the settings' date separator and also '/', '-' and '.', and requires exactly
        // three numbers.
        if (!Numbers(Part, std::string(1, F.DateSeparator) + "/-.", N) || N.size() != 3) return false;
        size_t YearDigits = 0;
        switch (DateOrder()) {
        case TOrder::YMD: S.Year = N[0].first, YearDigits = N[0].second, S.Month = N[1].first, S.Day = N[2].first; break;
        case TOrder::MDY: S.Month = N[0].first, S.Day = N[1].first, S.Year = N[2].first, YearDigits = N[2].second; break;
        case TOrder::DMY: S.Day = N[0].first, S.Month = N[1].first, S.Year = N[2].first, YearDigits = N[2].second; break;
        }
        // A year typed with one or two digits is completed against the current year. "0025" has
        // four digits, so it stays the year 25.
        if (YearDigits <= 2) S.Year = Cs_CompleteTwoDigitYear(S.Year, Cs_DecodeDateTime(Cs_ClockNow()).Year);
    }
    double Day = 0;
    return Cs_TryEncodeDate(S.Year, S.Month, S.Day, Day);
}

// h:mm[:ss[.f]] with the time separator of the settings or ":", the
// fraction after the decimal separator of the settings or ".".
bool ReadTypedTime(std::string_view Part, bool Fraction, TStamp& S)
{
    const TFormatSettings& F = Cs_FormatSettings();
    size_t I = 0;
    // Reads up to MaxDigits digits and needs at least MinDigits. A digit right after the last one
    // read fails, so "123:45" is refused rather than read as hour 12.
    auto Number = [&](size_t MinDigits, size_t MaxDigits, int& Value) {
        const size_t Start = I;
        Value = 0;
        while (I < Part.size() && IsDigit(Part[I]) && I - Start < MaxDigits) Value = Value * 10 + (Part[I++] - '0');
        return I - Start >= MinDigits && (I == Part.size() || !IsDigit(Part[I]));
    };
    auto Separator = [&] {
        // A separator only counts when a digit follows it. A trailing ":" is left unread, and the
        // final check then refuses it.
        if (I + 1 < Part.size() && (Part[I] == F.TimeSeparator || Part[I] == ':') && IsDigit(Part[I + 1])) {
            ++I;
            return true;
        }
        return false;
    };
    // The hour has one or two digits and the minute exactly two; the seconds are optional and
    // reset to 0 when missing.
    if (!Number(1, 2, S.Hour) || !Separator() || !Number(2, 2, S.Minute)) return false;
    S.Second = 0;
    if (Separator()) {
        if (!Number(2, 2, S.Second)) return false;
        // A fraction may only follow the seconds, and only when Fraction is set (a timestamp). It
        // must have 1 to 9 digits and end the text.
        if (I < Part.size() && (Part[I] == F.DecimalSeparator || Part[I] == '.')) {
            const std::string_view Digits_ = Part.substr(I + 1);
            if (!Fraction || Digits_.empty() || Digits_.size() > 9
                || Digits_.find_first_not_of("0123456789") != std::string_view::npos)
                return false;
            S.Fraction = std::string(Digits_);
            I = Part.size();
        }
    }
    return I == Part.size() && S.Hour <= 23 && S.Minute <= 59 && S.Second <= 59;
}

// Writes the form ReadDriverStamp reads, always with a time, so a typed date alone becomes
// "YYYY/MM/DD 00:00:00".
std::string DriverStamp(const TStamp& S)
{
    std::string Out = Num(S.Year, 4) + "/" + Num(S.Month, 2) + "/" + Num(S.Day, 2) + " " + Num(S.Hour, 2) + ":"
                      + Num(S.Minute, 2) + ":" + Num(S.Second, 2);
    if (!S.Fraction.empty()) Out += "." + S.Fraction;
    return Out;
}

TGridInput Refused(std::string Error)
{
    TGridInput R;
    R.Error = std::move(Error);
    return R;
}

TGridInput Accepted(std::string Value)
{
    TGridInput R;
    R.Ok = true;
    R.Value = std::move(Value);
    return R;
}

// NULL is an accepted input with an empty value and Null set.
TGridInput AcceptedNull()
{
    TGridInput R = Accepted({});
    R.Null = true;
    return R;
}

// Where a switch that names every grid kind is left with a value that names
// none.
[[noreturn]] void UnknownGridKind(const char* What)
{
    // Thrown when a switch over all grid kinds is passed a value outside the enumeration.
    throw std::logic_error(std::string(What) + ": a grid kind is not answered");
}

TGridInput ReadDate(const TFieldDesc& Field, std::string_view Text, bool Timestamp)
{
    TStamp S;
    // The date and time are split at the first space or tab, and the time part is trimmed.
    const size_t Blank = Text.find_first_of(" \t");
    const std::string_view DatePart = Text.substr(0, Blank);
    const std::string_view TimePart = Blank == std::string_view::npos ? std::string_view() : Trim(Text.substr(Blank));
    // The time part is optional; a fraction of seconds is accepted only for a timestamp.
    if (ReadTypedDate(DatePart, S) && (TimePart.empty() || ReadTypedTime(TimePart, Timestamp, S)))
        return Accepted(DriverStamp(S));
    // The error message shows this fixed example stamp in the user's own date and time formats.
    TStamp Example;
    Example.Year = 2025, Example.Month = 1, Example.Day = 31, Example.Hour = 13, Example.Minute = 45;
    const std::string DateOnly = FormatStamp(Example, Cs_FormatSettings().ShortDateFormat);
    return Refused(Quoted(Text) + " は日付ではありません" + ColumnOf(Field) + "。" + DateOnly + " または "
                   + ShownStamp(Example, true) + " の形で入力してください。");
}

TGridInput ReadNumber(const TFieldDesc& Field, std::string_view Text, TGridKind Kind)
{
    const TFormatSettings& F = Cs_FormatSettings();
    const std::string Decimal = SettingChar(F.DecimalSeparator);
    const std::string Thousand = SettingChar(F.ThousandSeparator);
    // A currency amount may come with the currency string, as shown or typed
    // as the byte it is stored as, or with a yen sign of either width.
    std::vector<std::string> Currencies;
    if (Kind == TGridKind::Currency) {
        // A currency amount may carry the displayed currency string, its stored form, a backslash,
        // a yen sign or a full-width yen sign. Empty entries are dropped.
        Currencies = {CurrencyText(F.CurrencyString), Cs_SjisToUtf8(F.CurrencyString), "\\", "\u00A5", "\uFFE5"};
        Currencies.erase(std::remove(Currencies.begin(), Currencies.end(), std::string()), Currencies.end());
    }
    auto NotANumber = [&] {
        return Refused(Quoted(Text) + " は数値ではありません" + ColumnOf(Field) + "。"
                       + (Kind == TGridKind::Integer ? "整数" : "数値") + "を入力してください。");
    };

    // Plain form: sign, digits, "." and an exponent.
    std::string Plain;
    bool Negative = false, Point = false, Exponent = false, Parenthesis = false;
    size_t I = 0;
    // An amount in parentheses is negative; the inner text is trimmed, and any sign inside it is
    // then refused.
    if (!Text.empty() && Text[0] == '(' && Text.back() == ')') {
        Parenthesis = Negative = true;
        Text = Trim(Text.substr(1, Text.size() - 2));
    }
    while (I < Text.size()) {
        const char C = Text[I];
        size_t Skip = 0;
        // At each position, the longest currency string that matches is skipped, wherever it
        // stands, but not once an exponent has begun.
        for (const std::string& Currency : Currencies)
            if (!Exponent && Text.compare(I, Currency.size(), Currency) == 0) Skip = std::max(Skip, Currency.size());
        if (Skip > 0) {
            I += Skip;
            continue;
        }
        // Spaces are ignored anywhere in the number.
        if (C == ' ') {
            ++I;
            continue;
        }
        if (IsDigit(C)) {
            Plain += C;
        } else if ((C == '-' || C == '+') && !Exponent) {
            // A sign stands before the first digit or after the last one.
            const bool Before = Plain.empty();
            // Each '-' flips the sign, so "12-" gives -12 and "-12-" gives 12. A sign between
            // digits is refused.
            const bool After = !Plain.empty() && Trim(Text.substr(I + 1)).find_first_of("0123456789") == std::string_view::npos;
            if ((!Before && !After) || Parenthesis) return NotANumber();
            if (C == '-') Negative = !Negative;
        } else if ((C == '-' || C == '+') && Exponent && (Plain.back() == 'E')) {
            Plain += C;
        } else if (Text.compare(I, Decimal.size(), Decimal) == 0 && !Point && !Exponent) {
            Plain += '.';
            Point = true;
            I += Decimal.size();
            continue;
        } else if (Text.compare(I, Thousand.size(), Thousand) == 0 && Thousand != Decimal && !Point && !Exponent
                   && !Plain.empty()) {
            I += Thousand.size();
            continue;
        } else if ((C == 'E' || C == 'e') && Kind == TGridKind::Number && !Exponent && !Plain.empty()) {
            Plain += 'E';
            Exponent = true;
        } else {
            return NotANumber();
        }
        ++I;
    }
    TDecimalDigits D;
    // The plain form must split into digits and also parse as a number.
    if (!ReadDecimalDigits(Plain, D) || !Db_ParseNumber(Plain)) return NotANumber();
    // A negative zero loses its sign, so "-0" is stored as "0".
    D.Negative = Negative && !(D.Int.empty() && D.Frac.empty());

    if (Kind == TGridKind::Integer && !D.Frac.empty())
        return Refused(Quoted(Text) + " には小数部があります" + ColumnOf(Field) + "。整数を入力してください。");
    // NUMBER(p,s) holds p digits, s of them after the point.
    const bool Fixed = Field.Precision > 0 && Kind != TGridKind::Number;
    const bool Scaled = Field.DataType == TFieldType::ftFMTBcd || Field.DataType == TFieldType::ftBCD;
    if (Fixed || (Scaled && Field.Precision > 0)) {
        const int Scale = Scaled ? Field.Size : 0;
        if (static_cast<int>(D.Frac.size()) > Scale)
            return Refused(Quoted(Text) + " は小数部が長すぎます" + ColumnOf(Field) + "。小数部は " + std::to_string(Scale)
                           + " 桁までです。");
        if (static_cast<int>(D.Int.size()) > Field.Precision - Scale)
            return Refused(Quoted(Text) + " は桁数が多すぎます" + ColumnOf(Field) + "。整数部は "
                           + std::to_string(Field.Precision - Scale) + " 桁までです。");
    }
    // A value with an exponent is returned as its plain form with the sign in front, not rewritten
    // as digits.
    if (Exponent) {
        // A measurement typed with an exponent keeps it.
        return Accepted((Negative ? "-" : "") + Plain);
    }
    // The plain result puts the sign first and writes an empty integer part as "0".
    std::string Value = (D.Negative ? "-" : "") + (D.Int.empty() ? std::string("0") : D.Int);
    if (!D.Frac.empty()) Value += "." + D.Frac;
    return Accepted(std::move(Value));
}

} // namespace

TGridKind GridKindOf(const TFieldDesc& Field)
{
    switch (Field.DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc: return TGridKind::Integer;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    // Floating and BCD types split by the field's currency flag, into Currency or Number.
    case TFieldType::ftFMTBcd: return Field.Currency ? TGridKind::Currency : TGridKind::Number;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: return TGridKind::Date;
    case TFieldType::ftTimeStamp: return TGridKind::Timestamp;
    case TFieldType::ftVarBytes: return TGridKind::Bytes;
    case TFieldType::ftBlob: return TGridKind::LargeBytes;
    case TFieldType::ftUnknown:
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftTime:
    // Time values are handled as text.
    case TFieldType::ftMemo: return TGridKind::Text;
    }
    // A field type that the switch does not name is passed to Db_UnknownFieldType.
    Db_UnknownFieldType(Field.DataType, "GridKindOf");
}

bool GridKindEditable(TGridKind Kind)
{
    // Only the two binary kinds cannot be edited in the grid.
    switch (Kind) {
    case TGridKind::Text:
    case TGridKind::Integer:
    case TGridKind::Number:
    case TGridKind::Currency:
    case TGridKind::Date:
    case TGridKind::Timestamp: return true;
    case TGridKind::Bytes:
    case TGridKind::LargeBytes: return false;
    }
    UnknownGridKind("GridKindEditable");
}

// Rounds to Decimals places, groups the integer part and adds the decimal part when Decimals > 0,
// then places the sign and currency string by the settings' pattern. It returns false when Number
// cannot be read as decimal digits.
bool GridFormatCurrency(std::string_view Number, int Decimals, std::string& Out)
{
    TDecimalDigits D;
    if (!ReadDecimalDigits(Number, D)) return false;
    RoundDecimalDigits(D, Decimals);
    const TFormatSettings& F = Cs_FormatSettings();
    std::string Amount = Grouped(D.Int, SettingChar(F.ThousandSeparator));
    if (Decimals > 0) Amount += SettingChar(F.DecimalSeparator) + D.Frac;
    Out = CurrencyPattern(D.Negative, Amount, CurrencyText(F.CurrencyString), F.CurrencyFormat, F.NegCurrFormat);
    return true;
}

std::string GridFormatDateTime(std::string_view Value, const std::string& PatternSjis)
{
    TStamp S;
    // A value that is not a driver stamp is returned unchanged.
    if (!ReadDriverStamp(Value, S)) return std::string(Value);
    return FormatStamp(S, PatternSjis);
}

std::string GridDisplayText(const TFieldDesc& Field, std::string_view Value)
{
    switch (GridKindOf(Field)) {
    case TGridKind::Integer:
    // Numbers are shown without grouping; only the decimal separator changes. A value that does
    // not parse is shown as it is.
    case TGridKind::Number: return Db_ParseNumber(Value) ? WithDecimalSeparator(Value) : std::string(Value);
    case TGridKind::Currency: {
        std::string Out;
        if (!GridFormatCurrency(Value, Cs_FormatSettings().CurrencyDecimals, Out)) return std::string(Value);
        return Out;
    }
    case TGridKind::Date:
    case TGridKind::Timestamp: {
        TStamp S;
        if (!ReadDriverStamp(Value, S)) return std::string(Value);
        // A timestamp always shows its time; a date shows it only when it is not midnight.
        return ShownStamp(S, GridKindOf(Field) == TGridKind::Timestamp);
    }
    case TGridKind::Bytes: return BytesHexText(Value);
    case TGridKind::LargeBytes: return "(BLOB)";
    case TGridKind::Text: break;
    }
    return std::string(Value);
}

std::string GridEditText(const TFieldDesc& Field, std::string_view Value)
{
    switch (GridKindOf(Field)) {
    case TGridKind::Integer:
    case TGridKind::Number:
    // A currency amount is edited as a plain number, with no grouping and no currency string, in a
    // form ReadNumber reads back.
    case TGridKind::Currency: return Db_ParseNumber(Value) ? WithDecimalSeparator(Value) : std::string(Value);
    case TGridKind::Text:
    case TGridKind::Date:
    case TGridKind::Timestamp:
    case TGridKind::Bytes:
    case TGridKind::LargeBytes: break;
    }
    // Every other kind edits the same text it displays.
    return GridDisplayText(Field, Value);
}

TGridInput GridReadText(const TFieldDesc& Field, std::string_view Typed)
{
    const TGridKind Kind = GridKindOf(Field);
    switch (Kind) {
    case TGridKind::Bytes:
    case TGridKind::LargeBytes:
        // Binary columns are always refused here, matching GridKindEditable.
        return Refused("列 " + Field.Name + " はバイナリのため、グリッドでは変更できません。");
    case TGridKind::Text:
        // A text field keeps its blanks: only an empty text is NULL.
        return Typed.empty() ? AcceptedNull() : Accepted(std::string(Typed));
    case TGridKind::Integer:
    case TGridKind::Number:
    case TGridKind::Currency:
    case TGridKind::Date:
    case TGridKind::Timestamp: break;
    }
    // All kinds except text are trimmed, and a blank entry stores NULL.
    const std::string_view Text = Trim(Typed);
    if (Text.empty()) return AcceptedNull();
    if (Kind == TGridKind::Date || Kind == TGridKind::Timestamp) return ReadDate(Field, Text, Kind == TGridKind::Timestamp);
    return ReadNumber(Field, Text, Kind);
}
