// Dates (Cs_FormatDate, Cs_NowText, Cs_ParseDateTime, Cs_ParseDate,
// Cs_TextToDate), the format settings record and the replaceable clock.
#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "test_format_support.h"

#include <cmath>
#include <vector>

namespace {

// TextCase pairs an input, which is a value or a format code depending on the table, with the
// exact text expected; SCOPED_TRACE on the input makes a failing row name itself.
struct TextCase {
    std::string Input;
    std::string Expected;
};

} // namespace

// ---- format settings and clock -------------------------------------------------

TEST_F(FormatTest, SettingsStartFromTheJapaneseDefaults)
{
    // Cs_FormatSettings hands out a reference to one shared record, so writes made through it
    // elsewhere are seen by every formatter; these are the values Cs_ResetFormatSettings must
    // bring back.
    const TFormatSettings& S = Cs_FormatSettings();
    EXPECT_EQ(S.CurrencyString, "\\");
    EXPECT_EQ(S.CurrencyFormat, 0);
    EXPECT_EQ(S.NegCurrFormat, 1);
    EXPECT_EQ(S.ThousandSeparator, ',');
    EXPECT_EQ(S.DecimalSeparator, '.');
    EXPECT_EQ(S.CurrencyDecimals, 0);
    EXPECT_EQ(S.DateSeparator, '/');
    EXPECT_EQ(S.ShortDateFormat, "yyyy/mm/dd");
    EXPECT_EQ(S.LongDateFormat, Sj("yyyy年m月d日"));
    EXPECT_EQ(S.TimeSeparator, ':');
    EXPECT_EQ(S.TimeAMString, Sj("午前"));
    EXPECT_EQ(S.TimePMString, Sj("午後"));
    EXPECT_EQ(S.ShortTimeFormat, "h:mm");
    EXPECT_EQ(S.LongTimeFormat, "h:mm:ss");
    EXPECT_EQ(S.ShortMonthNames[0], Sj("1月"));
    EXPECT_EQ(S.ShortMonthNames[11], Sj("12月"));
    EXPECT_EQ(S.LongMonthNames[8], Sj("9月"));
    // Index 0 is Sunday in both day-name arrays, the same numbering as DayOfWeek in the calendar
    // test.
    const char* Short[7] = {"日", "月", "火", "水", "木", "金", "土"};
    const char* Long[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
    for (int I = 0; I < 7; ++I) {
        EXPECT_EQ(S.ShortDayNames[I], Sj(Short[I]));
        EXPECT_EQ(S.LongDayNames[I], Sj(Long[I]));
    }
}

TEST_F(FormatTest, ResetPutsTheDefaultsBack)
{
    // Writes go straight into the shared record; the reset must undo them, or the '-' separator
    // would reach later tests that expect '/'.
    Cs_FormatSettings().DateSeparator = '-';
    Cs_FormatSettings().CurrencyDecimals = 4;
    Cs_ResetFormatSettings();
    EXPECT_EQ(Cs_FormatSettings().DateSeparator, '/');
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 0);
}

// A plain TEST rather than the fixture, so the real system clock is in force when it starts.
TEST(Clock, FixedClockIsInstalledAndRemoved)
{
    // The real time is kept so the last check can show that leaving every fixed clock's scope
    // brings the system clock back; values are day counts, so the tolerance of 1.0 is one day.
    const double System = Cs_ClockNow();
    EXPECT_GT(System, Day(2000, 1, 1));
    {
        // TFixedClock installs its value for the length of its scope; Set changes that value in
        // place.
        TFixedClock Fixed(At(2025, 6, 2));
        EXPECT_EQ(Cs_ClockNow(), At(2025, 6, 2));
        Fixed.Set(At(2026, 1, 15));
        EXPECT_EQ(Cs_ClockNow(), At(2026, 1, 15));
        {
            // A nested fixed clock shadows the outer one, and leaving its scope restores the outer
            // value, so installations stack.
            TFixedClock Inner(At(1999, 12, 31));
            EXPECT_EQ(Cs_ClockNow(), At(1999, 12, 31));
        }
        EXPECT_EQ(Cs_ClockNow(), At(2026, 1, 15));
    }
    EXPECT_NEAR(Cs_ClockNow(), System, 1.0);
}

