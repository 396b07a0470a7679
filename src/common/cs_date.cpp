// The date routines (Cs_FormatDate, Cs_NowText, Cs_ParseDateTime,
// Cs_ParseDate, Cs_TextToDate) and their calendar helpers.
//
// Choices where the design leaves them open:
//
// * Japanese eras ("gg", "e", "ee") come from the table below of the real
//   first days (Gregorian) of each era's year 1. 明治 starts on 1868-01-25:
//   the change of era was proclaimed on 1868-10-23 (慶応4年9月8日), but the
//   edict renamed the whole year 慶応4年 to 明治元年, so 明治1 legally runs from
//   the first day of that lunisolar year, 1868-01-25 Gregorian. Month and day
//   are always Gregorian (Japan kept the lunisolar calendar until 1872). A
//   date before 1868-01-25 has no era: "gg" gives the empty text and "e"/"ee"
//   the Gregorian year. The era year is counted from 1 (no "元年" wording).
//
// * Two-digit years read by Cs_TextToDate (the 6-digit and yy/m/d forms of
//   Cs_ParseDate pass them) are completed as Oracle's RR format does: in a
//   year whose last two digits are 00-49, 00-49 fall in the current century
//   and 50-99 in the one before; in a year ending 50-99, 00-49 fall in the
//   next century and 50-99 in the current one. In 2000-2049 that is
//   00-49 -> 2000-2049 and 50-99 -> 1950-1999, the pivot that the
//   "year below 50 gets 36525 days" rule assumes, and a date typed here
//   means the same as the same text given to the Oracle database with an RR
//   mask. Only years written with one or two digits are completed.
//
// * Pattern tokens are the lower-case ones of the date pattern table, matched
//   longest first and case-sensitively; every other byte (a double-byte
//   character as a whole) is copied unchanged.
//
// * Cs_ParseDate reports its status in Cs_ResultText: "ERROR" when it had to
//   return the preset 2000/01/01 for a text it could not read; otherwise it
//   leaves Cs_ResultText alone (the SQL editor's "OK"/"ERROR" outcome shares
//   this value and must not be overwritten by a successful date reading).
//
// * The platform's date reading (Cs_TextToDate) follows the reading of the
//   platform the system was written for: numbers separated by the date
//   separator setting, in the day order of the short date format (year first
//   for "yyyy/mm/dd"); blanks around numbers and one trailing separator are
//   allowed; two numbers are month and day of the current year; a number has
//   at most four significant digits (leading zeros do not count); anything
//   else left over makes the text no date.
// * The time reading takes hours and minutes, optional seconds and an
//   optional fraction of a second after the decimal separator, separated by
//   the time separator setting, with the AM/PM strings of the settings (or
//   "AM"/"PM") before or after; with AM/PM the hour must be 1 to 12.
//
// * Cs_ParseDateTime skips all leading blanks before taking its first field
//   (the rules say leading blanks are skipped; Cs_NextField alone
//   skips only one blank separator).
// * A date part and a time part are composed with the negative-day convention
//   of cs_date.h (for days before 1899-12-30 the time is subtracted), so the
//   value always means that day at that time.
#include "common/cs_clock.h"
#include "common/cs_com6b.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_globals.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kMinDate = -693593.0;                  // 0001-01-01
constexpr double kMaxDate = 2958465.0 + 86399999.0 / 86400000.0; // 9999-12-31 23:59:59.999
constexpr int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t Y, int M, int D)
{
    Y -= M <= 2;
    const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int64_t Yoe = Y - Era * 400;
    const int64_t Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const int64_t Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    return Era * 146097 + Doe - 719468;
}

void CivilFromDays(int64_t Z, int& Y, int& M, int& D)
{
    Z += 719468;
    const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const int64_t Doe = Z - Era * 146097;
    const int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const int64_t Mp = (5 * Doy + 2) / 153;
    D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
    M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
    Y = static_cast<int>(Yoe + Era * 400 + (M <= 2));
}

constexpr int64_t kEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01

std::string Num(int Value, int Width)
{
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%0*d", Width, Value);
    return Buf;
}

bool StartsWith(const std::string& Text, size_t Pos, const char* Token)
{
    return Text.compare(Pos, std::char_traits<char>::length(Token), Token) == 0;
}

