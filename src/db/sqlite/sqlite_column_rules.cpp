/*
 * Enforces Oracle column types on values written to columns, through the SQL function
 * TBLMNT_PUT(spec, value). Sqlite_PutSpec builds the spec by joining the quoted owner, table and
 * column names, a "|" and the declared type. SqlPut splits the spec back apart, turns the declared
 * type into a TColumnRule with Sqlite_ColumnRule and caches that rule as auxdata. It then
 * dispatches on the rule's kind to a converter that checks length, precision or format and returns
 * the value to store or an Oracle error. Sqlite_RegisterColumnRules registers the function
 * together with the session state, from which the date converter reads its NLS formats.
 */
#include "db/sqlite/sqlite_column_rules.h"

#include "common/cs_ascii.h"
#include "db/db_fieldtypes.h"
#include "db/db_values.h"
#include "db/sqlite/sqlite_dates.h"
#include "db/sqlite/sqlite_decimal.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_functions.h"
#include "db/sqlite/sqlite_oracle_functions.h"
#include "db/sqlite/sqlite_session_state.h"

#include <cmath>
#include <sqlite3.h>

namespace {

// The declared type's words before "(" and its numbers.
struct TTypeWords {
    // Example: "Number( 10 , 2 )" gives Base "NUMBER", Args {10, 2} and ArgCount 2. "VARCHAR2(10
    // CHAR)" stops at CHAR, giving Args {10} and ArgCount 1.
    std::string Base;   // upper case, single blanks
    int Args[2] = {0, 0};
    int ArgCount = 0;
};

TTypeWords WordsOf(std::string_view Declared)
{
    TTypeWords W;
    const std::string Text = Cs_AsciiUpper(Cs_AsciiTrim(Declared));
    const size_t Paren = Text.find('(');
    // Only the text before "(" forms Base. Blanks and tabs collapse to a single blank, and a
    // trailing blank is removed below.
    for (char C : Text.substr(0, Paren)) {
        if (C == ' ' || C == '\t') {
            if (!W.Base.empty() && W.Base.back() != ' ') W.Base += ' ';
        } else {
            W.Base += C;
        }
    }
    while (!W.Base.empty() && W.Base.back() == ' ') W.Base.pop_back();
    if (Paren == std::string::npos) return W;
    size_t I = Paren + 1;
    while (W.ArgCount < 2 && I < Text.size()) {
        while (I < Text.size() && Text[I] == ' ') ++I;
        bool Negative = false;
        if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) Negative = Text[I++] == '-';
        int Value = 0, Digits = 0;
        // At most nine digits are read, so the value fits in an int. A tenth digit is then not a
        // comma, so reading stops.
        while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9' && Digits < 9) {
            Value = Value * 10 + (Text[I++] - '0');
            ++Digits;
        }
        // An argument with no digits, such as "*", ends the list and leaves ArgCount unchanged.
        if (Digits == 0) break;
        W.Args[W.ArgCount++] = Negative ? -Value : Value;
        while (I < Text.size() && Text[I] == ' ') ++I;
        if (I < Text.size() && Text[I] == ',') ++I;
        else break;
    }
    return W;
}

bool EndsWithWord(const std::string& Base, std::string_view Word, std::string& Rest)
{
    // True only when Base is something, then a blank, then Word. "VARCHAR2 CHAR" puts "VARCHAR2"
    // in Rest, while "CHAR" alone is false.
    if (Base.size() <= Word.size() + 1 || Base.compare(Base.size() - Word.size(), Word.size(), Word) != 0
        || Base[Base.size() - Word.size() - 1] != ' ')
        return false;
    Rest = Base.substr(0, Base.size() - Word.size() - 1);
    return true;
}

// ---- The value rules ---------------------------------------------------------------------

struct TPutRule {
    std::string Column;   // "SCOTT"."EMP"."ENAME"
    TColumnRule Rule;
};

[[noreturn]] void Refuse(const std::string& Text) { throw EDatabaseError(Text); }

std::string_view TextOf(sqlite3_value* V)
{
    // The text pointer is fetched before the byte count, so the count is the length of that UTF-8
    // text. A null pointer gives an empty view.
    const unsigned char* Text = sqlite3_value_text(V);
    return Text ? std::string_view(reinterpret_cast<const char*>(Text), static_cast<size_t>(sqlite3_value_bytes(V)))
                : std::string_view();
}