TEST(Clock, SetClockReturnsThePrevious)
{
    // With no clock installed, Cs_SetClock returns an empty TClockFunc; afterwards Cs_ClockNow
    // returns whatever the lambda gives.
    TClockFunc Old = Cs_SetClock([] { return 45000.5; });
    EXPECT_FALSE(Old);
    EXPECT_EQ(Cs_ClockNow(), 45000.5);
    // Passing nullptr removes the custom clock and returns the one it replaced, which still
    // answers 45000.5; Cs_ClockNow then reads the system time again.
    TClockFunc Mine = Cs_SetClock(nullptr);
    ASSERT_TRUE(Mine);
    EXPECT_EQ(Mine(), 45000.5);
    EXPECT_GT(Cs_ClockNow(), Day(2000, 1, 1));
}

// ---- calendar helpers -------------------------------------------------------------

TEST(Calendar, DayCountsOfKnownDates)
{
    // Day 0 is 1899-12-30, so 2000-01-01 is 36526 and 0001-01-01 is negative.
    EXPECT_EQ(Day(1899, 12, 30), 0.0);
    EXPECT_EQ(Day(1899, 12, 31), 1.0);
    EXPECT_EQ(Day(1900, 1, 1), 2.0);
    EXPECT_EQ(Day(2000, 1, 1), 36526.0);
    EXPECT_EQ(Day(1, 1, 1), -693593.0);
    EXPECT_EQ(Day(9999, 12, 31), 2958465.0);
    double V = 0;
    // Cs_TryEncodeDate reports failure by its result rather than by throwing: 2024 is a leap year;
    // 1900 is not, being divisible by 100 but not by 400. Years 0 and 10000 lie outside 1..9999.
    EXPECT_FALSE(Cs_TryEncodeDate(2025, 2, 29, V));
    EXPECT_TRUE(Cs_TryEncodeDate(2024, 2, 29, V));
    EXPECT_FALSE(Cs_TryEncodeDate(1900, 2, 29, V));
    EXPECT_FALSE(Cs_TryEncodeDate(0, 1, 1, V));
    EXPECT_FALSE(Cs_TryEncodeDate(10000, 1, 1, V));
    EXPECT_FALSE(Cs_TryEncodeDate(2025, 13, 1, V));
    // Hours run 0..23 and minutes 0..59, so 24 and 60 are refused.
    EXPECT_FALSE(Cs_TryEncodeTime(24, 0, 0, 0, V));
    EXPECT_FALSE(Cs_TryEncodeTime(0, 60, 0, 0, V));
}

TEST(Calendar, MonthLengthsAndTwoDigitYears)
{
    struct TMonth { int Year, Month, Days; };
    // A month out of range gives 0 days rather than failing; 2100 and 1900 follow the century
    // rule, 2000 the 400-year exception.
    for (const TMonth M : {TMonth{2024, 2, 29}, TMonth{2100, 2, 28}, TMonth{2000, 2, 29}, TMonth{1900, 2, 28},
                           TMonth{2025, 4, 30}, TMonth{2025, 12, 31}, TMonth{2025, 13, 0}})
        EXPECT_EQ(Cs_DaysInMonth(M.Year, M.Month), M.Days) << M.Year << "-" << M.Month;
    struct TYear { int Written, Now, Year; };
    // The two-digit year is placed by the last two digits of Now: below 50, years 0-49 fall in
    // Now's century and 50-99 in the one before; from 50 up, 0-49 go to the next century and 50-99
    // stay. For example, in 2051, 49 becomes 2149 and 99 becomes 2099.
    for (const TYear Y : {TYear{49, 2025, 2049}, TYear{50, 2025, 1950}, TYear{49, 2051, 2149}, TYear{99, 2051, 2099},
                          TYear{0, 1999, 2000}, TYear{5, 2000, 2005}})
        EXPECT_EQ(Cs_CompleteTwoDigitYear(Y.Written, Y.Now), Y.Year) << Y.Written << " in " << Y.Now;
}