// Era of a date: index into Cs_JapaneseEras(), or -1 before the first era.
int EraIndex(const TDateTimeParts& P)
{
    const auto& Eras = Cs_JapaneseEras();
    int Found = -1;
    for (size_t I = 0; I < Eras.size(); ++I) {
        const TJapaneseEra& E = Eras[I];
        const bool OnOrAfter = P.Year != E.Year ? P.Year > E.Year
                             : P.Month != E.Month ? P.Month > E.Month
                             : P.Day >= E.Day;
        if (OnOrAfter) Found = static_cast<int>(I);
    }
    return Found;
}

// Formats a value under a pattern of the token language.
std::string FormatPattern(double Value, const std::string& Pattern)
{
    const TFormatSettings& S = Cs_FormatSettings();
    const TDateTimeParts P = Cs_DecodeDateTime(Value);
    const int Era = EraIndex(P);
    const int EraYear = Era < 0 ? P.Year : P.Year - Cs_JapaneseEras()[Era].Year + 1;

    std::string Out;
    size_t I = 0;
    const size_t N = Pattern.size();
    while (I < N) {
        const unsigned char B = static_cast<unsigned char>(Pattern[I]);
        if (Cs_IsLeadByte(B)) {
            Out += Pattern.substr(I, 2);
            I += 2;
            continue;
        }
        if (StartsWith(Pattern, I, "yyyy")) { Out += Num(P.Year, 4); I += 4; }
        else if (StartsWith(Pattern, I, "yy")) { Out += Num(P.Year % 100, 2); I += 2; }
        else if (StartsWith(Pattern, I, "mm")) { Out += Num(P.Month, 2); I += 2; }
        else if (B == 'm') { Out += Num(P.Month, 1); I += 1; }
        else if (StartsWith(Pattern, I, "dd")) { Out += Num(P.Day, 2); I += 2; }
        else if (B == 'd') { Out += Num(P.Day, 1); I += 1; }
        else if (StartsWith(Pattern, I, "aaa")) { Out += S.ShortDayNames[P.DayOfWeek]; I += 3; }
        else if (StartsWith(Pattern, I, "gg")) { if (Era >= 0) Out += Cs_JapaneseEras()[Era].Name; I += 2; }
        else if (StartsWith(Pattern, I, "ee")) { Out += Num(EraYear, 2); I += 2; }
        else if (B == 'e') { Out += Num(EraYear, 1); I += 1; }
        else if (StartsWith(Pattern, I, "hh")) { Out += Num(P.Hour, 2); I += 2; }
        else if (StartsWith(Pattern, I, "nn")) { Out += Num(P.Minute, 2); I += 2; }
        else if (StartsWith(Pattern, I, "ss")) { Out += Num(P.Second, 2); I += 2; }
        else if (B == '/') { Out += S.DateSeparator; I += 1; }
        else if (B == ':') { Out += S.TimeSeparator; I += 1; }
        else { Out += static_cast<char>(B); I += 1; }
    }
    return Out;
}

// Fixed kanji of the Cns_ codes (Shift-JIS).
const std::string kNen = "\x94\x4E";   // 年
const std::string kTsuki = "\x8C\x8E"; // 月
const std::string kHi = "\x93\xFA";    // 日

// The output of Cs_FormatDate's code table, or the code used as a pattern.
std::string FormatByCode(double Value, const std::string& Code)
{
    auto F = [&](const char* Pattern) { return FormatPattern(Value, Pattern); };
    if (Code == "Cns_GGEEMMDD") return F("ggee") + kNen + F("mm") + kTsuki + F("dd") + kHi;
    if (Code == "Cns_GGEMD") return F("gge") + kNen + F("m") + kTsuki + F("d") + kHi;
    if (Code == "Cns_YYYYMMDDW") return F("yyyy") + kNen + F("mm") + kTsuki + F("dd") + kHi + "(" + F("aaa") + ")";
    if (Code == "Cns_YYYYMDW") return F("yyyy") + kNen + F("m") + kTsuki + F("d") + kHi + "(" + F("aaa") + ")";
    if (Code == "Cns_YYYYMMDD") return F("yyyy") + kNen + F("mm") + kTsuki + F("dd") + kHi;
    if (Code == "Cns_YYYYMMDDO") return F("yyyy/mm/dd");
    if (Code == "Cns_YYMMDDW") return F("yy") + kNen + F("mm") + kTsuki + F("dd") + kHi + "(" + F("aaa") + ")";
    if (Code == "Cns_YYMMDD") return F("yy") + kNen + F("mm") + kTsuki + F("dd") + kHi;
    if (Code == "Cns_YYMMDDO") return F("yy/mm/dd");
    if (Code == "Cns_YYYYMMDDHHMMSSO") return F("yyyy/mm/dd hh:nn:ss");
    if (Code == "Cns_HHMM") return F("hh") + ":" + F("nn");
    if (Code == "Cns_HHMMSS") return F("hh") + ":" + F("nn") + ":" + F("ss");
    if (Code.empty()) return std::string();
    return FormatPattern(Value, Code);
}

