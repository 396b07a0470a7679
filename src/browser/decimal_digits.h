// Decimal numbers as digit strings, so that amounts keep every digit the
// database gave and are rounded as digits, never through a double.
#pragma once

#include <string>
#include <string_view>

// A number as its digits: Int without leading zeros (empty for 0), Frac
// without trailing zeros (after rounding: exactly the kept digits).
struct TDecimalDigits {
    bool Negative = false;
    std::string Int;
    std::string Frac;
};

// Reads [-+]digits[.digits][(E|e)[-+]digits] (at least one digit, an
// exponent of at most 4000) and nothing more. False for anything else.
bool ReadDecimalDigits(std::string_view Text, TDecimalDigits& Out);

// Rounds half away from zero to Decimals fraction digits (Frac then has
// exactly that many; a negative count keeps none). A result of zero is not
// negative.
void RoundDecimalDigits(TDecimalDigits& D, int Decimals);
