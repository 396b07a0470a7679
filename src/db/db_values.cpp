/*
 * Converts numbers to and from the shared text forms, and checks date and timestamp texts.
 * Db_FormatNumber takes the shortest round-trip digits and exponent from std::to_chars in
 * scientific form and lays them out again as plain decimal or E notation. Db_ParseNumber checks
 * the grammar by hand, then gives the text to std::from_chars, first as a long long and then as a
 * double. Db_IsDateText checks a fixed layout through the Digits helper plus calendar limits, and
 * Db_IsTimestampText reuses it for the first 19 characters.
 */
#include "db/db_values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

std::string_view Db_FormatNumber(double Value, char* Buffer)
{
    // The special values are caught before to_chars. Value == 0 also holds for -0.0, so negative
    // zero prints as "0".
    if (std::isnan(Value)) return "NaN";
    if (std::isinf(Value)) return Value > 0 ? "Inf" : "-Inf";
    if (Value == 0) return "0";

    // The shortest digits that read back exactly, as d.ddde±x.
    char Sci[DbNumberTextMax];
    // With no precision, to_chars gives the shortest digits that read back exactly. For example,
    // 1200000.5 gives "1.2000005e+06".
    const auto Done = std::to_chars(Sci, Sci + sizeof Sci, Value, std::chars_format::scientific);
    const char* P = Sci;
    const char* const End = Done.ptr;
    char* Out = Buffer;
    if (*P == '-') {
        *Out++ = '-';
        ++P;
    }
    char Digits[20];
    int DigitCount = 0;
    // Copies the mantissa without its point. "1.2000005" gives the digits 12000005, so DigitCount
    // is 8, and P stops on the 'e'.
    for (; P < End && *P != 'e'; ++P)
        if (*P != '.') Digits[DigitCount++] = *P;
    int Exponent = 0;
    // Skips a '+' after the 'e', because from_chars for integers rejects it. A '-' is kept, so
    // "e+06" gives 6 and "e-07" gives -7.
    std::from_chars(P + 1 + (P[1] == '+' ? 1 : 0), End, Exponent);

    // The exponent is always at least two digits. 1e21 gives "1E+21" and 1e-8 gives "1E-08".
    if (Exponent < -7 || Exponent > 20) {
        *Out++ = Digits[0];
        if (DigitCount > 1) {
            *Out++ = '.';
            std::memcpy(Out, Digits + 1, static_cast<size_t>(DigitCount - 1));
            Out += DigitCount - 1;
        }
        *Out++ = 'E';
        *Out++ = Exponent < 0 ? '-' : '+';
        const int Magnitude = Exponent < 0 ? -Exponent : Exponent;
        if (Magnitude < 10) *Out++ = '0';
        Out = std::to_chars(Out, Buffer + DbNumberTextMax, Magnitude).ptr;
    } else if (Exponent < 0) {
        *Out++ = '0';
        *Out++ = '.';
        // Writes one zero fewer than the exponent's magnitude. 0.00123 has exponent -3, so it
        // becomes "0." then "00" then "123".
        for (int I = -1; I > Exponent; --I) *Out++ = '0';
        std::memcpy(Out, Digits, static_cast<size_t>(DigitCount));
        Out += DigitCount;
    } else {
        // Digits before the point, padded with zeros; the rest after it.
        for (int I = 0; I <= Exponent; ++I) *Out++ = I < DigitCount ? Digits[I] : '0';
        if (DigitCount > Exponent + 1) {
            *Out++ = '.';
            std::memcpy(Out, Digits + Exponent + 1, static_cast<size_t>(DigitCount - Exponent - 1));
            Out += DigitCount - Exponent - 1;
        }
    }
    // The view points into Buffer, so it is valid only while the caller's buffer lives.
    return std::string_view(Buffer, static_cast<size_t>(Out - Buffer));
}

