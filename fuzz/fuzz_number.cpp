// Fuzz target for the number and text formatting: Cs_FormatNumber with random
// number texts and edit masks, Cs_NormalizeNumber and Cs_FormatText.
//
// Promises checked: a formatted number is exactly as long as its mask (ten
// characters for the default mask); group separators and the point stand only
// where the mask has them; for a plain number under a plain mask the digits
// shown are the number's digits (integer part whole, fraction cut) and a minus
// is shown once for a negative number; a normalised number is a plain SQL
// number, and normalising it again changes nothing; Cs_FormatText keeps a
// prefix of the value as long as its length spec and never ends inside a
// double-byte character.
#include "common/cs_com6b.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

std::string StripLeadingZeros(const std::string& S)
{
    const size_t I = S.find_first_not_of('0');
    return I == std::string::npos ? std::string() : S.substr(I);
}

std::string StripTrailingZeros(std::string S)
{
    while (!S.empty() && S.back() == '0') S.pop_back();
    return S;
}

// [+-] digits [. digits]
bool PlainNumber(const std::string& S, bool& Negative, std::string& Int, std::string& Frac)
{
    size_t I = 0;
    Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
    Int.clear();
    Frac.clear();
    while (I < S.size() && IsDigit(S[I])) Int += S[I++];
    if (I < S.size() && S[I] == '.') {
        ++I;
        while (I < S.size() && IsDigit(S[I])) Frac += S[I++];
    }
    return I == S.size();
}

void CheckFormatNumber(const std::string& Number, const std::string& MaskIn)
{
    const std::string Mask = MaskIn.empty() ? std::string("---------9") : MaskIn;
    const std::string Out = Cs_FormatNumber(Number, MaskIn);
    FUZZ_CHECK(Out.size() == Mask.size());
    const bool Overflow = !Out.empty() && Out.find_first_not_of('*') == std::string::npos;
    if (Overflow) return;
    const size_t Point = Mask.find('.');
    for (size_t I = 0; I < Out.size(); ++I) {
        if (Out[I] == ',') FUZZ_CHECK(Mask[I] == ',');
        if (Out[I] == '.') FUZZ_CHECK(I == Point);
    }

    // A plain number under a mask of digit positions, group separators and signs.
    bool Negative = false;
    std::string Int, Frac;
    if (!PlainNumber(Number, Negative, Int, Frac)) return;
    const std::string IntMask = Mask.substr(0, std::min(Point, Mask.size()));
    const std::string FracMask = Point == std::string::npos ? std::string() : Mask.substr(Point + 1);
    if (IntMask.find_first_not_of("9Z,-+") != std::string::npos) return;
    if (FracMask.find_first_not_of("9Z-+") != std::string::npos) return;
    std::string IntOut, FracOut;
    for (size_t I = 0; I < IntMask.size(); ++I)
        if (IsDigit(Out[I])) IntOut += Out[I];
    for (size_t I = 0; I < FracMask.size(); ++I)
        if (IsDigit(Out[Point + 1 + I])) FracOut += Out[Point + 1 + I];
    FUZZ_CHECK(StripLeadingZeros(IntOut) == StripLeadingZeros(Int));
    FUZZ_CHECK(StripTrailingZeros(FracOut) == StripTrailingZeros(Frac.substr(0, FracMask.size())));
    // Fraction digits are shown after a point.
    if (!FracOut.empty()) FUZZ_CHECK(Out[Point] == '.');
    // A minus for a negative number under a signed mask, once, unless nothing
    // at all is shown (a zero under zero suppression).
    const bool Signed = Mask.find_first_of("-+") != std::string::npos;
    const bool Shown = !IntOut.empty() || !FracOut.empty();
    const size_t Minus = static_cast<size_t>(std::count(Out.begin(), Out.end(), '-'));
    FUZZ_CHECK(Minus == (Signed && Negative && Shown ? 1u : 0u));
}

void CheckNormalize(const std::string& Text)
{
    const std::string N = Cs_NormalizeNumber(Text);
    FUZZ_CHECK(!N.empty());
    bool Negative = false;
    std::string Int, Frac;
    FUZZ_CHECK(PlainNumber(N, Negative, Int, Frac));
    FUZZ_CHECK(!Int.empty() || !Frac.empty());
    FUZZ_CHECK(N != "-0");
    FUZZ_CHECK(N[0] != '.');
    FUZZ_CHECK(Cs_NormalizeNumber(N) == N);
    // The digits come from the text, in order (a "0" put before a leading
    // point aside).
    std::string Digits = Int + Frac;
    if (N.compare(0, 2, "0.") == 0) Digits.erase(0, 1);
    size_t At = 0;
    for (char C : Text)
        if (At < Digits.size() && C == Digits[At]) ++At;
    FUZZ_CHECK(At == Digits.size() || N == "0");
}

void CheckFormatText(const std::string& Value, const std::string& Spec)
{
    const std::string R = Cs_FormatText(Value, Spec);
    FUZZ_CHECK(fuzz::EndsOnCharacter(R));
    size_t Limit = Spec.empty() ? 128 : Spec.size();
    {
        // The spec read as a whole number when that is above 0.
        size_t I = 0;
        while (I < Spec.size() && Spec[I] == ' ') ++I;
        if (I < Spec.size() && Spec[I] == '+') ++I;
        const size_t Start = I;
        long long N = 0;
        while (I < Spec.size() && IsDigit(Spec[I]) && N <= INT_MAX) N = N * 10 + (Spec[I++] - '0');
        if (I == Spec.size() && I > Start && N > 0 && N <= INT_MAX) Limit = static_cast<size_t>(N);
    }
    FUZZ_CHECK(R.size() == std::min(Limit, Value.size()));
    // A prefix of the value, but for a blank that stands for a cut character.
    for (size_t I = 0; I < R.size(); ++I) FUZZ_CHECK(R[I] == Value[I] || R[I] == ' ');
    FUZZ_CHECK(Cs_FormatValue(Value, "X", Spec) == R);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const std::string Number = In.ConsumeRandomLengthString(64);
    const std::string Mask = In.ConsumeRandomLengthString(48);
    fuzz::Show("number", Number);
    fuzz::Show("mask", Mask);
    fuzz::Show("formatted", Cs_FormatNumber(Number, Mask));
    CheckFormatNumber(Number, Mask);
    FUZZ_CHECK(Cs_FormatValue(Number, In.ConsumeBool() ? "N" : "NU", Mask) == Cs_FormatNumber(Number, Mask));
    CheckNormalize(Number);
    CheckFormatText(Number, Mask);
    return 0;
}