TEST(Calendar, DecodeRoundTripsAndNegativeDays)
{
    // Each value decodes to parts that encode back to the same day, from the first to the last day
    // of the calendar, including negative days before 1899-12-30.
    for (double D : {-693593.0, -1.0, 0.0, 1.0, 36526.0, 45810.0, 2958465.0}) {
        const TDateTimeParts P = Cs_DecodeDateTime(D);
        double Back = 0;
        ASSERT_TRUE(Cs_TryEncodeDate(P.Year, P.Month, P.Day, Back));
        EXPECT_EQ(Back, D);
    }
    // -1.25 is 1899-12-29 06:00 (the time is the absolute fraction).
    const TDateTimeParts P = Cs_DecodeDateTime(-1.25);
    // For a negative value the whole part picks the day (-1 is 1899-12-29) and the absolute
    // fraction picks the time: 0.25 of a day is 06:00. The value is not read as -2 + 0.75.
    EXPECT_EQ(P.Day, 29);
    EXPECT_EQ(P.Hour, 6);
    // Cs_ComposeDateTime applies the same rule backwards: day -1 with time 0.25 gives -1.25, not
    // -0.75.
    EXPECT_EQ(Cs_ComposeDateTime(-1.0, 0.25), -1.25);
    // Values outside the calendar are clamped, never fail.
    EXPECT_EQ(Cs_DecodeDateTime(NAN).Year, 1899);
    // NaN and infinity both give year 1899 rather than an end of the range, while finite extremes
    // go to the nearer end, 9999 or 1.
    EXPECT_EQ(Cs_DecodeDateTime(INFINITY).Year, 1899);
    EXPECT_EQ(Cs_DecodeDateTime(1e300).Year, 9999);
    EXPECT_EQ(Cs_DecodeDateTime(-1e300).Year, 1);
    // DayOfWeek counts from Sunday as 0, so day 0, 1899-12-30, is 6.
    EXPECT_EQ(Cs_DecodeDateTime(Day(2025, 6, 1)).DayOfWeek, 0);   // Sunday
    EXPECT_EQ(Cs_DecodeDateTime(Day(1899, 12, 30)).DayOfWeek, 6); // Saturday
}

// ---- Cs_FormatDate -----------------------------------------------------------------

TEST_F(FormatTest, FormatDateCodeTable)
{
    const std::string V = "2025/06/02 13:04:05";
    const std::vector<TextCase> Cases = {
        {"Cns_GGEEMMDD", Sj("令和07年06月02日")},
        {"Cns_GGEMD", Sj("令和7年6月2日")},
        {"Cns_YYYYMMDDW", Sj("2025年06月02日(月)")},
        {"Cns_YYYYMDW", Sj("2025年6月2日(月)")},
        {"Cns_YYYYMMDD", Sj("2025年06月02日")},
        {"Cns_YYYYMMDDO", "2025/06/02"},
        {"Cns_YYMMDDW", Sj("25年06月02日(月)")},
        {"Cns_YYMMDD", Sj("25年06月02日")},
        {"Cns_YYMMDDO", "25/06/02"},
        {"Cns_YYYYMMDDHHMMSSO", "2025/06/02 13:04:05"},
        {"Cns_HHMM", "13:04"},
        {"Cns_HHMMSS", "13:04:05"},
        {"", ""},
        {"yyyy", "2025"},
        {"yy-m-d(aaa) hh.nn.ss", Sj("25-6-2(月) 13.04.05")},
        {"gg e/ee", Sj("令和 7/07")},
        {"Cns_FOO", "Cns_FOO"},               // no token in it: copied unchanged
        {"YYYY", "YYYY"},                      // tokens are lower case
        {"y a aa g h n s", "y a aa g h n s"},  // partial tokens are plain characters
        {"yyyyy", "2025y"},                    // longest token first, the rest copied
        {Sj("年月日"), Sj("年月日")},            // trail bytes (N, ...) never start a token
    };
    // Codes named Cns_... are looked up whole; other text is scanned for lower-case tokens (yyyy,
    // yy, m, d, aaa, gg, e, ee, hh, nn, ss), longest first, and every other character is copied.
    // So "yyyyy" takes yyyy and copies the last y.
    for (const TextCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        EXPECT_EQ(Cs_FormatDate(V, C.Input), C.Expected);
    }
}

TEST_F(FormatTest, FormatDateEmptyValueGivesEmptyText)
{
    // An empty value gives empty text for every code: a named code, a token pattern, an empty
    // code, or text with no token.
    for (const char* Code : {"Cns_GGEEMMDD", "Cns_YYYYMMDDO", "Cns_HHMMSS", "yyyy", "", "xyz"})
        EXPECT_EQ(Cs_FormatDate("", Code), "") << Code;
}

