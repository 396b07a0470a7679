/*
 * Converts between the engine's values and Oracle's client-side forms: decimal digit strings,
 * NUMBER bytes, 7-byte DATEs and NLS-style texts. Each number passes through TDecimal, which keeps
 * only significant digits plus a point position. DecimalOfValue and DecimalOfText build a
 * TDecimal. NumberBytesOf and OracleNumberText turn a TDecimal into bytes or text, and
 * ValueOfNumberBytes goes back from bytes to an engine value. Dates go from text to TDateTime
 * (DateTimeOfText), then to bytes (DateBytesOf) or to formatted text (FormatDateTime), and back
 * from bytes (DateTimeOfBytes).
 */
#include "standin_values.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace standin {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Keeps the TDecimal invariant: stripping k leading zeros lowers Point by k, so "00750" with Point
// 3 becomes "75" with Point 1 (7.5). Trailing zeros don't change the value. Zero ends up with
// empty Digits, Point 0 and no sign, so -0 and 0 compare alike.
void Normalize(TDecimal& N)
{
    size_t Lead = 0;
    while (Lead < N.Digits.size() && N.Digits[Lead] == '0') ++Lead;
    N.Digits.erase(0, Lead);
    N.Point -= static_cast<int>(Lead);
    while (!N.Digits.empty() && N.Digits.back() == '0') N.Digits.pop_back();
    if (N.Digits.empty()) {
        N.Negative = false;
        N.Point = 0;
    }
}

TDecimal DecimalOfInteger(long long V)
{
    TDecimal N;
    N.Negative = V < 0;
    // Through unsigned arithmetic, so that the most negative value works.
    unsigned long long Magnitude = N.Negative ? 0ULL - static_cast<unsigned long long>(V) : static_cast<unsigned long long>(V);
    N.Digits = std::to_string(Magnitude);
    // For an integer every digit lies before the point, e.g. 1200 gives "1200" and Point 4, which
    // Normalize turns into "12" and Point 4.
    N.Point = static_cast<int>(N.Digits.size());
    Normalize(N);
    return N;
}

// The shortest digits that read back to V (tried from 1 to 17 digits).
TDecimal DecimalOfDouble(double V)
{
    char Text[40];
    // The loop stops at the first precision that reads back to V exactly; if none does, Text keeps
    // the 17-digit form. Callers pass only finite values, because DecimalOfValue rejects the
    // others.
    for (int Precision = 1; Precision <= 17; ++Precision) {
        std::snprintf(Text, sizeof Text, "%.*e", Precision - 1, V);
        if (std::strtod(Text, nullptr) == V) break;
    }
    // Text is "-d.ddde+XX".
    TDecimal N;
    const char* P = Text;
    if (*P == '-') {
        N.Negative = true;
        ++P;
    }
    for (; *P && *P != 'e'; ++P)
        if (IsDigit(*P)) N.Digits += *P;
    const int Exponent = *P == 'e' ? std::atoi(P + 1) : 0;
    // Scientific "d.ddd" times 10^e equals 0.dddd times 10^(e+1); e.g. 0.5 prints as "5e-01",
    // giving Digits "5" and Point 0.
    N.Point = Exponent + 1;
    Normalize(N);
    return N;
}

const char* const MonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Upper must already be upper case; only Text is folded, and only ASCII letters.
bool StartsWithNoCase(std::string_view Text, std::string_view Upper)
{
    if (Text.size() < Upper.size()) return false;
    for (size_t I = 0; I < Upper.size(); ++I) {
        char C = Text[I];
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
        if (C != Upper[I]) return false;
    }
    return true;
}

std::string Padded(int Value, int Width)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "%0*d", Width, Value);
    return Text;
}

} // namespace

std::string Upper(std::string_view Text)
{
    std::string Result(Text);
    for (char& C : Result)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return Result;
}

// Only spaces are trimmed. Point counts the digits before DecimalChar, so "12.5" gives "125" with
// Point 2. An exponent moves Point, and its value is capped at 100000 so the int cannot overflow.
// An empty text, a text with no digits, an exponent with no digits after it, or anything left over
// after parsing gives nullopt.
std::optional<TDecimal> DecimalOfText(std::string_view Text, char DecimalChar)
{
    size_t I = 0, E = Text.size();
    while (I < E && Text[I] == ' ') ++I;
    while (E > I && Text[E - 1] == ' ') --E;
    TDecimal N;
    if (I < E && (Text[I] == '-' || Text[I] == '+')) N.Negative = Text[I++] == '-';
    bool Any = false, Point = false;
    for (; I < E; ++I) {
        if (IsDigit(Text[I])) {
            Any = true;
            N.Digits += Text[I];
            if (!Point) ++N.Point;
        } else if (Text[I] == DecimalChar && !Point) {
            Point = true;
        } else {
            break;
        }
    }
    if (!Any) return std::nullopt;
    if (I < E && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        bool Minus = false;
        if (I < E && (Text[I] == '-' || Text[I] == '+')) Minus = Text[I++] == '-';
        if (I >= E) return std::nullopt;
        int Power = 0;
        for (; I < E && IsDigit(Text[I]); ++I) Power = std::min(Power * 10 + (Text[I] - '0'), 100000);
        N.Point += Minus ? -Power : Power;
    }
    if (I != E) return std::nullopt;
    Normalize(N);
    return N;
}