std::string_view BytesOf(sqlite3_value* V)
{
    const void* Bytes = sqlite3_value_blob(V);
    return Bytes ? std::string_view(static_cast<const char*>(Bytes), static_cast<size_t>(sqlite3_value_bytes(V)))
                 : std::string_view();
}

size_t CharacterCount(std::string_view Text)
{
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example, "é" is two
    // bytes but counts as 1.
    size_t N = 0;
    for (char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++N;
    return N;
}

std::string Hex(std::string_view Bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string Out;
    Out.reserve(Bytes.size() * 2);
    for (char C : Bytes) {
        Out += Digits[static_cast<unsigned char>(C) >> 4];
        Out += Digits[static_cast<unsigned char>(C) & 15];
    }
    return Out;
}

int HexDigit(char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// Oracle's HEXTORAW of a text written to a binary column.
std::string FromHex(std::string_view Text)
{
    std::string Digits(Text);
    // An odd number of digits gets a leading zero, so "ABC" becomes the bytes 0x0A 0xBC. Empty
    // text gives no bytes.
    if (Digits.size() % 2) Digits.insert(Digits.begin(), '0');
    std::string Out;
    Out.reserve(Digits.size() / 2);
    for (size_t I = 0; I < Digits.size(); I += 2) {
        const int High = HexDigit(Digits[I]), Low = HexDigit(Digits[I + 1]);
        if (High < 0 || Low < 0) Refuse("ORA-01465: invalid hex number");
        Out += static_cast<char>(High * 16 + Low);
    }
    return Out;
}

const char* KindName(int Type)
{
    // Storage classes named in ORA-00932 messages. TEXT and anything else are reported as CHAR.
    switch (Type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return "NUMBER";
    case SQLITE_BLOB: return "BINARY";
    default: return "CHAR";
    }
}

[[noreturn]] void Inconsistent(const char* Expected, int Got)
{
    Refuse(std::string("ORA-00932: inconsistent datatypes: expected ") + Expected + " got " + KindName(Got));
}

void TooLarge(const TPutRule& P, size_t Actual)
{
    Refuse("ORA-12899: value too large for column " + P.Column + " (actual: " + std::to_string(Actual)
           + ", maximum: " + std::to_string(P.Rule.Length) + ")");
}

void ResultString(sqlite3_context* Ctx, const std::string& Text, bool Blob)
{
    // An empty result is stored as NULL, the way Oracle treats empty strings. SQLITE_TRANSIENT
    // makes SQLite copy the local string.
    if (Text.empty()) return sqlite3_result_null(Ctx);
    if (Blob) sqlite3_result_blob64(Ctx, Text.data(), Text.size(), SQLITE_TRANSIENT);
    else sqlite3_result_text64(Ctx, Text.data(), Text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void PutText(sqlite3_context* Ctx, const TPutRule& P, sqlite3_value* V)
{
    const int Type = sqlite3_value_type(V);
    std::string Text;
    // Non-text values become text: integers as their digits, finite doubles in Oracle's number
    // text, and blobs as upper-case hex.
    switch (Type) {
    case SQLITE_INTEGER: Text = std::to_string(sqlite3_value_int64(V)); break;
    case SQLITE_FLOAT: {
        const double D = sqlite3_value_double(V);
        if (std::isfinite(D)) Text = Dec_OracleText(Dec_FromDouble(D));
        else {
            char Buffer[DbNumberTextMax];
            Text = std::string(Db_FormatNumber(D, Buffer));
        }
        break;
    }
    case SQLITE_BLOB: Text = Hex(BytesOf(V)); break;
    default: Text = std::string(TextOf(V)); break;
    }
    if (Text.empty()) return sqlite3_result_null(Ctx);
    // LargeText is never length-checked.
    if (P.Rule.Kind == TColumnRuleKind::LargeText) return ResultString(Ctx, Text, false);
    // VARCHAR2(3) with byte semantics refuses "héé" with actual 5, maximum 3; with CHAR semantics
    // the same text counts 3 and is accepted.
    const size_t Length = P.Rule.CharSemantics ? CharacterCount(Text) : Text.size();
    if (Length > static_cast<size_t>(P.Rule.Length)) TooLarge(P, Length);
    // CHAR is blank-padded to its length.
    if (P.Rule.Kind == TColumnRuleKind::FixedText) Text.append(static_cast<size_t>(P.Rule.Length) - Length, ' ');
    // Text that was neither converted nor padded keeps the same byte size, so the original value
    // is returned without a copy.
    if (Type == SQLITE_TEXT && Text.size() == static_cast<size_t>(sqlite3_value_bytes(V))) return sqlite3_result_value(Ctx, V);
    ResultString(Ctx, Text, false);
}

[[noreturn]] void NotHeld(const TPutRule& P, const TDecimal& D)
{
    Refuse("ORA-01438: value larger than specified precision allowed for this column (" + P.Column + ": " + Dec_Text(D)
           + "; the embedded engine holds a number exactly only within 15 to 17 significant digits or as a whole number"
             " of up to 18 digits)");
}

void PutNumber(sqlite3_context* Ctx, const TPutRule& P, sqlite3_value* V)
{
    const TColumnRule& R = P.Rule;
    const int Type = sqlite3_value_type(V);
    TDecimal D;
    switch (Type) {
    case SQLITE_INTEGER:
        // A whole number in a column without decimals to round: as it is,
        // when it has room.
        if (!R.HasPrecision) return sqlite3_result_value(Ctx, V);
        D = Dec_FromInteger(sqlite3_value_int64(V));
        // NUMBER(5,2) leaves Precision - Scale = 3 digits before the point. A whole number within
        // that passes unchanged, while a larger one or a negative scale goes through rounding and
        // the check below.
        if (R.Scale >= 0 && Dec_Magnitude(D) <= R.Precision - R.Scale) return sqlite3_result_value(Ctx, V);
        break;
    case SQLITE_FLOAT: {
        const double Value = sqlite3_value_double(V);
        // Infinity and NaN are refused, because no column of this kind can hold them.
        if (!std::isfinite(Value)) Refuse("ORA-01426: numeric overflow (" + P.Column + ")");
        // A computed value is a double already; without a scale it stays one.
        if (!R.HasPrecision) return sqlite3_result_value(Ctx, V);
        D = Dec_FromDouble(Value);
        break;
    }
    case SQLITE_TEXT: {
        const std::string_view Text = TextOf(V);
        if (Text.empty()) return sqlite3_result_null(Ctx);
        const std::optional<TDecimal> Parsed = Dec_Parse(Text);
        if (!Parsed) Refuse("ORA-01722: invalid number (" + P.Column + ": '" + std::string(Text) + "')");
        D = *Parsed;
        break;
    }
    default: Inconsistent("NUMBER", Type);
    }
    if (R.HasPrecision) {
        // Rounding happens before the precision check, so a value that rounds up past the allowed
        // digits is refused.
        D = Dec_Round(D, R.Scale);
        if (Dec_Magnitude(D) > R.Precision - R.Scale)
            Refuse("ORA-01438: value larger than specified precision allowed for this column (" + P.Column + " NUMBER("
                   + std::to_string(R.Precision) + "," + std::to_string(R.Scale) + "): " + Dec_Text(D) + ")");
    }
    // Dec_Held decides whether the value is stored as an int64 or a double; when neither holds it
    // exactly, NotHeld refuses it.
    const std::optional<TDecHeld> Held = Dec_Held(D);
    if (!Held) NotHeld(P, D);
    if (Held->Integer) sqlite3_result_int64(Ctx, Held->Int);
    else sqlite3_result_double(Ctx, Held->Real);
}

void PutBinaryNumber(sqlite3_context* Ctx, const TPutRule& P, sqlite3_value* V)
{
    const int Type = sqlite3_value_type(V);
    double Value = 0;
    if (Type == SQLITE_INTEGER || Type == SQLITE_FLOAT) {
        Value = sqlite3_value_double(V);
    } else if (Type == SQLITE_TEXT) {
        const std::string_view Text = TextOf(V);
        if (Text.empty()) return sqlite3_result_null(Ctx);
        const auto Parsed = Db_ParseNumber(Text);
        if (!Parsed) Refuse("ORA-01722: invalid number (" + P.Column + ": '" + std::string(Text) + "')");
        Value = std::holds_alternative<long long>(*Parsed) ? static_cast<double>(std::get<long long>(*Parsed)) : std::get<double>(*Parsed);
    } else {
        Inconsistent("BINARY_DOUBLE", Type);
    }
    // BINARY_FLOAT goes through a float, so the stored double is exactly what a 32-bit float can
    // hold.
    if (P.Rule.Kind == TColumnRuleKind::BinaryFloat) Value = static_cast<double>(static_cast<float>(Value));
    sqlite3_result_double(Ctx, Value);
}

// A text for a DATE or TIMESTAMP column: the layer's own forms, else the
// session's NLS format.
TOraStamp StampOfText(const TPutRule& P, std::string_view Text, const TSqliteSessionState& State, bool Timestamp)
{
    TOraStamp S;
    // The layer's own stamp text is read directly; only other text is parsed with the session's
    // NLS mask.
    if (Db_IsTimestampText(Text) && Ora_ReadStamp(Text, S)) return S;
    std::string_view DatePart = Text;
    std::string Mask = Timestamp ? State.TimestampFormat : State.DateFormat;
    std::string Fraction;
    if (Timestamp) {
        // The fraction (FF) of the NLS timestamp format is read apart.
        const size_t MaskFF = Cs_AsciiUpper(Mask).find(".FF");
        const size_t Point = Text.rfind('.');
        if (MaskFF != std::string::npos) {
            Mask = Mask.substr(0, MaskFF);
            if (Point != std::string_view::npos && Point + 1 < Text.size()
                && Text.find_first_not_of("0123456789", Point + 1) == std::string_view::npos) {
                Fraction = std::string(Text.substr(Point + 1));
                DatePart = Text.substr(0, Point);
            }
        }
    }
    std::string Canonical, Error;
    if (!Ora_ToDate(DatePart, Mask, Canonical, Error)) Refuse(Error + " (" + P.Column + ": '" + std::string(Text) + "')");
    Ora_ReadStamp(Canonical, S);
    // At most nine fraction digits are kept.
    S.Fraction = Fraction.substr(0, 9);
    return S;
}

void PutDate(sqlite3_context* Ctx, const TPutRule& P, sqlite3_value* V, const TSqliteSessionState& State)
{
    const int Type = sqlite3_value_type(V);
    const bool Timestamp = P.Rule.Kind == TColumnRuleKind::Timestamp;
    // Only text is accepted. A DATE value already in the layer's date form is stored as it is.
    if (Type != SQLITE_TEXT) Inconsistent(Timestamp ? "TIMESTAMP" : "DATE", Type);
    const std::string_view Text = TextOf(V);
    if (Text.empty()) return sqlite3_result_null(Ctx);
    if (!Timestamp && Db_IsDateText(Text)) return sqlite3_result_value(Ctx, V);
    TOraStamp S = StampOfText(P, Text, State, Timestamp);
    // A DATE keeps whole seconds (a timestamp's fraction is cut off, as
    // Oracle converts it); a TIMESTAMP rounds to its fraction digits.
    if (Timestamp && !Ora_RoundFraction(S, P.Rule.Length))
        Refuse("ORA-01841: (full) year must be between -4713 and +9999, and not be 0 (" + P.Column + ")");
    // A DATE is written with no fraction digits, and a TIMESTAMP with the rule's count of fraction
    // digits.
    ResultString(Ctx, Ora_StampText(S, Timestamp ? P.Rule.Length : 0), false);
}

void PutBytes(sqlite3_context* Ctx, const TPutRule& P, sqlite3_value* V)
{
    const int Type = sqlite3_value_type(V);
    std::string Bytes;
    // A blob is taken byte for byte, and text is read as hex, as HEXTORAW would read it.
    if (Type == SQLITE_BLOB) Bytes = std::string(BytesOf(V));
    else if (Type == SQLITE_TEXT) Bytes = FromHex(TextOf(V));
    else Inconsistent("BINARY", Type);
    // Only RAW has a byte limit; BLOB and LONG RAW have none.
    if (P.Rule.Kind == TColumnRuleKind::Bytes && Bytes.size() > static_cast<size_t>(P.Rule.Length)) TooLarge(P, Bytes.size());
    // A non-empty blob is returned as is. Empty bytes become NULL through ResultString.
    if (Type == SQLITE_BLOB && !Bytes.empty()) return sqlite3_result_value(Ctx, V);
    ResultString(Ctx, Bytes, true);
}

void DestroyRule(void* Rule) { delete static_cast<TPutRule*>(Rule); }

TPutRule RuleOfSpec(std::string_view Spec)
{
    TPutRule P;
    // The spec is split at the last "|", so a "|" inside a quoted name does not break it. Without
    // a "|", Column is empty and the whole spec is read as the type.
    const size_t Bar = Spec.rfind('|');
    P.Column = std::string(Spec.substr(0, Bar == std::string_view::npos ? 0 : Bar));
    P.Rule = Sqlite_ColumnRule(Bar == std::string_view::npos ? Spec : Spec.substr(Bar + 1));
    return P;
}

void SqlPut(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    sqlite3_value* V = Argv[1];
    // NULL is returned before the spec is even read.
    if (sqlite3_value_type(V) == SQLITE_NULL) return sqlite3_result_null(Ctx);
    // The spec is a constant of the statement: read once per execution.
    TPutRule Local;
    const auto* P = static_cast<const TPutRule*>(sqlite3_get_auxdata(Ctx, 0));
    if (!P) {
        Local = RuleOfSpec(TextOf(Argv[0]));
        P = &Local;
        // SQLite owns the copy and may destroy it right away, so this call keeps using Local
        // rather than the copy.
        sqlite3_set_auxdata(Ctx, 0, new TPutRule(Local), DestroyRule);
    }
    try {
        switch (P->Rule.Kind) {
        // Declared types the rules do not know are stored as given.
        case TColumnRuleKind::None: return sqlite3_result_value(Ctx, V);
        case TColumnRuleKind::Text:
        case TColumnRuleKind::FixedText:
        case TColumnRuleKind::LargeText: return PutText(Ctx, *P, V);
        case TColumnRuleKind::Number: return PutNumber(Ctx, *P, V);
        case TColumnRuleKind::BinaryFloat:
        case TColumnRuleKind::BinaryDouble: return PutBinaryNumber(Ctx, *P, V);
        case TColumnRuleKind::Date:
        case TColumnRuleKind::Timestamp: return PutDate(Ctx, *P, V, Sqlite_StateOf(sqlite3_user_data(Ctx)));
        case TColumnRuleKind::Bytes:
        case TColumnRuleKind::LargeBytes: return PutBytes(Ctx, *P, V);
        }
    } catch (const EDatabaseError& Error) {
        // The Oracle message becomes the function's error, so the statement fails with it.
        sqlite3_result_error(Ctx, Error.what(), -1);
    }
}

} // namespace

TColumnRule Sqlite_ColumnRule(std::string_view DeclaredType)
{
    TColumnRule R;
    // Examples: "VARCHAR2(20)" gives Text with 20 bytes; "VARCHAR2 CHAR(10)" gives Text with 10
    // characters; "NUMBER" gives Number without precision; "TIMESTAMP(3)" gives Timestamp with 3
    // digits.
    TTypeWords W = WordsOf(DeclaredType);
    std::string Base = W.Base;
    std::string Rest;
    if (EndsWithWord(Base, "CHAR", Rest)) {
        // "VARCHAR2 CHAR(10)": the engine's spelling of VARCHAR2(10 CHAR).
        if (Rest == "VARCHAR2" || Rest == "VARCHAR" || Rest == "CHAR") {
            R.CharSemantics = true;
            Base = Rest;
        }
    }
    // A missing length, or one of 0 or less, takes the type's default.
    auto Length = [&W](int Default) { return W.ArgCount >= 1 && W.Args[0] > 0 ? W.Args[0] : Default; };
    if (Base == "VARCHAR2" || Base == "VARCHAR" || Base == "CHARACTER VARYING" || Base == "CHAR VARYING") {
        R.Kind = TColumnRuleKind::Text;
        R.Length = Length(4000);
    } else if (Base == "NVARCHAR2" || Base == "NCHAR VARYING" || Base == "NATIONAL CHARACTER VARYING" || Base == "NATIONAL CHAR VARYING") {
        R.Kind = TColumnRuleKind::Text;
        R.Length = Length(4000);
        R.CharSemantics = true;
    } else if (Base == "CHAR" || Base == "CHARACTER") {
        R.Kind = TColumnRuleKind::FixedText;
        R.Length = Length(1);
    } else if (Base == "NCHAR" || Base == "NATIONAL CHARACTER" || Base == "NATIONAL CHAR") {
        R.Kind = TColumnRuleKind::FixedText;
        R.Length = Length(1);
        R.CharSemantics = true;
    } else if (Base == "CLOB" || Base == "NCLOB" || Base == "LONG") {
        R.Kind = TColumnRuleKind::LargeText;
    } else if (Base == "NUMBER" || Base == "NUMERIC" || Base == "DECIMAL" || Base == "DEC") {
        R.Kind = TColumnRuleKind::Number;
        if (W.ArgCount >= 1) {
            R.HasPrecision = true;
            R.Precision = W.Args[0];
            R.Scale = W.ArgCount >= 2 ? W.Args[1] : 0;
        }
    } else if (Base == "INTEGER" || Base == "INT" || Base == "SMALLINT") {
        R.Kind = TColumnRuleKind::Number;
        // Gives integer types precision 38, so PutNumber takes its rounding and precision path for
        // them.
        R.HasPrecision = true;
        R.Precision = 38;
    } else if (Base == "FLOAT" || Base == "REAL" || Base == "DOUBLE PRECISION") {
        // No precision here, so a double stays a double.
        R.Kind = TColumnRuleKind::Number;
    } else if (Base == "BINARY_FLOAT") {
        R.Kind = TColumnRuleKind::BinaryFloat;
    } else if (Base == "BINARY_DOUBLE") {
        R.Kind = TColumnRuleKind::BinaryDouble;
    } else if (Base == "DATE") {
        R.Kind = TColumnRuleKind::Date;
    } else if (Base.rfind("TIMESTAMP", 0) == 0) {
        R.Kind = TColumnRuleKind::Timestamp;
        R.Length = W.ArgCount >= 1 ? std::min(std::max(W.Args[0], 0), 9) : 6;
    } else if (Base == "RAW") {
        R.Kind = TColumnRuleKind::Bytes;
        R.Length = Length(2000);
    } else if (Base == "BLOB" || Base == "LONG RAW") {
        R.Kind = TColumnRuleKind::LargeBytes;
    }
    return R;
}

std::string Sqlite_PutSpec(const std::string& Owner, const std::string& Table, const std::string& Column,
                           const std::string& DeclaredType)
{
    // Quotes inside a name are doubled. SCOTT, EMP, ENAME and VARCHAR2(10) give
    // "SCOTT"."EMP"."ENAME"|VARCHAR2(10).
    auto Quoted = [](const std::string& Name) {
        std::string S = "\"";
        for (char C : Name) S += C == '"' ? std::string("\"\"") : std::string(1, C);
        return S + "\"";
    };
    return Quoted(Owner) + "." + Quoted(Table) + "." + Quoted(Column) + "|" + DeclaredType;
}

void Sqlite_RegisterColumnRules(sqlite3* Db, std::shared_ptr<TSqliteSessionState> State)
{
    // The session state is held as user data and released by Sqlite_FreeStateHolder. A failed
    // registration is raised as an error.
    const int Rc = sqlite3_create_function_v2(Db, "TBLMNT_PUT", 2, SQLITE_UTF8, Sqlite_StateHolder(State), SqlPut, nullptr,
                                              nullptr, Sqlite_FreeStateHolder);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

bool Sqlite_NumberHeldExactly(std::string_view Text, long long& Int, double& Real, bool& IsInteger)
{
    // Returns false for text that is not a number or that neither an int64 nor a double holds
    // exactly; the output arguments are then left untouched.
    const std::optional<TDecimal> D = Dec_Parse(Text);
    if (!D) return false;
    const std::optional<TDecHeld> Held = Dec_Held(*D);
    if (!Held) return false;
    IsInteger = Held->Integer;
    Int = Held->Int;
    Real = Held->Real;
    return true;
}