TEST_F(FormatTest, FormatDateShortValueForms)
{
    // The value is read with Cs_ParseDateTime, hence with Cs_ParseDate's short forms.
    EXPECT_EQ(Cs_FormatDate("20240229", "Cns_YYYYMMDDO"), "2024/02/29");
    // The fixture's clock, 2025/06/02, supplies what the value leaves out: "7/4" takes this year,
    // and "15" takes this year and this month.
    EXPECT_EQ(Cs_FormatDate("7/4", "Cns_YYYYMMDDO"), "2025/07/04");
    EXPECT_EQ(Cs_FormatDate("15", "Cns_YYYYMMDDO"), "2025/06/15");
    // An unreadable date becomes 2000/01/01 instead of raising.
    EXPECT_EQ(Cs_FormatDate("abc", "Cns_YYYYMMDDO"), "2000/01/01");
    // A time with no date sits on day 0, so it prints as 1899/12/30.
    EXPECT_EQ(Cs_FormatDate("13:04", "Cns_YYYYMMDDHHMMSSO"), "1899/12/30 13:04:00");
    EXPECT_EQ(Cs_FormatDate("2025/06/02 1304", "Cns_YYYYMMDDHHMMSSO"), "2025/06/02 00:00:00");
}

TEST_F(FormatTest, WeekdayIsOneKanji)
{
    const char* Names[7] = {"日", "月", "火", "水", "木", "金", "土"};
    // June 1 to 7 covers each weekday once, starting on Sunday to match index 0 of Names.
    for (int D = 1; D <= 7; ++D) {   // 2025-06-01 was a Sunday
        char Value[16];
        std::snprintf(Value, sizeof Value, "2025/06/%02d", D);
        EXPECT_EQ(Cs_FormatDate(Value, "aaa"), Sj(Names[D - 1])) << Value;
    }
}

TEST_F(FormatTest, JapaneseEraBoundaries)
{
    // Each expected text joins the Cns_GGEMD result and the "ggee" result with '|', showing that
    // ee pads the era year to two digits and e does not. Each era's first day is year 1, and the
    // day before it stays in the old era.
    const std::vector<TextCase> Cases = {
        {"2019/05/01", "令和1年5月1日|令和01"},
        {"2019/04/30", "平成31年4月30日|平成31"},
        {"1989/01/08", "平成1年1月8日|平成01"},
        {"1989/01/07", "昭和64年1月7日|昭和64"},
        {"1926/12/25", "昭和1年12月25日|昭和01"},
        {"1926/12/24", "大正15年12月24日|大正15"},
        {"1912/07/30", "大正1年7月30日|大正01"},
        {"1912/07/29", "明治45年7月29日|明治45"},
        {"1868/10/23", "明治1年10月23日|明治01"},
        {"1868/01/25", "明治1年1月25日|明治01"},
        {"1868/01/24", "1868年1月24日|1868"},   // before the first era: no era name, the Gregorian year
        {"2100/01/01", "令和82年1月1日|令和82"},
    };
    for (const TextCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        EXPECT_EQ(Cs_FormatDate(C.Input, "Cns_GGEMD") + "|" + Cs_FormatDate(C.Input, "ggee"), Sj(C.Expected.c_str()));
    }
    EXPECT_EQ(Cs_FormatDate("2025/06/02", "Cns_GGEEMMDD"), Sj("令和07年06月02日"));
    // Five eras, index 0 the oldest and 4 the newest; 2100 shows the newest era's year simply
    // keeps counting.
    ASSERT_EQ(Cs_JapaneseEras().size(), 5u);
    EXPECT_EQ(Cs_JapaneseEras()[0].Name, Sj("明治"));
    EXPECT_EQ(Cs_JapaneseEras()[4].Name, Sj("令和"));
}

