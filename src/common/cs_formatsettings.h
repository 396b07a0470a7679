// The program-wide format settings record.
//
// One record for the whole run. It starts from the Japanese regional defaults
// the system was made for (not from the POSIX locale, whose C default has the
// US day order): short date "yyyy/mm/dd", date separator "/", time separator
// ":", AM/PM "午前"/"午後", currency "\" with 0 decimals, and so on.
// All texts are Shift-JIS (CP932) bytes.
//
// Every date, number and literal routine reads this record at each call, so a
// change (the main window's decimals buttons, the display-format screen)
// applies at once to every later conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TFormatSettings {
    std::string CurrencyString;          // currency symbol
    uint8_t CurrencyFormat = 0;          // LOCALE_ICURRENCY, 0..3
    uint8_t NegCurrFormat = 0;           // LOCALE_INEGCURR, 0..15
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    uint8_t CurrencyDecimals = 0;
    char DateSeparator = '/';
    std::string ShortDateFormat;
    std::string LongDateFormat;
    char TimeSeparator = ':';
    std::string TimeAMString;
    std::string TimePMString;
    std::string ShortTimeFormat;
    std::string LongTimeFormat;
    std::array<std::string, 12> ShortMonthNames;  // [0] = January
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames;     // [0] = Sunday
    std::array<std::string, 7> LongDayNames;
};

// The Japanese regional defaults (a fresh copy).
TFormatSettings Cs_JapaneseFormatSettings();

// The one program-wide record; read it and change it in place.
TFormatSettings& Cs_FormatSettings();

// Puts the Japanese defaults back (program start state; used by tests).
void Cs_ResetFormatSettings();
