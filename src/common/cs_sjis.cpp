#include "common/cs_sjis.h"

#include "common/cs_com6b.h"
#include "common/cs_utf8.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <unordered_set>

namespace {

constexpr char32_t NoCharacter = 0xFFFFFFFF;
constexpr uint16_t NoCode = 0xFFFF;   // 0xFF is never a lead byte
constexpr char32_t Replacement = 0xFFFD;
const char GetaMark[] = "\x81\xAC";    // 〓, the mark for a character that cannot be shown

// One iconv descriptor; glibc's "CP932" is the code page's definition here.
class TIconv {
public:
    TIconv(const char* To, const char* From) : Cd(iconv_open(To, From))
    {
        if (Cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + From + " to " + To);
    }
    ~TIconv() { iconv_close(Cd); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts all of In at once; false when iconv refuses any of it.
    bool Convert(const char* In, size_t Size, std::string& Out)
    {
        iconv(Cd, nullptr, nullptr, nullptr, nullptr);
        char Buffer[32];
        char* Src = const_cast<char*>(In);
        size_t SrcLeft = Size;
        char* Dst = Buffer;
        size_t DstLeft = sizeof Buffer;
        if (iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft) == static_cast<size_t>(-1) || SrcLeft != 0) return false;
        if (iconv(Cd, nullptr, nullptr, &Dst, &DstLeft) == static_cast<size_t>(-1)) return false;
        Out.assign(Buffer, sizeof Buffer - DstLeft);
        return true;
    }

private:
    iconv_t Cd;
};

// A code point as the four bytes of UTF-32LE, and back.
std::array<char, 4> Utf32Le(char32_t Code)
{
    return {static_cast<char>(Code & 0xFF), static_cast<char>((Code >> 8) & 0xFF), static_cast<char>((Code >> 16) & 0xFF),
            static_cast<char>(Code >> 24)};
}

char32_t FromUtf32Le(const std::string& Bytes)
{
    const auto B = [&Bytes](size_t I) { return static_cast<char32_t>(static_cast<unsigned char>(Bytes[I])); };
    return B(0) | B(1) << 8 | B(2) << 16 | B(3) << 24;
}

// The code page's own characters, read once from iconv: what each byte and
// each pair decodes to, and the code each of those characters encodes to
// (where the code page has two codes for a character, the one iconv writes).
struct TCp932 {
    std::array<char32_t, 256> Single;
    std::vector<char32_t> Double = std::vector<char32_t>(0x10000, NoCharacter);  // by lead << 8 | trail
    std::vector<uint16_t> Encode = std::vector<uint16_t>(0x10000, NoCode);       // by BMP code point