// ---- reading, in the manner of the platform's date and time reading --------

void ScanBlanks(const std::string& S, size_t& Pos)
{
    while (Pos < S.size() && S[Pos] == ' ') ++Pos;
}

// Up to four significant digits (leading zeros do not count); Len is the
// number of digit characters read.
bool ScanNumber(const std::string& S, size_t& Pos, int& Number, int& Len)
{
    ScanBlanks(S, Pos);
    size_t I = Pos;
    int N = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9' && N < 1000) {
        N = N * 10 + (S[I] - '0');
        ++I;
    }
    if (I == Pos) return false;
    Len = static_cast<int>(I - Pos);
    Pos = I;
    Number = N;
    return true;
}

bool ScanChar(const std::string& S, size_t& Pos, char C)
{
    ScanBlanks(S, Pos);
    if (Pos < S.size() && S[Pos] == C) {
        ++Pos;
        return true;
    }
    return false;
}

// Case-insensitive for single-byte letters; double-byte characters exact.
bool ScanString(const std::string& S, size_t& Pos, const std::string& Symbol)
{
    if (Symbol.empty()) return false;
    ScanBlanks(S, Pos);
    if (S.size() - Pos < Symbol.size()) return false;
    for (size_t I = 0; I < Symbol.size(); ++I) {
        const unsigned char A = static_cast<unsigned char>(S[Pos + I]);
        const unsigned char B = static_cast<unsigned char>(Symbol[I]);
        if (Cs_IsLeadByte(B) && I + 1 < Symbol.size()) {
            if (A != B || S[Pos + I + 1] != Symbol[I + 1]) return false;
            ++I;
            continue;
        }
        auto Up = [](unsigned char C) { return (C >= 'a' && C <= 'z') ? static_cast<unsigned char>(C - 32) : C; };
        if (Up(A) != Up(B)) return false;
    }
    Pos += Symbol.size();
    return true;
}

enum class TDateOrder { MDY, DMY, YMD };

TDateOrder DateOrderOf(const std::string& Format)
{
    for (size_t I = 0; I < Format.size(); ++I) {
        const unsigned char B = static_cast<unsigned char>(Format[I]);
        if (Cs_IsLeadByte(B)) { ++I; continue; }
        switch (B) {
        case 'y': case 'Y': case 'e': case 'E': case 'g': case 'G': return TDateOrder::YMD;
        case 'm': case 'M': return TDateOrder::MDY;
        case 'd': case 'D': return TDateOrder::DMY;
        default: break;
        }
    }
    return TDateOrder::YMD;
}

int CurrentYear() { return Cs_DecodeDateTime(Cs_ClockNow()).Year; }

