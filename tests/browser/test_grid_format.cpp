// How the grid shows values and reads typed texts back, under the program's
// format settings: currency amounts, numbers, dates, timestamps, bytes.
#include "browser/grid_format.h"

#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the descriptor through the Oracle type parser, so each case is classified as a real
// column of that type would be; the name COL is what the read-back errors cite, as in "(列 COL)".
TFieldDesc Field(const char* OracleType)
{
    TFieldDesc D = Db_FieldDescForOracleType(Db_ParseOracleTypeName(OracleType));
    D.Name = "COL";
    return D;
}

// The settings of a case, put back afterwards.
class TSettings {
public:
    // Resets the shared format settings before applying the change, so a case starts from the
    // defaults whatever the previous case left behind; a null function keeps the defaults
    // unchanged.
    explicit TSettings(const std::function<void(TFormatSettings&)>& Change)
    {
        Cs_ResetFormatSettings();
        if (Change) Change(Cs_FormatSettings());
    }
    // Resetting again on destruction keeps one case's separators or currency form from reaching
    // later cases or later tests.
    ~TSettings() { Cs_ResetFormatSettings(); }
};

// CurrencyDecimals is an 8-bit field, so the count is narrowed explicitly; the cases here use 0, 2
// and 6.
void Decimals(TFormatSettings& S, int N) { S.CurrencyDecimals = static_cast<uint8_t>(N); }

// Day(2025, 6, 2) gives the date value that the read-back test hands to its fixed clock; the
// success flag of Cs_TryEncodeDate is not looked at.
double Day(int Y, int M, int D)
{
    double Value = 0;
    Cs_TryEncodeDate(Y, M, D, Value);
    return Value;
}

} // namespace

// NUMBER(10,2) becomes Currency, while NUMBER(12) and unqualified NUMBER become Number and
// NUMBER(4) becomes Integer. RAW is shown as Bytes, BLOB as LargeBytes, and CLOB stays Text.
TEST(GridFormat, KindsFollowTheTypeTable)
{
    EXPECT_EQ(GridKindOf(Field("NUMBER(10,2)")), TGridKind::Currency);
    EXPECT_EQ(GridKindOf(Field("NUMBER(12)")), TGridKind::Number);
    EXPECT_EQ(GridKindOf(Field("NUMBER(4)")), TGridKind::Integer);
    EXPECT_EQ(GridKindOf(Field("NUMBER")), TGridKind::Number);
    EXPECT_EQ(GridKindOf(Field("DATE")), TGridKind::Date);
    EXPECT_EQ(GridKindOf(Field("TIMESTAMP(6)")), TGridKind::Timestamp);
    EXPECT_EQ(GridKindOf(Field("RAW(4)")), TGridKind::Bytes);
    EXPECT_EQ(GridKindOf(Field("BLOB")), TGridKind::LargeBytes);
    EXPECT_EQ(GridKindOf(Field("CLOB")), TGridKind::Text);
}

// Every amount is shown through a NUMBER(12,2) column. A null settings function leaves the
// defaults, so 1234.5 is shown with no decimals as ¥1,235, while Decimals(S, 2) gives ¥1,234.50.
TEST(GridFormat, CurrencyAmountsUseTheCurrencySettings)
{
    struct TCase {
        const char* Value;
        std::function<void(TFormatSettings&)> Settings;
        const char* Shown;
    };
    const TCase Cases[] = {
        {"1234.5", nullptr, "¥1,235"},   // 0 decimals, rounded half up; the byte 0x5C shown as the yen sign
        {"1234.5", [](TFormatSettings& S) { Decimals(S, 2); }, "¥1,234.50"},
        {"-1234.5", [](TFormatSettings& S) { Decimals(S, 2); }, "-¥1,234.50"},
        {"999.995", [](TFormatSettings& S) { Decimals(S, 2); }, "¥1,000.00"},  // the carry runs through
        {"-0.004", [](TFormatSettings& S) { Decimals(S, 2); }, "¥0.00"},       // no minus for a zero
        {"0.1234565", [](TFormatSettings& S) { Decimals(S, 6); }, "¥0.123457"},
        {"1.5E+25", nullptr, "¥15,000,000,000,000,000,000,000,000"},
        {"1234567", [](TFormatSettings& S) { S.NegCurrFormat = 0; }, "¥1,234,567"},
        {"-12", [](TFormatSettings& S) { S.NegCurrFormat = 0; }, "(¥12)"},
        {"-12", [](TFormatSettings& S) { S.NegCurrFormat = 8; S.CurrencyString = Cs_Utf8ToSjis("円"); }, "-12 円"},
        {"12", [](TFormatSettings& S) { S.CurrencyFormat = 3; S.CurrencyString = Cs_Utf8ToSjis("円"); }, "12 円"},
        {"1234.5",
         [](TFormatSettings& S) {
             Decimals(S, 2);
             S.ThousandSeparator = '.';
             S.DecimalSeparator = ',';
         },
         "¥1.234,50"},
        {"-5", [](TFormatSettings& S) { S.NegCurrFormat = 200; }, "-¥5"},     // out of range: the Japanese form
    };
    for (const TCase& C : Cases) {
        // The scope is built and destroyed once per iteration, so each case's settings hold only
        // while its own value is formatted.
        TSettings Scope(C.Settings);
        EXPECT_EQ(GridDisplayText(Field("NUMBER(12,2)"), C.Value), C.Shown) << C.Value;
    }
    // The editor starts with the whole number, whatever is shown.
    TSettings Scope([](TFormatSettings& S) { Decimals(S, 0); });
    // With 0 currency decimals the amount would be shown rounded, yet the editor still receives
    // 1234.56 in full.
    EXPECT_EQ(GridEditText(Field("NUMBER(12,2)"), "1234.56"), "1234.56");
}

