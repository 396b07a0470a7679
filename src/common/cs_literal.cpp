// SQL literal generation by column type, and Cs_FormatValue.
//
// A time part that cannot be read raises EConvertError (cs_date.h) inside
// Cs_FormatDate; it travels to the caller of the literal routine unhandled,
// as the rules say. Nothing else is thrown.
//
// Choice left open: the Paradox form of a "BL" value is the empty text (the
// Paradox routine produces no text for it, like any code outside its table).
//
// Text values of every dialect pass through Cs_BlankLoneLeadBytes before
// their quotes are doubled, so that the literal stays one literal whatever
// bytes the value holds.
#include "common/cs_com6b.h"

const std::string CnsOraChar = "CH";
const std::string CnsOraNum = "NU";
const std::string CnsOraDate = "DA";
const std::string CnsOraDateTime = "DT";
const std::string CnsOraTime = "TI";
const std::string CnsOraBool = "BL";

namespace {

// The 22-character piece that splices a line break into an Oracle literal.
const std::string kLineBreakPiece = "'||CHR(13)||CHR(10)||'";

std::string Absent(const std::string& Value) { return Value == "---" ? std::string() : Value; }

// Oracle and Access share everything but the date forms.
std::string CommonLiteral(const std::string& Code, const std::string& Value, bool& Handled)
{
    Handled = true;
    if (Code == "BL") {
        static const char* const Truths[] = {"Y", "YES", "T", "TRUE", "1", "1.000"};
        for (const char* T : Truths)
            if (Value == T) return "1";
        return "0";
    }
    if (Code == "NU") return Value.empty() ? std::string("NULL") : Cs_NormalizeNumber(Value);
    if (Code == "CH") {
        // A lead byte without its trail byte becomes a blank (at the end, as
        // the whole-length Cs_CopyDbcs does, and before any other byte):
        // otherwise a quote after it would escape the doubling, and the
        // database, reading that byte on its own, would end the literal there.
        std::string Text = Cs_BlankLoneLeadBytes(Value);
        Text = Cs_ReplaceAll(Text, "'", "''");
        Text = Cs_ReplaceAll(Text, "\r\n", kLineBreakPiece);
        const size_t Len = Text.size();
        // After the quote doubling only the piece can end the text with "||'";
        // a line break at the very end of the value is dropped.
        if (Len > 1 && Len >= kLineBreakPiece.size() && Text.compare(Len - 3, 3, "||'") == 0)
            Text.erase(Len - kLineBreakPiece.size());
        return "'" + Text + "'";
    }
    Handled = false;
    return std::string();
}

const char* DateFormatName(const std::string& Code)
{
    if (Code == "DA") return "Cns_YYYYMMDDO";
    if (Code == "DT") return "Cns_YYYYMMDDHHMMSSO";
    if (Code == "TI") return "Cns_HHMMSS";
    return nullptr;
}

// The literal of a dialect that writes text, numbers and truth values the
// common way: a date kind becomes Wrap(the formatted date), an empty date NULL.
template <class TWrapDate>
std::string CommonDialectLiteral(const std::string& Code, const std::string& ValueIn, TWrapDate WrapDate)
{
    const std::string Value = Absent(ValueIn);
    bool Handled = false;
    std::string Result = CommonLiteral(Code, Value, Handled);
    if (Handled) return Result;
    if (const char* Format = DateFormatName(Code)) {
        if (Value.empty()) return "NULL";
        return WrapDate(Cs_FormatValue(Value, "D", Format));
    }
    return std::string();
}

} // namespace

std::string Cs_FormatValue(const std::string& Value, const std::string& Kind, const std::string& FormatName)
{
    if (Kind == "D" || Kind == "DA" || Kind == "DT" || Kind == "TI") return Cs_FormatDate(Value, FormatName);
    if (Kind == "N" || Kind == "NU") return Cs_FormatNumber(Value, FormatName);
    return Cs_FormatText(Value, FormatName);
}

std::string Cs_OraSqlAddSepa(const std::string& Code, const std::string& Value)
{
    return CommonDialectLiteral(Code, Value, [&Code](const std::string& Text) {
        if (Code == "DA") return "TO_DATE( '" + Text + "', 'YYYY/MM/DD' )";
        if (Code == "DT") return "TO_DATE( '" + Text + "', 'YYYY/MM/DD HH24:MI:SS' )";
        return "TO_DATE( '" + Text + "', 'HH24:MI:SS' )";
    });
}

std::string Cs_AccSqlAddSepa(const std::string& Code, const std::string& Value)
{
    return CommonDialectLiteral(Code, Value, [](const std::string& Text) { return "#" + Text + "#"; });
}

std::string Cs_ParaSqlAddSepa(const std::string& Code, const std::string& ValueIn)
{
    const std::string Value = Absent(ValueIn);
    if (Code == "CH") return "'" + Cs_ReplaceAll(Cs_BlankLoneLeadBytes(Value), "'", "''") + "'";
    if (Code == "NU") return Cs_SqlAddSepa("", Code, Value);
    if (const char* Format = DateFormatName(Code)) {
        if (Value.empty()) return "NULL";
        const std::string Text = Cs_FormatValue(Value, "D", Format);
        return "CAST( '" + Text + (Code == "TI" ? "' AS TIME )" : "' AS DATE )");
    }
    return std::string();  // "BL" and every other code
}

std::string Cs_SqlAddSepa(const std::string& Dialect, const std::string& Code, const std::string& Value)
{
    if (Dialect == "MSACCESS") return Cs_AccSqlAddSepa(Code, Value);
    if (Dialect == "PARADOX") return Cs_ParaSqlAddSepa(Code, Value);
    return Cs_OraSqlAddSepa(Code, Value);
}