    TCp932()
    {
        TIconv Decoder("UTF-32LE", "CP932");
        TIconv Encoder("CP932", "UTF-32LE");
        std::string Out;
        auto Decode = [&](const char* In, size_t Size) -> char32_t {
            if (!Decoder.Convert(In, Size, Out) || Out.size() != 4) return NoCharacter;
            return FromUtf32Le(Out);
        };
        for (int B = 0; B < 256; ++B) {
            const char In = static_cast<char>(B);
            Single[static_cast<size_t>(B)] = Decode(&In, 1);
        }
        for (int Lead = 0x81; Lead <= 0xFC; ++Lead) {
            if (!Cs_IsLeadByte(static_cast<unsigned char>(Lead))) continue;
            for (int Trail = 0; Trail < 256; ++Trail) {
                const char In[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
                Double[static_cast<size_t>(Lead << 8 | Trail)] = Decode(In, 2);
            }
        }
        auto EncodeOne = [&](char32_t Code) {
            if (Code >= 0x10000 || Encode[Code] != NoCode) return;
            if (!Encoder.Convert(Utf32Le(Code).data(), 4, Out)) return;
            uint16_t Bytes;
            if (Out.size() == 1) Bytes = static_cast<unsigned char>(Out[0]);
            else if (Out.size() == 2) Bytes = static_cast<uint16_t>(static_cast<unsigned char>(Out[0]) << 8 | static_cast<unsigned char>(Out[1]));
            else return;
            // Only a code that reads back as the same character; the others
            // are look-alikes.
            if (DecodeCode(Bytes) == Code) Encode[Code] = Bytes;
        };
        for (char32_t Code : Single)
            if (Code != NoCharacter) EncodeOne(Code);
        for (char32_t Code : Double)
            if (Code != NoCharacter) EncodeOne(Code);
    }

    char32_t DecodeCode(uint16_t Bytes) const { return Bytes < 0x100 ? Single[Bytes] : Double[Bytes]; }
};

const TCp932& Cp932()
{
    static const TCp932 Tables;
    return Tables;
}

// The code page's code for a character it would turn into a look-alike
// (U+301C as 0x8160), empty when it has none.
std::string LookAlikeBytes(char32_t Code)
{
    thread_local TIconv Encoder("CP932", "UTF-32LE");
    std::string Out;
    if (!Encoder.Convert(Utf32Le(Code).data(), 4, Out)) return std::string();
    return Out;
}

// Run codes: 188 trail bytes under each of the five lead bytes.
constexpr unsigned char RunLeads[5] = {0x85, 0x86, 0xEB, 0xEC, 0xEF};
constexpr int TrailsPerLead = 188;

uint16_t RunCodeAt(int Index)
{
    const int Trail = Index % TrailsPerLead;
    const int TrailByte = Trail < 63 ? 0x40 + Trail : 0x80 + (Trail - 63);
    return static_cast<uint16_t>(RunLeads[Index / TrailsPerLead] << 8 | TrailByte);
}

// The index of a run code, -1 for any other pair.
int RunIndexOf(uint16_t Code)
{
    const unsigned char Lead = static_cast<unsigned char>(Code >> 8);
    const unsigned char Trail = static_cast<unsigned char>(Code & 0xFF);
    int LeadIndex = -1;
    for (int I = 0; I < 5; ++I)
        if (RunLeads[I] == Lead) LeadIndex = I;
    if (LeadIndex < 0) return -1;
    int TrailIndex;
    if (Trail >= 0x40 && Trail <= 0x7E) TrailIndex = Trail - 0x40;
    else if (Trail >= 0x80 && Trail <= 0xFC) TrailIndex = 63 + (Trail - 0x80);
    else return -1;
    return LeadIndex * TrailsPerLead + TrailIndex;
}

void AppendCode(std::string& Out, uint16_t Code)
{
    if (Code >= 0x100) Out += static_cast<char>(Code >> 8);
    Out += static_cast<char>(Code & 0xFF);
}

std::string CodeName(char32_t Code)
{
    char Name[16];
    std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(Code));
    return Name;
}

// Walks a Shift-JIS text character by character: OnCharacter(code point,
// first byte, length) for each character the code page or the run codes
// know, OnInvalid(byte) for each byte that is none.
template <class CharacterFn, class InvalidFn>
void WalkSjis(const std::string& Sjis, const TSjisRunCodes* Codes, CharacterFn OnCharacter, InvalidFn OnInvalid)
{
    const TCp932& T = Cp932();
    const size_t Size = Sjis.size();
    for (size_t I = 0; I < Size;) {
        const unsigned char B = static_cast<unsigned char>(Sjis[I]);
        if (B < 0x80) {
            OnCharacter(static_cast<char32_t>(B), I, size_t(1));
            ++I;
            continue;
        }
        if (Cs_IsLeadByte(B) && I + 1 < Size) {
            const uint16_t Pair = static_cast<uint16_t>(B << 8 | static_cast<unsigned char>(Sjis[I + 1]));
            char32_t Code = T.Double[Pair];
            if (Code == NoCharacter && Codes && TSjisRunCodes::IsRunLeadByte(B)) {
                Code = Codes->CharacterOf(Pair);
                if (Code == 0) Code = NoCharacter;
            }
            if (Code != NoCharacter) {
                OnCharacter(Code, I, size_t(2));
                I += 2;
                continue;
            }
        }
        // One byte at a time, so a lone lead byte does not swallow the
        // character after it.
        const char32_t Code = T.Single[B];
        if (Code != NoCharacter) OnCharacter(Code, I, size_t(1));
        else OnInvalid(I);
        ++I;
    }
}

std::string SjisToUtf8(const std::string& Sjis, const TSjisRunCodes* Codes)
{
    if (Cs_IsAscii(Sjis)) return Sjis;
    std::string Out;
    Out.reserve(Sjis.size() + Sjis.size() / 2);
    WalkSjis(
        Sjis, Codes, [&Out](char32_t Code, size_t, size_t) { Cs_AppendUtf8(Out, Code); },
        [&Out](size_t) { Cs_AppendUtf8(Out, Replacement); });
    return Out;
}

// Walks UTF-8: each character (U+FFFD for each invalid sequence) with the
// offset of its first byte.
template <class Fn>
void WalkUtf8(const std::string& Utf8, Fn OnCharacter)
{
    std::string_view Rest(Utf8);
    while (!Rest.empty()) {
        char32_t Code;
        size_t N = Cs_Utf8Sequence(Rest, Code);
        if (N == 0) {
            N = Cs_Utf8InvalidLength(Rest);
            Code = Replacement;
        }
        OnCharacter(Code, Utf8.size() - Rest.size());
        Rest.remove_prefix(N);
    }
}

enum class TWhenFull { Raise, GetaMark };

std::string Utf8ToSjis(const std::string& Utf8, TSjisRunCodes& Codes, TWhenFull WhenFull)
{
    if (Cs_IsAscii(Utf8)) return Utf8;
    const TCp932& T = Cp932();
    std::string Out;
    Out.reserve(Utf8.size());
    WalkUtf8(Utf8, [&](char32_t Code, size_t) {
        if (Code < 0x10000 && T.Encode[Code] != NoCode) {
            AppendCode(Out, T.Encode[Code]);
            return;
        }
        try {
            AppendCode(Out, Codes.CodeOf(Code));
        } catch (const ECsRunCodesFull&) {
            if (WhenFull == TWhenFull::Raise) throw;
            Out += GetaMark;
        }
    });
    return Out;
}

// Collects the characters a file cannot hold, each once, in order.
class TMissing {
public:
    TMissing(std::vector<char32_t>& List, std::vector<size_t>* Offsets)
        : List(List), Offsets(Offsets), Seen(List.begin(), List.end())
    {
    }
    void Note(char32_t Code, size_t Offset)
    {
        if (!Seen.insert(Code).second) return;
        List.push_back(Code);
        if (Offsets) Offsets->push_back(Offset);
    }
    // A character the code page lacks: its look-alike's own code where it
    // has one, otherwise "?" and the character noted as lost.
    void AppendOwnForm(std::string& Out, char32_t Code, size_t Offset)
    {
        const std::string LookAlike = Code == Replacement ? std::string() : LookAlikeBytes(Code);
        if (!LookAlike.empty()) {
            Out += LookAlike;
            return;
        }
        Out += '?';
        Note(Code, Offset);
    }

private:
    std::vector<char32_t>& List;
    std::vector<size_t>* Offsets;
    std::unordered_set<char32_t> Seen;
};

} // namespace