bool ReadDate(const std::string& S, double& Out)
{
    const TFormatSettings& FS = Cs_FormatSettings();
    const char Sep = FS.DateSeparator;
    const TDateOrder Order = DateOrderOf(FS.ShortDateFormat);
    size_t Pos = 0;
    int N1 = 0, N2 = 0, N3 = 0, L1 = 0, L2 = 0, L3 = 0;
    int Y = 0, M = 0, D = 0;
    if (!(ScanNumber(S, Pos, N1, L1) && ScanChar(S, Pos, Sep) && ScanNumber(S, Pos, N2, L2))) return false;
    if (ScanChar(S, Pos, Sep)) {
        if (!ScanNumber(S, Pos, N3, L3)) return false;
        int YearLen = 0;
        switch (Order) {
        case TDateOrder::MDY: Y = N3; YearLen = L3; M = N1; D = N2; break;
        case TDateOrder::DMY: Y = N3; YearLen = L3; M = N2; D = N1; break;
        case TDateOrder::YMD: Y = N1; YearLen = L1; M = N2; D = N3; break;
        }
        if (YearLen <= 2) Y = Cs_CompleteTwoDigitYear(Y, CurrentYear());
    } else {
        Y = CurrentYear();
        if (Order == TDateOrder::DMY) { D = N1; M = N2; }
        else { M = N1; D = N2; }
    }
    ScanChar(S, Pos, Sep);   // a trailing separator is allowed
    ScanBlanks(S, Pos);
    if (Pos < S.size()) return false;
    return Cs_TryEncodeDate(Y, M, D, Out);
}

bool ReadTime(const std::string& S, double& Out)
{
    const TFormatSettings& FS = Cs_FormatSettings();
    size_t Pos = 0;
    int BaseHour = -1;
    if (ScanString(S, Pos, FS.TimeAMString) || ScanString(S, Pos, "AM")) BaseHour = 0;
    else if (ScanString(S, Pos, FS.TimePMString) || ScanString(S, Pos, "PM")) BaseHour = 12;
    int Hour = 0, Min = 0, Sec = 0, MSec = 0, Len = 0;
    if (!ScanNumber(S, Pos, Hour, Len)) return false;
    if (!ScanChar(S, Pos, FS.TimeSeparator)) return false;
    if (!ScanNumber(S, Pos, Min, Len)) return false;
    if (ScanChar(S, Pos, FS.TimeSeparator)) {
        if (!ScanNumber(S, Pos, Sec, Len)) return false;
        if (Pos < S.size() && S[Pos] == FS.DecimalSeparator) {
            ++Pos;
            const size_t Start = Pos;
            int Scale = 100;
            while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') {
                if (Scale > 0) { MSec += (S[Pos] - '0') * Scale; Scale /= 10; }
                ++Pos;
            }
            if (Pos == Start) return false;
        }
    }
    if (BaseHour < 0) {
        if (ScanString(S, Pos, FS.TimeAMString) || ScanString(S, Pos, "AM")) BaseHour = 0;
        else if (ScanString(S, Pos, FS.TimePMString) || ScanString(S, Pos, "PM")) BaseHour = 12;
    }
    if (BaseHour >= 0) {
        if (Hour == 0 || Hour > 12) return false;
        if (Hour == 12) Hour = 0;
        Hour += BaseHour;
    }
    ScanBlanks(S, Pos);
    if (Pos < S.size()) return false;
    return Cs_TryEncodeTime(Hour, Min, Sec, MSec, Out);
}

// Whole number of a digit string; values beyond 99999999 are held at that
// bound (they make no date anyway).
int DigitsToInt(const std::string& Digits)
{
    int N = 0;
    for (char C : Digits) {
        if (C < '0' || C > '9') continue;
        N = N * 10 + (C - '0');
        if (N > 99999999) return 99999999;
    }
    return N;
}

std::atomic<int64_t> g_PageCounter{0};

} // namespace

// ---- calendar helpers --------------------------------------------------------

bool Cs_IsLeapYear(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

int Cs_DaysInMonth(int Y, int M)
{
    static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (M < 1 || M > 12) return 0;
    return M == 2 && Cs_IsLeapYear(Y) ? 29 : Days[M - 1];
}

int Cs_CompleteTwoDigitYear(int TwoDigits, int CurrentYear)
{
    const int Century = CurrentYear / 100 * 100;
    const bool NowLow = CurrentYear % 100 < 50;
    if (TwoDigits < 50) return NowLow ? Century + TwoDigits : Century + 100 + TwoDigits;
    return NowLow ? Century - 100 + TwoDigits : Century + TwoDigits;
}

bool Cs_TryEncodeDate(int Year, int Month, int Day, double& Out)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > Cs_DaysInMonth(Year, Month)) return false;
    Out = static_cast<double>(DaysFromCivil(Year, Month, Day) + kEpochOffset);
    return true;
}

