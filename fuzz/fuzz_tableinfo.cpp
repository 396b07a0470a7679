// Fuzz target for the readers of the table information screen: the CREATE
// TABLE script reader (ReadSqlDefinitionLines, ParseColumnLine) and the table
// conversion parameter reader (ApplyConvParamLines, ParseFldLine), on random
// lines and random column grids; and the script that "SQL文作成" writes, read
// back.
//
// Promises checked: reading changes nothing of the grid but comment cells;
// comments and names come upper-cased, script comments without blanks; the
// table is asked for at most once, only at a CREATE line, by a name without
// blanks; a file without CREATE leaves everything as it was; an FLD line's
// values never hold their separator; the comments of a written script read
// back into their rows; the COMMENT ON statements stay well-formed literals
// whatever the comments hold.
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "fuzz_support.h"
#include "tableinfo/tableinfo_core.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string& Cell(const TGridRows& Grid, size_t Row, int Col)
{
    static const std::string Empty;
    return Row < Grid.size() && static_cast<size_t>(Col) < Grid[Row].size() ? Grid[Row][static_cast<size_t>(Col)] : Empty;
}

bool HasBlank(const std::string& S)
{
    for (char C : S)
        if (fuzz::IsBlankByte(C)) return true;
    return false;
}

bool IsUpper(const std::string& S) { return Cs_UpperSingleByte(S) == S; }

// True when no lead byte of any line has a blank or control byte after it.
// Comments are upper-cased before their blanks are removed; where a lead byte
// took a blank for its second half, removing the blank pairs the bytes anew,
// and a letter that was a second half (left as it was) may stand alone after.
bool BlanksNeverPaired(const std::vector<std::string>& Lines)
{
    for (const std::string& L : Lines)
        for (size_t I = 0; I < L.size(); ++I)
            if (Cs_IsLeadByte(static_cast<unsigned char>(L[I])) && I + 1 < L.size() && fuzz::IsBlankByte(L[++I]))
                return false;
    return true;
}

// Letters that cannot spell CREATE, TABLE or CONSTRAINT, so that written
// names never look like the lines the reader looks for.
std::string SafeName(FuzzedDataProvider& In)
{
    static const char Alphabet[] = "ABDFGHIJKLMNOPQRSUVWXYZabdfgh0123456789_";
    std::string Name;
    for (size_t N = In.ConsumeIntegralInRange<size_t>(1, 12); N > 0; --N)
        Name.push_back(Alphabet[In.ConsumeIntegralInRange<size_t>(0, sizeof Alphabet - 2)]);
    return Name;
}

// A comment of any bytes but line ends and NUL (the file reader splits lines
// there; they are no trail bytes, so this keeps double-byte characters).
std::string OneLine(std::string S)
{
    for (char& C : S)
        if (C == '\r' || C == '\n' || C == '\0') C = 'x';
    return S;
}

TGridRows MakeGrid(FuzzedDataProvider& In, bool Safe)
{
    TGridRows Grid;
    Grid.push_back(std::vector<std::string>(gcCount, "H"));
    const char* const Classes[] = {"TStringField", "TFloatField", "TDateTimeField", "TIntegerField", "TMemoField"};
    for (size_t Rows = In.ConsumeIntegralInRange<size_t>(0, 8); Rows > 0; --Rows) {
        std::vector<std::string> Row(Safe || In.ConsumeBool() ? gcCount : In.ConsumeIntegralInRange<size_t>(0, 9));
        for (std::string& C : Row) C = std::to_string(In.ConsumeIntegral<uint8_t>());
        if (Row.size() > gcName) Row[gcName] = Safe ? SafeName(In) : In.ConsumeRandomLengthString(16);
        if (Row.size() > gcClass) Row[gcClass] = Classes[In.ConsumeIntegralInRange<size_t>(0, std::size(Classes) - 1)];
        if (Row.size() > gcComment) Row[gcComment] = OneLine(In.ConsumeRandomLengthString(24));
        Grid.push_back(Row);
    }
    return Grid;
}

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (;;) {
        const size_t End = Text.find('\n', Start);
        Lines.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) return Lines;
        Start = End + 1;
    }
}

