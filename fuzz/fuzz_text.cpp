// Fuzz target for the text routines: search, case mapping, comparison,
// replacement, quoting, trimming, cutting and splitting on any bytes with any
// arguments. Besides "no crash", each routine's own promises are checked:
// positions inside the text and on a character boundary, a cut never ending
// inside a double-byte character, lengths kept by case mapping, quoting that
// can be undone, words that are never empty. The Shift-JIS codec keeps its
// promise on any input: any UTF-8 comes back as the same UTF-8, every
// character as one whole character of the core, never split.
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::EndsOnCharacter;
using fuzz::IsBlankByte;
using fuzz::IsBoundary;

constexpr size_t MaxText = 2048;

unsigned char At(const std::string& S, size_t I) { return static_cast<unsigned char>(S[I]); }

// The search as written out: candidates at the character boundaries of the
// tail, walked from Start.
int NaivePosFrom(const std::string& Text, const std::string& Sub, int Start)
{
    if (Start < 1) Start = 1;
    if (Text.size() < static_cast<size_t>(Start) || Sub.empty()) return 0;
    for (size_t I = static_cast<size_t>(Start) - 1; I < Text.size(); I += Cs_IsLeadByte(At(Text, I)) ? 2 : 1)
        if (Text.compare(I, Sub.size(), Sub) == 0) return static_cast<int>(I) + 1;
    return 0;
}

void CheckSearch(const std::string& Text, const std::string& Sub, int Start)
{
    const int P = Cs_PosFrom(Text, Sub, Start);
    FUZZ_CHECK(P == NaivePosFrom(Text, Sub, Start));
    if (P != 0) {
        FUZZ_CHECK(P >= Start && P >= 1);
        FUZZ_CHECK(static_cast<size_t>(P) - 1 + Sub.size() <= Text.size());
        FUZZ_CHECK(IsBoundary(Text, static_cast<size_t>(Start < 1 ? 1 : Start) - 1, static_cast<size_t>(P) - 1));
    }
    FUZZ_CHECK(Cs_PosFromNoCase(Text, Sub, Start) ==
               Cs_PosFrom(Cs_UpperSingleByte(Text), Cs_UpperSingleByte(Sub), Start));
}

// Case mapping keeps the length, never touches a double-byte character and
// maps exactly the single-byte letters of one case.
void CheckCaseMapping(const std::string& Text)
{
    const std::string Upper = Cs_UpperSingleByte(Text);
    const std::string Lower = Cs_LowerSingleByte(Text);
    FUZZ_CHECK(Upper.size() == Text.size() && Lower.size() == Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        const unsigned char B = At(Text, I);
        if (Cs_IsLeadByte(B)) {
            FUZZ_CHECK(Upper.compare(I, 2, Text, I, 2) == 0 && Lower.compare(I, 2, Text, I, 2) == 0);
            ++I;
            continue;
        }
        FUZZ_CHECK(At(Upper, I) == (B >= 'a' && B <= 'z' ? B - 0x20 : B));
        FUZZ_CHECK(At(Lower, I) == (B >= 'A' && B <= 'Z' ? B + 0x20 : B));
    }
    const std::string Cap = Cs_Capitalize(Text);
    FUZZ_CHECK(Cap.size() == Text.size());
    if (!Text.empty()) {
        const bool LeadFirst = Cs_IsLeadByte(At(Text, 0));
        FUZZ_CHECK(Cap.substr(1) == Lower.substr(1));
        FUZZ_CHECK(Cap[0] == (LeadFirst ? Lower[0] : Upper[0]));
    }
}

