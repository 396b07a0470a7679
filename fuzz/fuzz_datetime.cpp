// Fuzz target for the date routines: Cs_ParseDate, Cs_ParseDateTime,
// Cs_TextToDate, Cs_FormatDate with the named codes and with random patterns,
// and Cs_NowText, on random texts, random clocks and random format settings.
//
// Promises checked: Cs_ParseDate never fails and gives a whole day from year
// 50 on; Cs_TextToDate either gives such a day or raises the conversion error;
// only a time part (a text with ":") may raise it in Cs_ParseDateTime; the
// fixed-width codes give texts of their width; a day and a time written with
// "Cns_YYYYMMDDHHMMSSO" read back as the same day and second; a pattern
// without tokens is copied unchanged and a pattern never gains half a
// double-byte character; the page counter counts.
#include "common/cs_clock.h"
#include "common/cs_com6b.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_globals.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

double PickClock(FuzzedDataProvider& In)
{
    switch (In.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return In.ConsumeBool() ? 1e300 : -1e300;
    case 2: return In.ConsumeFloatingPoint<double>();
    default: break;
    }
    double Day = 0, Time = 0;
    const int Year = In.ConsumeBool() ? In.ConsumeIntegralInRange<int>(1, 9999) : In.ConsumeIntegralInRange<int>(1990, 2060);
    if (!Cs_TryEncodeDate(Year, In.ConsumeIntegralInRange<int>(1, 12), In.ConsumeIntegralInRange<int>(1, 28), Day))
        Day = 0;
    Cs_TryEncodeTime(In.ConsumeIntegralInRange<int>(0, 23), In.ConsumeIntegralInRange<int>(0, 59),
                     In.ConsumeIntegralInRange<int>(0, 59), 0, Time);
    return Cs_ComposeDateTime(Day, Time);
}

char PickSeparator(FuzzedDataProvider& In, char Usual)
{
    const char Choices[] = {Usual, '-', '.', ' ', ':', '/', 'x', '\\'};
    const uint8_t B = In.ConsumeIntegral<uint8_t>();
    return B < 8 * 24 ? Choices[B % 8] : static_cast<char>(0x21 + B % 0x5E);  // printable ASCII
}

// Random settings; false when they are the Japanese defaults.
bool PickSettings(FuzzedDataProvider& In)
{
    Cs_ResetFormatSettings();
    if (!In.ConsumeBool()) return false;
    TFormatSettings& S = Cs_FormatSettings();
    S.DateSeparator = PickSeparator(In, '/');
    S.TimeSeparator = PickSeparator(In, ':');
    S.DecimalSeparator = PickSeparator(In, '.');
    const char* const Formats[] = {"yyyy/mm/dd", "m/d/yy", "dd/mm/yyyy", "ggge/mm/dd", "d.m.y", ""};
    S.ShortDateFormat = Formats[In.ConsumeIntegralInRange<size_t>(0, std::size(Formats) - 1)];
    S.TimeAMString = In.ConsumeRandomLengthString(6);
    S.TimePMString = In.ConsumeRandomLengthString(6);
    return true;
}

bool IsWholeDay(double V) { return std::isfinite(V) && V == std::trunc(V); }

bool AllDigits(const std::string& S, size_t From, size_t Count)
{
    for (size_t I = From; I < From + Count; ++I)
        if (I >= S.size() || S[I] < '0' || S[I] > '9') return false;
    return true;
}

std::string Ymd(double V)
{
    const TDateTimeParts P = Cs_DecodeDateTime(V);
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%04d/%02d/%02d", P.Year, P.Month, P.Day);
    return Buf;
}

void CheckParseDate(const std::string& Text, bool Defaults)
{
    Cs_ResultText = "OK";
    const double V = Cs_ParseDate(Text);
    double Preset = 0;
    Cs_TryEncodeDate(2000, 1, 1, Preset);
    FUZZ_CHECK(IsWholeDay(V));
    FUZZ_CHECK(Cs_DecodeDateTime(V).Year >= 50);
    if (V != Preset) FUZZ_CHECK(Cs_ResultText == "OK");
    if (Defaults) {
        // The day read back from its own written forms. The y/m/d form reads
        // its year as a number, so a year below 100 ("0060") comes back with
        // one or two digits and is completed like a two-digit year.
        const std::string Written = Ymd(V);
        if (Cs_DecodeDateTime(V).Year >= 100) FUZZ_CHECK(Cs_ParseDate(Written) == V);
        const std::string Digits = Written.substr(0, 4) + Written.substr(5, 2) + Written.substr(8, 2);
        FUZZ_CHECK(Cs_ParseDate(Digits) == V);
        FUZZ_CHECK(Cs_TextToDate(Written) == V);
    }
}

void CheckTextToDate(const std::string& Text)
{
    try {
        const double V = Cs_TextToDate(Text);
        FUZZ_CHECK(IsWholeDay(V));
        FUZZ_CHECK(Cs_DecodeDateTime(V).Year >= 50);
    } catch (const EConvertError&) {
    }
}

