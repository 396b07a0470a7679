/*
 * Gives a SQLite connection Oracle's SYSDATE, TO_DATE and CHR, plus the script and sequence
 * functions. Every date these functions produce is text in one fixed form, "YYYY/MM/DD
 * HH24:MI:SS", written by FormatDate. Ora_ToDate reads a text against an Oracle mask by stepping
 * through the mask and the text together, fills what the text leaves out from the program's clock,
 * and checks the ranges at the end. Failures reach SQL as ORA-numbered messages through
 * sqlite3_result_error.
 */
#include "db/sqlite/sqlite_functions.h"

#include "common/cs_ascii.h"
#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "db/db_error.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_oracle_functions.h"
#include "db/sqlite/sqlite_sequence.h"

#include <cctype>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Day starts at 1 and the time at zero, while Ora_ToDate fills Year and Month from today. So
// TO_DATE('7','DD') gives the current year and month, day 7, 00:00:00.
struct TDateParts {
    int Year = 0, Month = 0, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

std::string FormatDate(const TDateParts& D)
{
    char Buffer[32];
    // Every field is zero-padded to a fixed width, so comparing these texts orders them in time
    // for years 1 to 9999. The longest result is 19 characters, which fits the buffer.
    std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d %02d:%02d:%02d", D.Year, D.Month, D.Day, D.Hour, D.Minute, D.Second);
    return Buffer;
}

// "Now" comes from the program's replaceable clock, so SYSDATE and the
// defaults of TO_DATE agree with every other date of the program.
TDateTimeParts Now() { return Cs_DecodeDateTime(Cs_ClockNow()); }

// Reads 1 to MaxDigits digits at Pos.
bool ReadNumber(std::string_view Text, size_t& Pos, int MaxDigits, int& Value)
{
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    // Reading stops at MaxDigits, so masks without separators split correctly: "123456" read with
    // HH24MISS gives 12, 34 and 56. The result is false only when no digit was read.
    int Digits = 0;
    Value = 0;
    while (Pos < Text.size() && Digits < MaxDigits && std::isdigit(static_cast<unsigned char>(Text[Pos]))) {
        Value = Value * 10 + (Text[Pos] - '0');
        ++Pos;
        ++Digits;
    }
    return Digits > 0;
}

void SqlSysdate(sqlite3_context* Ctx, int, sqlite3_value**)
{
    // SQLITE_TRANSIENT makes SQLite copy the local string before the function returns.
    const std::string Now = Sqlite_NowText();
    sqlite3_result_text(Ctx, Now.data(), static_cast<int>(Now.size()), SQLITE_TRANSIENT);
}

std::string_view ValueText(sqlite3_value* V)
{
    // sqlite3_value_bytes is called after sqlite3_value_text, so the length matches the text form
    // of a number value. A null pointer from the engine becomes an empty view.
    const unsigned char* Text = sqlite3_value_text(V);
    return Text ? std::string_view(reinterpret_cast<const char*>(Text), static_cast<size_t>(sqlite3_value_bytes(V)))
                : std::string_view();
}

void SqlToDate(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv)
{
    // A NULL text or NULL mask gives NULL, as in Oracle. The default mask is the form FormatDate
    // writes, so TO_DATE reads back its own results.
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL || (Argc > 1 && sqlite3_value_type(Argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(Ctx);
        return;
    }
    const std::string Text(ValueText(Argv[0]));
    const std::string Mask = Argc > 1 ? std::string(ValueText(Argv[1])) : std::string("YYYY/MM/DD HH24:MI:SS");
    std::string Result, Error;
    // Passing -1 as the length tells SQLite to take the error message up to its terminating NUL.
    if (!Ora_ToDate(Text, Mask, Result, Error)) {
        sqlite3_result_error(Ctx, Error.c_str(), -1);
        return;
    }
    sqlite3_result_text(Ctx, Result.data(), static_cast<int>(Result.size()), SQLITE_TRANSIENT);
}

void SqlChr(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(Ctx);
        return;
    }
    std::string Result;
    // The argument goes through sqlite3_value_int64, so a text or real is converted first; CHR(65)
    // gives "A".
    if (!Ora_Chr(sqlite3_value_int64(Argv[0]), Result)) {
        sqlite3_result_error(Ctx, "ORA-01428: argument of CHR is not a character code", -1);
        return;
    }
    sqlite3_result_text(Ctx, Result.data(), static_cast<int>(Result.size()), SQLITE_TRANSIENT);
}

} // namespace

std::string Sqlite_NowText()
{
    const TDateTimeParts P = Now();
    TDateParts D;
    D.Year = P.Year;
    D.Month = P.Month;
    D.Day = P.Day;
    D.Hour = P.Hour;
    D.Minute = P.Minute;
    D.Second = P.Second;
    return FormatDate(D);
}