bool Cs_TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, double& Out)
{
    if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
        MilliSecond > 999)
        return false;
    Out = ((Hour * 3600000.0) + (Minute * 60000.0) + (Second * 1000.0) + MilliSecond) / static_cast<double>(kMsPerDay);
    return true;
}

double Cs_ComposeDateTime(double Date, double Time)
{
    return Date < 0 ? Date - Time : Date + Time;
}

TDateTimeParts Cs_DecodeDateTime(double Value)
{
    constexpr double kLowest = kMinDate - 86399999.0 / 86400000.0;  // 0001-01-01 23:59:59.999
    if (!std::isfinite(Value)) Value = 0;
    if (Value < kLowest) Value = kLowest;
    if (Value > kMaxDate) Value = kMaxDate;
    const double DayPart = std::trunc(Value);
    const double Frac = std::fabs(Value - DayPart);
    int64_t Ms = std::llround(Frac * static_cast<double>(kMsPerDay));
    if (Ms >= kMsPerDay) Ms = kMsPerDay - 1;
    if (Ms < 0) Ms = 0;

    TDateTimeParts P;
    const int64_t Days = static_cast<int64_t>(DayPart);
    CivilFromDays(Days - kEpochOffset, P.Year, P.Month, P.Day);
    P.DayOfWeek = static_cast<int>(((Days % 7) + 7 + 6) % 7);   // 1899-12-30 was a Saturday
    P.Hour = static_cast<int>(Ms / 3600000);
    P.Minute = static_cast<int>(Ms / 60000 % 60);
    P.Second = static_cast<int>(Ms / 1000 % 60);
    P.MilliSecond = static_cast<int>(Ms % 1000);
    return P;
}

const std::vector<TJapaneseEra>& Cs_JapaneseEras()
{
    static const std::vector<TJapaneseEra> Eras = {
        {"\x96\xBE\x8E\xA1", 1868, 1, 25},  // 明治 (first day of 慶応4年 = 明治元年; proclaimed 1868-10-23)
        {"\x91\xE5\x90\xB3", 1912, 7, 30},  // 大正
        {"\x8F\xBA\x98\x61", 1926, 12, 25}, // 昭和
        {"\x95\xBD\x90\xAC", 1989, 1, 8},   // 平成
        {"\x97\xDF\x98\x61", 2019, 5, 1},   // 令和
    };
    return Eras;
}

int64_t Cs_PageCounter() { return g_PageCounter.load(); }
void Cs_SetPageCounter(int64_t Value) { g_PageCounter.store(Value); }

// ---- The date routines -------------------------------------------------------

std::string Cs_FormatDate(const std::string& Value, const std::string& Code)
{
    if (Value.empty()) return std::string();
    const double V = Cs_ParseDateTime(Value);
    return FormatByCode(V, Code);
}

std::string Cs_NowText(const std::string& Code)
{
    if (Code == "Cns_PAGE") {
        int64_t Old = g_PageCounter.load();
        int64_t Next;
        do {
            Next = Old == std::numeric_limits<int64_t>::max() ? 1 : Old + 1;
        } while (!g_PageCounter.compare_exchange_weak(Old, Next));
        char Buf[32];
        std::snprintf(Buf, sizeof Buf, "%3.3lld", static_cast<long long>(Next));
        return Buf;
    }
    if (Code == "Cns_GGEEMMDD" || Code == "Cns_GGEMD" || Code == "Cns_YYYYMMDDW" || Code == "Cns_YYYYMDW" ||
        Code == "Cns_YYYYMMDD" || Code == "Cns_YYYYMMDDO" || Code == "Cns_YYMMDDW" || Code == "Cns_YYMMDD" ||
        Code == "Cns_YYMMDDO" || Code == "Cns_HHMM" || Code == "Cns_HHMMSS")
        return FormatByCode(Cs_ClockNow(), Code);
    if (Code == "Cns_YYMMDDOHHMMSS") return FormatPattern(Cs_ClockNow(), "yy/mm/dd hh:nn:ss");
    if (Code == "Cns_YYMMDDOHHMM") return FormatPattern(Cs_ClockNow(), "yy/mm/dd hh:nn");
    return Code;
}