// Cs_FormatDate under a code; false when the value's time part could not be read.
bool Format(const std::string& Value, const std::string& Code, std::string& Out)
{
    try {
        Out = Cs_FormatDate(Value, Code);
        return true;
    } catch (const EConvertError&) {
        FUZZ_CHECK(Value.find(':') != std::string::npos);
        return false;
    }
}

void CheckFormatDate(const std::string& Text, const std::string& Pattern, bool Defaults)
{
    double Value = 0;
    bool Readable = true;
    try {
        Value = Cs_ParseDateTime(Text);
        FUZZ_CHECK(std::isfinite(Value));
    } catch (const EConvertError&) {
        FUZZ_CHECK(Text.find(':') != std::string::npos);
        Readable = false;
    }

    struct TWidth {
        const char* Code;
        size_t Width;
        size_t FirstDigits;  // digits of the first number (a four-digit year or two digits)
        size_t Digits[6];    // where the numbers start; the others have two digits; 99 ends
    };
    static const TWidth Widths[] = {
        {"Cns_YYYYMMDDO", 10, 4, {0, 5, 8, 99}},
        {"Cns_YYYYMMDDHHMMSSO", 19, 4, {0, 5, 8, 11, 14, 17}},
        {"Cns_YYMMDDO", 8, 2, {0, 3, 6, 99}},
        {"Cns_HHMMSS", 8, 2, {0, 3, 6, 99}},
        {"Cns_HHMM", 5, 2, {0, 3, 99}},
        {"Cns_YYYYMMDD", 14, 4, {0, 6, 10, 99}},
        {"Cns_YYMMDD", 12, 2, {0, 4, 8, 99}},
    };
    for (const TWidth& W : Widths) {
        std::string Out;
        const bool Done = Format(Text, W.Code, Out);
        FUZZ_CHECK(Done == (Readable || Text.empty()));
        if (!Done || Text.empty()) {
            if (Done) FUZZ_CHECK(Out.empty());
            continue;
        }
        FUZZ_CHECK(Out.size() == W.Width);
        for (size_t K = 0; K < 6 && W.Digits[K] != 99; ++K)
            FUZZ_CHECK(AllDigits(Out, W.Digits[K], K == 0 ? W.FirstDigits : 2));
    }

    if (Readable && !Text.empty() && Defaults && Cs_DecodeDateTime(Value).Year >= 100) {
        // Day and second read back (years below 100: see CheckParseDate).
        std::string Written;
        FUZZ_CHECK(Format(Text, "Cns_YYYYMMDDHHMMSSO", Written));
        const double Again = Cs_ParseDateTime(Written);
        const TDateTimeParts A = Cs_DecodeDateTime(Value), B = Cs_DecodeDateTime(Again);
        FUZZ_CHECK(A.Year == B.Year && A.Month == B.Month && A.Day == B.Day);
        FUZZ_CHECK(A.Hour == B.Hour && A.Minute == B.Minute && A.Second == B.Second);
    }

    std::string Out;
    if (!Format(Text, Pattern, Out) || Text.empty()) return;
    if (fuzz::EndsOnCharacter(Pattern)) FUZZ_CHECK(fuzz::EndsOnCharacter(Out));
    if (Pattern.find_first_of("ymdaeghns/:") == std::string::npos) {
        bool Plain = true;
        for (char C : Pattern) Plain = Plain && !Cs_IsLeadByte(static_cast<unsigned char>(C));
        if (Plain) FUZZ_CHECK(Out == Pattern);
    }
}

void CheckNowText(const std::string& Code, int64_t Counter)
{
    Cs_SetPageCounter(Counter);
    const std::string Page = Cs_NowText("Cns_PAGE");
    const int64_t Next = Counter == std::numeric_limits<int64_t>::max() ? 1 : Counter + 1;
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%3.3lld", static_cast<long long>(Next));
    FUZZ_CHECK(Page == Buf);
    FUZZ_CHECK(Cs_PageCounter() == Next);

    const std::string Now = Cs_NowText(Code);
    if (Code.rfind("Cns_", 0) != 0) FUZZ_CHECK(Now == Code);
    FUZZ_CHECK(Cs_NowText("Cns_HHMMSS").size() == 8);
    FUZZ_CHECK(Cs_NowText("Cns_YYMMDDOHHMM").size() == 14);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const std::string Text = In.ConsumeRandomLengthString(64);
    const std::string Pattern = In.ConsumeRandomLengthString(64);
    fuzz::Show("text", Text);
    fuzz::Show("pattern", Pattern);
    TFixedClock Clock(PickClock(In));
    const bool Changed = PickSettings(In);
    const int64_t Counter = In.ConsumeIntegral<int64_t>();

    CheckParseDate(Text, !Changed);
    CheckTextToDate(Text);
    CheckFormatDate(Text, Pattern, !Changed);
    CheckNowText(Pattern, Counter < 0 ? -(Counter / 2) : Counter);
    Cs_ResetFormatSettings();
    return 0;
}
