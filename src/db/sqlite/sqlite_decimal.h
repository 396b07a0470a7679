// Exact decimal numbers for the embedded engine. SQLite holds a number as a
// 64-bit integer or a double; Oracle's NUMBER keeps the decimal digits it was
// given. Values given as text (literals, bound parameters, strings written to
// number columns) are read here digit for digit, rounded to a column's scale
// as Oracle rounds (half away from zero, on the decimal digits, never on a
// double's binary value), and held only when SQLite can hold exactly those
// digits: as an integer, or as a double whose shortest text gives them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TDecimal {
    bool Negative = false;
    std::string Digits;   // no leading or trailing zeros; empty for zero
    int Exponent = 0;     // the value is Digits x 10^Exponent

    bool IsZero() const { return Digits.empty(); }
    bool operator==(const TDecimal&) const = default;
};

// Oracle's number text: blanks around it, a sign, digits with a point, an
// exponent (E or e). Nothing for any other text.
std::optional<TDecimal> Dec_Parse(std::string_view Text);
TDecimal Dec_FromInteger(long long Value);
// The digits of a double's shortest exact text (finite values only).
TDecimal Dec_FromDouble(double Value);

// Rounded to Scale digits after the point (before it when negative), half
// away from zero.
TDecimal Dec_Round(const TDecimal& Value, int Scale);
// Cut to Scale digits after the point (before it when negative).
TDecimal Dec_Truncate(const TDecimal& Value, int Scale);
// How many digits stand before the point: 10^(M-1) <= |Value| < 10^M (0 for
// zero; 0 or less below 1: 0.05 gives -1).
int Dec_Magnitude(const TDecimal& Value);
// Significant digits.
inline int Dec_Precision(const TDecimal& Value) { return static_cast<int>(Value.Digits.size()); }

// Plain decimal text: "-123.45", "0.5", "100".
std::string Dec_Text(const TDecimal& Value);
// As Oracle writes a number into a text: no zero before the point (".5",
// "-.5"); beyond 40 characters in scientific form ("1.5E+125").
std::string Dec_OracleText(const TDecimal& Value);

// What SQLite can hold of a decimal: exactly these digits as an integer or
// as a double, or nothing.
struct TDecHeld {
    bool Integer = true;
    long long Int = 0;
    double Real = 0;
};
std::optional<TDecHeld> Dec_Held(const TDecimal& Value);
