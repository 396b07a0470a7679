#include "db/sqlite/sqlite_oracle_functions.h"

#include "common/cs_ascii.h"
#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "db/db_values.h"
#include "db/sqlite/sqlite_dates.h"
#include "db/sqlite/sqlite_decimal.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_session_state.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr std::array<std::string_view, 12> MonthNames{"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<std::string_view, 7> DayNames{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

const char* const InvalidNumber = "ORA-01722: invalid number";
const char* const NotADate = "ORA-01861: literal does not match format string";
const char* const YearOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

const TSqliteSessionState& StateOf(sqlite3_context* Ctx)
{
    static const TSqliteSessionState Defaults;
    void* Holder = sqlite3_user_data(Ctx);
    return Holder ? Sqlite_StateOf(Holder) : Defaults;
}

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

void ResultText(sqlite3_context* Ctx, const std::string& Text)
{
    // Oracle has no empty text: it is NULL.
    if (Text.empty()) sqlite3_result_null(Ctx);
    else sqlite3_result_text(Ctx, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* Ctx, double Value)
{
    if (std::nearbyint(Value) == Value && std::fabs(Value) < 9.0e15) sqlite3_result_int64(Ctx, static_cast<sqlite3_int64>(Value));
    else sqlite3_result_double(Ctx, Value);
}

// A decimal as SQLite holds it: exactly, or, when it cannot, as a text of
// all its digits (which a number column takes digit for digit).
void ResultDecimal(sqlite3_context* Ctx, const TDecimal& D)
{
    const std::optional<TDecHeld> Held = Dec_Held(D);
    if (!Held) return ResultText(Ctx, Dec_Text(D));
    if (Held->Integer) sqlite3_result_int64(Ctx, Held->Int);
    else sqlite3_result_double(Ctx, Held->Real);
}

// A value's text as Oracle converts it: numbers as TO_CHAR writes them
// (".5"), bytes as they are.
std::string TextOf(sqlite3_value* V)
{
    switch (sqlite3_value_type(V)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(V));
    case SQLITE_FLOAT: {
        const double D = sqlite3_value_double(V);
        if (!std::isfinite(D)) {
            char Buffer[DbNumberTextMax];
            return std::string(Db_FormatNumber(D, Buffer));
        }
        return Dec_OracleText(Dec_FromDouble(D));
    }
    case SQLITE_BLOB:
        return std::string(static_cast<const char*>(sqlite3_value_blob(V)), static_cast<size_t>(sqlite3_value_bytes(V)));
    default: return std::string(ValueText(V));
    }
}

