// Values as the stand-in's engine (SQLite) holds them, and their conversion
// to and from the forms a client program binds and defines: Oracle's NUMBER
// bytes, the 7-byte DATE, and texts made by the session's NLS formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

struct TValue {
    enum class TKind { Null, Integer, Real, Text, Blob };
    TKind Kind = TKind::Null;
    long long Int = 0;
    double Real = 0;
    std::string Bytes;   // text or blob
};

// A decimal number as sign, significant digits and the position of the
// decimal point (value = 0.Digits x 10^Point).
struct TDecimal {
    bool Negative = false;
    std::string Digits;   // no leading or trailing zeros; empty for zero
    int Point = 0;
};

bool DecimalOfValue(const TValue& Value, TDecimal& Out);   // numbers and numeric texts
std::optional<TDecimal> DecimalOfText(std::string_view Text, char DecimalChar = '.');

// Oracle's NUMBER bytes (without the VARNUM length byte); nothing for a
// value beyond NUMBER's range.
std::optional<std::string> NumberBytesOf(const TDecimal& Number);
// The engine value of NUMBER bytes: an integer when it is whole and fits 64
// bits, else the nearest double. False for bytes that are no number.
bool ValueOfNumberBytes(const unsigned char* Bytes, size_t Size, TValue& Out);

// Date and time as texts hold them: "YYYY/MM/DD HH:MM:SS" with an optional
// fraction.
struct TDateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    std::string Fraction;   // digits after the point
};
bool DateTimeOfText(std::string_view Text, TDateTime& Out);
std::string TextOfDateTime(const TDateTime& D);   // without the fraction
bool DateBytesOf(const TDateTime& D, unsigned char* Bytes);
bool DateTimeOfBytes(const unsigned char* Bytes, TDateTime& Out);

// A date or timestamp formatted by an Oracle format mask (YYYY RRRR YY RR MM
// MON DD HH24 HH12 HH MI SS FF FF1-9 X AM PM TZR and punctuation). FF alone
// gives FractionDigits digits. False for a mask element it does not know.
bool FormatDateTime(const TDateTime& D, std::string_view Mask, int FractionDigits, std::string& Out);

// A number's text as Oracle converts it without a format: no leading zero
// before the decimal character (".5"), the shortest digits.
std::string OracleNumberText(const TDecimal& Number, char DecimalChar);

// Upper case of ASCII letters.
std::string Upper(std::string_view Text);

} // namespace standin
