/*
 * Provides Oracle-style scalar SQL functions as SQLite user functions and registers them from one
 * table. Dates are texts: ReadDate turns one into a TDayTime (day number plus seconds of the day),
 * the date functions work on that, and ResultDate writes it back as "YYYY/MM/DD HH:MM:SS". Most
 * functions return NULL when any argument is NULL and report failures as ORA- texts through
 * sqlite3_result_error. Text functions count UTF-8 characters through CharacterStarts, and
 * TO_CHAR's mask work is done by Ora_DateToChar and Ora_NumberToChar, which are also callable from
 * outside.
 */
#include "db/sqlite/sqlite_oracle_functions.h"

#include "common/cs_ascii.h"
#include "common/cs_date.h"
#include "db/db_values.h"
#include "db/sqlite/sqlite_errors.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Index is month number minus one; TO_CHAR pads a full name to 9 places under fill, the length of
// the longest name.
constexpr std::array<std::string_view, 12> MonthNames{"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Indexed by TDateTimeParts::DayOfWeek with Sunday at 0; the D mask prints that index plus one.
constexpr std::array<std::string_view, 7> DayNames{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

const char* const InvalidNumber = "ORA-01722: invalid number";
const char* const NotADate = "ORA-01861: literal does not match format string";

// Returns an empty view when SQLite gives no text pointer, as for NULL. The view points into the
// value's own buffer, so it must not outlive the value. The length is read after the text pointer,
// as SQLite's interface asks.
std::string_view ValueText(sqlite3_value* V)
{
    const unsigned char* Text = sqlite3_value_text(V);
    return Text ? std::string_view(reinterpret_cast<const char*>(Text), static_cast<size_t>(sqlite3_value_bytes(V)))
                : std::string_view();
}

bool AnyNull(int Argc, sqlite3_value** Argv)
{
    for (int I = 0; I < Argc; ++I)
        if (sqlite3_value_type(Argv[I]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the local string may be destroyed as soon as
// this returns.
void ResultText(sqlite3_context* Ctx, const std::string& Text)
{
    // Oracle has no empty text: it is NULL.
    if (Text.empty()) sqlite3_result_null(Ctx);
    else sqlite3_result_text(Ctx, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
}

// Whole values below 9e15 in magnitude become INTEGER, so 3.0 is returned as 3 and 2.5 stays REAL.
// The bound stays under 2^53, where doubles still hold every integer exactly. NaN fails the
// equality and stays REAL.
void ResultNumber(sqlite3_context* Ctx, double Value)
{
    if (std::nearbyint(Value) == Value && std::fabs(Value) < 9.0e15) sqlite3_result_int64(Ctx, static_cast<sqlite3_int64>(Value));
    else sqlite3_result_double(Ctx, Value);
}

// A value's text as Oracle shows it; REALs in the shortest exact form.
std::string TextOf(sqlite3_value* V)
{
    // INTEGER and TEXT go through SQLite's own text conversion, and NULL gives an empty string.
    if (sqlite3_value_type(V) == SQLITE_FLOAT) {
        char Buffer[DbNumberTextMax];
        return std::string(Db_FormatNumber(sqlite3_value_double(V), Buffer));
    }
    if (sqlite3_value_type(V) == SQLITE_BLOB)
        return std::string(static_cast<const char*>(sqlite3_value_blob(V)), static_cast<size_t>(sqlite3_value_bytes(V)));
    return std::string(ValueText(V));
}

// A numeric argument: a number, or a text that reads as one.
bool NumberOf(sqlite3_value* V, double& Out)
{
    // BLOB and NULL are never numbers. A text that Db_ParseNumber rejects makes the call fail, and
    // callers turn that into ORA-01722.
    switch (sqlite3_value_type(V)) {
    case SQLITE_INTEGER:
        Out = static_cast<double>(sqlite3_value_int64(V));
        return true;
    case SQLITE_FLOAT:
        Out = sqlite3_value_double(V);
        return true;
    case SQLITE_TEXT: {
        const auto Number = Db_ParseNumber(ValueText(V));
        if (!Number) return false;
        Out = std::holds_alternative<long long>(*Number) ? static_cast<double>(std::get<long long>(*Number))
                                                         : std::get<double>(*Number);
        return true;
    }
    default:
        return false;
    }
}

// ---- Dates -----------------------------------------------------------------------------------

// A date as whole days (from 1899-12-30) and seconds of the day.
struct TDayTime {
    // Day is the whole day number from Cs_TryEncodeDate. Second runs from 0 to 86399.
    long long Day = 0;
    int Second = 0;
};

// Fields are read at fixed offsets once Db_IsDateText has accepted the text: year 0-3, month 5-6,
// day 8-9, hour 11-12, minute 14-15, second 17-18. A time of 13:07:09 gives Second = 13*3600 +
// 7*60 + 9 = 47229. A calendar date that Cs_TryEncodeDate rejects makes the text no date.
bool ReadDate(std::string_view Text, TDayTime& Out)
{
    if (!Db_IsDateText(Text)) return false;
    auto Num = [Text](size_t Pos, size_t Len) {
        int V = 0;
        for (size_t I = 0; I < Len; ++I) V = V * 10 + (Text[Pos + I] - '0');
        return V;
    };
    double Day = 0;
    if (!Cs_TryEncodeDate(Num(0, 4), Num(5, 2), Num(8, 2), Day)) return false;
    Out.Day = static_cast<long long>(Day);
    Out.Second = Num(11, 2) * 3600 + Num(14, 2) * 60 + Num(17, 2);
    return true;
}

// Only TEXT values can be dates, so a number argument is never taken for one.
bool IsDateValue(sqlite3_value* V, TDayTime& Out) { return sqlite3_value_type(V) == SQLITE_TEXT && ReadDate(ValueText(V), Out); }

// The date fields come from the day number and the clock from Second: 47229 gives hour 13, 787 %
// 60 = 7 minutes and 9 seconds.
TDateTimeParts PartsOf(const TDayTime& D)
{
    TDateTimeParts P = Cs_DecodeDateTime(static_cast<double>(D.Day));
    P.Hour = D.Second / 3600;
    P.Minute = D.Second / 60 % 60;
    P.Second = D.Second % 60;
    return P;
}

// Always writes the slash form, whatever form the input text had.
std::string DateText(const TDayTime& D)
{
    const TDateTimeParts P = PartsOf(D);
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d %02d:%02d:%02d", P.Year, P.Month, P.Day, P.Hour, P.Minute, P.Second);
    return Buffer;
}

// Fails only when the calendar date is rejected; Second is stored unchecked.
bool MakeDate(int Year, int Month, int Day, int Second, TDayTime& Out)
{
    double Value = 0;
    if (!Cs_TryEncodeDate(Year, Month, Day, Value)) return false;
    Out.Day = static_cast<long long>(Value);
    Out.Second = Second;
    return true;
}

// Counts days from the first of the month to the first of the next, with December wrapping to
// January of the next year. February of a leap year gives 29.
int LastDayOfMonth(int Year, int Month)
{
    double First = 0, Next = 0;
    Cs_TryEncodeDate(Year, Month, 1, First);
    if (Month == 12) Cs_TryEncodeDate(Year + 1, 1, 1, Next);
    else Cs_TryEncodeDate(Year, Month + 1, 1, Next);
    return static_cast<int>(Next - First);
}

// The date Days (a fraction is a time of day, to the second) after D.
bool AddDays(const TDayTime& D, double Days, TDayTime& Out)
{
    // Days is rounded to whole seconds, so 0.5 adds 43200. floor keeps Second in 0..86399 when the
    // sum goes backwards: Second 3600 plus Days -0.25 lands 18000 seconds before midnight, giving
    // the previous day with Second 68400. The isfinite test is needed because a NaN Day would pass
    // both comparisons.
    const double Seconds = static_cast<double>(D.Day) * 86400.0 + D.Second + std::round(Days * 86400.0);
    const double Day = std::floor(Seconds / 86400.0);
    double Lowest = 0, Highest = 0;
    Cs_TryEncodeDate(1, 1, 1, Lowest);
    Cs_TryEncodeDate(9999, 12, 31, Highest);
    if (!std::isfinite(Seconds) || Day < Lowest || Day > Highest) return false;
    Out.Day = static_cast<long long>(Day);
    Out.Second = static_cast<int>(Seconds - Day * 86400.0);
    return true;
}

const char* const YearOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// Calls sqlite3_result_text directly rather than ResultText, since a date text is never empty.
void ResultDate(sqlite3_context* Ctx, const TDayTime& D)
{
    const std::string Text = DateText(D);
    sqlite3_result_text(Ctx, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
}

// The date may stand on either side of the +. When neither side is a date, both must be numbers
// and are added as numbers. When the other side is not a number, a second date gives ORA-00975 and
// anything else gives ORA-01722.
void SqlDatePlus(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TDayTime D;
    double N = 0;
    // 0 or 1 names the date's argument, -1 means neither is a date. Argv[1 - DateSide] is then the
    // other operand.
    const int DateSide = IsDateValue(Argv[0], D) ? 0 : IsDateValue(Argv[1], D) ? 1 : -1;
    if (DateSide < 0) {
        double A = 0;
        if (!NumberOf(Argv[0], A) || !NumberOf(Argv[1], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
        return ResultNumber(Ctx, A + N);
    }
    if (!NumberOf(Argv[1 - DateSide], N)) {
        TDayTime Other;
        if (IsDateValue(Argv[1 - DateSide], Other))
            return sqlite3_result_error(Ctx, "ORA-00975: date + date not allowed", -1);
        return sqlite3_result_error(Ctx, InvalidNumber, -1);
    }
    TDayTime Result;
    if (!AddDays(D, N, Result)) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    ResultDate(Ctx, Result);
}

// date - date gives days with a fraction: one day and twelve hours apart is 129600 / 86400 = 1.5.
// Whole days come back as INTEGER through ResultNumber. number - date is ORA-00932. date - number
// adds -N days, and two numbers subtract as numbers.
void SqlDateMinus(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TDayTime A, B;
    double N = 0;
    const bool ADate = IsDateValue(Argv[0], A);
    const bool BDate = IsDateValue(Argv[1], B);
    if (ADate && BDate) {
        const double Seconds = static_cast<double>(A.Day - B.Day) * 86400.0 + (A.Second - B.Second);
        return ResultNumber(Ctx, Seconds / 86400.0);
    }
    if (BDate) return sqlite3_result_error(Ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE", -1);
    if (!NumberOf(Argv[1], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    if (!ADate) {
        double X = 0;
        if (!NumberOf(Argv[0], X)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
        return ResultNumber(Ctx, X - N);
    }
    TDayTime Result;
    if (!AddDays(A, -N, Result)) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    ResultDate(Ctx, Result);
}

// Months are counted as Year*12 + (Month-1) + trunc(N), so N = 1.9 moves one month. Month 11 plus
// 3 gives Year*12 + 13, which is month 2 of the next year. Months below 12 means a year under 1.
// The day is clamped to the target month, the last day stays the last day, and the time of day is
// kept.
void SqlAddMonths(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TDayTime D;
    double N = 0;
    if (!IsDateValue(Argv[0], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    if (!NumberOf(Argv[1], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const TDateTimeParts P = PartsOf(D);
    const long long Months = static_cast<long long>(P.Year) * 12 + (P.Month - 1) + static_cast<long long>(std::trunc(N));
    const int Year = static_cast<int>(Months / 12), Month = static_cast<int>(Months % 12) + 1;
    if (Months < 12 || Year > 9999) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    // The last day of a month stays the last day, as in Oracle.
    const int Last = LastDayOfMonth(Year, Month);
    const int Day = P.Day == LastDayOfMonth(P.Year, P.Month) || P.Day > Last ? Last : P.Day;
    TDayTime Result;
    MakeDate(Year, Month, Day, D.Second, Result);
    ResultDate(Ctx, Result);
}

// The time of day is kept; only the day moves to the month's end.
void SqlLastDay(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TDayTime D;
    if (!IsDateValue(Argv[0], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    const TDateTimeParts P = PartsOf(D);
    TDayTime Result;
    MakeDate(P.Year, P.Month, LastDayOfMonth(P.Year, P.Month), D.Second, Result);
    ResultDate(Ctx, Result);
}

// TRUNC(date[, unit]) and TRUNC(number[, digits]).
void SqlTrunc(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    // The date branch is taken only for a date text; any other first argument must be a number.
    // For dates the default unit is DD, and units compare case-insensitively. Q maps month 8 to
    // (7/3)*3 + 1 = 7. HH turns Second 47229 into 46800. An unknown unit is ORA-01898. For
    // numbers, Scale is 10^trunc(Digits), so 123.456 with 2 gives trunc(12345.6)/100 = 123.45.
    // Positive digits always give a REAL, even for a whole result.
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TDayTime D;
    if (IsDateValue(Argv[0], D)) {
        const std::string Unit = Argc > 1 ? std::string(ValueText(Argv[1])) : std::string("DD");
        const std::string U = Cs_AsciiUpper(Unit);
        const TDateTimeParts P = PartsOf(D);
        TDayTime Result = D;
        if (U == "DD" || U == "DDD" || U == "J") Result.Second = 0;
        else if (U == "MM" || U == "MON" || U == "MONTH" || U == "RM") MakeDate(P.Year, P.Month, 1, 0, Result);
        else if (U == "YYYY" || U == "YYY" || U == "YY" || U == "Y" || U == "YEAR" || U == "SYYYY" || U == "SYEAR" || U == "RRRR" || U == "RR")
            MakeDate(P.Year, 1, 1, 0, Result);
        else if (U == "Q") MakeDate(P.Year, (P.Month - 1) / 3 * 3 + 1, 1, 0, Result);
        else if (U == "HH" || U == "HH12" || U == "HH24") Result.Second = D.Second / 3600 * 3600;
        else if (U == "MI") Result.Second = D.Second / 60 * 60;
        else return sqlite3_result_error(Ctx, "ORA-01898: too many precision specifiers", -1);
        return ResultDate(Ctx, Result);
    }
    double N = 0, Digits = 0;
    if (!NumberOf(Argv[0], N) || (Argc > 1 && !NumberOf(Argv[1], Digits))) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const double Scale = std::pow(10.0, std::trunc(Digits));
    const double Result = std::trunc(N * Scale) / Scale;
    if (Digits <= 0) ResultNumber(Ctx, Result);
    else sqlite3_result_double(Ctx, Result);
}

// ---- Texts ------------------------------------------------------------------------------------

// Byte offsets of the UTF-8 characters of Text (one past the last at the end).
std::vector<size_t> CharacterStarts(std::string_view Text)
{
    // Bytes of the form 10xxxxxx continue a character and are skipped. The closing entry makes
    // character i span Starts[i] to Starts[i+1] and Count equal Starts.size() - 1.
    std::vector<size_t> Starts;
    for (size_t I = 0; I < Text.size(); ++I)
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) Starts.push_back(I);
    Starts.push_back(Text.size());
    return Starts;
}

// Takes any argument count. NULL arguments add nothing, and an all-empty result becomes NULL
// through ResultText.
void SqlConcat(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    std::string Result;
    for (int I = 0; I < Argc; ++I)
        if (sqlite3_value_type(Argv[I]) != SQLITE_NULL) Result += TextOf(Argv[I]);
    ResultText(Ctx, Result);
}

// Returns the chosen argument with its own type, not converted.
void SqlNvl(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    sqlite3_result_value(Ctx, sqlite3_value_type(Argv[0]) == SQLITE_NULL ? Argv[1] : Argv[0]);
}

void SqlNvl2(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    sqlite3_result_value(Ctx, sqlite3_value_type(Argv[0]) == SQLITE_NULL ? Argv[2] : Argv[1]);
}

// DECODE's comparison: NULL matches NULL; a number matches a text that
// reads as the same number.
bool DecodeMatches(sqlite3_value* A, sqlite3_value* B)
{
    const int TA = sqlite3_value_type(A), TB = sqlite3_value_type(B);
    if (TA == SQLITE_NULL || TB == SQLITE_NULL) return TA == TB;
    const bool NumA = TA == SQLITE_INTEGER || TA == SQLITE_FLOAT, NumB = TB == SQLITE_INTEGER || TB == SQLITE_FLOAT;
    if (NumA || NumB) {
        double X = 0, Y = 0;
        return NumberOf(A, X) && NumberOf(B, Y) && X == Y;
    }
    return TextOf(A) == TextOf(B);
}

// Arguments after the first form (search, result) pairs; a leftover odd argument is the default.
// With 4 arguments the pair 1-2 is checked and Argv[3] is the default. With 5, pairs 1-2 and 3-4
// are checked and no match gives NULL.
void SqlDecode(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (Argc < 3) return sqlite3_result_error(Ctx, "ORA-00938: not enough arguments for function", -1);
    int I = 1;
    for (; I + 1 < Argc; I += 2)
        if (DecodeMatches(Argv[0], Argv[I])) return sqlite3_result_value(Ctx, Argv[I + 1]);
    if (I < Argc) return sqlite3_result_value(Ctx, Argv[I]);
    sqlite3_result_null(Ctx);
}

// A BLOB is counted in bytes and keeps its BLOB type; anything else is counted in UTF-8
// characters. Position 0 acts as 1, and a negative position counts from the end: with 5
// characters, -2 gives 4. A start outside 1..Count, or a length below 1, gives NULL. "hello", 2, 3
// gives From 2, To 4, bytes 1..4, "ell".
void SqlSubstr(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    double Pos = 0, Len = 0;
    if (!NumberOf(Argv[1], Pos) || (Argc > 2 && !NumberOf(Argv[2], Len))) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const bool Bytes = sqlite3_value_type(Argv[0]) == SQLITE_BLOB;
    const std::string Text = TextOf(Argv[0]);
    std::vector<size_t> Starts;
    if (Bytes) {
        for (size_t I = 0; I <= Text.size(); ++I) Starts.push_back(I);
    } else {
        Starts = CharacterStarts(Text);
    }
    const long long Count = static_cast<long long>(Starts.size()) - 1;
    long long From = static_cast<long long>(std::trunc(Pos));
    if (From == 0) From = 1;
    if (From < 0) From = Count + From + 1;
    if (From < 1 || From > Count) return sqlite3_result_null(Ctx);
    long long Take = Argc > 2 ? static_cast<long long>(std::trunc(Len)) : Count;
    if (Take < 1) return sqlite3_result_null(Ctx);
    const long long To = std::min(Count, From - 1 + Take);
    const size_t B = Starts[static_cast<size_t>(From - 1)], E = Starts[static_cast<size_t>(To)];
    if (Bytes) return sqlite3_result_blob(Ctx, Text.data() + B, static_cast<int>(E - B), SQLITE_TRANSIENT);
    ResultText(Ctx, Text.substr(B, E - B));
}

// INSTR(text, part, position[, occurrence]); a negative position searches
// backwards from that many characters before the end.
void SqlInstr(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    double PosValue = 1, OccValue = 1;
    if (!NumberOf(Argv[2], PosValue) || (Argc > 3 && !NumberOf(Argv[3], OccValue)))
        return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const long long Position = static_cast<long long>(std::trunc(PosValue));
    const long long Occurrence = static_cast<long long>(std::trunc(OccValue));
    if (Position == 0 || Occurrence < 1)
        return sqlite3_result_error(Ctx, "ORA-01428: argument is out of range", -1);
    const std::string Text = TextOf(Argv[0]), Part = TextOf(Argv[1]);
    const std::vector<size_t> Starts = CharacterStarts(Text);
    const long long Count = static_cast<long long>(Starts.size()) - 1;
    if (Part.empty()) return sqlite3_result_null(Ctx);
    long long Found = 0;
    auto MatchAt = [&](long long CharIndex) { return Text.compare(Starts[static_cast<size_t>(CharIndex)], Part.size(), Part) == 0; };
    if (Position > 0) {
        for (long long C = Position - 1; C < Count; ++C)
            if (MatchAt(C) && ++Found == Occurrence) return sqlite3_result_int64(Ctx, C + 1);
    } else {
        for (long long C = Count + Position; C >= 0; --C)
            if (MatchAt(C) && ++Found == Occurrence) return sqlite3_result_int64(Ctx, C + 1);
    }
    sqlite3_result_int64(Ctx, 0);
}

// Length counts characters and is capped at 32767. A text already that long is cut to its first
// Length characters, for LPAD as well. The filler is cycled by character: "ab" filling 5 places
// gives "ababa". An empty filler gives NULL, but only when padding is needed.
void Pad(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv, bool Left)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    double LengthValue = 0;
    if (!NumberOf(Argv[1], LengthValue)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const long long Length = static_cast<long long>(std::trunc(LengthValue));
    if (Length < 1) return sqlite3_result_null(Ctx);
    if (Length > 32767) return sqlite3_result_error(Ctx, "ORA-01428: argument is out of range", -1);
    const std::string Text = TextOf(Argv[0]);
    const std::string Filler = Argc > 2 ? TextOf(Argv[2]) : std::string(" ");
    const std::vector<size_t> Starts = CharacterStarts(Text);
    const long long Have = static_cast<long long>(Starts.size()) - 1;
    if (Have >= Length) return ResultText(Ctx, Text.substr(0, Starts[static_cast<size_t>(Length)]));
    if (Filler.empty()) return sqlite3_result_null(Ctx);
    const std::vector<size_t> FillStarts = CharacterStarts(Filler);
    const size_t FillCount = FillStarts.size() - 1;
    std::string Padding;
    for (long long I = 0; I < Length - Have; ++I) {
        const size_t K = static_cast<size_t>(I) % FillCount;
        Padding.append(Filler, FillStarts[K], FillStarts[K + 1] - FillStarts[K]);
    }
    ResultText(Ctx, Left ? Padding + Text : Text + Padding);
}

void SqlLpad(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { Pad(Ctx, Argc, Argv, true); }
void SqlRpad(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { Pad(Ctx, Argc, Argv, false); }

// With no mask, or a NULL mask, the value's plain text is returned. A date text goes to
// Ora_DateToChar unchanged. Any other value must read as a number, else ORA-01722. An empty result
// becomes NULL.
void SqlToChar(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(Ctx);
    if (Argc == 1 || sqlite3_value_type(Argv[1]) == SQLITE_NULL) return ResultText(Ctx, TextOf(Argv[0]));
    const std::string Mask(ValueText(Argv[1]));
    std::string Result, Error;
    TDayTime D;
    bool Ok = false;
    if (IsDateValue(Argv[0], D)) {
        Ok = Ora_DateToChar(ValueText(Argv[0]), Mask, Result, Error);
    } else {
        double N = 0;
        if (!NumberOf(Argv[0], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
        Ok = Ora_NumberToChar(N, Mask, Result, Error);
    }
    if (!Ok) return sqlite3_result_error(Ctx, Error.c_str(), -1);
    ResultText(Ctx, Result);
}

// With a mask, only commas and blanks are removed from the text, and the mask itself is never
// read, so "1,234" gives 1234. Integral texts stay INTEGER.
void SqlToNumber(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(Ctx);
    std::string Text = TextOf(Argv[0]);
    if (Argc > 1) {
        // A mask's group separators and blanks carry no value.
        std::string Digits;
        for (char C : Text)
            if (C != ',' && C != ' ') Digits += C;
        Text = Digits;
    }
    const auto Number = Db_ParseNumber(Text);
    if (!Number) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    if (std::holds_alternative<long long>(*Number)) sqlite3_result_int64(Ctx, std::get<long long>(*Number));
    else sqlite3_result_double(Ctx, std::get<double>(*Number));
}

// One registration: the SQL name, its argument count and the C callback.
struct TFunction {
    const char* Name;
    int Arguments;   // -1: any number
    void (*Function)(sqlite3_context*, int, sqlite3_value**);
};

// A name appears once per argument count, because SQLite keeps a separate function for each name
// and count. -1 accepts any count, so DECODE checks its own minimum.
constexpr TFunction Functions[] = {
    {"TBLMNT_CONCAT", -1, SqlConcat},
    {"TBLMNT_DATE_PLUS", 2, SqlDatePlus},
    {"TBLMNT_DATE_MINUS", 2, SqlDateMinus},
    {"NVL", 2, SqlNvl},
    {"NVL2", 3, SqlNvl2},
    {"DECODE", -1, SqlDecode},
    {"SUBSTR", 2, SqlSubstr},
    {"SUBSTR", 3, SqlSubstr},
    {"INSTR", 3, SqlInstr},
    {"INSTR", 4, SqlInstr},
    {"LPAD", 2, SqlLpad},
    {"LPAD", 3, SqlLpad},
    {"RPAD", 2, SqlRpad},
    {"RPAD", 3, SqlRpad},
    {"TO_CHAR", 1, SqlToChar},
    {"TO_CHAR", 2, SqlToChar},
    {"TO_NUMBER", 1, SqlToNumber},
    {"TO_NUMBER", 2, SqlToNumber},
    {"TRUNC", 1, SqlTrunc},
    {"TRUNC", 2, SqlTrunc},
    {"ADD_MONTHS", 2, SqlAddMonths},
    {"LAST_DAY", 1, SqlLastDay},
};

// ---- Masks -------------------------------------------------------------------------------------

std::string TwoDigits(int V)
{
    char B[16];
    std::snprintf(B, sizeof B, "%02d", V);
    return B;
}

// Only lowers letters, so Upper must already be upper case. FirstCase governs the first letter and
// RestCase all the others, with 'l' meaning lower.
std::string Capitalized(std::string_view Upper, char FirstCase, char RestCase)
{
    std::string S(Upper);
    for (size_t I = 0; I < S.size(); ++I) {
        const bool Lower = (I == 0 ? FirstCase : RestCase) == 'l';
        if (Lower) S[I] = static_cast<char>(std::tolower(static_cast<unsigned char>(S[I])));
    }
    return S;
}

// The case a mask word asks for: "MON" upper, "Mon" capitalized, "mon" lower.
std::string InMaskCase(std::string_view Word, std::string_view Mask, size_t Pos)
{
    // Only the first two letters of the mask word decide. "MOn" counts as upper, and "mON" gives
    // "jAN".
    const bool FirstUpper = std::isupper(static_cast<unsigned char>(Mask[Pos])) != 0;
    const bool SecondUpper = Pos + 1 < Mask.size() && std::isupper(static_cast<unsigned char>(Mask[Pos + 1])) != 0;
    return Capitalized(Word, FirstUpper ? 'u' : 'l', SecondUpper ? 'u' : 'l');
}

} // namespace

// Full names are tried before three-letter prefixes, so "MARCH..." reports Length 5, not 3. The
// match is case-insensitive and anchored at the start, and anything after the name is ignored.
// "jun" gives 6 with Length 3, and no match gives 0 with Length 0.
int Ora_MonthOfName(std::string_view Name, size_t& Length)
{
    for (size_t M = 0; M < MonthNames.size(); ++M) {
        if (Cs_AsciiStartsWithNoCase(Name, 0, MonthNames[M])) {
            Length = MonthNames[M].size();
            return static_cast<int>(M) + 1;
        }
    }
    for (size_t M = 0; M < MonthNames.size(); ++M) {
        if (Cs_AsciiStartsWithNoCase(Name, 0, MonthNames[M].substr(0, 3))) {
            Length = 3;
            return static_cast<int>(M) + 1;
        }
    }
    Length = 0;
    return 0;
}

// Longer tokens are tested before their prefixes (YYYY before YY, MONTH before MON before MM, DAY
// before DY before DD before D, HH24 before HH12 and HH), or a prefix would swallow them. Each FM
// flips filling for the tokens after it, and Number sees that through its captured reference.
// Quoted text is copied literally, other punctuation is copied, and any other letter or digit is
// ORA-01821. "HH12:MI AM" at 13:07 gives "01:07 PM", since AM/PM prints the actual half of the
// day.
bool Ora_DateToChar(std::string_view Date, std::string_view Mask, std::string& Result, std::string& Error)
{
    TDayTime D;
    if (!ReadDate(Date, D)) {
        Error = NotADate;
        return false;
    }
    const TDateTimeParts P = PartsOf(D);
    Result.clear();
    bool Fill = true;   // FM turns the padding off
    size_t M = 0;
    auto Number = [&Fill](int V, int Width) {
        std::string S = std::to_string(V);
        if (Fill && static_cast<int>(S.size()) < Width) S.insert(0, static_cast<size_t>(Width) - S.size(), '0');
        return S;
    };
    while (M < Mask.size()) {
        const unsigned char C = static_cast<unsigned char>(Mask[M]);
        if (C == '"') {
            const size_t End = Mask.find('"', M + 1);
            if (End == std::string_view::npos) {
                Error = "ORA-01821: date format not recognized";
                return false;
            }
            Result.append(Mask.substr(M + 1, End - M - 1));
            M = End + 1;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "FM")) {
            Fill = !Fill;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "YYYY") || Cs_AsciiStartsWithNoCase(Mask, M, "RRRR")) {
            Result += Number(P.Year, 4);
            M += 4;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "YY") || Cs_AsciiStartsWithNoCase(Mask, M, "RR")) {
            Result += TwoDigits(P.Year % 100);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MONTH")) {
            std::string Name = InMaskCase(MonthNames[static_cast<size_t>(P.Month - 1)], Mask, M);
            if (Fill) Name.resize(9, ' ');
            Result += Name;
            M += 5;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MON")) {
            Result += InMaskCase(MonthNames[static_cast<size_t>(P.Month - 1)].substr(0, 3), Mask, M);
            M += 3;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MM")) {
            Result += Number(P.Month, 2);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MI")) {
            Result += Number(P.Minute, 2);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "DAY")) {
            std::string Name = InMaskCase(DayNames[static_cast<size_t>(P.DayOfWeek)], Mask, M);
            if (Fill) Name.resize(9, ' ');
            Result += Name;
            M += 3;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "DY")) {
            Result += InMaskCase(DayNames[static_cast<size_t>(P.DayOfWeek)].substr(0, 3), Mask, M);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "DD")) {
            Result += Number(P.Day, 2);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "D")) {
            Result += std::to_string(P.DayOfWeek + 1);
            M += 1;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "HH24")) {
            Result += Number(P.Hour, 2);
            M += 4;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "HH12") || Cs_AsciiStartsWithNoCase(Mask, M, "HH")) {
            Result += Number(P.Hour % 12 == 0 ? 12 : P.Hour % 12, 2);
            M += Cs_AsciiStartsWithNoCase(Mask, M, "HH12") ? 4 : 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "SS")) {
            Result += Number(P.Second, 2);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "AM") || Cs_AsciiStartsWithNoCase(Mask, M, "PM")) {
            Result += InMaskCase(P.Hour < 12 ? "AM" : "PM", Mask, M);
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "Q")) {
            Result += std::to_string((P.Month - 1) / 3 + 1);
            M += 1;
        } else if (!std::isalnum(C)) {
            Result += static_cast<char>(C);
            ++M;
        } else {
            Error = "ORA-01821: date format not recognized";
            return false;
        }
    }
    return true;
}

// FM is honoured only at the front. The first '.' or 'D' splits the mask. The integer part may
// hold 9, 0, ',' and G, the fraction only 9 and 0. printf rounds |Value| to the fraction's places.
// The sign counts only if a nonzero digit survives, so -0.001 with "9.99" is not negative. A
// result that does not fit is mask length plus one '#', the extra place being the sign's.
bool Ora_NumberToChar(double Value, std::string_view Mask, std::string& Result, std::string& Error)
{
    std::string M = Cs_AsciiUpper(Mask);
    bool Fill = true;
    if (M.rfind("FM", 0) == 0) {
        Fill = false;
        M.erase(0, 2);
    }
    const size_t Point = M.find_first_of(".D");
    const std::string IntMask = M.substr(0, Point);
    const std::string FracMask = Point == std::string::npos ? std::string() : M.substr(Point + 1);
    size_t IntDigits = 0;
    for (char C : IntMask) {
        if (C == '9' || C == '0') ++IntDigits;
        else if (C != ',' && C != 'G') {
            Error = "ORA-01481: invalid number format model";
            return false;
        }
    }
    for (char C : FracMask)
        if (C != '9' && C != '0') {
            Error = "ORA-01481: invalid number format model";
            return false;
        }
    if (!std::isfinite(Value)) {
        Result.assign(M.size() + 1, '#');
        return true;
    }
    char Buffer[400];
    std::snprintf(Buffer, sizeof Buffer, "%.*f", static_cast<int>(FracMask.size()), std::fabs(Value));
    const std::string Digits = Buffer;
    std::string IntPart = Digits.substr(0, Digits.find('.'));
    std::string FracPart = FracMask.empty() ? std::string() : Digits.substr(Digits.find('.') + 1);
    const bool Negative = Value < 0 && Digits.find_first_not_of("0.") != std::string::npos;
    if (IntPart == "0" && !FracMask.empty()) IntPart.clear();   // ".50", as Oracle writes it
    if (IntPart.size() > IntDigits) {
        Result.assign(M.size() + 1, '#');
        return true;
    }
    // Zeros are shown from the first 0 of the mask on.
    const size_t FirstZero = IntMask.find('0');
    // Digits fill the mask's digit places from the right. Places left over are blank, except from
    // the mask's first 0 onward: 5 with "0999" gives "0005".
    std::string Out(IntMask.size(), ' ');
    size_t Next = IntPart.size();   // digits still to place, from the right
    for (size_t I = IntMask.size(); I-- > 0;) {
        const char C = IntMask[I];
        if (C != '9' && C != '0') continue;
        if (Next > 0) Out[I] = IntPart[--Next];
        else if (FirstZero != std::string::npos && I >= FirstZero) Out[I] = '0';
    }
    // A group separator shows only between digits.
    bool Seen = false;
    // With "9,999" and 12, the comma has no digit to its left and stays blank, giving "   12".
    for (size_t I = 0; I < IntMask.size(); ++I) {
        if (IntMask[I] == ',' || IntMask[I] == 'G') Out[I] = Seen ? ',' : ' ';
        else if (Out[I] != ' ') Seen = true;
    }
    if (!Seen && FracMask.empty()) Out += '0';
    if (!FracMask.empty()) {
        if (!Fill) {
            // FM drops the trailing zeros that 9s of the mask stand for.
            size_t Keep = FracPart.size();
            while (Keep > 0 && FracMask[Keep - 1] == '9' && FracPart[Keep - 1] == '0') --Keep;
            FracPart.resize(Keep);
        }
        Out += '.';
        Out += FracPart;
    }
    // The sign takes the place just before the first non-blank. "   12" becomes "    12", one
    // wider than the mask, and FM then strips the leading blanks to leave "12". The decimal point
    // stays under FM even when every fraction digit is dropped: 2 with "FM9.99" gives "2.".
    const size_t First = Out.find_first_not_of(' ');
    const size_t At = First == std::string::npos ? Out.size() : First;
    Result = Out.substr(0, At) + (Negative ? "-" : " ") + Out.substr(At);
    if (!Fill) {
        const size_t Start = Result.find_first_not_of(' ');
        Result = Start == std::string::npos ? std::string() : Result.substr(Start);
    }
    return true;
}

// Every row is registered as UTF-8 and deterministic, which lets SQLite treat equal arguments as
// giving equal results. No row has user data or a destructor. The first failing code goes to
// Sqlite_Raise, and rows registered before it stay registered.
void Sqlite_RegisterScriptFunctions(sqlite3* Db)
{
    for (const TFunction& F : Functions) {
        const int Rc = sqlite3_create_function_v2(Db, F.Name, F.Arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                  F.Function, nullptr, nullptr, nullptr);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    }
}
