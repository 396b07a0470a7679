#include "value_text.h"

#include "cs_formatsettings.h"
#include "cs_sjis.h"
#include "db_clientdataset.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A plain decimal: optional sign, digits, optional point and digits.
bool IsPlainDecimal(std::string_view Text)
{
    size_t P = 0;
    if (P < Text.size() && (Text[P] == '-' || Text[P] == '+')) ++P;
    bool Digits = false, Point = false;
    for (; P < Text.size(); ++P) {
        if (IsDigit(Text[P])) Digits = true;
        else if (Text[P] == '.' && !Point) Point = true;
        else return false;
    }
    return Digits;
}

} // namespace

std::string FixedDecimalText(std::string_view Number, int Decimals, std::string_view DecimalSeparator)
{
    if (Decimals < 0) Decimals = 0;
    if (!IsPlainDecimal(Number)) {
        // An exponent form (or Inf): only a double can carry it.
        const double Value = std::strtod(std::string(Number).c_str(), nullptr);
        const int Needed = std::snprintf(nullptr, 0, "%.*f", Decimals, Value);
        std::string Text(static_cast<size_t>(Needed > 0 ? Needed : 0), '\0');
        std::snprintf(Text.data(), Text.size() + 1, "%.*f", Decimals, Value);
        const size_t Point = Text.find('.');
        if (Point != std::string::npos) Text.replace(Point, 1, DecimalSeparator);
        return Text;
    }
    const bool Negative = Number.front() == '-';
    if (Number.front() == '-' || Number.front() == '+') Number.remove_prefix(1);
    const size_t Point = Number.find('.');
    std::string Whole(Number.substr(0, Point));
    std::string Fraction(Point == std::string_view::npos ? std::string_view() : Number.substr(Point + 1));
    if (Whole.empty()) Whole = "0";
    const bool RoundUp = Fraction.size() > static_cast<size_t>(Decimals) && Fraction[static_cast<size_t>(Decimals)] >= '5';
    Fraction.resize(static_cast<size_t>(Decimals), '0');
    if (RoundUp) {
        // Carry through the fraction, then the whole digits.
        std::string Digits = Whole + Fraction;
        size_t I = Digits.size();
        while (I > 0) {
            --I;
            if (Digits[I] == '9') {
                Digits[I] = '0';
                if (I == 0) Digits.insert(Digits.begin(), '1');
            } else {
                ++Digits[I];
                break;
            }
        }
        Whole = Digits.substr(0, Digits.size() - Fraction.size());
        Fraction = Digits.substr(Digits.size() - Fraction.size());
    }
    // No leading zeros but one, and no "-0".
    const size_t FirstDigit = Whole.find_first_not_of('0');
    Whole = FirstDigit == std::string::npos ? "0" : Whole.substr(FirstDigit);
    const bool Zero = Whole == "0" && Fraction.find_first_not_of('0') == std::string::npos;
    std::string Text = Negative && !Zero ? "-" : "";
    Text += Whole;
    if (Decimals > 0) {
        Text += DecimalSeparator;
        Text += Fraction;
    }
    return Text;
}

void FieldEditText(const TClientField& Field, bool Null, std::string_view Value, std::string& Text)
{
    if (Null) {
        Text.clear();
        return;
    }
    if (Field.IsCurrency()) {
        const TFormatSettings& Settings = Cs_FormatSettings();
        const char Separator = Settings.DecimalSeparator;
        Text = static_cast<unsigned char>(Separator) < 0x80
                   ? FixedDecimalText(Value, Settings.CurrencyDecimals, std::string_view(&Separator, 1))
                   : FixedDecimalText(Value, Settings.CurrencyDecimals, Cs_SjisToUtf8(std::string(1, Separator)));
        return;
    }
    if (Field.IsBinary()) {
        static const char Hex[] = "0123456789ABCDEF";
        Text.clear();
        Text.reserve(Value.size() * 2);
        for (unsigned char B : Value) {
            Text += Hex[B >> 4];
            Text += Hex[B & 15];
        }
        return;
    }
    Text.assign(Value);
}