void CheckCompare(const std::string& A, const std::string& B, const std::string& Options)
{
    const int R = Cs_CompareStr(A, B, Options);
    FUZZ_CHECK(R == -1 || R == 0 || R == 1);
    FUZZ_CHECK(Cs_CompareStr(A, A, Options) == 0);
    const std::string Opt = Cs_UpperSingleByte(Options);
    if (Opt.find('S') == std::string::npos) FUZZ_CHECK(Cs_CompareStr(B, A, Options) == -R);
    FUZZ_CHECK((Cs_CompareStr(A, B, "") == 0) == (A == B));
    FUZZ_CHECK((Cs_CompareStr(A, B, "u") == 0) == (Cs_UpperSingleByte(A) == Cs_UpperSingleByte(B)));
}

// The replacement loop as written out: search, splice, go on behind New.
std::string LoopReplaceAll(const std::string& Text, const std::string& Old, const std::string& New)
{
    if (Old == New) return Text;
    std::string Work = Text;
    int P = 1;
    for (;;) {
        P = Cs_PosFrom(Work, Old, P);
        if (P == 0) break;
        Work = Work.substr(0, static_cast<size_t>(P) - 1) + New + Work.substr(static_cast<size_t>(P) - 1 + Old.size());
        P += static_cast<int>(New.size());
    }
    return Work;
}

void CheckReplace(const std::string& Text, const std::string& Old, const std::string& New)
{
    const std::string R = Cs_ReplaceAll(Text, Old, New);
    if (Text.size() <= 256 && New.size() <= 16) FUZZ_CHECK(R == LoopReplaceAll(Text, Old, New));
    if (Old.empty() || Cs_PosFrom(Text, Old, 1) == 0) FUZZ_CHECK(R == Text);
}

void CheckQuoting(const std::string& Text)
{
    for (const char Q : {'\'', '"'}) {
        const std::string Quoted = Q == '\'' ? Cs_QuoteSingle(Text) : Cs_QuoteDouble(Text);
        size_t Count = 0;
        for (char C : Text) Count += C == Q;
        FUZZ_CHECK(Quoted.size() == Text.size() + Count + 2);
        FUZZ_CHECK(Quoted.front() == Q && Quoted.back() == Q);
        // Undoing the doubling gives the text back.
        std::string Inner;
        for (size_t I = 1; I + 1 < Quoted.size(); ++I) {
            Inner.push_back(Quoted[I]);
            if (Quoted[I] == Q) {
                FUZZ_CHECK(Quoted[I + 1] == Q);
                ++I;
            }
        }
        FUZZ_CHECK(Inner == Text);
    }
    // Cs_Unquote keeps doubled quotes: it gives back exactly the inner part.
    const std::string Single = Cs_QuoteSingle(Text);
    FUZZ_CHECK(Cs_Unquote(Single) == Single.substr(1, Single.size() - 2));

    const std::string U = Cs_Unquote(Text);
    if (Text.size() < 2 || Text[0] != '\'') {
        FUZZ_CHECK(U == Text);
    } else {
        const size_t Last = Text.find_last_of('\'');
        FUZZ_CHECK(Last != std::string::npos);
        FUZZ_CHECK(U == (Last <= 1 ? std::string() : Text.substr(1, Last - 1)));
    }
}

void CheckTrimming(const std::string& Text)
{
    const std::string L = Cs_TrimLeft(Text), R = Cs_TrimRight(Text), All = Cs_RemoveBlanks(Text);
    FUZZ_CHECK(L.empty() || !IsBlankByte(L.front()));
    FUZZ_CHECK(R.empty() || !IsBlankByte(R.back()));
    FUZZ_CHECK(Text.size() >= L.size() && Text.compare(Text.size() - L.size(), L.size(), L) == 0);
    FUZZ_CHECK(Text.compare(0, R.size(), R) == 0);
    for (size_t I = 0; I < Text.size() - L.size(); ++I) FUZZ_CHECK(IsBlankByte(Text[I]));
    for (size_t I = R.size(); I < Text.size(); ++I) FUZZ_CHECK(IsBlankByte(Text[I]));
    std::string Expected, Digits;
    for (char C : Text) {
        if (!IsBlankByte(C)) Expected.push_back(C);
        if (C >= '0' && C <= '9') Digits.push_back(C);
    }
    FUZZ_CHECK(All == Expected);
    FUZZ_CHECK(Cs_KeepDigits(Text) == Digits);
}