bool Ora_ToDate(std::string_view Text, std::string_view Mask, std::string& Result, std::string& Error)
{
    // Year and Month default to today's; Day and the time keep TDateParts' defaults.
    const TDateTimeParts Today = Now();
    TDateParts D;
    D.Year = Today.Year;
    D.Month = Today.Month;
    int Hour12 = -1;
    int PmFlag = -1;   // -1 none, 0 AM, 1 PM
    size_t T = 0;      // position in Text
    size_t M = 0;      // position in Mask
    auto Fail = [&Error](const char* Message) {
        Error = Message;
        return false;
    };
    const char* NotNumeric = "ORA-01858: a non-numeric character was found where a numeric was expected";

    // Each pass consumes one mask element and the text it matches. Longer patterns are tested
    // before their prefixes (YYYY before YY, HH24 before HH), so "YYYY" is never read as two "YY".
    while (M < Mask.size()) {
        // The input may end before the mask: the rest takes its defaults.
        size_t Rest = T;
        while (Rest < Text.size() && Text[Rest] == ' ') ++Rest;
        // When only blanks remain in the text, the rest of the mask is not examined at all. Text
        // "15" read with mask "DD/MM/YYYY" gives day 15 of the current month and year.
        if (Rest >= Text.size()) break;

        const unsigned char C = static_cast<unsigned char>(Mask[M]);
        int Value = 0;
        // A quoted literal must appear in the text byte for byte, with case kept and no blanks
        // skipped before it.
        if (C == '"') {
            size_t End = Mask.find('"', M + 1);
            if (End == std::string_view::npos) return Fail("ORA-01821: date format not recognized");
            std::string_view Literal = Mask.substr(M + 1, End - M - 1);
            if (Text.substr(T, Literal.size()) != Literal) return Fail("ORA-01861: literal does not match format string");
            T += Literal.size();
            M = End + 1;
        } else if (!std::isalnum(C)) {
            // Punctuation and blanks in the mask match any run of them in the text.
            ++M;
            while (T < Text.size() && !std::isalnum(static_cast<unsigned char>(Text[T])) && static_cast<unsigned char>(Text[T]) < 0x80) ++T;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "YYYY") || Cs_AsciiStartsWithNoCase(Mask, M, "RRRR")) {
            if (!ReadNumber(Text, T, 4, Value)) return Fail(NotNumeric);
            D.Year = Value;
            M += 4;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "YY") || Cs_AsciiStartsWithNoCase(Mask, M, "RR")) {
            const bool Round = Cs_AsciiUpper(static_cast<char>(C)) == 'R';
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            // RR lets Cs_CompleteTwoDigitYear choose the century from today's year. YY always
            // takes the current century: if the current century starts at C*100, "05" becomes
            // C*100+5.
            D.Year = Round ? Cs_CompleteTwoDigitYear(Value, Today.Year) : Today.Year / 100 * 100 + Value;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MON")) {
            // MON and MONTH take a month's English name or its abbreviation.
            while (T < Text.size() && Text[T] == ' ') ++T;
            size_t Length = 0;
            // Ora_MonthOfName returns 0 for no match; otherwise Length is the number of text bytes
            // the name used.
            D.Month = Ora_MonthOfName(Text.substr(T), Length);
            if (D.Month == 0) return Fail("ORA-01843: not a valid month");
            T += Length;
            // The mask moves past all five letters of MONTH, so its "TH" is not read as a further
            // element.
            M += Cs_AsciiStartsWithNoCase(Mask, M, "MONTH") ? 5 : 3;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MM")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            D.Month = Value;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "MI")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            D.Minute = Value;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "DD")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            D.Day = Value;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "HH24")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            D.Hour = Value;
            M += 4;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "HH12") || Cs_AsciiStartsWithNoCase(Mask, M, "HH")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            Hour12 = Value;
            M += Cs_AsciiStartsWithNoCase(Mask, M, "HH12") ? 4 : 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "SS")) {
            if (!ReadNumber(Text, T, 2, Value)) return Fail(NotNumeric);
            D.Second = Value;
            M += 2;
        } else if (Cs_AsciiStartsWithNoCase(Mask, M, "AM") || Cs_AsciiStartsWithNoCase(Mask, M, "PM")) {
            while (T < Text.size() && Text[T] == ' ') ++T;
            if (Cs_AsciiStartsWithNoCase(Text, T, "AM")) PmFlag = 0;
            else if (Cs_AsciiStartsWithNoCase(Text, T, "PM")) PmFlag = 1;
            else return Fail("ORA-01855: AM/A.M. or PM/P.M. required");
            T += 2;
            M += 2;
        } else {
            // Any other letter or digit in the mask is refused.
            return Fail("ORA-01821: date format not recognized");
        }
    }
    while (T < Text.size() && Text[T] == ' ') ++T;
    // Text left over once the whole mask has been used is an error, not ignored.
    if (T < Text.size()) return Fail("ORA-01830: date format picture ends before converting entire input string");

    if (Hour12 >= 0) {
        if (Hour12 < 1 || Hour12 > 12) return Fail("ORA-01849: hour must be between 1 and 12");
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15. Without an AM/PM element (PmFlag
        // -1) the hour is taken as AM.
        D.Hour = Hour12 % 12 + (PmFlag == 1 ? 12 : 0);
    }
    // The checks run after parsing, so they cover defaulted fields too. Day is checked against
    // Cs_DaysInMonth, which takes the year into account. Negative values cannot occur, because
    // ReadNumber reads digits only.
    if (D.Year < 1 || D.Year > 9999) return Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (D.Month < 1 || D.Month > 12) return Fail("ORA-01843: not a valid month");
    if (D.Day < 1 || D.Day > Cs_DaysInMonth(D.Year, D.Month))
        return Fail("ORA-01847: day of month must be between 1 and last day of month");
    if (D.Hour > 23) return Fail("ORA-01850: hour must be between 0 and 23");
    if (D.Minute > 59) return Fail("ORA-01851: minutes must be between 0 and 59");
    if (D.Second > 59) return Fail("ORA-01852: seconds must be between 0 and 59");
    Result = FormatDate(D);
    return true;
}

