// Fuzz target for the SQL literal routines (Cs_OraSqlAddSepa,
// Cs_AccSqlAddSepa, Cs_ParaSqlAddSepa, Cs_SqlAddSepa) with random type codes,
// dialect names and values.
//
// Promises checked: a text value becomes one well-formed SQL literal, also in
// the UTF-8 form in which the query routines hand SQL to the database (no
// value can end the literal early or smuggle text outside it), holding the
// value's bytes (a blank for a byte that is no whole character, the line
// break at the very end dropped); numbers, truth values and dates take their
// documented forms; the dialect names select the routines; a code outside the
// table gives nothing.
#include "common/cs_com6b.h"
#include "common/cs_date.h"
#include "common/cs_sjis.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class TDialect { Oracle, Access, Paradox };

const std::string Piece = "||CHR(13)||CHR(10)||";

// Reads a quoted SQL string at Pos ("'" ... "'", inner quotes doubled) into
// Value; false when there is none.
bool ReadQuoted(const std::string& S, size_t& Pos, std::string& Value)
{
    if (Pos >= S.size() || S[Pos] != '\'') return false;
    ++Pos;
    for (;;) {
        if (Pos >= S.size()) return false;
        if (S[Pos] == '\'') {
            if (Pos + 1 < S.size() && S[Pos + 1] == '\'') {
                Value += '\'';
                Pos += 2;
                continue;
            }
            ++Pos;
            return true;
        }
        Value += S[Pos++];
    }
}

// The value of a text literal: quoted strings joined by the line break piece
// (Oracle and Access) or one quoted string (Paradox). False when the text is
// not exactly such a literal.
bool ReadTextLiteral(const std::string& S, bool Joined, std::string& Value)
{
    Value.clear();
    size_t Pos = 0;
    if (!ReadQuoted(S, Pos, Value)) return false;
    while (Joined && S.compare(Pos, Piece.size(), Piece) == 0) {
        Pos += Piece.size();
        Value += "\r\n";
        if (!ReadQuoted(S, Pos, Value)) return false;
    }
    return Pos == S.size();
}

void CheckText(const std::string& Literal, const std::string& ValueIn, TDialect D)
{
    const std::string Value = ValueIn == "---" ? std::string() : ValueIn;
    const bool Joined = D != TDialect::Paradox;
    std::string Read;
    FUZZ_CHECK(ReadTextLiteral(Literal, Joined, Read));
    // The same literal as the database receives it.
    std::string ReadUtf8;
    FUZZ_CHECK(ReadTextLiteral(Cs_SjisToUtf8(Literal), Joined, ReadUtf8));
    // The value's bytes; only its last line break may be dropped.
    const bool DropsBreak = Joined && Read.size() + 2 == Value.size() && Value.compare(Value.size() - 2, 2, "\r\n") == 0;
    FUZZ_CHECK(Read.size() == Value.size() || DropsBreak);
    for (size_t I = 0; I < Read.size(); ++I) FUZZ_CHECK(Read[I] == Value[I] || Read[I] == ' ');
    FUZZ_CHECK(fuzz::EndsOnCharacter(Read) || !Joined);
}

const char* DateFormatOf(const std::string& Code)
{
    if (Code == "DA") return "Cns_YYYYMMDDO";
    if (Code == "DT") return "Cns_YYYYMMDDHHMMSSO";
    return "Cns_HHMMSS";
}

void CheckDate(const std::string& Literal, const std::string& Code, const std::string& Value, TDialect D)
{
    if (Value.empty() || Value == "---") {
        FUZZ_CHECK(Literal == "NULL");
        return;
    }
    const std::string Date = Cs_FormatDate(Value, DateFormatOf(Code));
    FUZZ_CHECK(Date.size() == (Code == "DA" ? 10u : Code == "DT" ? 19u : 8u));
    std::string Expected;
    if (D == TDialect::Access) {
        Expected = "#" + Date + "#";
    } else if (D == TDialect::Paradox) {
        Expected = "CAST( '" + Date + (Code == "TI" ? "' AS TIME )" : "' AS DATE )");
    } else {
        const char* Mask = Code == "DA" ? "YYYY/MM/DD" : Code == "DT" ? "YYYY/MM/DD HH24:MI:SS" : "HH24:MI:SS";
        Expected = "TO_DATE( '" + Date + "', '" + Mask + "' )";
    }
    FUZZ_CHECK(Literal == Expected);
}

void CheckLiteral(const std::string& Literal, const std::string& Code, const std::string& Value, TDialect D)
{
    const std::string V = Value == "---" ? std::string() : Value;
    if (Code == "CH") {
        CheckText(Literal, Value, D);
    } else if (Code == "NU") {
        FUZZ_CHECK(Literal == (V.empty() ? std::string("NULL") : Cs_NormalizeNumber(V)));
    } else if (Code == "BL") {
        if (D == TDialect::Paradox) {
            FUZZ_CHECK(Literal.empty());
        } else {
            const bool True = V == "Y" || V == "YES" || V == "T" || V == "TRUE" || V == "1" || V == "1.000";
            FUZZ_CHECK(Literal == (True ? "1" : "0"));
        }
    } else if (Code == "DA" || Code == "DT" || Code == "TI") {
        CheckDate(Literal, Code, Value, D);
    } else {
        FUZZ_CHECK(Literal.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const char* const Codes[] = {"CH", "NU", "DA", "DT", "TI", "BL", "ch", "XX", ""};
    const uint8_t CodeChoice = In.ConsumeIntegral<uint8_t>();
    const std::string Code = CodeChoice < 200 ? std::string(Codes[CodeChoice % std::size(Codes)])
                                              : In.ConsumeRandomLengthString(4);
    const char* const Dialects[] = {"", "ORACLE", "MSACCESS", "PARADOX", "msaccess", "paradox"};
    const std::string Dialect = Dialects[In.ConsumeIntegralInRange<size_t>(0, std::size(Dialects) - 1)];
    const std::string Value = In.ConsumeBool() && In.ConsumeBool() ? std::string("---") : In.ConsumeRemainingBytesAsString();

    const bool IsDate = Code == "DA" || Code == "DT" || Code == "TI";
    fuzz::Show("code", Code);
    fuzz::Show("value", Value);
    try {
        const std::string Ora = Cs_OraSqlAddSepa(Code, Value);
        const std::string Acc = Cs_AccSqlAddSepa(Code, Value);
        const std::string Para = Cs_ParaSqlAddSepa(Code, Value);
        fuzz::Show("oracle", Ora);
        fuzz::Show("paradox", Para);
        CheckLiteral(Ora, Code, Value, TDialect::Oracle);
        CheckLiteral(Acc, Code, Value, TDialect::Access);
        CheckLiteral(Para, Code, Value, TDialect::Paradox);
        const std::string Chosen = Cs_SqlAddSepa(Dialect, Code, Value);
        FUZZ_CHECK(Chosen == (Dialect == "MSACCESS" ? Acc : Dialect == "PARADOX" ? Para : Ora));
    } catch (const EConvertError&) {
        // Only a time part that cannot be read raises, and only for the date codes.
        FUZZ_CHECK(IsDate && Value.find(':') != std::string::npos);
    }
    return 0;
}