// Only comment cells differ, and those that do are upper case (Upper) and
// without blanks (NoBlanks).
void CheckOnlyComments(const TGridRows& Before, const TGridRows& After, bool NoBlanks, bool Upper)
{
    FUZZ_CHECK(After.size() == Before.size());
    for (size_t R = 0; R < After.size(); ++R) {
        for (int C = 0; C < gcCount; ++C) {
            const std::string& A = Cell(After, R, C);
            if (C != gcComment || R == 0) {
                FUZZ_CHECK(A == Cell(Before, R, C));
            } else if (A != Cell(Before, R, C)) {
                if (Upper) FUZZ_CHECK(IsUpper(A));
                if (NoBlanks) FUZZ_CHECK(!HasBlank(A) && !A.empty());
            }
        }
        FUZZ_CHECK(After[R].size() == Before[R].size() || After[R].size() == gcCount);
    }
}

// The comment statements hold each comment as one well-formed quoted text,
// also in the UTF-8 form the database receives.
void CheckCommentStatements(const std::string& Table, const std::string& TableComment, const TGridRows& Grid)
{
    std::vector<std::string> Heads;  // what stands before each statement's literal
    if (!TableComment.empty()) Heads.push_back("comment on table " + Table + " is ");
    for (size_t R = 1; R < Grid.size(); ++R)
        if (!Cell(Grid, R, gcComment).empty()) Heads.push_back("comment on column " + Table + "." + Cell(Grid, R, gcName) + " is ");
    const std::vector<std::string> Statements = CommentStatements(Table, TableComment, Grid);
    FUZZ_CHECK(Statements.size() == Heads.size());
    for (size_t I = 0; I < Statements.size(); ++I) {
        fuzz::Show("statement", Statements[I]);
        FUZZ_CHECK(Statements[I].compare(0, Heads[I].size(), Heads[I]) == 0);
        // The head ends in a blank, the literal starts with a quote: the two
        // convert separately.
        const std::string Literal = Cs_SjisToUtf8(Statements[I].substr(Heads[I].size()));
        size_t P = 0;
        FUZZ_CHECK(!Literal.empty() && Literal[0] == '\'');
        for (++P;; ++P) {
            FUZZ_CHECK(P < Literal.size());
            if (Literal[P] != '\'') continue;
            if (P + 1 < Literal.size() && Literal[P + 1] == '\'') {
                ++P;
                continue;
            }
            break;
        }
        FUZZ_CHECK(P + 1 == Literal.size());
    }
}

void FuzzScriptReader(FuzzedDataProvider& In)
{
    const TGridRows Grid = MakeGrid(In, false);
    const bool TableExists = In.ConsumeBool();
    const std::string Before = In.ConsumeRandomLengthString(16);
    const std::vector<std::string> Lines = SplitLines(In.ConsumeRemainingBytesAsString());

    TGridRows Read = Grid;
    std::string Comment = Before, Table = "stale";
    int Calls = 0;
    const TSqlDefinitionResult R = ReadSqlDefinitionLines(Lines, Comment, Read,
        [&](const std::string& Name, TGridRows&) {
            ++Calls;
            FUZZ_CHECK(!HasBlank(Name) && IsUpper(Name));
            FUZZ_CHECK(Cs_PosFrom(Name, "(", 1) == 0);
            return TableExists;
        }, Table);
    FUZZ_CHECK(Calls <= 1);
    if (R == TSqlDefinitionResult::NoCreateTable) FUZZ_CHECK(Calls == 0 && Table.empty() && Read == Grid);
    if (R == TSqlDefinitionResult::TableMissing) FUZZ_CHECK(Calls == 1 && !TableExists && Read == Grid);
    if (R == TSqlDefinitionResult::Read && Calls == 1) FUZZ_CHECK(TableExists);
    if (Comment != Before) FUZZ_CHECK(IsUpper(Comment) && (Comment.empty() || !fuzz::IsBlankByte(Comment[0])));
    CheckOnlyComments(Grid, Read, true, BlanksNeverPaired(Lines));
    CheckCommentStatements(Table, Comment, Read);

    for (const std::string& Line : Lines) {
        std::string Name = "stale", Text = "stale";
        ParseColumnLine(Line, Name, Text);
        FUZZ_CHECK(!HasBlank(Name) && !HasBlank(Text));
        FUZZ_CHECK(Name.empty() || Name[0] != ',');
        if (Cs_PosFrom(Line, "--", 1) == 0) FUZZ_CHECK(Name.empty() && Text.empty());
    }
}