// Null and Blob values, infinities, NaN and text that does not parse all give false, and Out is
// left untouched in those cases.
bool DecimalOfValue(const TValue& Value, TDecimal& Out)
{
    switch (Value.Kind) {
    case TValue::TKind::Integer:
        Out = DecimalOfInteger(Value.Int);
        return true;
    case TValue::TKind::Real:
        if (!std::isfinite(Value.Real)) return false;
        Out = DecimalOfDouble(Value.Real);
        return true;
    case TValue::TKind::Text: {
        std::optional<TDecimal> Parsed = DecimalOfText(Value.Bytes);
        if (!Parsed) return false;
        Out = *Parsed;
        return true;
    }
    default:
        return false;
    }
}

// Worked case 123.45: Digits "12345" with Point 3 gets a leading 0, giving "012345" with Point 4.
// The pairs are 1, 23 and 45, and Exponent is 4/2-1 = 1, so the bytes are 0xC2, 2, 24, 46. A
// negative value complements the head byte and each digit byte (101-D) and ends with 102 unless
// all 20 pairs are used.
std::optional<std::string> NumberBytesOf(const TDecimal& Number)
{
    if (Number.Digits.empty()) return std::string(1, static_cast<char>(0x80));
    // Group the digits in pairs counted from the decimal point.
    std::string Digits = Number.Digits;
    int Point = Number.Point;
    const int Shift = ((Point % 2) + 2) % 2;   // 1 when an odd number of digits precedes the point
    if (Shift) {
        Digits.insert(Digits.begin(), '0');
        ++Point;
    }
    if (Digits.size() % 2) Digits.push_back('0');
    std::vector<int> Base100;
    for (size_t I = 0; I < Digits.size(); I += 2) Base100.push_back((Digits[I] - '0') * 10 + (Digits[I + 1] - '0'));
    int Exponent = Point / 2 - 1;
    // More than 20 base-100 pairs are rounded half up on the 21st pair. A carry out of the first
    // pair becomes a new leading 1 and raises the exponent, e.g. twenty 99s followed by 50 become
    // a single 1. Trailing zero pairs are then dropped.
    if (Base100.size() > 20) {
        bool Carry = Base100[20] >= 50;
        Base100.resize(20);
        for (int I = 19; Carry && I >= 0; --I) {
            Base100[static_cast<size_t>(I)] += 1;
            Carry = Base100[static_cast<size_t>(I)] == 100;
            if (Carry) Base100[static_cast<size_t>(I)] = 0;
        }
        if (Carry) {
            Base100.insert(Base100.begin(), 1);
            Base100.resize(20);
            ++Exponent;
        }
        while (!Base100.empty() && Base100.back() == 0) Base100.pop_back();
    }
    // Above the largest exponent there is no NUMBER, so the caller must report an overflow. Below
    // the smallest, the value rounds to zero, whose single byte is 0x80.
    if (Exponent > 62) return std::nullopt;
    if (Exponent < -65) return std::string(1, static_cast<char>(0x80));
    std::string Bytes;
    const int Head = 0xC1 + Exponent;
    if (!Number.Negative) {
        Bytes += static_cast<char>(Head);
        for (int D : Base100) Bytes += static_cast<char>(D + 1);
    } else {
        Bytes += static_cast<char>(0xFF - Head);
        for (int D : Base100) Bytes += static_cast<char>(101 - D);
        if (Base100.size() < 20) Bytes += static_cast<char>(102);
    }
    return Bytes;
}