bool Ora_Chr(long long Code, std::string& Result)
{
    Result.clear();
    // A code can be at most four bytes.
    if (Code < 0 || Code > 0xFFFFFFFFLL) return false;
    // Codes below 0x80 are a single byte, so CHR(0) gives one NUL byte.
    if (Code < 0x80) {
        Result.push_back(static_cast<char>(Code));
        return true;
    }
    // The code's bytes, most significant first, must form one UTF-8 character.
    unsigned char Bytes[4];
    int Count = 0;
    // Leading zero bytes are dropped: 0xC3A9 gives the bytes C3 A9 and Count 2. Because Code is at
    // least 0x80 here, Bytes[0] is always set.
    for (int Shift = 24; Shift >= 0; Shift -= 8) {
        const unsigned char B = static_cast<unsigned char>((Code >> Shift) & 0xFF);
        if (Count == 0 && B == 0) continue;
        Bytes[Count++] = B;
    }
    // The first byte decides how many bytes the character needs. A first byte of 80–BF, C0, C1 or
    // F5 and above gives 0, which never equals Count, so the code is refused.
    const int Expected = Bytes[0] >= 0xF0 && Bytes[0] <= 0xF4 ? 4 : Bytes[0] >= 0xE0 && Bytes[0] <= 0xEF ? 3
                         : Bytes[0] >= 0xC2 && Bytes[0] <= 0xDF                                       ? 2
                                                                                                      : 0;
    if (Expected != Count) return false;
    // Every byte after the first must be a continuation byte, 10xxxxxx.
    for (int I = 1; I < Count; ++I)
        if ((Bytes[I] & 0xC0) != 0x80) return false;
    Result.assign(reinterpret_cast<const char*>(Bytes), static_cast<size_t>(Count));
    return true;
}

void Sqlite_RegisterOracleFunctions(sqlite3* Db)
{
    // SYSDATE is registered without SQLITE_DETERMINISTIC, so SQLite reads the clock on every
    // evaluation instead of reusing a value.
    const int Deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int Rc = sqlite3_create_function_v2(Db, "SYSDATE", 0, SQLITE_UTF8, nullptr, SqlSysdate, nullptr, nullptr, nullptr);
    if (Rc == SQLITE_OK) Rc = sqlite3_create_function_v2(Db, "TO_DATE", 1, Deterministic, nullptr, SqlToDate, nullptr, nullptr, nullptr);
    if (Rc == SQLITE_OK) Rc = sqlite3_create_function_v2(Db, "TO_DATE", 2, Deterministic, nullptr, SqlToDate, nullptr, nullptr, nullptr);
    if (Rc == SQLITE_OK) Rc = sqlite3_create_function_v2(Db, "CHR", 1, Deterministic, nullptr, SqlChr, nullptr, nullptr, nullptr);
    // The first registration that fails stops the ones after it and is raised with the
    // connection's message.
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    // The functions that the rewritten Oracle spellings call (||, date
    // arithmetic, sequences) go wherever the rewriting goes.
    Sqlite_RegisterScriptFunctions(Db);
    Sqlite_RegisterSequenceFunctions(Db);
}
