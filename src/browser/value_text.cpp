/*
 * Turns a value of the open result into the text the exports write. FieldEditText picks one path
 * per field: a currency amount through FixedDecimalText with the program-wide currency decimals
 * and separator, binary through AppendHexText, dates and the other numbers through the grid's
 * GridEditText, and everything else as stored. FixedDecimalText rounds the digits as text, and
 * falls back to a double only when ReadDecimalDigits cannot read them.
 */
#include "browser/value_text.h"

#include "browser/decimal_digits.h"
#include "browser/grid_format.h"
#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"
#include "db/db_clientdataset.h"

#include <cstdio>
#include <cstdlib>

std::string FixedDecimalText(std::string_view Number, int Decimals, std::string_view DecimalSeparator)
{
    // A negative count is treated as zero, which gives an integer with no separator.
    if (Decimals < 0) Decimals = 0;
    TDecimalDigits D;
    if (!ReadDecimalDigits(Number, D)) {
        // Inf, or an exponent beyond what digits are kept for: only a double
        // can carry it.
        const double Value = std::strtod(std::string(Number).c_str(), nullptr);
        // The first call, with no buffer, only measures the text. The second call fills the
        // string, and its terminator goes into the slot std::string keeps after size().
        const int Needed = std::snprintf(nullptr, 0, "%.*f", Decimals, Value);
        std::string Text(static_cast<size_t>(Needed > 0 ? Needed : 0), '\0');
        std::snprintf(Text.data(), Text.size() + 1, "%.*f", Decimals, Value);
        const size_t Point = Text.find('.');
        // printf's "." is swapped for the caller's separator, which may be longer than one byte.
        if (Point != std::string::npos) Text.replace(Point, 1, DecimalSeparator);
        return Text;
    }
    RoundDecimalDigits(D, Decimals);
    std::string Text = D.Negative ? "-" : "";
    // When no integer digits are kept, the text still starts with "0".
    Text += D.Int.empty() ? std::string_view("0") : std::string_view(D.Int);
    if (Decimals > 0) {
        Text += DecimalSeparator;
        Text += D.Frac;
    }
    return Text;
}

void AppendHexText(std::string_view Bytes, std::string& Text)
{
    static const char Digit[] = "0123456789ABCDEF";
    Text.reserve(Text.size() + Bytes.size() * 2);
    for (unsigned char B : Bytes) {
        // The high nibble comes first, so the byte 0x5A gives "5A".
        Text += Digit[B >> 4];
        Text += Digit[B & 15];
    }
}

std::string BytesHexText(std::string_view Bytes)
{
    std::string Text;
    AppendHexText(Bytes, Text);
    return Text;
}

void FieldEditText(const TClientField& Field, bool Null, std::string_view Value, std::string& Text)
{
    if (Null) {
        Text.clear();
        return;
    }
    // Currency is handled before the grid kind, so the amount has exactly the currency decimals
    // rather than the grid's full edit text.
    if (Field.IsCurrency()) {
        const TFormatSettings& Settings = Cs_FormatSettings();
        const char Separator = Settings.DecimalSeparator;
        // A byte of 0x80 or above is a Shift-JIS byte and is converted so that the result stays
        // UTF-8. An ASCII separator is used as it is.
        Text = static_cast<unsigned char>(Separator) < 0x80
                   ? FixedDecimalText(Value, Settings.CurrencyDecimals, std::string_view(&Separator, 1))
                   : FixedDecimalText(Value, Settings.CurrencyDecimals, Cs_SjisToUtf8(std::string(1, Separator)));
        return;
    }
    if (Field.IsBinary()) {
        Text.clear();
        AppendHexText(Value, Text);
        return;
    }
    // Dates, timestamps and numbers as the grid gives them for editing, so
    // that what is exported reads as what the user sees.
    switch (GridKindOf(Field.Description())) {
    case TGridKind::Date:
    case TGridKind::Timestamp:
    case TGridKind::Integer:
    case TGridKind::Number: Text = GridEditText(Field.Description(), Value); return;
    // These kinds keep the driver's text unchanged.
    case TGridKind::Text:
    case TGridKind::Currency:
    case TGridKind::Bytes:
    case TGridKind::LargeBytes: Text.assign(Value); return;
    }
}