bool ValueOfNumberBytes(const unsigned char* Bytes, size_t Size, TValue& Out)
{
    if (Size == 0 || Size > 21) return false;
    if (Size == 1 && Bytes[0] == 0x80) {
        Out.Kind = TValue::TKind::Integer;
        Out.Int = 0;
        return true;
    }
    if (Size == 1 && Bytes[0] == 0x00) {
        Out.Kind = TValue::TKind::Real;
        Out.Real = -HUGE_VAL;
        return true;
    }
    if (Size == 2 && Bytes[0] == 0xFF && Bytes[1] == 101) {
        Out.Kind = TValue::TKind::Real;
        Out.Real = HUGE_VAL;
        return true;
    }
    const bool Positive = Bytes[0] >= 0x80;
    const int Exponent = (Positive ? Bytes[0] : 0xFF - Bytes[0]) - 0xC1;
    size_t End = Size;
    // The 102 terminator that ends a short negative number is not a digit and must be skipped.
    if (!Positive && Bytes[End - 1] == 102) --End;
    TDecimal N;
    N.Negative = !Positive;
    for (size_t I = 1; I < End; ++I) {
        const int D = Positive ? Bytes[I] - 1 : 101 - Bytes[I];
        if (D < 0 || D > 99) return false;
        N.Digits += static_cast<char>('0' + D / 10);
        N.Digits += static_cast<char>('0' + D % 10);
    }
    N.Point = 2 * (Exponent + 1);
    Normalize(N);
    if (N.Digits.empty()) {
        Out.Kind = TValue::TKind::Integer;
        Out.Int = 0;
        return true;
    }
    std::string Text = (N.Negative ? "-0." : "0.") + N.Digits + "e" + std::to_string(N.Point);
    // The value is a whole number only when Point covers every digit, and 19 digits is the most a
    // 64-bit value can have. strtoll reports ERANGE for 19-digit values past the limit, and those
    // fall through to a double.
    if (N.Point >= static_cast<int>(N.Digits.size()) && N.Point <= 19) {
        const std::string Whole = N.Digits + std::string(static_cast<size_t>(N.Point) - N.Digits.size(), '0');
        errno = 0;
        char* EndPtr = nullptr;
        const long long Value = std::strtoll(((N.Negative ? "-" : "") + Whole).c_str(), &EndPtr, 10);
        if (errno == 0) {
            Out.Kind = TValue::TKind::Integer;
            Out.Int = Value;
            return true;
        }
    }
    Out.Kind = TValue::TKind::Real;
    Out.Real = std::strtod(Text.c_str(), nullptr);
    return true;
}

// Only the shape and simple ranges are checked here, so 2023/02/31 passes. The day-per-month check
// is done only by DateTimeOfBytes. Anything after the seconds must be '.' followed by digits only.
bool DateTimeOfText(std::string_view Text, TDateTime& Out)
{
    // YYYY/MM/DD HH:MM:SS[.f...]
    static constexpr std::string_view Shape = "9999/99/99 99:99:99";
    if (Text.size() < Shape.size()) return false;
    for (size_t I = 0; I < Shape.size(); ++I)
        if (Shape[I] == '9' ? !IsDigit(Text[I]) : Text[I] != Shape[I]) return false;
    auto Num = [&Text](size_t From, size_t Count) {
        int V = 0;
        for (size_t I = From; I < From + Count; ++I) V = V * 10 + (Text[I] - '0');
        return V;
    };
    Out.Year = Num(0, 4);
    Out.Month = Num(5, 2);
    Out.Day = Num(8, 2);
    Out.Hour = Num(11, 2);
    Out.Minute = Num(14, 2);
    Out.Second = Num(17, 2);
    Out.Fraction.clear();
    size_t I = Shape.size();
    if (I < Text.size()) {
        if (Text[I] != '.') return false;
        for (++I; I < Text.size(); ++I) {
            if (!IsDigit(Text[I])) return false;
            Out.Fraction += Text[I];
        }
    }
    return Out.Month >= 1 && Out.Month <= 12 && Out.Day >= 1 && Out.Day <= 31 && Out.Hour <= 23 && Out.Minute <= 59
        && Out.Second <= 59;
}

std::string TextOfDateTime(const TDateTime& D)
{
    return Padded(D.Year, 4) + "/" + Padded(D.Month, 2) + "/" + Padded(D.Day, 2) + " " + Padded(D.Hour, 2) + ":"
         + Padded(D.Minute, 2) + ":" + Padded(D.Second, 2);
}

// Bytes must hold 7 bytes. Only the year is range-checked, and the other fields are written as
// given. For 2024-03-05 10:20:30 the bytes are 120, 124, 3, 5, 11, 21, 31.
bool DateBytesOf(const TDateTime& D, unsigned char* Bytes)
{
    if (D.Year < 1 || D.Year > 9999) return false;
    Bytes[0] = static_cast<unsigned char>(100 + D.Year / 100);
    Bytes[1] = static_cast<unsigned char>(100 + D.Year % 100);
    Bytes[2] = static_cast<unsigned char>(D.Month);
    Bytes[3] = static_cast<unsigned char>(D.Day);
    Bytes[4] = static_cast<unsigned char>(D.Hour + 1);
    Bytes[5] = static_cast<unsigned char>(D.Minute + 1);
    Bytes[6] = static_cast<unsigned char>(D.Second + 1);
    return true;
}