double Cs_ParseDateTime(const std::string& Text)
{
    size_t Skip = 0;
    while (Skip < Text.size() && static_cast<unsigned char>(Text[Skip]) <= 0x20) ++Skip;
    const std::string T = Text.substr(Skip);

    int Position = 1;
    const std::string Field = Cs_NextField(T, Position, ' ');
    std::string DatePart, TimePart;
    if (Field.find(':') == std::string::npos) {
        DatePart = Field;
        if (Position >= 1 && static_cast<size_t>(Position) <= T.size()) TimePart = T.substr(static_cast<size_t>(Position) - 1);
    } else {
        TimePart = Field;
    }
    if (TimePart.find(':') == std::string::npos) TimePart.clear();

    double Time = 0;
    const bool HasTime = !TimePart.empty();
    if (HasTime && !ReadTime(TimePart, Time))
        throw EConvertError("'" + TimePart + "' \x82\xCD\x90\xB3\x82\xB5\x82\xA2\x8E\x9E\x8D\x8F\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"); // は正しい時刻ではありません
    if (!DatePart.empty()) {
        const double Date = Cs_ParseDate(DatePart);
        return HasTime ? Cs_ComposeDateTime(Date, Time) : Date;
    }
    return HasTime ? Time : 0.0;
}

double Cs_ParseDate(const std::string& Text)
{
    double Preset = 0;
    Cs_TryEncodeDate(2000, 1, 1, Preset);  // = Cs_TextToDate("2000/01/01") under every setting
    if (Text.empty()) return Preset;

    const TDateTimeParts Now = Cs_DecodeDateTime(Cs_ClockNow());
    const int Y = Now.Year;
    const int Yp = Now.Month == 1 ? Now.Year - 1 : Now.Year;

    int Position = 1;
    const std::string F1 = Cs_KeepDigits(Cs_NextField(Text, Position, '/'));
    const std::string F2 = Cs_KeepDigits(Cs_NextField(Text, Position, '/'));
    std::string F3 = Cs_KeepDigits(Cs_NextField(Text, Position, '/'));

    char Buf[96];
    std::string DateText;
    if (!F3.empty()) {
        F3 = F3.substr(0, 2);
        std::snprintf(Buf, sizeof Buf, "%d/%2.2d/%2.2d", DigitsToInt(F1), DigitsToInt(F2), DigitsToInt(F3));
        DateText = Buf;
    } else if (Text.find('/') != std::string::npos) {
        const int Month = F1.empty() ? 0 : DigitsToInt(F1);
        const int Day = F2.empty() ? 1 : DigitsToInt(F2);
        std::snprintf(Buf, sizeof Buf, "%d/%2.2d/%2.2d", Month == 12 ? Yp : Y, Month, Day);
        DateText = Buf;
    } else {
        const std::string D = Cs_KeepDigits(Text);
        switch (D.size()) {
        case 8: DateText = D.substr(0, 4) + "/" + D.substr(4, 2) + "/" + D.substr(6, 2); break;
        case 6: DateText = D.substr(0, 2) + "/" + D.substr(2, 2) + "/" + D.substr(4, 2); break;
        case 4: {
            const int Month = DigitsToInt(D.substr(0, 2));
            DateText = std::to_string(Month == 12 ? Yp : Y) + "/" + D.substr(0, 2) + "/" + D.substr(2, 2);
            break;
        }
        case 3: DateText = std::to_string(Y) + "/" + D.substr(0, 1) + "/" + D.substr(1, 2); break;
        case 2: DateText = FormatPattern(Cs_ClockNow(), "yyyy/mm/") + D; break;
        case 1: DateText = FormatPattern(Cs_ClockNow(), "yyyy/mm/") + "0" + D; break;
        default:
            Cs_ResultText = "ERROR";
            return Preset;
        }
    }
    try {
        return Cs_TextToDate(DateText);
    } catch (const EConvertError&) {
        Cs_ResultText = "ERROR";
        return Preset;
    }
}

double Cs_TextToDate(const std::string& Text)
{
    double Result = 0;
    if (!ReadDate(Text, Result))
        throw EConvertError("'" + Text + "' \x82\xCD\x90\xB3\x82\xB5\x82\xA2\x93\xFA\x95\x74\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"); // は正しい日付ではありません
    if (Cs_DecodeDateTime(Result).Year < 50) Result += 36525;
    return Result;
}
