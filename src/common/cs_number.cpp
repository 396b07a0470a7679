// Number and text formatting (Cs_FormatNumber, Cs_NormalizeNumber,
// Cs_FormatText).
//
// Choices where the design leaves them open:
//
// * Masks and number texts of any length are accepted: the output is always
//   exactly as long as the mask (the "at most 30 characters" of a mask
//   is the length the screens use, not a limit that cuts or refuses). Integer digits that do not fit give the "*" overflow; fraction
//   digits beyond the mask are cut off. Work is linear in the lengths.
// * Overflow is final: when the integer digits do not fit (step 8) the whole
//   result is "*" (no point or fraction digits are written over it), which
//   is what the failure handling states ("reports overflow only by
//   filling the output with *").
// * The floating sign (step 11) stands just left of the first digit shown, or,
//   when that digit is a fraction digit, just left of the point: it never
//   overwrites the point ("-0.5" under "--.99" is " -.50").
// * The mask characters ",", "." and the backslash currency sign are the fixed
//   characters of the documented mask table, not the separator settings.
// * Texts are handled byte by byte, as the mask table describes positions.
// * Cs_NormalizeNumber: besides the results the design lists (".",
//   "..", "-0", "-" -> "0"), any result that holds no digit at all ("+",
//   "-.", "+.") becomes "0", so the routine always returns an SQL number.
#include "common/cs_com6b.h"

#include <cctype>

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
} // namespace

std::string Cs_FormatNumber(const std::string& Number, const std::string& MaskIn)
{
    // 1. Leading "0" and blanks dropped; "" -> "0"; ".x" -> "0.x".
    size_t Skip = 0;
    while (Skip < Number.size() && (Number[Skip] == '0' || Number[Skip] == ' ')) ++Skip;
    std::string Text;
    if (Skip == Number.size() || Number[Skip] == '.') Text.push_back('0');
    Text.append(Number, Skip, std::string::npos);

    // 2. Default mask.
    const std::string Mask = MaskIn.empty() ? std::string("---------9") : MaskIn;

    // 3. Sign, integer digits and fraction digits.
    bool Negative = false, InFraction = false;
    std::string IntDigits, FracDigits;
    for (char C : Text) {
        if (C == '+') Negative = false;
        else if (C == '-') Negative = true;
        else if (C == '\\' || C == ',') continue;
        else if (C == '.') InFraction = true;
        else if (InFraction) FracDigits += C;
        else IntDigits += C;
    }

    // 4. Facts of the mask.
    const size_t L = Mask.size();
    const size_t PointIndex = Mask.find('.');           // 0-based
    const size_t F = PointIndex == std::string::npos ? 0 : L - PointIndex;
    size_t C = 0;
    char MaskSign = 0;
    for (char M : Mask) {
        if (M == ',') ++C;
        if (M == '+' || M == '-' || M == '\\') MaskSign = M;
    }
    bool AllDigit = true;
    for (size_t I = 0; I < L - F; ++I)
        if (!IsDigit(Mask[I])) { AllDigit = false; break; }

    // 5. Fill.
    std::string Out(L, AllDigit ? '0' : ' ');

    // 6. Integer digits right to left from the last position before the point.
    {
        size_t Digit = IntDigits.size();
        size_t Pos = L - F;          // 1-based position; 0 means none left
        while (Digit > 0 && Pos > 0) {
            if (Mask[Pos - 1] == ',') Out[Pos - 1] = ',';
            else Out[Pos - 1] = IntDigits[--Digit];
            --Pos;
        }
    }

    // 7. Zero suppression from the left.
    if (!AllDigit) {
        for (size_t I = 0; I < L; ++I) {
            const bool Empty = Out[I] == '0' || Out[I] == ' ';
            const char M = Mask[I];
            const bool Suppress = M == 'Z' || M == '-' || M == '+' || M == ',';
            if (!(Empty && Suppress)) break;
            Out[I] = ' ';
        }
    }

    // 8. Overflow (final).
    if (L - F < C || L - F - C < IntDigits.size()) return std::string(L, '*');

    // 9. Point.
    if (F > 0) Out[PointIndex] = '.';

    // 10. Fraction digits, cut not rounded; trailing zeros under Z - + blanked.
    if (F > 1) {
        size_t Next = 0;
        for (size_t I = PointIndex + 1; I < L; ++I)
            Out[I] = Next < FracDigits.size() ? FracDigits[Next++] : '0';
        size_t I = L;
        while (I > PointIndex + 1) {
            const char M = Mask[I - 1];
            if (Out[I - 1] == '0' && (M == 'Z' || M == '-' || M == '+')) {
                Out[I - 1] = ' ';
                --I;
            } else {
                break;
            }
        }
        if (I == PointIndex + 1) Out[PointIndex] = ' ';
    }

    // 11. Floating sign.
    if (MaskSign != 0) {
        const char Shown = Negative ? '-' : MaskSign == '\\' ? '\\' : MaskSign == '+' ? '+' : ' ';
        for (size_t I = 0; I < L; ++I) {
            if (static_cast<unsigned char>(Out[I]) >= static_cast<unsigned char>('0')) {
                // When the first digit shown is a fraction digit, the sign goes
                // before the point, never over it.
                const size_t At = F > 0 && I > PointIndex ? PointIndex : I;
                if (At == 0) {
                    if (Shown != ' ') return std::string(L, '*');
                } else {
                    Out[At - 1] = Shown;
                }
                break;
            }
        }
    }
    return Out;
}

