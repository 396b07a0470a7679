// How the data grid shows a value and reads a typed text back: one routine
// per kind of field, following the program-wide format settings
// (cs_formatsettings.h) at the moment of each call, so the decimals buttons
// and the display format screen apply at once. Free of Qt.
//
// Values are in the driver's exact text forms (db_driver.h): numbers with
// "." and no grouping, dates "YYYY/MM/DD HH:MM:SS", timestamps with their
// fraction digits. Unlike the rest of browser_core, the texts here are UTF-8
// on both sides: a value goes from the driver to the screen and back without
// passing through Shift-JIS, where a character Shift-JIS lacks would be lost.
//
//   kind       shown                                   edited / read back
//   Text       the text                                the text as typed
//   Integer    the digits                              sign and digits; thousand separators allowed
//   Number     the exact number, decimal separator     the same; thousand separators allowed
//   Currency   rounded to the currency decimals, with  the exact number; the currency string and
//              thousand separators and the currency    thousand separators allowed
//              string, placed by the currency formats
//   Date       short date format and, unless it is     the date (year, month, day in the order of
//              midnight, long time format              the short date format, or 8 digits) and
//                                                      an optional time h:mm[:ss]
//   Timestamp  as Date, the time always, the fraction  as Date, with an optional fraction
//   Bytes      hexadecimal (RAW)                       not edited in the grid
//   LargeBytes "(BLOB)"                                not edited in the grid
//
// An empty text reads back as NULL, as Oracle takes an empty text; so does a
// blank one in every field but a text field, which keeps its blanks.
// A value that is not in the form its kind expects (a file written by
// another program) is shown as it is.
#pragma once

#include "db/db_fieldtypes.h"

#include <string>
#include <string_view>

enum class TGridKind { Text, Integer, Number, Currency, Date, Timestamp, Bytes, LargeBytes };

// The kind of a field; which numbers are currency is the type table's
// decision (TFieldDesc::Currency, db_fieldtypes.cpp).
TGridKind GridKindOf(const TFieldDesc& Field);

// The text a cell shows for a value that is not null.
std::string GridDisplayText(const TFieldDesc& Field, std::string_view Value);

// The text an editor starts with: the whole value, nothing rounded away.
std::string GridEditText(const TFieldDesc& Field, std::string_view Value);

// Whether the grid lets the user type into fields of this kind.
bool GridKindEditable(TGridKind Kind);

// A typed text read back.
struct TGridInput {
    bool Ok = false;
    bool Null = false;
    std::string Value;   // the driver's form, when Ok and not Null
    std::string Error;   // when not Ok: what is wrong and what is expected (UTF-8)
};
TGridInput GridReadText(const TFieldDesc& Field, std::string_view Typed);

// ---- The pieces, for the exports and the tests --------------------------------

// A plain decimal number text ("-1234.5", "1.5E+25") rounded half away from
// zero to Decimals digits and laid out as a currency amount with the format
// settings: "¥1,235" for 1234.5 with 0 decimals under the Japanese defaults
// (the currency string's byte 0x5C is shown as the yen sign, U+00A5, as
// Japanese fonts draw it). False when Number is no finite decimal number.
bool GridFormatCurrency(std::string_view Number, int Decimals, std::string& Out);

// A date-time of the driver's form under a date or time pattern of the
// format settings (Shift-JIS pattern, UTF-8 result): yyyy yy m mm mmm mmmm
// d dd ddd dddd h hh n nn s ss am/pm ampm, "/" and ":" as the separators of
// the settings, text in quotes as it is; m and mm right after h or hh are
// minutes.
std::string GridFormatDateTime(std::string_view Value, const std::string& PatternSjis);