TEST_F(FormatTest, SettingChangesApplyAtOnce)
{
    TFormatSettings& S = Cs_FormatSettings();
    // Separator changes take effect at the next call with nothing reloaded, but only for codes
    // that use them; Cns_HHMMSS and the kanji codes ignore them, as the following lines check.
    S.DateSeparator = '-';
    S.TimeSeparator = '.';
    EXPECT_EQ(Cs_NowText("Cns_YYYYMMDDO"), "2025-06-02");
    EXPECT_EQ(Cs_NowText("Cns_YYMMDDOHHMMSS"), "25-06-02 13.04.05");
    EXPECT_EQ(Cs_NowText("Cns_HHMMSS"), "13:04:05");   // fixed ":" in this code
    EXPECT_EQ(Cs_NowText("Cns_YYYYMMDD"), Sj("2025年06月02日"));  // fixed kanji
    // Cs_TextToDate accepts only the date separator currently set, so with '-' set, "2024/02/29"
    // throws.
    EXPECT_EQ(Cs_TextToDate("2024-02-29"), Day(2024, 2, 29));
    EXPECT_THROW(Cs_TextToDate("2024/02/29"), EConvertError);
    // The time part is still recognised by ":" but read with the setting.
    EXPECT_THROW(Cs_ParseDateTime("13:04"), EConvertError);
    S.TimeSeparator = ':';
    // A PM string in front of the time adds 12 hours: 1:30 becomes 13:30.
    S.TimePMString = Sj("夕");
    EXPECT_EQ(Cs_ParseDateTime(Sj("夕") + "1:30"), Time(13, 30));
    // The weekday text comes from ShortDayNames; index 1 is Monday, the weekday of 2025/06/02.
    S.ShortDayNames[1] = "Mon";
    EXPECT_EQ(Cs_NowText("Cns_YYYYMMDDW"), Sj("2025年06月02日(") + "Mon)");
    // The field order of ShortDateFormat drives reading: with dd/mm/yyyy, "02/06/2025" is 2 June,
    // and the two-field "2/6" is day then month in the clock's year.
    S.ShortDateFormat = "dd/mm/yyyy";
    S.DateSeparator = '/';
    EXPECT_EQ(Cs_TextToDate("02/06/2025"), Day(2025, 6, 2));
    EXPECT_EQ(Cs_TextToDate("2/6"), Day(2025, 6, 2));
    // With m/d/yy set, a four-digit year is still accepted in the year field.
    S.ShortDateFormat = "m/d/yy";
    EXPECT_EQ(Cs_TextToDate("6/2/2025"), Day(2025, 6, 2));
}

// ---- Cs_NowText -----------------------------------------------------------------------

TEST_F(FormatTest, NowTextCodeTable)
{
    // Cs_NowText knows only its own table of named codes; anything else, including token patterns
    // and the lower-case "cns_page", comes back unchanged.
    const std::vector<TextCase> Cases = {
        {"Cns_GGEEMMDD", Sj("令和07年06月02日")},
        {"Cns_GGEMD", Sj("令和7年6月2日")},
        {"Cns_YYYYMMDDW", Sj("2025年06月02日(月)")},
        {"Cns_YYYYMDW", Sj("2025年6月2日(月)")},
        {"Cns_YYYYMMDD", Sj("2025年06月02日")},
        {"Cns_YYYYMMDDO", "2025/06/02"},
        {"Cns_YYMMDDW", Sj("25年06月02日(月)")},
        {"Cns_YYMMDD", Sj("25年06月02日")},
        {"Cns_YYMMDDO", "25/06/02"},
        {"Cns_YYMMDDOHHMMSS", "25/06/02 13:04:05"},
        {"Cns_YYMMDDOHHMM", "25/06/02 13:04"},
        {"Cns_HHMM", "13:04"},
        {"Cns_HHMMSS", "13:04:05"},
        {"Cns_YYYYMMDDHHMMSSO", "Cns_YYYYMMDDHHMMSSO"},  // not in the table: the code itself
        {"yyyy", "yyyy"},
        {"", ""},
        {"cns_page", "cns_page"},
    };
    // The counter is recorded so the check after the loop can show that no code in the table moved
    // it.
    const int64_t Page = Cs_PageCounter();
    for (const TextCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        EXPECT_EQ(Cs_NowText(C.Input), C.Expected);
    }
    EXPECT_EQ(Cs_PageCounter(), Page);   // only Cns_PAGE touches the counter
}

TEST(NowTextPage, CountsForTheWholeRun)
{
    // The counter is set to 0 here and again at the end, so other tests find a known value. Each
    // Cns_PAGE call adds one first, so 0 gives "001"; the text is padded to three digits and grows
    // past 999.
    Cs_SetPageCounter(0);
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "001");
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "002");
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "003");
    EXPECT_EQ(Cs_PageCounter(), 3);
    Cs_SetPageCounter(998);
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "999");
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "1000");
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "1001");
    // From INT64_MAX the next page is 1, not an overflowed value.
    Cs_SetPageCounter(INT64_MAX);
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "001");   // no overflow: starts over
    Cs_SetPageCounter(0);
}