// Reads 7 bytes and rejects impossible dates, such as 29 February outside a leap year, using the
// Gregorian leap rule.
bool DateTimeOfBytes(const unsigned char* Bytes, TDateTime& Out)
{
    if (Bytes[0] < 100 || Bytes[1] < 100 || Bytes[1] > 199) return false;
    Out.Year = (Bytes[0] - 100) * 100 + (Bytes[1] - 100);
    Out.Month = Bytes[2];
    Out.Day = Bytes[3];
    Out.Hour = Bytes[4] - 1;
    Out.Minute = Bytes[5] - 1;
    Out.Second = Bytes[6] - 1;
    Out.Fraction.clear();
    static const int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Leap = (Out.Year % 4 == 0 && Out.Year % 100 != 0) || Out.Year % 400 == 0;
    if (Out.Year < 1 || Out.Month < 1 || Out.Month > 12 || Out.Day < 1) return false;
    if (Out.Day > Days[Out.Month - 1] || (Out.Month == 2 && !Leap && Out.Day > 28)) return false;
    return Out.Hour >= 0 && Out.Hour <= 23 && Out.Minute >= 0 && Out.Minute <= 59 && Out.Second >= 0 && Out.Second <= 59;
}

// Tests run in this order so that longer elements win over their prefixes: YYYY before YY and HH24
// before HH. Text in double quotes is copied as it stands, and an unclosed quote fails. MON
// indexes by Month-1, so Month must be 1..12.
bool FormatDateTime(const TDateTime& D, std::string_view Mask, int FractionDigits, std::string& Out)
{
    Out.clear();
    size_t I = 0;
    while (I < Mask.size()) {
        const std::string_view Rest = Mask.substr(I);
        auto Take = [&](std::string_view Element) {
            if (!StartsWithNoCase(Rest, Element)) return false;
            I += Element.size();
            return true;
        };
        if (Rest[0] == '"') {
            const size_t End = Mask.find('"', I + 1);
            if (End == std::string_view::npos) return false;
            Out.append(Mask.substr(I + 1, End - I - 1));
            I = End + 1;
        } else if (Take("YYYY") || Take("RRRR")) {
            Out += Padded(D.Year, 4);
        } else if (Take("YY") || Take("RR")) {
            Out += Padded(D.Year % 100, 2);
        } else if (Take("MM")) {
            Out += Padded(D.Month, 2);
        } else if (Take("MON")) {
            Out += MonthNames[D.Month - 1];
        } else if (Take("DD")) {
            Out += Padded(D.Day, 2);
        } else if (Take("HH24")) {
            Out += Padded(D.Hour, 2);
        } else if (Take("HH12") || Take("HH")) {
            Out += Padded(D.Hour % 12 == 0 ? 12 : D.Hour % 12, 2);
        } else if (Take("MI")) {
            Out += Padded(D.Minute, 2);
        } else if (Take("SS")) {
            Out += Padded(D.Second, 2);
        } else if (Take("FF")) {
            // FF takes an optional digit that overrides FractionDigits. The stored fraction is cut
            // or padded with zeros, e.g. fraction "5" with FF3 gives "500".
            int Digits = FractionDigits;
            if (I < Mask.size() && Mask[I] >= '1' && Mask[I] <= '9') Digits = Mask[I++] - '0';
            std::string Fraction = D.Fraction;
            Fraction.resize(static_cast<size_t>(Digits), '0');
            Out += Fraction;
        } else if (Take("AM") || Take("PM")) {
            Out += D.Hour < 12 ? "AM" : "PM";
        } else if (Take("TZR")) {
            Out += "+00:00";
        } else if (Take("X")) {
            Out += '.';
        } else if (Rest[0] == '/' || Rest[0] == '-' || Rest[0] == ':' || Rest[0] == '.' || Rest[0] == ',' || Rest[0] == ' ') {
            Out += Rest[0];
            ++I;
        } else {
            return false;
        }
    }
    return true;
}

// Worked cases: Digits "5" with Point 0 gives ".5", Point -1 gives ".05", Digits "12" with Point 4
// gives "1200", and Point 1 gives "1.2".
std::string OracleNumberText(const TDecimal& Number, char DecimalChar)
{
    if (Number.Digits.empty()) return "0";
    const int Count = static_cast<int>(Number.Digits.size());
    std::string Text = Number.Negative ? "-" : "";
    if (Number.Point <= 0) {
        Text += DecimalChar;
        Text += std::string(static_cast<size_t>(-Number.Point), '0') + Number.Digits;
    } else if (Number.Point >= Count) {
        Text += Number.Digits + std::string(static_cast<size_t>(Number.Point - Count), '0');
    } else {
        Text += Number.Digits.substr(0, static_cast<size_t>(Number.Point)) + DecimalChar
              + Number.Digits.substr(static_cast<size_t>(Number.Point));
    }
    return Text;
}

} // namespace standin