// Cs_CopyDbcs: at most Count bytes of the range, never half a character,
// exactly Count bytes when the text covers the range, and every byte that is
// not the blank standing for a cut character comes from its place in Text.
void CheckCopy(const std::string& Text, int Start, int Count)
{
    const std::string R = Cs_CopyDbcs(Text, Start, Count);
    if (Count < 1) {
        FUZZ_CHECK(R.empty());
        return;
    }
    FUZZ_CHECK(R.size() <= static_cast<size_t>(Count));
    FUZZ_CHECK(EndsOnCharacter(R));
    const int64_t End = static_cast<int64_t>(Start) + Count - 1;
    if (Start >= 1 && End <= static_cast<int64_t>(Text.size())) FUZZ_CHECK(R.size() == static_cast<size_t>(Count));
    if (Start > static_cast<int64_t>(Text.size())) FUZZ_CHECK(R.empty());
    // Every byte of the result is the byte of Text at the same place of the
    // range, or a blank put in for a character cut at either end.
    const int64_t First = Start < 1 ? 1 : Start;
    for (size_t I = 0; I < R.size(); ++I) {
        const int64_t P = (Start < 1 ? First : Start) + static_cast<int64_t>(I);
        const bool Same = P >= 1 && P <= static_cast<int64_t>(Text.size()) && R[I] == Text[static_cast<size_t>(P - 1)];
        FUZZ_CHECK(Same || R[I] == ' ');
    }
}

void CheckSplitWords(const std::string& Line)
{
    std::vector<std::string> Words{"stale"};
    FUZZ_CHECK(Cs_SplitWords(Line, Words));
    size_t Bytes = 0;
    for (const std::string& W : Words) {
        FUZZ_CHECK(!W.empty());
        FUZZ_CHECK(EndsOnCharacter(W));
        Bytes += W.size();
        if (W[0] != '\'') {
            // A plain word holds no blank outside double-byte characters.
            for (size_t I = 0; I < W.size(); I += Cs_IsLeadByte(At(W, I)) ? 2 : 1)
                FUZZ_CHECK(!IsBlankByte(W[I]));
        }
    }
    // Quotes are only ever reduced, so the words never hold more than the line
    // (a word of "---" stands for an empty item and cannot arise here).
    FUZZ_CHECK(Bytes <= Line.size());
}

void CheckNextField(const std::string& Text, char Separator, int Position)
{
    int P = Position;
    const std::string Field = Cs_NextField(Text, P, Separator);
    FUZZ_CHECK(P >= 1 && static_cast<size_t>(P) <= Text.size() + 1);
    FUZZ_CHECK(P >= (Position < 1 ? 1 : Position) || static_cast<size_t>(Position) > Text.size());
    if (static_cast<size_t>(P) <= Text.size()) FUZZ_CHECK(Text[static_cast<size_t>(P) - 1] == Separator);
    FUZZ_CHECK(Field.size() <= Text.size());
    // Walking the whole text field by field ends, and each step moves on.
    int Walk = 1;
    size_t Steps = 0;
    while (static_cast<size_t>(Walk) <= Text.size()) {
        const int Before = Walk;
        const std::string F = Cs_NextField(Text, Walk, Separator);
        FUZZ_CHECK(Walk > Before);
        FUZZ_CHECK(EndsOnCharacter(F) || static_cast<size_t>(Walk) == Text.size() + 1);
        FUZZ_CHECK(++Steps <= Text.size());
    }
}