void FuzzParamReader(FuzzedDataProvider& In)
{
    const TGridRows Grid = MakeGrid(In, false);
    const std::vector<std::string> Lines = SplitLines(In.ConsumeRemainingBytesAsString());
    TGridRows Read = Grid;
    std::string Comment = "stale";
    ApplyConvParamLines(Lines, Comment, Read);
    FUZZ_CHECK(!HasBlank(Comment));
    if (BlanksNeverPaired(Lines)) FUZZ_CHECK(IsUpper(Comment));
    CheckOnlyComments(Grid, Read, false, BlanksNeverPaired(Lines));
    CheckCommentStatements("T", Comment, Read);

    for (const std::string& Line : Lines) {
        FiledInf_Inf Record;
        Record.Value2 = "stale";
        ParseFldLine(Line, Record);
        FUZZ_CHECK(Record.Value2.empty());
        for (const std::string* V : {&Record.Value3, &Record.Value5, &Record.Value6, &Record.Name, &Record.Comment}) {
            FUZZ_CHECK(V->size() <= Line.size());
            // The separator never stands inside a value (between characters).
            for (size_t I = 0; I < V->size(); I += Cs_IsLeadByte(static_cast<unsigned char>((*V)[I])) ? 2 : 1)
                FUZZ_CHECK((*V)[I] != ',');
        }
    }
}

// "SQL文作成" and "テーブル作成情報を開く(&O)": the written comments come back.
void FuzzScriptRoundTrip(FuzzedDataProvider& In)
{
    const TGridRows Grid = MakeGrid(In, true);
    const std::string Table = SafeName(In);
    const std::string TableComment = OneLine(In.ConsumeRandomLengthString(32));
    const std::vector<std::string> Lines = CreateTableScriptLines(Table, TableComment, Grid, "2025/06/02 10:00");
    for (size_t I = 4; I + 2 < Lines.size(); ++I)
        if (Cs_UpperSingleByte(Lines[I]).find("CONSTRAINT") != std::string::npos) return;  // ends the columns early

    TGridRows Cleared = Grid;
    for (size_t R = 1; R < Cleared.size(); ++R) Cleared[R][gcComment].clear();
    TGridRows Expected = Cleared;
    for (size_t R = 1; R < Grid.size() && !Grid[R][gcName].empty(); ++R) {
        const std::string Comment = Cs_RemoveBlanks(Cs_UpperSingleByte(Grid[R][gcComment]));
        if (Comment.empty()) continue;
        size_t Target = 1;
        while (Cs_UpperSingleByte(Grid[Target][gcName]) != Cs_UpperSingleByte(Grid[R][gcName])) ++Target;
        Expected[Target][gcComment] = Comment;
    }

    TGridRows Read = Cleared;
    std::string Comment, Name;
    const TSqlDefinitionResult R = ReadSqlDefinitionLines(Lines, Comment, Read,
        [&](const std::string& Asked, TGridRows&) { return Asked == Cs_UpperSingleByte(Table); }, Name);
    FUZZ_CHECK(R == TSqlDefinitionResult::Read);
    FUZZ_CHECK(Name == Cs_UpperSingleByte(Table));
    FUZZ_CHECK(Comment == Cs_TrimLeft(Cs_UpperSingleByte(TableComment)));
    FUZZ_CHECK(Read == Expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    switch (In.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: FuzzScriptReader(In); break;
    case 1: FuzzParamReader(In); break;
    default: FuzzScriptRoundTrip(In); break;
    }
    return 0;
}
