/*
 * Converts between text, integers, doubles and TDecimal, which is a sign, significant digits and a
 * power-of-ten exponent. Every constructor ends in Normalized, so equal values compare equal with
 * ==. Cut rounds or truncates on the decimal digits. Dec_Held decides whether SQLite can store a
 * value exactly: it tries a 64-bit integer first, then a double that formats back to the same
 * digits.
 */
#include "db/sqlite/sqlite_decimal.h"

#include "db/db_values.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Drops leading and trailing zeros (a trailing zero moves into the exponent).
TDecimal Normalized(bool Negative, std::string Digits, int Exponent)
{
    // Example: digits "00120" with exponent 0 become "12" with exponent 1. All zeros leave an
    // empty string, giving zero with no sign, so there is no negative zero.
    size_t Lead = 0;
    while (Lead < Digits.size() && Digits[Lead] == '0') ++Lead;
    Digits.erase(0, Lead);
    while (!Digits.empty() && Digits.back() == '0') {
        Digits.pop_back();
        ++Exponent;
    }
    TDecimal D;
    if (Digits.empty()) return D;
    D.Negative = Negative;
    D.Digits = std::move(Digits);
    D.Exponent = Exponent;
    return D;
}

// Keeps the digits down to position -Scale; RoundUp decides whether the
// dropped part makes the last kept digit one higher.
TDecimal Cut(const TDecimal& Value, int Scale, bool Round)
{
    // Nothing is cut when the last digit already stands at or left of position -Scale.
    if (Value.IsZero() || Value.Exponent >= -Scale) return Value;
    // The number of digits to drop: 12.345 (digits 12345, exponent -3) at scale 1 drops 2 and
    // keeps 123.
    const long long Drop = static_cast<long long>(-Scale) - Value.Exponent;
    const long long Count = static_cast<long long>(Value.Digits.size());
    std::string Kept = Drop >= Count ? std::string() : Value.Digits.substr(0, static_cast<size_t>(Count - Drop));
    // The first dropped digit decides. When every digit is dropped, Drop equals Count and the
    // leading digit is the one tested. A larger Drop means the value is below half a unit, so it
    // rounds to zero.
    const bool Up = Round && Drop <= Count && Value.Digits[static_cast<size_t>(Count - Drop)] >= '5';
    if (Up) {
        // The carry runs over nines: 0.96 at scale 1 keeps "9", rounds up to "10" and normalizes
        // to 1.
        size_t I = Kept.size();
        while (I > 0 && Kept[I - 1] == '9') Kept[--I] = '0';
        if (I == 0) Kept.insert(Kept.begin(), '1');
        else ++Kept[I - 1];
    }
    return Normalized(Value.Negative, std::move(Kept), -Scale);
}

} // namespace

std::optional<TDecimal> Dec_Parse(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
    size_t I = 0;
    const size_t N = Text.size();
    bool Negative = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    std::string Digits;
    int Exponent = 0;
    size_t Count = 0;
    while (I < N && Text[I] >= '0' && Text[I] <= '9') {
        Digits += Text[I++];
        ++Count;
    }
    if (I < N && Text[I] == '.') {
        ++I;
        while (I < N && Text[I] >= '0' && Text[I] <= '9') {
            Digits += Text[I++];
            --Exponent;
            ++Count;
        }
    }
    // At least one digit is needed before or after the point: ".5" and "5." parse, "." and "E3" do
    // not.
    if (Count == 0) return std::nullopt;
    if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        bool Down = false;
        if (I < N && (Text[I] == '+' || Text[I] == '-')) Down = Text[I++] == '-';
        long long Value = 0;
        size_t ExponentDigits = 0;
        while (I < N && Text[I] >= '0' && Text[I] <= '9') {
            // The exponent stops growing at 100000, so a long exponent cannot overflow; any
            // exponent of 100000 or more is rejected.
            if (Value < 100000) Value = Value * 10 + (Text[I] - '0');
            ++I;
            ++ExponentDigits;
        }
        if (ExponentDigits == 0 || Value >= 100000) return std::nullopt;
        Exponent += static_cast<int>(Down ? -Value : Value);
    }
    // Anything left after the number, as in "1x", makes the text invalid.
    if (I != N) return std::nullopt;
    return Normalized(Negative, std::move(Digits), Exponent);
}

