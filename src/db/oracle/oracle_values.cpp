/*
 * Converts NUMBER, DATE and TIMESTAMP values between Oracle's external forms and the layer's text
 * forms, and turns a described column into an Oracle type and a field description. Decoding a
 * VARNUM expands each base-100 digit into two decimal digits, strips leading and trailing zeros
 * while moving the decimal point, and hands the digits and point to DecimalText. Encoding runs the
 * same normalisation on parsed text and then packs digit pairs. Ora_FieldDescOfColumn starts from
 * Ora_TypeOfColumn and then marks the types that have no writable text form read-only. The
 * functions share no state.
 */
#include "db/oracle/oracle_values.h"

#include "db/db_values.h"
#include "db/oracle/oci_api.h"

#include <cstdlib>
#include <vector>

namespace {

// The text of the decimal 0.Digits x 10^Point (Digits without leading or
// trailing zeros), in the layer's number form.
std::string DecimalText(const std::string& Digits, int Point)
{
    const int Count = static_cast<int>(Digits.size());
    // Point is where the decimal point falls relative to the digits, and Exponent is the
    // scientific exponent of the first digit. Example: Digits "12345" with Point 3 gives Exponent
    // 2 and the plain text "123.45". Digits "15" with Point -6 gives Exponent -7 and "0.00000015".
    const int Exponent = Point - 1;
    if (Exponent >= -7 && Exponent <= 20) {
        if (Point <= 0) return "0." + std::string(static_cast<size_t>(-Point), '0') + Digits;
        if (Point >= Count) return Digits + std::string(static_cast<size_t>(Point - Count), '0');
        return Digits.substr(0, static_cast<size_t>(Point)) + "." + Digits.substr(static_cast<size_t>(Point));
    }
    // Outside the plain range the text is scientific: Digits "15" with Point 25 gives Exponent 24
    // and "1.5E+24". The exponent is padded to at least two digits, so 8 is written "08".
    std::string Text(1, Digits[0]);
    if (Count > 1) Text += "." + Digits.substr(1);
    std::string Power = std::to_string(std::abs(Exponent));
    if (Power.size() < 2) Power.insert(0, "0");
    return Text + (Exponent < 0 ? "E-" : "E+") + Power;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

} // namespace

std::optional<std::string> Ora_VarnumToText(const unsigned char* Bytes, size_t Size)
{
    // The first byte counts the bytes that follow: at most 21, an exponent byte and 20 digits. All
    // of them must lie within Size.
    if (Size < 2) return std::nullopt;
    const size_t Length = Bytes[0];
    if (Length == 0 || Length > 21 || Length + 1 > Size) return std::nullopt;
    const unsigned char* Number = Bytes + 1;
    const unsigned char Head = Number[0];
    // A single byte is either zero (0x80) or negative infinity (0x00). The two bytes 0xFF 101
    // checked next give positive infinity.
    if (Length == 1) {
        if (Head == 0x80) return std::string("0");
        if (Head == 0x00) return std::string("-Inf");
        return std::nullopt;
    }
    if (Length == 2 && Head == 0xFF && Number[1] == 101) return std::string("Inf");

    // The top bit of the exponent byte gives the sign. A negative number's trailing 102 is a
    // terminator, not a digit, so it is left out of the count.
    const bool Positive = (Head & 0x80) != 0;
    size_t DigitCount = Length - 1;
    if (!Positive && Number[Length - 1] == 102) --DigitCount;
    if (DigitCount == 0) return std::nullopt;
    // A negative number's exponent byte is inverted back first. After that, 193 stands for a
    // base-100 exponent of 0. Example: 123.45 is stored as 0xC2 (194, so Exponent100 is 1)
    // followed by the bytes 2, 24 and 46.
    const int Exponent100 = static_cast<int>(Positive ? Head : static_cast<unsigned char>(~Head)) - 193;

    std::string Digits;
    Digits.reserve(DigitCount * 2);
    // Each byte gives one base-100 digit: the byte minus 1 when positive, 101 minus the byte when
    // negative. The digit is written out as two decimal digits. A result outside 0..99 means the
    // bytes are no number.
    for (size_t I = 1; I <= DigitCount; ++I) {
        const int D = Positive ? Number[I] - 1 : 101 - Number[I];
        if (D < 0 || D > 99) return std::nullopt;
        Digits += static_cast<char>('0' + D / 10);
        Digits += static_cast<char>('0' + D % 10);
    }
    // The first base-100 digit has the weight 100^Exponent100, so the point falls 2 * (Exponent100
    // + 1) decimal digits after the start. In the 123.45 example, Digits is "012345" and Point is
    // 4. Dropping the one leading zero gives "12345" with Point 3.
    int Point = 2 * (Exponent100 + 1);
    size_t Lead = 0;
    while (Lead < Digits.size() && Digits[Lead] == '0') ++Lead;
    Digits.erase(0, Lead);
    Point -= static_cast<int>(Lead);
    while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
    if (Digits.empty()) return std::string("0");
    return (Positive ? "" : "-") + DecimalText(Digits, Point);
}

std::optional<std::string> Ora_TextToVarnum(std::string_view Text)
{
    // Only spaces and tabs around the text are ignored. The sign is kept apart from the digits, so
    // the normalisation below works on the magnitude alone.
    size_t B = 0, E = Text.size();
    while (B < E && (Text[B] == ' ' || Text[B] == '\t')) ++B;
    while (E > B && (Text[E - 1] == ' ' || Text[E - 1] == '\t')) --E;
    size_t I = B;
    bool Negative = false;
    if (I < E && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';

    // Digits without the point; Point counts the digits before it.
    std::string Digits;
    int Point = 0;
    bool SeenPoint = false, AnyDigit = false;
    for (; I < E; ++I) {
        if (IsDigit(Text[I])) {
            AnyDigit = true;
            Digits += Text[I];
            if (!SeenPoint) ++Point;
        } else if (Text[I] == '.' && !SeenPoint) {
            SeenPoint = true;
        } else {
            break;
        }
    }
    if (!AnyDigit) return std::nullopt;
    // An exponent needs at least one digit and shifts Point by its value. Digits read after the
    // value has reached 100000 are not added. Example: "-1e-3" has Digits "1" and Point 1, and the
    // exponent makes Point -2.
    if (I < E && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        bool NegativePower = false;
        if (I < E && (Text[I] == '+' || Text[I] == '-')) NegativePower = Text[I++] == '-';
        if (I >= E || !IsDigit(Text[I])) return std::nullopt;
        long Power = 0;
        for (; I < E && IsDigit(Text[I]); ++I)
            if (Power < 100000) Power = Power * 10 + (Text[I] - '0');
        Point += static_cast<int>(NegativePower ? -Power : Power);
    }
    if (I != E) return std::nullopt;

    size_t Lead = 0;
    while (Lead < Digits.size() && Digits[Lead] == '0') ++Lead;
    Digits.erase(0, Lead);
    Point -= static_cast<int>(Lead);
    while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
    // A text with no nonzero digit is zero. Its VARNUM is the length 1 followed by the byte 0x80.
    if (Digits.empty()) return std::string("\x01\x80", 2);

    // Base-100 digits aligned on the point: an odd count of integer digits
    // gets a leading zero.
    if (Point % 2 != 0) {
        Digits.insert(0, "0");
        ++Point;
    }
    // An odd count of digits gets a trailing zero so the last base-100 digit is complete. For
    // "-1e-3", Point -2 is already even, Digits becomes "10", and the result is the single pair 10
    // with Exponent100 -2.
    if (Digits.size() % 2 != 0) Digits += '0';
    std::vector<int> Pairs;
    for (size_t K = 0; K < Digits.size(); K += 2) Pairs.push_back((Digits[K] - '0') * 10 + (Digits[K + 1] - '0'));
    int Exponent100 = Point / 2 - 1;
    // More than 20 base-100 digits are rounded half up on the 21st. A carry through 99s runs
    // leftward. A carry out of the first pair prepends a 1, drops the last pair and raises the
    // exponent, so twenty pairs of 99 followed by a 50 become a single 1 one place higher.
    if (Pairs.size() > 20) {
        const bool Up = Pairs[20] >= 50;
        Pairs.resize(20);
        for (size_t K = Pairs.size(); Up && K-- > 0;) {
            if (++Pairs[K] < 100) break;
            Pairs[K] = 0;
            if (K == 0) {
                Pairs.insert(Pairs.begin(), 1);
                Pairs.pop_back();
                ++Exponent100;
            }
        }
    }
    while (!Pairs.empty() && Pairs.back() == 0) Pairs.pop_back();
    // An exponent above 62 is refused as out of range, and one below -65 becomes zero.
    if (Exponent100 > 62) return std::nullopt;
    if (Exponent100 < -65) return std::string("\x01\x80", 2);   // below Oracle's smallest number: zero

    // Byte 0 is reserved for the length and filled in last. For "-1e-3", the head 191 is inverted
    // to 64, the digit 10 becomes 101 - 10 = 91, a 102 terminator follows, and the length byte is
    // 3.
    std::string Bytes(1, '\0');
    const int Head = Exponent100 + 193;
    Bytes += static_cast<char>(Negative ? static_cast<unsigned char>(~Head) : static_cast<unsigned char>(Head));
    for (int D : Pairs) Bytes += static_cast<char>(Negative ? 101 - D : D + 1);
    if (Negative && Pairs.size() < 20) Bytes += static_cast<char>(102);
    Bytes[0] = static_cast<char>(Bytes.size() - 1);
    return Bytes;
}

std::string Ora_DateToText(const unsigned char* Bytes)
{
    // The first two bytes hold the century and the year within the century, each offset by 100.
    // Hour, minute and second are offset by 1, while month and day are stored as they are.
    const int Year = (Bytes[0] - 100) * 100 + (Bytes[1] - 100);
    char Text[40];
    std::snprintf(Text, sizeof Text, "%s%04d/%02d/%02d %02d:%02d:%02d", Year < 1 ? "-" : "", std::abs(Year), Bytes[2],
                  Bytes[3], Bytes[4] - 1, Bytes[5] - 1, Bytes[6] - 1);
    return Text;
}

bool Ora_TextToDate(std::string_view Text, unsigned char* Bytes)
{
    // Once Db_IsDateText has accepted the text, the fields are read as plain digits at fixed
    // offsets. The year starts at 0, the month at 5, the day at 8, the hour at 11, the minute at
    // 14 and the second at 17.
    if (!Db_IsDateText(Text)) return false;
    auto Number = [&Text](size_t From, size_t Count) {
        int Value = 0;
        for (size_t I = From; I < From + Count; ++I) Value = Value * 10 + (Text[I] - '0');
        return Value;
    };
    const int Year = Number(0, 4);
    Bytes[0] = static_cast<unsigned char>(Year / 100 + 100);
    Bytes[1] = static_cast<unsigned char>(Year % 100 + 100);
    Bytes[2] = static_cast<unsigned char>(Number(5, 2));
    Bytes[3] = static_cast<unsigned char>(Number(8, 2));
    Bytes[4] = static_cast<unsigned char>(Number(11, 2) + 1);
    Bytes[5] = static_cast<unsigned char>(Number(14, 2) + 1);
    Bytes[6] = static_cast<unsigned char>(Number(17, 2) + 1);
    return true;
}

std::string Ora_TimestampText(std::string_view Text, int Digits)
{
    // From the point on, only the run of digits right after it is kept, so any text after the
    // fraction is dropped. With no point the fraction starts empty. Example: "12:00:00.5" with
    // Digits 3 gives "12:00:00.500", and with Digits 0 gives "12:00:00".
    const size_t Dot = Text.find('.');
    const std::string_view Base = Text.substr(0, Dot);
    std::string Fraction;
    if (Dot != std::string_view::npos)
        for (size_t I = Dot + 1; I < Text.size() && IsDigit(Text[I]); ++I) Fraction += Text[I];
    std::string Result(Base);
    if (Digits <= 0) return Result;
    Fraction.resize(static_cast<size_t>(Digits), '0');
    return Result + "." + Fraction;
}

TOracleType Ora_TypeOfColumn(const TOraColumnInfo& Info)
{
    namespace col = oci::col;
    TOracleType T;
    // Character columns: declared in characters when the column uses
    // character semantics or the national set, else in bytes.
    auto TextLength = [&Info] {
        // The length counts characters for character semantics or the national set, and bytes
        // otherwise. When that count is zero, the character count is used if nonzero, else the
        // byte count.
        const int Chars = Info.CharSize, Bytes = Info.DataSize;
        const bool InChars = Info.CharSemantics || Info.CharsetForm == oci::SQLCS_NCHAR;
        const int Length = InChars ? Chars : Bytes;
        return Length > 0 ? Length : (Chars > 0 ? Chars : Bytes);
    };
    switch (Info.DataType) {
    case col::VARCHAR2:
        T.Kind = TOracleType::Varchar2;
        T.Length = TextLength();
        break;
    case col::CHAR:
        T.Kind = TOracleType::Char;
        T.Length = TextLength();
        break;
    case col::NUMBER:
        // Scale -127 marks a NUMBER without precision or scale, or a FLOAT; precision 0 tells the
        // plain NUMBER apart. Any other scale comes with a precision, and a precision of 0 there
        // stands for 38.
        if (Info.Scale == -127) {
            // NUMBER without precision, or FLOAT(b).
            T.Kind = Info.Precision == 0 ? TOracleType::Number : TOracleType::Float;
        } else {
            T.Kind = TOracleType::Number;
            T.HasPrecision = true;
            T.Precision = Info.Precision == 0 ? 38 : Info.Precision;   // NUMBER(*,s), INTEGER
            T.Scale = Info.Scale;
        }
        break;
    case col::BINARY_FLOAT:
    case col::BINARY_DOUBLE:
        T.Kind = TOracleType::Float;
        break;
    case col::LONG:
        T.Kind = TOracleType::Long;
        break;
    case col::LONG_RAW:
        T.Kind = TOracleType::LongRaw;
        break;
    case col::DATE:
        T.Kind = TOracleType::Date;
        break;
    case col::RAW:
        T.Kind = TOracleType::Raw;
        T.Length = Info.DataSize;
        break;
    case col::TIMESTAMP:
    case col::TIMESTAMP_INTERNAL:
    case col::TIMESTAMP_TZ:
    case col::TIMESTAMP_TZ_INTERNAL:
    case col::TIMESTAMP_LTZ:
    case col::TIMESTAMP_LTZ_INTERNAL:
        T.Kind = TOracleType::Timestamp;
        // The scale gives the count of fraction digits; a value outside 0..9 falls back to 6.
        T.Length = Info.Scale >= 0 && Info.Scale <= 9 ? Info.Scale : 6;
        break;
    case col::ROWID:
    case col::ROWID_OLD:
    case col::UROWID:
        T.Kind = TOracleType::Rowid;
        // Only a UROWID takes its size from the describe data. The other rowid types, and a UROWID
        // of size 0, get 18.
        T.Length = Info.DataType == col::UROWID && Info.DataSize > 0 ? Info.DataSize : 18;
        break;
    case col::CLOB:
        T.Kind = TOracleType::Clob;
        break;
    case col::BLOB:
    case col::BFILE:
        T.Kind = TOracleType::Blob;
        break;
    case col::INTERVAL_YM:
    case col::INTERVAL_YM_INTERNAL:
    case col::INTERVAL_DS:
    case col::INTERVAL_DS_INTERNAL:
        T.Kind = TOracleType::Varchar2;   // read as its text
        T.Length = 64;
        break;
    case col::OBJECT:
    case col::REF:
    case col::JSON:
    case col::VECTOR:
        T.Kind = TOracleType::Clob;   // XMLType, JSON, VECTOR: read as their text
        break;
    case col::BOOLEAN:
        T.Kind = TOracleType::Varchar2;   // "TRUE" or "FALSE"
        T.Length = 5;
        break;
    default:
        T.Kind = TOracleType::Varchar2;
        T.Length = 4000;
        break;
    }
    return T;
}

TFieldDesc Ora_FieldDescOfColumn(const TOraColumnInfo& Info)
{
    namespace col = oci::col;
    // National is set only for VARCHAR2, CHAR and CLOB columns in the national set. The type table
    // supplies the rest of the description.
    TFieldDesc D = Db_FieldDescForOracleType(Ora_TypeOfColumn(Info));
    D.Required = !Info.Nullable;
    D.National = Info.CharsetForm == oci::SQLCS_NCHAR
              && (Info.DataType == col::VARCHAR2 || Info.DataType == col::CHAR || Info.DataType == col::CLOB);
    // Only the listed types stay writable. Everything else falls to the default and becomes
    // read-only, including TIMESTAMP_TZ, BFILE and the types mapped to text above.
    switch (Info.DataType) {
    case col::VARCHAR2: case col::CHAR: case col::NUMBER: case col::BINARY_FLOAT: case col::BINARY_DOUBLE:
    case col::LONG: case col::LONG_RAW: case col::DATE: case col::RAW: case col::TIMESTAMP:
    case col::TIMESTAMP_INTERNAL: case col::TIMESTAMP_LTZ: case col::TIMESTAMP_LTZ_INTERNAL: case col::ROWID:
    case col::ROWID_OLD: case col::UROWID: case col::CLOB: case col::BLOB:
        break;
    default:
        // A time zone, an interval, a file outside the database or an object
        // type: read as text or bytes, but there is no exact form to write
        // it back with.
        D.ReadOnly = true;
        break;
    }
    return D;
}