TEST(GridFormat, OtherValuesAsShown)
{
    struct TCase {
        const char* Type;
        std::string Value;
        const char* Shown;
    };
    const TCase Cases[] = {
        {"NUMBER(4)", "-42", "-42"},
        {"NUMBER", "0.30000000000000004", "0.30000000000000004"},   // never rounded
        {"NUMBER", "1.5E+25", "1.5E+25"},
        {"NUMBER", "n/a", "n/a"},                                   // another program's text
        {"DATE", "2024/01/05 00:00:00", "2024/01/05"},
        {"DATE", "2024/01/05 09:05:07", "2024/01/05 9:05:07"},
        {"DATE", "2024/13/05 00:00:00", "2024/13/05 00:00:00"},     // no date: as it is
        {"TIMESTAMP(6)", "2024/01/05 00:00:00.123456", "2024/01/05 0:00:00.123456"},
        {"TIMESTAMP(0)", "2024/01/05 13:45:00", "2024/01/05 13:45:00"},
        {"RAW(3)", std::string("\x01\xAB\x00", 3), "01AB00"},
        {"BLOB", "\x89PNG", "(BLOB)"},
        {"VARCHAR2(10)", "テキスト", "テキスト"},
    };
    // Type and value are streamed on failure because several cases share one type, such as the
    // four NUMBER cases.
    for (const TCase& C : Cases) EXPECT_EQ(GridDisplayText(Field(C.Type), C.Value), C.Shown) << C.Type << " " << C.Value;

    // The settings' separators.
    TSettings Scope([](TFormatSettings& S) {
        S.DecimalSeparator = ',';
        S.DateSeparator = '-';
        S.LongTimeFormat = "hh:nn:ss";
    });
    // Only the decimal separator changes here, so -0.5 is shown as -0,5.
    EXPECT_EQ(GridDisplayText(Field("NUMBER"), "-0.5"), "-0,5");
    // The date separator becomes '-' and the long time format hh:nn:ss pads the hour, so 9:05:07
    // is shown as 09:05:07.
    EXPECT_EQ(GridDisplayText(Field("DATE"), "2024/01/05 09:05:07"), "2024-01-05 09:05:07");
    // With the '-' separator still set, m and d give 1 and 5 without padding. The day name is
    // index 5 of the settings' ShortDayNames, and 21:05 under ampm shows as 9:05 followed by the
    // settings' PM string.
    EXPECT_EQ(GridFormatDateTime("2024/01/05 21:05:07", "yyyy/m/d(ddd) h:mm ampm"),
              "2024-1-5(" + Cs_SjisToUtf8(Cs_FormatSettings().ShortDayNames[5]) + ") 9:05 "
                  + Cs_SjisToUtf8(Cs_FormatSettings().TimePMString));
}