// A numeric argument: a number, or a text that reads as one.
bool NumberOf(sqlite3_value* V, double& Out)
{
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

// A numeric argument's decimal digits.
bool DecimalOf(sqlite3_value* V, TDecimal& Out)
{
    switch (sqlite3_value_type(V)) {
    case SQLITE_INTEGER:
        Out = Dec_FromInteger(sqlite3_value_int64(V));
        return true;
    case SQLITE_FLOAT:
        if (!std::isfinite(sqlite3_value_double(V))) return false;
        Out = Dec_FromDouble(sqlite3_value_double(V));
        return true;
    case SQLITE_TEXT: {
        const std::optional<TDecimal> D = Dec_Parse(ValueText(V));
        if (!D) return false;
        Out = *D;
        return true;
    }
    default:
        return false;
    }
}

// ---- Dates -----------------------------------------------------------------------------------

bool IsDateValue(sqlite3_value* V, TOraStamp& Out) { return sqlite3_value_type(V) == SQLITE_TEXT && Ora_ReadStamp(ValueText(V), Out); }

void ResultDate(sqlite3_context* Ctx, const TOraStamp& D) { ResultText(Ctx, Ora_StampText(D)); }

// A number, or a date (Date true), as an operand of + and -.
bool Operand(sqlite3_value* V, TOraStamp& Date, bool& IsDate)
{
    IsDate = IsDateValue(V, Date);
    double Ignored = 0;
    return IsDate || NumberOf(V, Ignored);
}

// Numbers add as numbers: whole numbers exactly, others as doubles.
void AddNumbers(sqlite3_context* Ctx, sqlite3_value* A, sqlite3_value* B, bool Minus)
{
    if (sqlite3_value_type(A) == SQLITE_INTEGER && sqlite3_value_type(B) == SQLITE_INTEGER) {
        long long R = 0;
        const long long X = sqlite3_value_int64(A), Y = sqlite3_value_int64(B);
        if (!(Minus ? __builtin_sub_overflow(X, Y, &R) : __builtin_add_overflow(X, Y, &R))) return sqlite3_result_int64(Ctx, R);
    }
    double X = 0, Y = 0;
    if (!NumberOf(A, X) || !NumberOf(B, Y)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    sqlite3_result_double(Ctx, Minus ? X - Y : X + Y);
}

void SqlDatePlus(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp A, B;
    bool ADate = false, BDate = false;
    if (!Operand(Argv[0], A, ADate) || !Operand(Argv[1], B, BDate)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    if (ADate && BDate) return sqlite3_result_error(Ctx, "ORA-00975: date + date not allowed", -1);
    if (!ADate && !BDate) return AddNumbers(Ctx, Argv[0], Argv[1], false);
    double Days = 0;
    NumberOf(Argv[ADate ? 1 : 0], Days);
    TOraStamp Result;
    if (!Ora_AddDays(ADate ? A : B, Days, Result)) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    ResultDate(Ctx, Result);
}

void SqlDateMinus(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp A, B;
    bool ADate = false, BDate = false;
    if (!Operand(Argv[0], A, ADate) || !Operand(Argv[1], B, BDate)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    if (ADate && BDate) {
        const double Seconds = static_cast<double>(A.Day - B.Day) * 86400.0 + (A.Second - B.Second);
        return ResultNumber(Ctx, Seconds / 86400.0);
    }
    if (BDate) return sqlite3_result_error(Ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE", -1);
    if (!ADate) return AddNumbers(Ctx, Argv[0], Argv[1], true);
    double Days = 0;
    NumberOf(Argv[1], Days);
    TOraStamp Result;
    if (!Ora_AddDays(A, -Days, Result)) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    ResultDate(Ctx, Result);
}

void SqlAddMonths(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp D;
    double N = 0;
    if (!IsDateValue(Argv[0], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    if (!NumberOf(Argv[1], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const TOraParts P = Ora_PartsOf(D);
    const long long Months = static_cast<long long>(P.Year) * 12 + (P.Month - 1) + static_cast<long long>(std::trunc(N));
    const int Year = static_cast<int>(Months / 12), Month = static_cast<int>(Months % 12) + 1;
    if (Months < 12 || Year > 9999) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    // The last day of a month stays the last day, as in Oracle.
    const int Last = Ora_DaysInMonth(Year, Month);
    const int Day = P.Day == Ora_DaysInMonth(P.Year, P.Month) || P.Day > Last ? Last : P.Day;
    TOraStamp Result;
    Ora_MakeStamp(Year, Month, Day, D.Second, Result);
    ResultDate(Ctx, Result);
}

void SqlLastDay(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp D;
    if (!IsDateValue(Argv[0], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    const TOraParts P = Ora_PartsOf(D);
    TOraStamp Result;
    Ora_MakeStamp(P.Year, P.Month, Ora_DaysInMonth(P.Year, P.Month), D.Second, Result);
    ResultDate(Ctx, Result);
}

// Oracle: whole months when both days are the same day of the month or
// both the last; otherwise the rest in months of 31 days.
void SqlMonthsBetween(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp A, B;
    if (!IsDateValue(Argv[0], A) || !IsDateValue(Argv[1], B)) return sqlite3_result_error(Ctx, NotADate, -1);
    const TOraParts P = Ora_PartsOf(A), Q = Ora_PartsOf(B);
    const double Months = static_cast<double>((P.Year - Q.Year) * 12 + (P.Month - Q.Month));
    const bool BothLast = P.Day == Ora_DaysInMonth(P.Year, P.Month) && Q.Day == Ora_DaysInMonth(Q.Year, Q.Month);
    if (P.Day == Q.Day || BothLast) return ResultNumber(Ctx, Months);
    const double Rest = (P.Day - Q.Day) + (A.Second - B.Second) / 86400.0;
    ResultNumber(Ctx, Months + Rest / 31.0);
}

int DayOfName(std::string_view Name)
{
    const std::string Upper = Cs_AsciiUpper(Cs_AsciiTrim(Name));
    if (Upper.size() < 2) return -1;
    for (size_t D = 0; D < DayNames.size(); ++D)
        if (Upper.size() <= DayNames[D].size() && DayNames[D].substr(0, Upper.size()) == Upper && (Upper.size() >= 3 || Upper == DayNames[D].substr(0, 2)))
            return static_cast<int>(D);
    return -1;
}

void SqlNextDay(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp D;
    if (!IsDateValue(Argv[0], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    const int Wanted = DayOfName(ValueText(Argv[1]));
    if (Wanted < 0) return sqlite3_result_error(Ctx, "ORA-01846: not a valid day of the week", -1);
    const int Today = Ora_PartsOf(D).DayOfWeek;
    const int Ahead = (Wanted - Today + 7) % 7;
    TOraStamp Result;
    if (!Ora_AddDays(D, Ahead == 0 ? 7 : Ahead, Result)) return sqlite3_result_error(Ctx, YearOutOfRange, -1);
    ResultDate(Ctx, Result);
}

// The unit of TRUNC and ROUND on dates.
enum class TUnit { Day, Month, Year, Quarter, Hour, Minute, Week, None };

TUnit UnitOf(sqlite3_value* V)
{
    const std::string U = Cs_AsciiUpper(Cs_AsciiTrim(ValueText(V)));
    if (U == "DD" || U == "DDD" || U == "J") return TUnit::Day;
    if (U == "MM" || U == "MON" || U == "MONTH" || U == "RM") return TUnit::Month;
    if (U == "YYYY" || U == "YYY" || U == "YY" || U == "Y" || U == "YEAR" || U == "SYYYY" || U == "SYEAR" || U == "RRRR" || U == "RR")
        return TUnit::Year;
    if (U == "Q") return TUnit::Quarter;
    if (U == "HH" || U == "HH12" || U == "HH24") return TUnit::Hour;
    if (U == "MI") return TUnit::Minute;
    if (U == "D" || U == "DY" || U == "DAY") return TUnit::Week;
    return TUnit::None;
}

// The start of D's Unit, and of the next one.
void Bounds(const TOraStamp& D, TUnit Unit, TOraStamp& Start, TOraStamp& Next)
{
    const TOraParts P = Ora_PartsOf(D);
    Start = D;
    Start.Fraction.clear();
    switch (Unit) {
    case TUnit::Day:
        Start.Second = 0;
        Ora_AddDays(Start, 1, Next);
        return;
    case TUnit::Hour:
        Start.Second = D.Second / 3600 * 3600;
        Ora_AddDays(Start, 1.0 / 24, Next);
        return;
    case TUnit::Minute:
        Start.Second = D.Second / 60 * 60;
        Ora_AddDays(Start, 1.0 / 1440, Next);
        return;
    case TUnit::Week:
        Start.Second = 0;
        Ora_AddDays(Start, -P.DayOfWeek, Start);
        Ora_AddDays(Start, 7, Next);
        return;
    case TUnit::Month:
        Ora_MakeStamp(P.Year, P.Month, 1, 0, Start);
        if (!Ora_MakeStamp(P.Month == 12 ? P.Year + 1 : P.Year, P.Month % 12 + 1, 1, 0, Next)) Next = Start;
        return;
    case TUnit::Quarter: {
        const int First = (P.Month - 1) / 3 * 3 + 1;
        Ora_MakeStamp(P.Year, First, 1, 0, Start);
        if (!Ora_MakeStamp(First == 10 ? P.Year + 1 : P.Year, First == 10 ? 1 : First + 3, 1, 0, Next)) Next = Start;
        return;
    }
    case TUnit::Year:
        Ora_MakeStamp(P.Year, 1, 1, 0, Start);
        if (!Ora_MakeStamp(P.Year + 1, 1, 1, 0, Next)) Next = Start;
        return;
    case TUnit::None:
        Next = Start;
        return;
    }
}

double SecondsOf(const TOraStamp& S) { return static_cast<double>(S.Day) * 86400.0 + S.Second; }

// TRUNC(date[, unit]), ROUND(date[, unit]) and the same of numbers.
void TruncOrRound(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv, bool Round)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp D;
    if (IsDateValue(Argv[0], D)) {
        const TUnit Unit = Argc > 1 ? UnitOf(Argv[1]) : TUnit::Day;
        if (Unit == TUnit::None) return sqlite3_result_error(Ctx, "ORA-01898: too many precision specifiers", -1);
        TOraStamp Start, Next;
        Bounds(D, Unit, Start, Next);
        // ROUND goes up from the middle of the unit (Oracle: the 16th of a
        // month, July for a year, noon for a day).
        bool Up = false;
        if (Round) {
            const TOraParts P = Ora_PartsOf(D);
            if (Unit == TUnit::Month) Up = P.Day >= 16;
            else if (Unit == TUnit::Year) Up = P.Month >= 7;
            else if (Unit == TUnit::Quarter) Up = (P.Month - 1) % 3 > 1 || ((P.Month - 1) % 3 == 1 && P.Day >= 16);
            else Up = SecondsOf(D) - SecondsOf(Start) >= (SecondsOf(Next) - SecondsOf(Start)) / 2;
        }
        return ResultDate(Ctx, Up ? Next : Start);
    }
    TDecimal N;
    double Digits = 0;
    if (!DecimalOf(Argv[0], N) || (Argc > 1 && !NumberOf(Argv[1], Digits))) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    const int Places = static_cast<int>(std::max(-1000.0, std::min(1000.0, std::trunc(Digits))));
    ResultDecimal(Ctx, Round ? Dec_Round(N, Places) : Dec_Truncate(N, Places));
}

void SqlTrunc(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { TruncOrRound(Ctx, Argc, Argv, false); }
void SqlRound(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { TruncOrRound(Ctx, Argc, Argv, true); }

std::string NowStamp()
{
    const double Now = Cs_ClockNow();
    const TDateTimeParts P = Cs_DecodeDateTime(Now);
    char Buffer[48];
    // The clock's milliseconds, shown as Oracle's six digits.
    std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d %02d:%02d:%02d.%03d000", P.Year, P.Month, P.Day, P.Hour, P.Minute,
                  P.Second, P.MilliSecond);
    return Buffer;
}

void SqlSystimestamp(sqlite3_context* Ctx, int, sqlite3_value**) { ResultText(Ctx, NowStamp()); }

void SqlExtract(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    TOraStamp D;
    if (!IsDateValue(Argv[1], D)) return sqlite3_result_error(Ctx, NotADate, -1);
    const std::string Unit = Cs_AsciiUpper(ValueText(Argv[0]));
    const TOraParts P = Ora_PartsOf(D);
    if (Unit == "YEAR") return sqlite3_result_int64(Ctx, P.Year);
    if (Unit == "MONTH") return sqlite3_result_int64(Ctx, P.Month);
    if (Unit == "DAY") return sqlite3_result_int64(Ctx, P.Day);
    if (Unit == "HOUR") return sqlite3_result_int64(Ctx, P.Hour);
    if (Unit == "MINUTE") return sqlite3_result_int64(Ctx, P.Minute);
    if (Unit == "SECOND") {
        if (D.Fraction.empty()) return sqlite3_result_int64(Ctx, P.Second);
        return ResultDecimal(Ctx, *Dec_Parse(std::to_string(P.Second) + "." + D.Fraction));
    }
    sqlite3_result_error(Ctx, "ORA-30076: invalid extract field for extract source", -1);
}

// ---- Texts ------------------------------------------------------------------------------------

// Byte offsets of the UTF-8 characters of Text (one past the last at the end).
std::vector<size_t> CharacterStarts(std::string_view Text)
{
    std::vector<size_t> Starts;
    for (size_t I = 0; I < Text.size(); ++I)
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) Starts.push_back(I);
    Starts.push_back(Text.size());
    return Starts;
}

void SqlConcat(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    std::string Result;
    for (int I = 0; I < Argc; ++I)
        if (sqlite3_value_type(Argv[I]) != SQLITE_NULL) Result += TextOf(Argv[I]);
    ResultText(Ctx, Result);
}

void SqlInitcap(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    std::string Text = TextOf(Argv[0]);
    bool Start = true;
    for (char& C : Text) {
        const unsigned char U = static_cast<unsigned char>(C);
        if (std::isalnum(U)) {
            C = static_cast<char>(Start ? std::toupper(U) : std::tolower(U));
            Start = false;
        } else if (U < 0x80) {
            Start = true;
        }
    }
    ResultText(Ctx, Text);
}

// GREATEST and LEAST compare as the first argument's kind: numbers as
// numbers, anything else as texts.
void Extreme(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv, bool Greatest)
{
    if (Argc == 0) return sqlite3_result_error(Ctx, "ORA-00938: not enough arguments for function", -1);
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(Ctx);
    const int Kind = sqlite3_value_type(Argv[0]);
    const bool Numeric = Kind == SQLITE_INTEGER || Kind == SQLITE_FLOAT;
    int Best = 0;
    for (int I = 1; I < Argc; ++I) {
        int Order = 0;
        if (Numeric) {
            double A = 0, B = 0;
            if (!NumberOf(Argv[I], A) || !NumberOf(Argv[Best], B)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
            Order = A < B ? -1 : A > B ? 1 : 0;
        } else {
            Order = TextOf(Argv[I]).compare(TextOf(Argv[Best]));
        }
        if (Greatest ? Order > 0 : Order < 0) Best = I;
    }
    sqlite3_result_value(Ctx, Argv[Best]);
}

void SqlGreatest(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { Extreme(Ctx, Argc, Argv, true); }
void SqlLeast(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) { Extreme(Ctx, Argc, Argv, false); }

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

void SqlDecode(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (Argc < 3) return sqlite3_result_error(Ctx, "ORA-00938: not enough arguments for function", -1);
    int I = 1;
    for (; I + 1 < Argc; I += 2)
        if (DecodeMatches(Argv[0], Argv[I])) return sqlite3_result_value(Ctx, Argv[I + 1]);
    if (I < Argc) return sqlite3_result_value(Ctx, Argv[I]);
    sqlite3_result_null(Ctx);
}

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

void SqlToChar(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(Ctx);
    const bool Masked = Argc > 1 && sqlite3_value_type(Argv[1]) != SQLITE_NULL;
    TOraStamp D;
    std::string Result, Error;
    if (IsDateValue(Argv[0], D)) {
        // Without a mask: the session's NLS format of a date or a timestamp.
        const TSqliteSessionState& State = StateOf(Ctx);
        const std::string Mask = Masked ? std::string(ValueText(Argv[1]))
                                        : D.Fraction.empty() ? State.DateFormat : State.TimestampFormat;
        if (!Ora_DateToChar(ValueText(Argv[0]), Mask, Result, Error)) return sqlite3_result_error(Ctx, Error.c_str(), -1);
        return ResultText(Ctx, Result);
    }
    if (!Masked) return ResultText(Ctx, TextOf(Argv[0]));
    double N = 0;
    if (!NumberOf(Argv[0], N)) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    if (!Ora_NumberToChar(N, ValueText(Argv[1]), Result, Error)) return sqlite3_result_error(Ctx, Error.c_str(), -1);
    ResultText(Ctx, Result);
}

void SqlToNumber(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(Ctx);
    if (sqlite3_value_type(Argv[0]) == SQLITE_INTEGER || sqlite3_value_type(Argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(Ctx, Argv[0]);
    std::string Text = TextOf(Argv[0]);
    if (Argc > 1) {
        // A mask's group separators and blanks carry no value.
        std::string Digits;
        for (char C : Text)
            if (C != ',' && C != ' ') Digits += C;
        Text = Digits;
    }
    const std::optional<TDecimal> Number = Dec_Parse(Text);
    if (!Number) return sqlite3_result_error(Ctx, InvalidNumber, -1);
    ResultDecimal(Ctx, *Number);
}

struct TFunction {
    const char* Name;
    int Arguments;   // -1: any number
    void (*Function)(sqlite3_context*, int, sqlite3_value**);
    bool Session = false;   // reads the session's NLS state
};

constexpr TFunction Functions[] = {
    {"TBLMNT_CONCAT", -1, SqlConcat},
    {"TBLMNT_DATE_PLUS", 2, SqlDatePlus},
    {"TBLMNT_DATE_MINUS", 2, SqlDateMinus},
    {"TBLMNT_EXTRACT", 2, SqlExtract},
    {"CONCAT", 2, SqlConcat},
    {"INITCAP", 1, SqlInitcap},
    {"GREATEST", -1, SqlGreatest},
    {"LEAST", -1, SqlLeast},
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
    {"TO_CHAR", 1, SqlToChar, true},
    {"TO_CHAR", 2, SqlToChar, true},
    {"TO_NUMBER", 1, SqlToNumber},
    {"TO_NUMBER", 2, SqlToNumber},
    {"TRUNC", 1, SqlTrunc},
    {"TRUNC", 2, SqlTrunc},
    {"ROUND", 1, SqlRound},
    {"ROUND", 2, SqlRound},
    {"ADD_MONTHS", 2, SqlAddMonths},
    {"LAST_DAY", 1, SqlLastDay},
    {"MONTHS_BETWEEN", 2, SqlMonthsBetween},
    {"NEXT_DAY", 2, SqlNextDay},
};

// ---- Masks -------------------------------------------------------------------------------------

std::string TwoDigits(int V)
{
    char B[16];
    std::snprintf(B, sizeof B, "%02d", V);
    return B;
}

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
    const bool FirstUpper = std::isupper(static_cast<unsigned char>(Mask[Pos])) != 0;
    const bool SecondUpper = Pos + 1 < Mask.size() && std::isupper(static_cast<unsigned char>(Mask[Pos + 1])) != 0;
    return Capitalized(Word, FirstUpper ? 'u' : 'l', SecondUpper ? 'u' : 'l');
}

} // namespace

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

bool Ora_DateToChar(std::string_view Date, std::string_view Mask, std::string& Result, std::string& Error)
{
    TOraStamp D;
    if (!Ora_ReadStamp(Date, D)) {
        Error = NotADate;
        return false;
    }
    const TOraParts P = Ora_PartsOf(D);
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
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "DDD")) {
            double First = 0;
            Cs_TryEncodeDate(P.Year, 1, 1, First);
            Result += Number(static_cast<int>(D.Day - static_cast<long long>(First)) + 1, 3);
            M += 3;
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
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "FF")) {
            // FF is the fraction as the value has it (a timestamp's digits),
            // FF1 to FF9 that many digits.
            M += 2;
            size_t Digits = D.Fraction.empty() ? 0 : D.Fraction.size();
            if (M < Mask.size() && Mask[M] >= '1' && Mask[M] <= '9') Digits = static_cast<size_t>(Mask[M++] - '0');
            std::string F = D.Fraction.substr(0, Digits);
            F.resize(Digits, '0');
            Result += F;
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
    const size_t First = Out.find_first_not_of(' ');
    const size_t At = First == std::string::npos ? Out.size() : First;
    Result = Out.substr(0, At) + (Negative ? "-" : " ") + Out.substr(At);
    if (!Fill) {
        const size_t Start = Result.find_first_not_of(' ');
        Result = Start == std::string::npos ? std::string() : Result.substr(Start);
    }
    return true;
}

void* Sqlite_StateHolder(const std::shared_ptr<TSqliteSessionState>& State)
{
    return new std::shared_ptr<TSqliteSessionState>(State ? State : std::make_shared<TSqliteSessionState>());
}

void Sqlite_FreeStateHolder(void* Holder) { delete static_cast<std::shared_ptr<TSqliteSessionState>*>(Holder); }

const TSqliteSessionState& Sqlite_StateOf(void* Holder) { return **static_cast<std::shared_ptr<TSqliteSessionState>*>(Holder); }

void Sqlite_RegisterScriptFunctions(sqlite3* Db, const std::shared_ptr<TSqliteSessionState>& State)
{
    for (const TFunction& F : Functions) {
        void* Data = F.Session ? Sqlite_StateHolder(State) : nullptr;
        // Deterministic where the session's settings play no part (a mask
        // is given), so that such calls may key an index.
        const int Flags = SQLITE_UTF8 | (F.Session && F.Arguments == 1 ? 0 : SQLITE_DETERMINISTIC);
        const int Rc = sqlite3_create_function_v2(Db, F.Name, F.Arguments, Flags, Data, F.Function, nullptr, nullptr,
                                                  F.Session ? Sqlite_FreeStateHolder : nullptr);
        if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    }
    const int Rc = sqlite3_create_function_v2(Db, "SYSTIMESTAMP", 0, SQLITE_UTF8, nullptr, SqlSystimestamp, nullptr, nullptr, nullptr);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}