TEST(NowTextPage, NotResetByOtherCallsOrSettings)
{
    // Only Cs_SetPageCounter and Cns_PAGE move the counter; a settings reset and other formatting
    // calls leave it at 1.
    Cs_SetPageCounter(0);
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "001");
    Cs_ResetFormatSettings();
    Cs_NowText("Cns_HHMMSS");
    Cs_FormatDate("2025/06/02", "Cns_YYYYMMDDO");
    EXPECT_EQ(Cs_NowText("Cns_PAGE"), "002");
    Cs_SetPageCounter(0);
}

// ---- Cs_ParseDate -----------------------------------------------------------------------

TEST_F(FormatTest, ParseDateOnSecondOfJune2025)
{
    // The digit count of a single field picks its form: 1-2 digits a day in this month, 3-4 month
    // and day in this year, 6 a two-digit year, 8 a full date; 5, 7 and 9 digits fail. Separated
    // fields read as month/day or year/month/day, non-digits such as "R" are skipped, and every
    // failure gives 2000/01/01.
    const std::vector<TextCase> Cases = {
        {"5", "2025/06/05"},
        {"15", "2025/06/15"},
        {"0704", "2025/07/04"},
        {"704", "2025/07/04"},
        {"7/4", "2025/07/04"},
        {"20240229", "2024/02/29"},
        {"2024/2/29", "2024/02/29"},
        {"2024/02/291", "2024/02/29"},   // the day field is cut to two digits
        {"12345", "2000/01/01"},         // five digits
        {"abc", "2000/01/01"},
        {"", "2000/01/01"},
        {"1225", "2025/12/25"},          // not January: this year
        {"12/25", "2025/12/25"},
        {"250704", "2025/07/04"},        // six digits: two-digit year
        {"991231", "1999/12/31"},
        {"491231", "2049/12/31"},
        {"500101", "1950/01/01"},
        {"25/7/4", "2025/07/04"},
        {"R7/6/2", "2007/06/02"},        // digits 7, 6, 2: year 7 completed to 2007
        {"7/", "2025/07/01"},            // day 1 when empty
        {"2024-02-29", "2024/02/29"},    // one field of eight digits
        {"20240230", "2000/01/01"},      // no such day
        {"1234567", "2000/01/01"},       // seven digits
        {"123456789", "2000/01/01"},     // nine digits
        {"0", "2000/01/01"},             // 2025/06/00
        {"00", "2000/01/01"},
        {"99/99/99", "2000/01/01"},
        {" 2024/02/29", "2024/02/29"},
        {"2024/ 2/ 29", "2024/02/29"},
        {"99999999999999999999/1/1", "2000/01/01"},
        {"1/99999999999999999999", "2000/01/01"},
    };
    for (const TextCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        const double V = Cs_ParseDate(C.Input);
        // Every result is a whole day count.
        EXPECT_EQ(V, std::floor(V));   // a day, no time of day
        char Buf[32];
        const TDateTimeParts P = Cs_DecodeDateTime(V);
        // Comparing as text makes a failure show the date that was read.
        std::snprintf(Buf, sizeof Buf, "%04d/%02d/%02d", P.Year, P.Month, P.Day);
        EXPECT_EQ(std::string(Buf), C.Expected);
    }
}

TEST_F(FormatTest, ParseDateInJanuary2026)
{
    // With the clock in January, a month and day with no year are put in the previous year only
    // when the month is December; other months stay in the clock's year.
    Clock.Set(At(2026, 1, 15, 9, 0, 0));
    const std::vector<TextCase> Cases = {
        {"1225", "2025/12/25"},    // December in January: last year
        {"12/25", "2025/12/25"},
        {"1125", "2026/11/25"},
        {"11/25", "2026/11/25"},
        {"0105", "2026/01/05"},
        {"1/5", "2026/01/05"},
        {"105", "2026/01/05"},
        {"5", "2026/01/05"},
        {"31", "2026/01/31"},
        {"1231", "2025/12/31"},
    };
    for (const TextCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        EXPECT_EQ(Cs_FormatDate(C.Input, "Cns_YYYYMMDDO"), C.Expected);
    }
    // From February on, December stays in the clock's year.
    Clock.Set(At(2026, 2, 1));
    EXPECT_EQ(Cs_FormatDate("1225", "Cns_YYYYMMDDO"), "2026/12/25");
    EXPECT_EQ(Cs_FormatDate("12/25", "Cns_YYYYMMDDO"), "2026/12/25");
    Clock.Set(At(2025, 12, 31));
    EXPECT_EQ(Cs_FormatDate("1225", "Cns_YYYYMMDDO"), "2025/12/25");
}