std::optional<std::variant<long long, double>> Db_ParseNumber(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
    if (Text == "Inf" || Text == "+Inf") return std::numeric_limits<double>::infinity();
    if (Text == "-Inf") return -std::numeric_limits<double>::infinity();

    // Check the grammar first: from_chars alone would also take "nan",
    // "infinity" and hexadecimal forms.
    size_t I = 0;
    const size_t N = Text.size();
    bool Plus = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) {
        Plus = Text[I] == '+';
        ++I;
    }
    size_t Whole = 0, Fraction = 0;
    while (I < N && Text[I] >= '0' && Text[I] <= '9') ++I, ++Whole;
    bool Integral = true;
    if (I < N && Text[I] == '.') {
        Integral = false;
        ++I;
        while (I < N && Text[I] >= '0' && Text[I] <= '9') ++I, ++Fraction;
    }
    // At least one digit is needed on either side of the point. "5." and ".5" pass, while "", "+"
    // and "." fail.
    if (Whole + Fraction == 0) return std::nullopt;
    if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
        Integral = false;
        ++I;
        if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
        size_t ExponentDigits = 0;
        while (I < N && Text[I] >= '0' && Text[I] <= '9') ++I, ++ExponentDigits;
        // An exponent marker needs digits, so "1e" and "1e+" fail.
        if (ExponentDigits == 0) return std::nullopt;
    }
    // Anything left over, such as letters or a second point, rejects the whole text.
    if (I != N) return std::nullopt;

    // from_chars takes no leading "+".
    const std::string_view Digits = Plus ? Text.substr(1) : Text;
    // Integral text that overflows long long, such as "9223372036854775808", fails here and falls
    // through to the double parse.
    if (Integral) {
        long long Value = 0;
        const auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
        if (R.ec == std::errc() && R.ptr == Digits.data() + Digits.size()) return Value;
    }
    double Value = 0;
    const auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
    // Out of range: from_chars leaves Value alone; the text still names a
    // number, so give it the infinity or zero it rounds to.
    if (R.ec == std::errc::result_out_of_range) {
        const bool Negative = Digits.front() == '-';
        // A '-' right after the exponent marker means the magnitude underflowed. "1e-400" gives
        // 0.0, and "-1e400" gives -infinity.
        const bool Tiny = Digits.find_first_of("eE") != std::string_view::npos
            && Digits[Digits.find_first_of("eE") + 1] == '-';
        if (Tiny) return Negative ? -0.0 : 0.0;
        return Negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (R.ec != std::errc() || R.ptr != Digits.data() + Digits.size()) return std::nullopt;
    return Value;
}

namespace {

// Reads Count decimal digits starting at Pos into Value. The caller must guarantee those positions
// exist; Db_IsDateText checks the length first.
bool Digits(std::string_view Text, size_t Pos, size_t Count, int& Value)
{
    Value = 0;
    for (size_t I = Pos; I < Pos + Count; ++I) {
        if (Text[I] < '0' || Text[I] > '9') return false;
        Value = Value * 10 + (Text[I] - '0');
    }
    return true;
}

} // namespace

bool Db_IsDateText(std::string_view T)
{
    if (T.size() != 19 || T[4] != '/' || T[7] != '/' || T[10] != ' ' || T[13] != ':' || T[16] != ':') return false;
    int Year, Month, Day, Hour, Minute, Second;
    if (!Digits(T, 0, 4, Year) || !Digits(T, 5, 2, Month) || !Digits(T, 8, 2, Day) || !Digits(T, 11, 2, Hour)
        || !Digits(T, 14, 2, Minute) || !Digits(T, 17, 2, Second))
        return false;
    // Four digits cap the year at 9999, and Year < 1 rejects 0000. Parsed digits cannot be
    // negative, so only the upper limits are checked for the time.
    if (Year < 1 || Month < 1 || Month > 12 || Day < 1 || Hour > 23 || Minute > 59 || Second > 59) return false;
    static const int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year and 1900 is not.
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Day <= MonthDays[Month - 1] + (Month == 2 && Leap ? 1 : 0);
}

bool Db_IsTimestampText(std::string_view T)
{
    if (T.size() == 19) return Db_IsDateText(T);
    // Sizes 21 to 29 allow 1 to 9 fraction digits after the point. Size 20, a point with no
    // digits, fails.
    if (T.size() < 21 || T.size() > 29 || T[19] != '.' || !Db_IsDateText(T.substr(0, 19))) return false;
    for (size_t I = 20; I < T.size(); ++I)
        if (T[I] < '0' || T[I] > '9') return false;
    return true;
}
