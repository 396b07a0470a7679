// Text routines on Shift-JIS byte strings.
//
// Every routine here works on bytes; a double-byte character (lead byte
// 0x81-0x9F / 0xE0-0xFC and one trail byte) is never split, mapped or matched
// on its own. No routine fails or reads outside its text on any input, a lone
// lead byte at the end of a text included.
#include "common/cs_com6b.h"

#include <algorithm>
#include <cstring>

namespace {

inline unsigned char Byte(const std::string& S, size_t I) { return static_cast<unsigned char>(S[I]); }

inline bool IsBlank(unsigned char B) { return B <= 0x20; }

// Position (0-based, in Text) of the first occurrence of Sub at or after From
// that begins on a character boundary, boundaries being judged by walking Text
// from From on. npos when there is none.
size_t FindDbcs(const std::string& Text, const std::string& Sub, size_t From)
{
    if (Sub.empty() || From >= Text.size()) return std::string::npos;
    size_t Boundary = From;  // next character boundary not before the candidate
    size_t Candidate = Text.find(Sub, From);
    while (Candidate != std::string::npos) {
        while (Boundary < Candidate)
            Boundary += Cs_IsLeadByte(Byte(Text, Boundary)) ? 2 : 1;
        if (Boundary == Candidate) return Candidate;
        // The candidate starts on a trail byte: look for the next one.
        Candidate = Text.find(Sub, Candidate + 1);
    }
    return std::string::npos;
}

} // namespace

int Cs_PosFrom(const std::string& Text, const std::string& Sub, int Start)
{
    // A Start below 1 is taken as 1 (the design asks for 1 or more).
    if (Start < 1) Start = 1;
    if (Text.size() < static_cast<size_t>(Start)) return 0;
    size_t Found = FindDbcs(Text, Sub, static_cast<size_t>(Start) - 1);
    if (Found == std::string::npos) return 0;
    return static_cast<int>(Found) + 1;
}

int Cs_PosFromNoCase(const std::string& Text, const std::string& Sub, int Start)
{
    return Cs_PosFrom(Cs_UpperSingleByte(Text), Cs_UpperSingleByte(Sub), Start);
}

std::string Cs_UpperSingleByte(const std::string& Text)
{
    std::string Result(Text);
    const size_t N = Result.size();
    for (size_t I = 0; I < N; ++I) {
        unsigned char B = Byte(Result, I);
        if (Cs_IsLeadByte(B)) {
            ++I;  // the trail byte stays as it is
        } else if (B >= 'a' && B <= 'z') {
            Result[I] = static_cast<char>(B - 0x20);
        }
    }
    return Result;
}

std::string Cs_LowerSingleByte(const std::string& Text)
{
    std::string Result(Text);
    const size_t N = Result.size();
    for (size_t I = 0; I < N; ++I) {
        unsigned char B = Byte(Result, I);
        if (Cs_IsLeadByte(B)) {
            ++I;
        } else if (B >= 'A' && B <= 'Z') {
            Result[I] = static_cast<char>(B + 0x20);
        }
    }
    return Result;
}

std::string Cs_Capitalize(const std::string& Text)
{
    std::string Lower = Cs_LowerSingleByte(Text);
    if (Lower.empty()) return Lower;
    if (Cs_IsLeadByte(Byte(Lower, 0))) return Lower;
    unsigned char B = Byte(Lower, 0);
    if (B >= 'a' && B <= 'z') Lower[0] = static_cast<char>(B - 0x20);
    return Lower;
}

// The "locale collation" of the design is replaced by a deterministic
// byte-wise comparison (unsigned bytes, a shorter text that is a prefix of the
// longer one sorts first). Every caller only tests the result for 0.
int Cs_CompareStr(const std::string& A, const std::string& B, const std::string& Options)
{
    const std::string Opt = Cs_UpperSingleByte(Options);
    const bool OptU = Opt.find('U') != std::string::npos;
    const bool OptL = Opt.find('L') != std::string::npos;
    const bool OptS = Opt.find('S') != std::string::npos;

    std::string X = A;
    std::string Y = B;
    if (OptU) {
        X = Cs_UpperSingleByte(X);
        Y = Cs_UpperSingleByte(Y);
    }
    if (OptL) {
        X = Cs_LowerSingleByte(X);
        Y = Cs_LowerSingleByte(Y);
    }
    if (OptS) {
        if (A.size() < B.size()) Y.resize(X.size());
        else X.resize(Y.size());
    }
    const size_t N = X.size() < Y.size() ? X.size() : Y.size();
    int C = N ? std::memcmp(X.data(), Y.data(), N) : 0;
    if (C == 0) {
        if (X.size() == Y.size()) return 0;
        return X.size() < Y.size() ? -1 : 1;
    }
    return C < 0 ? -1 : 1;
}

// Same result as the documented loop (search, splice, go on behind the
// inserted text), done in one pass: the text behind an inserted New is always
// the untouched rest of Text, and the search there starts on that rest's first
// byte, so searching Text from the end of each occurrence is the same search.
std::string Cs_ReplaceAll(const std::string& Text, const std::string& Old, const std::string& New)
{
    if (Old == New) return Text;
    size_t From = 0;
    size_t Found = FindDbcs(Text, Old, From);
    if (Found == std::string::npos) return Text;
    std::string Result;
    Result.reserve(Text.size());
    while (Found != std::string::npos) {
        Result.append(Text, From, Found - From);
        Result.append(New);
        From = Found + Old.size();
        Found = FindDbcs(Text, Old, From);
    }
    if (From < Text.size()) Result.append(Text, From, std::string::npos);
    return Result;
}

