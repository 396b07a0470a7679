/*
 * Parses decimal text into a sign, integer digits and fraction digits. It collects the digits,
 * tracks where the point falls, shifts it by any exponent, then pads with zeros so the point lies
 * within the digit string. Rounding works on the joined digit string and carries as in written
 * addition. Tidy keeps the stored form canonical: no leading integer zeros, no trailing fraction
 * zeros, and a zero that is never negative.
 */
#include "browser/decimal_digits.h"

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

void Tidy(TDecimalDigits& D)
{
    size_t Lead = 0;
    while (Lead < D.Int.size() && D.Int[Lead] == '0') ++Lead;
    D.Int.erase(0, Lead);
    while (!D.Frac.empty() && D.Frac.back() == '0') D.Frac.pop_back();
    if (D.Int.empty() && D.Frac.empty()) D.Negative = false;
}

} // namespace

bool ReadDecimalDigits(std::string_view Text, TDecimalDigits& Out)
{
    TDecimalDigits D;
    size_t I = 0;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) D.Negative = Text[I++] == '-';
    std::string Digits;
    long Point = -1;
    // Point counts the digits before the first point; a second point ends the loop and then fails
    // the end-of-text check.
    while (I < Text.size() && (IsDigit(Text[I]) || (Text[I] == '.' && Point < 0))) {
        if (Text[I] == '.') Point = static_cast<long>(Digits.size());
        else Digits += Text[I];
        ++I;
    }
    if (Digits.empty()) return false;
    if (Point < 0) Point = static_cast<long>(Digits.size());
    if (I < Text.size() && (Text[I] == 'E' || Text[I] == 'e')) {
        ++I;
        bool Minus = false;
        if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) Minus = Text[I++] == '-';
        long Exponent = 0;
        const size_t Start = I;
        while (I < Text.size() && IsDigit(Text[I])) {
            Exponent = Exponent * 10 + (Text[I] - '0');
            // The cap bounds the zero padding below, so a huge exponent is refused before any
            // padding is allocated.
            if (Exponent > 4000) return false;
            ++I;
        }
        if (I == Start) return false;
        Point += Minus ? -Exponent : Exponent;
    }
    if (I != Text.size()) return false;
    // Example: "1.5e-3" gives Digits "15" and Point 1-3 = -2, padded to "0015" with Point 0, so
    // Int is empty and Frac is "0015".
    if (Point < 0) {
        Digits.insert(0, static_cast<size_t>(-Point), '0');
        Point = 0;
    } else if (Point > static_cast<long>(Digits.size())) {
        Digits.append(static_cast<size_t>(Point) - Digits.size(), '0');
    }
    D.Int = Digits.substr(0, static_cast<size_t>(Point));
    D.Frac = Digits.substr(static_cast<size_t>(Point));
    Tidy(D);
    Out = std::move(D);
    return true;
}

void RoundDecimalDigits(TDecimalDigits& D, int Decimals)
{
    const size_t Keep = static_cast<size_t>(Decimals < 0 ? 0 : Decimals);
    if (D.Frac.size() <= Keep) {
        // A shorter fraction is padded and needs no rounding, so Frac ends with exactly Keep
        // digits on either path.
        D.Frac.append(Keep - D.Frac.size(), '0');
        return;
    }
    // Only the first dropped digit decides: 0.245 to two places becomes 0.25, and 0.2449 becomes
    // 0.24.
    const bool Up = D.Frac[Keep] >= '5';
    std::string All = D.Int + D.Frac.substr(0, Keep);
    if (Up) {
        size_t I = All.size();
        while (I > 0 && All[I - 1] == '9') All[--I] = '0';
        // All nines carry into a new leading digit: Int "99", Frac "96" kept to one place gives
        // All "999", then "1000", so Int is "100" and Frac is "0".
        if (I == 0) All.insert(All.begin(), '1');
        else ++All[I - 1];
    }
    D.Int = All.substr(0, All.size() - Keep);
    D.Frac = All.substr(All.size() - Keep);
    // A result rounded to zero, for example -0.004 to two places, loses its sign.
    if (D.Int.find_first_not_of('0') == std::string::npos && D.Frac.find_first_not_of('0') == std::string::npos)
        D.Negative = false;
}