TEST_F(FormatTest, TwoDigitYearsFollowOraclesRR)
{
    // 2025: 00-49 this century, 50-99 the last one.
    EXPECT_EQ(Cs_TextToDate("00/01/01"), Day(2000, 1, 1));
    EXPECT_EQ(Cs_TextToDate("49/12/31"), Day(2049, 12, 31));
    EXPECT_EQ(Cs_TextToDate("50/01/01"), Day(1950, 1, 1));
    EXPECT_EQ(Cs_TextToDate("99/12/31"), Day(1999, 12, 31));
    EXPECT_EQ(Cs_TextToDate("5/1/1"), Day(2005, 1, 1));
    // 2075: 00-49 the next century, 50-99 this one.
    Clock.Set(At(2075, 6, 1));
    // In 2075 the last two digits are 50 or more, so 49 moves to the next century.
    EXPECT_EQ(Cs_TextToDate("49/12/31"), Day(2149, 12, 31));
    EXPECT_EQ(Cs_TextToDate("50/01/01"), Day(2050, 1, 1));
    EXPECT_EQ(Cs_TextToDate("99/12/31"), Day(2099, 12, 31));
}

TEST_F(FormatTest, ParseDateReportsItsStatusInResultText)
{
    // Cs_ResultText is global: Cs_ParseDate writes "ERROR" on failure and leaves it alone
    // otherwise, so the test sets it before each check and empties it at the end.
    Cs_ResultText = "OK";
    Cs_ParseDate("2025/06/02");
    EXPECT_EQ(Cs_ResultText, "OK");        // a successful reading leaves it alone
    Cs_ParseDate("");
    EXPECT_EQ(Cs_ResultText, "OK");        // the empty text is no error
    Cs_ParseDate("abc");
    EXPECT_EQ(Cs_ResultText, "ERROR");
    Cs_ResultText = "";
    // A well-formed date that does not exist counts as an error.
    Cs_ParseDate("2025/02/30");
    EXPECT_EQ(Cs_ResultText, "ERROR");
    Cs_ResultText = "";
}

// ---- Cs_TextToDate ------------------------------------------------------------------------