// ---- The run's codes ------------------------------------------------------------------

ECsRunCodesFull::ECsRunCodesFull(char32_t Character)
    : std::runtime_error("Shift-JIS にない文字がこの実行で " + std::to_string(TSjisRunCodes::Capacity)
                         + " 種類に達したため、文字 " + CodeName(Character)
                         + " を扱えません。この操作は中断しました。プログラムを起動し直して下さい。"),
      Code(Character)
{
}

uint16_t TSjisRunCodes::CodeOf(char32_t Character)
{
    std::lock_guard<std::mutex> Guard(Lock);
    const auto Found = Codes.find(Character);
    if (Found != Codes.end()) return Found->second;
    if (static_cast<int>(Characters.size()) >= Capacity) throw ECsRunCodesFull(Character);
    const uint16_t Code = RunCodeAt(static_cast<int>(Characters.size()));
    Characters.push_back(Character);
    Codes.emplace(Character, Code);
    return Code;
}

char32_t TSjisRunCodes::CharacterOf(uint16_t Code) const
{
    const int Index = RunIndexOf(Code);
    if (Index < 0) return 0;
    std::lock_guard<std::mutex> Guard(Lock);
    return Index < static_cast<int>(Characters.size()) ? Characters[static_cast<size_t>(Index)] : 0;
}