std::string Cs_NormalizeNumber(const std::string& Text)
{
    char Sign = 0;
    bool Point = false;
    size_t I = 0;
    // 1. Up to the first significant character.
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if ((C >= '1' && C <= '9') || (C == '0' && Point)) break;
        if ((C == '+' || C == '-') && Sign == 0) Sign = C;
        else if (C == '.' && !Point) Point = true;
    }
    // 2. and 3.
    std::string Result = Point ? "." : "";
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '+' || C == '-') {
            if (Sign == 0) Sign = C;
        } else if (C == '.') {
            if (!Point) { Result += '.'; Point = true; }
        } else if (IsDigit(C)) {
            Result += C;
        }
    }
    // 4. Sign in front.
    if (Sign != 0) Result.insert(Result.begin(), Sign);
    // 5. Results that are no number.
    bool HasDigit = false;
    for (char C : Result) HasDigit = HasDigit || IsDigit(C);
    if (Result.empty() || Result == "." || Result == ".." || Result == "-0" || Result == "-" || !HasDigit)
        return "0";
    if (Result[0] == '.') Result.insert(Result.begin(), '0');
    return Result;
}

std::string Cs_FormatText(const std::string& Value, const std::string& LengthSpec)
{
    // The length spec read as a whole number: optional blanks, optional sign, digits.
    long long N = 0;
    {
        size_t I = 0;
        while (I < LengthSpec.size() && LengthSpec[I] == ' ') ++I;
        bool Neg = false;
        if (I < LengthSpec.size() && (LengthSpec[I] == '+' || LengthSpec[I] == '-')) Neg = LengthSpec[I++] == '-';
        const size_t Start = I;
        bool TooBig = false;
        while (I < LengthSpec.size() && IsDigit(LengthSpec[I])) {
            N = N * 10 + (LengthSpec[I] - '0');
            if (N > 2147483647LL) TooBig = true, N = 2147483647LL;
            ++I;
        }
        if (I == Start || I != LengthSpec.size() || TooBig) N = 0;  // not a whole number
        if (Neg) N = -N;
    }
    if (N <= 0) N = static_cast<long long>(LengthSpec.size());
    if (N <= 0) N = 128;
    // Cut with Cs_CopyDbcs; a limit beyond the value is the value's own length,
    // so a lone lead byte at its end still becomes a blank.
    if (N > static_cast<long long>(Value.size())) N = static_cast<long long>(Value.size());
    if (N > 2147483647LL) N = 2147483647LL;
    return Cs_CopyDbcs(Value, 1, static_cast<int>(N));
}