namespace {
std::string Quote(const std::string& Text, char Q)
{
    std::string Result;
    Result.reserve(Text.size() + 2);
    Result.push_back(Q);
    for (char C : Text) {
        Result.push_back(C);
        if (C == Q) Result.push_back(Q);
    }
    Result.push_back(Q);
    return Result;
}
} // namespace

std::string Cs_QuoteDouble(const std::string& Text) { return Quote(Text, '"'); }

std::string Cs_QuoteSingle(const std::string& Text) { return Quote(Text, '\''); }

std::string Cs_Unquote(const std::string& Text)
{
    if (Text.size() < 2 || Text[0] != '\'') return Text;
    size_t Q = 1;  // 1-based position of the last quote after byte 1, 1 when none
    for (size_t P = Text.size(); P >= 2; --P) {
        if (Text[P - 1] == '\'') {
            Q = P;
            break;
        }
    }
    if (Q <= 2) return std::string();
    return Text.substr(1, Q - 2);
}

std::string Cs_TrimLeft(const std::string& Text)
{
    size_t I = 0;
    while (I < Text.size() && IsBlank(Byte(Text, I))) ++I;
    return Text.substr(I);
}

std::string Cs_TrimRight(const std::string& Text)
{
    size_t N = Text.size();
    while (N > 0 && IsBlank(Byte(Text, N - 1))) --N;
    return Text.substr(0, N);
}

std::string Cs_RemoveBlanks(const std::string& Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text)
        if (!IsBlank(static_cast<unsigned char>(C))) Result.push_back(C);
    return Result;
}

std::string Cs_KeepDigits(const std::string& Text)
{
    std::string Result;
    for (char C : Text)
        if (C >= '0' && C <= '9') Result.push_back(C);
    return Result;
}

std::string Cs_CopyDbcs(const std::string& Text, int Start, int Count)
{
    if (Count < 1) return std::string();
    const int64_t S = Start;
    const int64_t End = S + static_cast<int64_t>(Count) - 1;
    const int64_t Len = static_cast<int64_t>(Text.size());
    std::string Result;
    int64_t P = 1;
    while (P <= Len) {
        if (P >= S) Result.push_back(Text[P - 1]);
        if (Cs_IsLeadByte(Byte(Text, static_cast<size_t>(P - 1)))) {
            ++P;  // the trail byte
            if (P > Len) {
                // A lone lead byte ends Text: however far the range reaches,
                // its place shows a blank, never half a character.
                if (P - 1 >= S) Result.back() = ' ';
                break;
            }
            if (P == S) Result.assign(1, ' ');  // the range starts on the second half of a character
            if (P > End) {  // the character straddles the end of the range
                if (Count == 1) return " ";
                Result.resize(std::min<size_t>(Result.size(), static_cast<size_t>(Count) - 1));
                Result.push_back(' ');
                return Result;
            }
            if (P > S) Result.push_back(Text[P - 1]);
        }
        ++P;
        if (P > End) break;
    }
    return Result;
}

std::string Cs_BlankLoneLeadBytes(const std::string& Text)
{
    std::string Result(Text);
    const size_t N = Result.size();
    for (size_t I = 0; I < N; ++I) {
        if (!Cs_IsLeadByte(Byte(Result, I))) continue;
        const unsigned char T = I + 1 < N ? Byte(Result, I + 1) : 0;
        const bool Trail = (T >= 0x40 && T <= 0x7E) || (T >= 0x80 && T <= 0xFC);
        if (Trail) ++I;
        else Result[I] = ' ';
    }
    return Result;
}

bool Cs_SplitWords(const std::string& Line, std::vector<std::string>& List)
{
    enum { Outside, InWord, Quoted } State = Outside;
    List.clear();
    std::string Current;
    const size_t N = Line.size();
    size_t P = 0;
    while (P < N) {
        const unsigned char B = Byte(Line, P);
        if (Cs_IsLeadByte(B)) {
            if (P + 1 >= N) break;  // the trail byte is missing: stop scanning
            Current.push_back(Line[P]);
            Current.push_back(Line[P + 1]);
            P += 2;
            if (State == Outside) State = InWord;
            continue;
        }
        switch (State) {
        case Outside:
            if (B == '\'') {
                State = Quoted;
                Current.push_back('\'');
            } else if (!IsBlank(B)) {
                State = InWord;
                Current.push_back(static_cast<char>(B));
            }
            ++P;
            break;
        case Quoted:
            if (B == '\'') {
                if (P + 1 < N && Line[P + 1] == '\'') {
                    Current.push_back('\'');
                    P += 2;
                } else {
                    Current.push_back('\'');
                    Cs_AddItem(Current, List);
                    Current.clear();
                    State = Outside;
                    ++P;
                }
            } else {
                Current.push_back(static_cast<char>(B));
                ++P;
            }
            break;
        case InWord:
            if (IsBlank(B)) {
                Cs_AddItem(Current, List);
                Current.clear();
                State = Outside;
            } else {
                Current.push_back(static_cast<char>(B));
            }
            ++P;
            break;
        }
    }
    if (State != Outside) Cs_AddItem(Current, List);
    return true;
}

void Cs_AddItem(const std::string& Text, std::vector<std::string>& List)
{
    if (Text.empty()) List.push_back("---");
    else List.push_back(Text);
}
