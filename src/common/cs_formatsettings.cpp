#include "common/cs_formatsettings.h"

// Shift-JIS bytes of the Japanese texts (CP932):
//   年 94 4E   月 8C 8E   日 93 FA   火 89 CE   水 90 85   木 96 D8
//   金 8B E0   土 93 79   曜 97 6A   午前 8C DF 91 4F   午後 8C DF 8C E3
namespace {
const char* const kNen = "\x94\x4E";   // 年
const char* const kTsuki = "\x8C\x8E"; // 月
const char* const kHi = "\x93\xFA";    // 日
const char* const kYou = "\x97\x6A";   // 曜

const char* const kDayKanji[7] = {
    "\x93\xFA", // 日
    "\x8C\x8E", // 月
    "\x89\xCE", // 火
    "\x90\x85", // 水
    "\x96\xD8", // 木
    "\x8B\xE0", // 金
    "\x93\x79", // 土
};
} // namespace

TFormatSettings Cs_JapaneseFormatSettings()
{
    TFormatSettings S;
    S.CurrencyString = "\\";    // the backslash byte, shown as the yen sign in Japanese fonts
    S.CurrencyFormat = 0;       // ja-JP: symbol before the amount, no blank ("\1")
    S.NegCurrFormat = 1;        // ja-JP: "-\1"
    S.ThousandSeparator = ',';
    S.DecimalSeparator = '.';
    S.CurrencyDecimals = 0;
    S.DateSeparator = '/';
    S.ShortDateFormat = "yyyy/mm/dd";
    S.LongDateFormat = std::string("yyyy") + kNen + "m" + kTsuki + "d" + kHi;
    S.TimeSeparator = ':';
    S.TimeAMString = "\x8C\xDF\x91\x4F"; // 午前
    S.TimePMString = "\x8C\xDF\x8C\xE3"; // 午後
    S.ShortTimeFormat = "h:mm";
    S.LongTimeFormat = "h:mm:ss";
    for (int M = 0; M < 12; ++M) {
        S.ShortMonthNames[M] = std::to_string(M + 1) + kTsuki;
        S.LongMonthNames[M] = S.ShortMonthNames[M];
    }
    for (int D = 0; D < 7; ++D) {
        S.ShortDayNames[D] = kDayKanji[D];
        S.LongDayNames[D] = std::string(kDayKanji[D]) + kYou + kHi;
    }
    return S;
}

TFormatSettings& Cs_FormatSettings()
{
    static TFormatSettings Settings = Cs_JapaneseFormatSettings();
    return Settings;
}

void Cs_ResetFormatSettings() { Cs_FormatSettings() = Cs_JapaneseFormatSettings(); }