// The codec, on a table of run codes of its own for each input.
void CheckCodec(const std::string& Bytes)
{
    TSjisRunCodes Codes;
    std::string Sjis;
    try {
        Sjis = Cs_Utf8ToSjis(Bytes, Codes);
    } catch (const ECsRunCodesFull&) {
        FUZZ_CHECK(Codes.Count() == TSjisRunCodes::Capacity);
        return;
    }
    const std::string Back = Cs_SjisToUtf8(Sjis, Codes);
    FUZZ_CHECK(fuzz::ValidUtf8(Back));
    if (fuzz::ValidUtf8(Bytes)) {
        FUZZ_CHECK(Back == Bytes);
        // One code point, one character of the core, none split.
        size_t Points = 0;
        for (unsigned char C : Bytes) Points += (C & 0xC0) != 0x80;
        size_t Characters = 0, I = 0;
        for (; I < Sjis.size(); ++Characters) I += Cs_IsLeadByte(At(Sjis, I)) ? 2 : 1;
        FUZZ_CHECK(I == Sjis.size());
        FUZZ_CHECK(Characters == Points);
        // A file gets the code page's bytes, never a run code.
        std::vector<char32_t> FromText, FromCore;
        const std::string File = Cs_Utf8ToCp932(Bytes, FromText);
        FUZZ_CHECK(Cs_SjisToCp932(Sjis, Codes, FromCore) == File);
        FUZZ_CHECK(FromCore == FromText);
        FUZZ_CHECK(FromText.empty() == Cs_Utf8FitsSjis(Bytes));
        for (size_t K = 0; K < File.size(); K += Cs_IsLeadByte(At(File, K)) ? 2 : 1)
            FUZZ_CHECK(!TSjisRunCodes::IsRunLeadByte(At(File, K)));
    }
    // Any bytes read as Shift-JIS give valid UTF-8; without run codes given,
    // exactly what a file read gives.
    TSjisRunCodes None;
    FUZZ_CHECK(fuzz::ValidUtf8(Cs_SjisToUtf8(Bytes, Codes)));
    FUZZ_CHECK(Cs_SjisToUtf8(Bytes, None) == Cs_Cp932ToUtf8(Bytes));
}

void CheckPathDelim(const std::string& Dir)
{
    const std::string R = Cs_AddPathDelim(Dir);
    FUZZ_CHECK(!R.empty() && R.back() == '/');
    FUZZ_CHECK(R == Dir || R == Dir + "/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const std::string Text = In.ConsumeRandomLengthString(MaxText);
    const std::string Sub = In.ConsumeRandomLengthString(64);
    const std::string New = In.ConsumeRandomLengthString(64);
    const std::string Options = In.ConsumeRandomLengthString(8);
    const int Limit = static_cast<int>(Text.size()) + 4;
    const int Start = In.ConsumeBool() ? In.ConsumeIntegral<int>() : In.ConsumeIntegralInRange<int>(-2, Limit);
    const int Count = In.ConsumeBool() ? In.ConsumeIntegral<int>() : In.ConsumeIntegralInRange<int>(-2, Limit);
    const char Separator = In.ConsumeIntegral<char>();
    fuzz::Show("text", Text);
    fuzz::Show("sub", Sub);
    fuzz::Show("new", New);
    if (std::getenv("TBLMNT_FUZZ_TRACE")) std::fprintf(stderr, "start %d count %d\n", Start, Count);

    CheckSearch(Text, Sub, Start);
    CheckCaseMapping(Text);
    CheckCompare(Text, Sub, Options);
    CheckReplace(Text, Sub, New);
    CheckQuoting(Text);
    CheckTrimming(Text);
    CheckCopy(Text, Start, Count);
    CheckCopy(Text, 1, static_cast<int>(Text.size()));
    CheckSplitWords(Text);
    CheckNextField(Text, Separator, Start);
    CheckPathDelim(Text);
    CheckCodec(Text);

    std::vector<std::string> List;
    Cs_AddItem(Sub, List);
    FUZZ_CHECK(List.size() == 1 && List[0] == (Sub.empty() ? "---" : Sub));
    return 0;
}