TEST(GridFormat, TypedTextsReadBackToTheDriversForm)
{
    // Pins the current date to 2025/06/02 while the cases run, so the readings do not depend on
    // the day the test is run.
    const TFixedClock Clock(Day(2025, 6, 2));
    struct TCase {
        const char* Type;
        const char* Typed;
        const char* Value;     // nullptr: NULL
        bool Ok = true;
        const char* ErrorPart = "";
    };
    const TCase Cases[] = {
        {"NUMBER(4)", " -12 ", "-12"},
        {"NUMBER(4)", "1,234", "1234"},
        {"NUMBER(4)", "12-", "-12"},
        {"NUMBER(4)", "0012", "12"},
        {"NUMBER(4)", "", nullptr},
        {"NUMBER(4)", "   ", nullptr},
        {"NUMBER(4)", "12345", "", false, "整数部は 4 桁まで"},
        {"NUMBER(4)", "1.5", "", false, "整数を入力"},
        {"NUMBER(4)", "abc", "", false, "は数値ではありません (列 COL)"},
        {"NUMBER(4)", "1-2", "", false, "数値ではありません"},
        {"NUMBER(10,2)", "\\1,234.50", "1234.5"},
        {"NUMBER(10,2)", "¥1,234.50", "1234.5"},
        {"NUMBER(10,2)", "￥ -3", "-3"},
        {"NUMBER(10,2)", "(1.5)", "-1.5"},
        {"NUMBER(10,2)", "-0.00", "0"},
        {"NUMBER(10,2)", "1.234", "", false, "小数部は 2 桁まで"},
        {"NUMBER(10,2)", "123456789", "", false, "整数部は 8 桁まで"},
        {"NUMBER(10,2)", "1e3", "", false, "数値ではありません"},
        {"NUMBER", "0.30000000000000004", "0.30000000000000004"},
        {"NUMBER", "-1.5e3", "-1.5E3"},
        {"NUMBER", "1.2.3", "", false, "数値ではありません"},
        {"DATE", "2024/1/5", "2024/01/05 00:00:00"},
        {"DATE", "2024-01-05 13:45", "2024/01/05 13:45:00"},
        {"DATE", "20240105 9:05:07", "2024/01/05 09:05:07"},
        {"DATE", "24/1/5", "2024/01/05 00:00:00"},
        {"DATE", "2024/02/30", "", false, "は日付ではありません (列 COL)。2025/01/31 または 2025/01/31 13:45:00 の形"},
        {"DATE", "2024/01/05 24:00", "", false, "日付ではありません"},
        {"DATE", "2024/01/05 13:45:00.5", "", false, "日付ではありません"},
        {"DATE", "tomorrow", "", false, "日付ではありません"},
        {"TIMESTAMP(6)", "2024/01/05 13:45:00.5", "2024/01/05 13:45:00.5"},
        {"TIMESTAMP(6)", "2024/01/05", "2024/01/05 00:00:00"},
        {"VARCHAR2(10)", " a ", " a "},
        {"VARCHAR2(10)", "", nullptr},
        {"RAW(4)", "01", "", false, "バイナリ"},
    };
    for (const TCase& C : Cases) {
        // Every case reads through a fresh descriptor, and the typed text is passed exactly as
        // written, spaces included.
        const TGridInput In = GridReadText(Field(C.Type), C.Typed);
        SCOPED_TRACE(std::string(C.Type) + " '" + C.Typed + "'");
        ASSERT_EQ(In.Ok, C.Ok) << In.Error;
        if (!C.Ok) {
            // The expected part need only occur somewhere in the error, so a case can check a
            // short phrase such as 日付ではありません.
            EXPECT_NE(In.Error.find(C.ErrorPart), std::string::npos) << In.Error;
            // The message starts with what was typed (a binary column takes nothing).
            if (std::string(C.Type).rfind("RAW", 0) != 0) {
                // rfind with position 0 tests for a prefix, so the message must begin with the
                // typed text in quotes, for example '12345' before 整数部は 4 桁まで.
                EXPECT_EQ(In.Error.rfind(std::string("'") + C.Typed + "'", 0), 0u) << In.Error;
            }
            // A refused text has no value or null flag worth checking, so the loop moves on to the
            // next case.
            continue;
        }
        // Null is expected exactly where the case gives nullptr: an empty or all-blank text for
        // NUMBER(4) and an empty text for VARCHAR2(10). The text " a " keeps its spaces.
        EXPECT_EQ(In.Null, C.Value == nullptr);
        if (C.Value) {
            EXPECT_EQ(In.Value, C.Value);
        }
    }
}

// Whatever the editor is given must come back from GridReadText as the same driver text, for each
// kind of column.
TEST(GridFormat, WhatTheEditorShowsReadsBackUnchanged)
{
    struct TCase {
        const char* Type;
        const char* Value;
    };
    const TCase Cases[] = {
        {"NUMBER(4)", "-42"},           {"NUMBER(10,2)", "1234.5"},
        {"NUMBER", "0.30000000000000004"}, {"DATE", "2024/01/05 00:00:00"},
        {"DATE", "2024/12/31 23:59:59"}, {"TIMESTAMP(6)", "2024/01/05 00:00:00.000001"},
        {"VARCHAR2(10)", "表"},
    };
    // Under the defaults and under other separators.
    for (bool Other : {false, true}) {
        // Other is captured by value, and the default pass returns right after setting two
        // currency decimals. The other pass also swaps the thousand and decimal separators and
        // sets '-' for dates and '.' for times.
        TSettings Scope([Other](TFormatSettings& S) {
            Decimals(S, 2);
            if (!Other) return;
            S.DecimalSeparator = ',';
            S.ThousandSeparator = '.';
            S.DateSeparator = '-';
            S.TimeSeparator = '.';
        });
        for (const TCase& C : Cases) {
            // The edit text is produced under the current scope's separators, so the read-back
            // that follows must accept those same separators.
            const std::string Edit = GridEditText(Field(C.Type), C.Value);
            const TGridInput In = GridReadText(Field(C.Type), Edit);
            EXPECT_TRUE(In.Ok) << C.Type << " " << Edit << ": " << In.Error;
            EXPECT_EQ(In.Value, C.Value) << C.Type << " shown for editing as " << Edit;
        }
    }
}
