// "解析": turns a fragment of program source (string constants joined with +,
// calls of the literal routines, comments, a statement end) into the plain
// SQL statement it builds. Four passes, each over the lines of the one before.
#include "sqlwork/sqltools.h"

#include "common/cs_com6b.h"

#include <array>
#include <exception>

namespace {

constexpr size_t HeaderValueLimit = 512;
constexpr int CallTailLimit = 128;

// Bytes First..Last (1-based, inclusive) of Text; empty when the range is.
std::string Bytes(const std::string& Text, int First, int Last)
{
    if (First < 1) First = 1;
    if (Last > static_cast<int>(Text.size())) Last = static_cast<int>(Text.size());
    if (Last < First) return {};
    return Text.substr(static_cast<size_t>(First - 1), static_cast<size_t>(Last - First + 1));
}

// 1. Header lines set the alias and the table name and are dropped; every
// other line goes on upper-cased, an empty one as "---".
std::vector<std::string> HeaderPass(const std::vector<std::string>& Lines, LiftResult& Result)
{
    static const std::string DataSourceKey = Cs_UpperSingleByte("//[DataSource");
    static const std::string TableNameKey = Cs_UpperSingleByte("//[TableName");
    std::vector<std::string> Out;
    Out.reserve(Lines.size());
    for (const std::string& Line : Lines) {
        std::string Upper = Cs_UpperSingleByte(Line);
        if (Cs_PosFrom(Upper, "//[", 1) != 1) {
            Cs_AddItem(Upper, Out);
            continue;
        }
        const int Close = Cs_PosFrom(Upper, "]", 1);
        std::string Value = Close > 0 ? Upper.substr(static_cast<size_t>(Close)) : Upper;
        if (Value.size() > HeaderValueLimit) Value.resize(HeaderValueLimit);
        if (Value.empty()) continue;
        if (Cs_PosFrom(Upper, DataSourceKey, 1) > 0) {
            Result.HasAlias = true;
            Result.Alias = Value;
        }
        if (Cs_PosFrom(Upper, TableNameKey, 1) > 0) {
            Result.HasTableName = true;
            Result.TableName = Value;
        }
    }
    return Out;
}

// The type code a (blank-free, upper-cased) type constant of the source stands for.
std::string TypeCodeOf(const std::string& Constant)
{
    if (Constant == "CNSORABOOL") return "BL";
    if (Constant == "CNSORADATE") return "DA";
    if (Constant == "CNSORADATETIME") return "DT";
    if (Constant == "CNSORATIME") return "TI";
    if (Constant == "CNSORACHAR") return "CH";
    return "NU";
}

using TLiteralRoutine = std::string (*)(const std::string&, const std::string&);

struct TLiteralCall {
    std::string Name;  // upper-cased, as it is searched in the upper-cased line
    TLiteralRoutine Routine;
};

const std::array<TLiteralCall, 3>& LiteralCalls()
{
    static const std::array<TLiteralCall, 3> Calls = {{
        {Cs_UpperSingleByte("Cs_AccSqlAddSepa"), &Cs_AccSqlAddSepa},
        {Cs_UpperSingleByte("Cs_OraSqlAddSepa"), &Cs_OraSqlAddSepa},
        {Cs_UpperSingleByte("Cs_ParaSqlAddSepa"), &Cs_ParaSqlAddSepa},
    }};
    return Calls;
}

// Replaces the first call of Call in Line by the literal it produces. A call
// that lacks its "(", "," or ")" on the line, or whose value the literal
// routine cannot convert (a time that cannot be read), stays as text.
void ReplaceCall(std::string& Line, const TLiteralCall& Call)
{
    const int B = Cs_PosFrom(Line, Call.Name, 1);
    if (B == 0) return;
    const int C = Cs_PosFrom(Line, "(", B);
    if (C == 0) return;
    const int D = Cs_PosFrom(Line, ",", C);
    const int E = Cs_PosFrom(Line, ")", C);
    if (D == 0 || E == 0) return;
    const std::string Code = TypeCodeOf(Cs_RemoveBlanks(Cs_Unquote(Bytes(Line, C + 1, D - 1))));
    const std::string Value = Cs_TrimRight(Cs_TrimLeft(Bytes(Line, D + 1, E - 1)));
    std::string Literal;
    try {
        Literal = Call.Routine(Code, Value);
    } catch (const std::exception&) {
        return;
    }
    const std::string Tail = Bytes(Line, E + 1, E + CallTailLimit);
    Line = Bytes(Line, 1, B - 1) + " " + Literal + " " + Tail;
}

// 2. Each recognised literal call (its first occurrence per name) becomes
// its literal, with a blank on each side.
void CallPass(std::vector<std::string>& Lines)
{
    for (std::string& Line : Lines)
        for (const TLiteralCall& Call : LiteralCalls()) ReplaceCall(Line, Call);
}

// 3. Comments and statement ends are cut off; quotes are not looked at.
std::vector<std::string> CutPass(const std::vector<std::string>& Lines)
{
    std::vector<std::string> Out;
    Out.reserve(Lines.size());
    for (std::string Line : Lines) {
        const int Comment = Cs_PosFrom(Line, "//", 1);
        if (Comment > 0) Line.resize(static_cast<size_t>(Comment - 1));
        const int End = Cs_PosFrom(Line, ";", 1);
        if (End > 0) Line.resize(static_cast<size_t>(End - 1));
        Cs_AddItem(Line, Out);
    }
    return Out;
}

// 4. String constants give their content, + signs disappear, other words stay.
std::vector<std::string> WordPass(const std::vector<std::string>& Lines)
{
    std::vector<std::string> Out;
    std::vector<std::string> Words;
    for (const std::string& Line : Lines) {
        Cs_SplitWords(Line, Words);
        if (Words.empty()) continue;
        std::string Text;
        for (const std::string& Word : Words) {
            if (!Word.empty() && Word[0] == '\'') {
                Text += ' ';
                Text += Cs_Unquote(Word);
            } else if (Word != "+") {
                Text += ' ';
                Text += Word;
            }
        }
        Out.push_back(std::move(Text));
    }
    return Out;
}

} // namespace

LiftResult LiftSqlFromSource(const std::vector<std::string>& Lines)
{
    LiftResult Result;
    std::vector<std::string> Work = HeaderPass(Lines, Result);
    CallPass(Work);
    Result.Lines = WordPass(CutPass(Work));
    return Result;
}