TEST_F(FormatTest, TextToDateReadsAndRaises)
{
    // Cs_TextToDate is strict where Cs_ParseDate falls back: bad text throws EConvertError instead
    // of giving 2000/01/01, though blanks around fields and a trailing separator are allowed.
    EXPECT_EQ(Cs_TextToDate("2025/06/02"), Day(2025, 6, 2));
    EXPECT_EQ(Cs_TextToDate("2025/6/2"), Day(2025, 6, 2));
    EXPECT_EQ(Cs_TextToDate(" 2025 / 6 / 2 "), Day(2025, 6, 2));
    EXPECT_EQ(Cs_TextToDate("2025/06/02/"), Day(2025, 6, 2));
    EXPECT_EQ(Cs_TextToDate("6/2"), Day(2025, 6, 2));          // current year
    // The year is read as a number, so leading zeros do not add digits: "0002025" is 2025, yet
    // "20245" is refused below.
    EXPECT_EQ(Cs_TextToDate("0002025/06/02"), Day(2025, 6, 2)); // leading zeros do not count
    // Years below 50 get 36525 days (a hundred years) added.
    EXPECT_EQ(Cs_TextToDate("0025/03/01"), Day(25, 3, 1) + 36525);
    EXPECT_EQ(Cs_TextToDate("049/12/31"), Day(49, 12, 31) + 36525);
    EXPECT_EQ(Cs_TextToDate("0050/01/01"), Day(50, 1, 1));
    // Refused: empty text, a year alone, a nonexistent day, trailing text or a time, an empty
    // field, year 0, and a separator other than the one set.
    for (const char* Bad : {"", "abc", "2025", "2025/13/01", "2025/02/29", "2025/06/02x", "20245/01/01",
                            "2025//02", "0000/01/01", "2025/06/02 10:00", "/06/02", "2025-06-02"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(Cs_TextToDate(Bad), EConvertError);
    }
    try {
        Cs_TextToDate("xyz");
        FAIL();
    } catch (const std::exception& E) {
        // The message quotes the input in single quotes, followed by a fixed text.
        EXPECT_EQ(std::string(E.what()), "'xyz' " + Sj("は正しい日付ではありません"));
    }
}

// ---- Cs_ParseDateTime -------------------------------------------------------------------

TEST_F(FormatTest, ParseDateTimeParts)
{
    // EXPECT_DOUBLE_EQ because the date and the time fraction are added as doubles.
    struct Case { std::string Text; double Expected; };
    // The date goes through Cs_ParseDate's forms; the text after the first blank is a time only if
    // it has ':'. AM/PM may come before or after the time, 12 AM is 0 and 12 PM is 12, and ".5"
    // seconds is 500 ms.
    const std::vector<Case> Cases = {
        {"2025/06/02 13:04:05", At(2025, 6, 2, 13, 4, 5)},
        {"2025/06/02 13:04", At(2025, 6, 2, 13, 4)},
        {"2025/06/02", Day(2025, 6, 2)},
        {"13:04:05", Time(13, 4, 5)},                        // time only: day 0
        {"2025/06/02 1304", Day(2025, 6, 2)},                // time part without ":" is dropped
        {"2025/06/02 ", Day(2025, 6, 2)},
        {"", 0.0},
        {"   ", 0.0},
        {"  2025/06/02  13:04", At(2025, 6, 2, 13, 4)},     // leading blanks skipped
        {"20250602 8:5:9", At(2025, 6, 2, 8, 5, 9)},
        {"7/4 0:00", Day(2025, 7, 4)},
        {"2025/06/02 1:30 PM", At(2025, 6, 2, 13, 30)},
        {"2025/06/02 12:00 am", Day(2025, 6, 2)},
        {"2025/06/02 " + Sj("午後") + "1:30", At(2025, 6, 2, 13, 30)},
        {"2025/06/02 " + Sj("午前") + " 11:59:59", At(2025, 6, 2, 11, 59, 59)},
        {"12:00 PM", Time(12, 0)},                            // the field is the whole time part
        {"2025/06/02 13:04:05.5", Cs_ComposeDateTime(Day(2025, 6, 2), Time(13, 4, 5, 500))},
        {"1899/12/29 06:00", -1.25},                           // before day 0
        {"abc 10:00", Day(2000, 1, 1) + Time(10, 0)},          // unreadable date: 2000/01/01
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_DOUBLE_EQ(Cs_ParseDateTime(C.Text), C.Expected);
    }
    // The negative value formats back the same way, 06:00 on 1899/12/29, by the absolute-fraction
    // rule.
    EXPECT_EQ(Cs_FormatDate("1899/12/29 06:00", "Cns_YYYYMMDDHHMMSSO"), "1899/12/29 06:00:00");
}

TEST_F(FormatTest, UnreadableTimeRaisesTheConversionError)
{
    // Unlike dates, times never fall back: out-of-range hours, minutes or seconds, an empty field,
    // four fields, trailing text and an hour over 12 with PM all throw, and Cs_FormatDate lets the
    // error through.
    for (const char* Bad : {"2025/06/02 25:00", "2025/06/02 ab:cd", "2025/06/02 10:60", "2025/06/02 10:",
                            ":", "10:00:00:00", "2025/06/02 10:00 xyz", "2025/06/02 13:00 PM",
                            "2025/06/02 10:00:61", "12:34x"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(Cs_ParseDateTime(Bad), EConvertError);
        EXPECT_THROW(Cs_FormatDate(Bad, "Cns_YYYYMMDDO"), EConvertError);
    }
    try {
        Cs_ParseDateTime("25:00");
        FAIL();
    } catch (const EConvertError& E) {
        // The time message has the same quoted form as the date message, with a different fixed
        // text.
        EXPECT_EQ(std::string(E.what()), "'25:00' " + Sj("は正しい時刻ではありません"));
    }
}