TDecimal Dec_FromInteger(long long Value)
{
    const bool Negative = Value < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the most negative long long,
    // which has no positive counterpart.
    const unsigned long long Magnitude = Negative ? 0ULL - static_cast<unsigned long long>(Value) : static_cast<unsigned long long>(Value);
    return Normalized(Negative, std::to_string(Magnitude), 0);
}

TDecimal Dec_FromDouble(double Value)
{
    char Buffer[DbNumberTextMax];
    // Text that does not parse gives zero.
    return Dec_Parse(Db_FormatNumber(Value, Buffer)).value_or(TDecimal{});
}

TDecimal Dec_Round(const TDecimal& Value, int Scale) { return Cut(Value, Scale, true); }

TDecimal Dec_Truncate(const TDecimal& Value, int Scale) { return Cut(Value, Scale, false); }

int Dec_Magnitude(const TDecimal& Value)
{
    // Example: 123.4 (digits 1234, exponent -1) gives 3; 0.05 (digits 5, exponent -2) gives -1.
    return Value.IsZero() ? 0 : static_cast<int>(Value.Digits.size()) + Value.Exponent;
}

std::string Dec_Text(const TDecimal& Value)
{
    if (Value.IsZero()) return "0";
    std::string S = Value.Negative ? "-" : "";
    const int Count = static_cast<int>(Value.Digits.size());
    if (Value.Exponent >= 0) return S + Value.Digits + std::string(static_cast<size_t>(Value.Exponent), '0');
    // Example: digits 12345 with exponent -2 give Point 3 and "123.45"; digits 5 with exponent -3
    // give Point -2 and "0.005".
    const int Point = Count + Value.Exponent;   // digits before the point
    if (Point > 0) return S + Value.Digits.substr(0, static_cast<size_t>(Point)) + "." + Value.Digits.substr(static_cast<size_t>(Point));
    return S + "0." + std::string(static_cast<size_t>(-Point), '0') + Value.Digits;
}

std::string Dec_OracleText(const TDecimal& Value)
{
    std::string Plain = Dec_Text(Value);
    const size_t Zero = Value.Negative ? 1 : 0;
    // Drops the zero before the point: "0.5" becomes ".5", and "-0.5" becomes "-.5".
    if (Plain.size() > Zero + 1 && Plain[Zero] == '0' && Plain[Zero + 1] == '.') Plain.erase(Zero, 1);
    if (Plain.size() <= 40) return Plain;
    // Example: a value with 126 digits before the point has Magnitude 125 and is written as
    // d.ddd...E+125. Exponents below ten get a leading zero, as in E+05.
    const int Magnitude = Dec_Magnitude(Value) - 1;
    std::string S = Value.Negative ? "-" : "";
    S += Value.Digits[0];
    if (Value.Digits.size() > 1) S += "." + Value.Digits.substr(1, 36);
    S += Magnitude < 0 ? "E-" : "E+";
    const std::string E = std::to_string(std::abs(Magnitude));
    return S + (E.size() < 2 ? "0" : "") + E;
}

std::optional<TDecHeld> Dec_Held(const TDecimal& Value)
{
    TDecHeld Held;
    if (Value.IsZero()) return Held;
    // Integers of up to 19 digits may fit a long long; from_chars rejects those beyond its range,
    // and they then take the double path.
    if (Value.Exponent >= 0 && Dec_Magnitude(Value) <= 19) {
        const std::string Text = Dec_Text(Value);
        long long Int = 0;
        const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), Int);
        if (R.ec == std::errc() && R.ptr == Text.data() + Text.size()) {
            Held.Int = Int;
            return Held;
        }
    }
    const std::string Text = Dec_Text(Value);
    double Real = 0;
    const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), Real);
    // A double is accepted only if its shortest text gives back exactly these digits: 0.1 passes,
    // while digits beyond a double's precision fail and yield nothing.
    if (R.ec != std::errc() || !std::isfinite(Real) || !(Dec_FromDouble(Real) == Value)) return std::nullopt;
    Held.Integer = false;
    Held.Real = Real;
    return Held;
}