int TSjisRunCodes::Count() const
{
    std::lock_guard<std::mutex> Guard(Lock);
    return static_cast<int>(Characters.size());
}

TSjisRunCodes& Cs_RunCodes()
{
    static TSjisRunCodes Codes;
    return Codes;
}

// ---- The pair -----------------------------------------------------------------------------

std::string Cs_SjisToUtf8(const std::string& Sjis, const TSjisRunCodes& Codes) { return SjisToUtf8(Sjis, &Codes); }

std::string Cs_Utf8ToSjis(const std::string& Utf8, TSjisRunCodes& Codes)
{
    return Utf8ToSjis(Utf8, Codes, TWhenFull::Raise);
}

std::string Cs_SjisToUtf8(const std::string& Sjis) { return SjisToUtf8(Sjis, &Cs_RunCodes()); }

std::string Cs_Utf8ToSjis(const std::string& Utf8) { return Utf8ToSjis(Utf8, Cs_RunCodes(), TWhenFull::Raise); }

std::string Cs_Utf8ToSjisForMessage(const std::string& Utf8)
{
    return Utf8ToSjis(Utf8, Cs_RunCodes(), TWhenFull::GetaMark);
}

// ---- Files ----------------------------------------------------------------------------------

std::string Cs_Cp932ToUtf8(const std::string& Bytes) { return SjisToUtf8(Bytes, nullptr); }

std::string Cs_Utf8ToCp932(const std::string& Utf8, std::vector<char32_t>& Missing, std::vector<size_t>* Offsets)
{
    if (Cs_IsAscii(Utf8)) return Utf8;
    const TCp932& T = Cp932();
    TMissing Lost(Missing, Offsets);
    std::string Out;
    Out.reserve(Utf8.size());
    WalkUtf8(Utf8, [&](char32_t Code, size_t At) {
        if (Code < 0x10000 && T.Encode[Code] != NoCode) {
            AppendCode(Out, T.Encode[Code]);
            return;
        }
        Lost.AppendOwnForm(Out, Code, At);
    });
    return Out;
}

std::string Cs_SjisToCp932(const std::string& Sjis, std::vector<char32_t>& Missing, std::vector<size_t>* Offsets)
{
    return Cs_SjisToCp932(Sjis, Cs_RunCodes(), Missing, Offsets);
}

std::string Cs_SjisToCp932(const std::string& Sjis, const TSjisRunCodes& Codes, std::vector<char32_t>& Missing,
                           std::vector<size_t>* Offsets)
{
    std::string Out;
    Out.reserve(Sjis.size());
    const TCp932& T = Cp932();
    TMissing Lost(Missing, Offsets);
    WalkSjis(
        Sjis, &Codes,
        [&](char32_t Code, size_t At, size_t Length) {
            const unsigned char Lead = static_cast<unsigned char>(Sjis[At]);
            const bool RunCode = Length == 2 && TSjisRunCodes::IsRunLeadByte(Lead)
                                 && T.Double[static_cast<uint16_t>(Lead << 8 | static_cast<unsigned char>(Sjis[At + 1]))]
                                        == NoCharacter;
            if (!RunCode) {
                Out.append(Sjis, At, Length);
                return;
            }
            Lost.AppendOwnForm(Out, Code, At);
        },
        [&](size_t At) { Out += Sjis[At]; });
    return Out;
}

bool Cs_Utf8FitsSjis(const std::string& Utf8)
{
    std::vector<char32_t> Missing;
    Cs_Utf8ToCp932(Utf8, Missing);
    return Missing.empty();
}
