// Fuzz target for the settings routines Cs_IniRead and Cs_IniWrite on random
// file contents and random section, key and value texts.
//
// Promises checked: a value that Cs_IniWrite stored reads back the same (blanks
// and tabs around it are not part of a value); a write changes no other key
// that could be read before; a write that is refused raises TIniWriteError,
// only for names or values that an INI line cannot hold, and leaves the file
// byte for byte as it was; a read never returns a line end.
#include "common/cs_com6b.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

fuzz::TScratchFile& File()
{
    static fuzz::TScratchFile F;
    return F;
}

std::string ReadAll(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

std::string TrimBlanks(const std::string& S)
{
    size_t B = 0, E = S.size();
    while (B < E && (S[B] == ' ' || S[B] == '\t')) ++B;
    while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t')) --E;
    return S.substr(B, E - B);
}

bool SameName(const std::string& A, const std::string& B)
{
    return Cs_UpperSingleByte(TrimBlanks(A)) == Cs_UpperSingleByte(TrimBlanks(B));
}

bool HasLineBreakOrNul(const std::string& S) { return S.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// A name or value that no INI line can hold the way it was given.
bool Unwritable(const std::string& SectionIn, const std::string& KeyIn, const std::string& Value)
{
    const std::string Section = TrimBlanks(SectionIn), Key = TrimBlanks(KeyIn);
    if (Section.empty() || HasLineBreakOrNul(Section) || !fuzz::EndsOnCharacter(Section)) return true;
    for (size_t I = 0; I < Section.size(); I += Cs_IsLeadByte(static_cast<unsigned char>(Section[I])) ? 2 : 1)
        if (Section[I] == ']') return true;
    if (Key.empty() || HasLineBreakOrNul(Key) || Key.find('=') != std::string::npos || Key[0] == '[' || Key[0] == ';')
        return true;
    return HasLineBreakOrNul(Value);
}

// Names used by the program's settings files, so that operations meet the
// sections and keys of the seeds and of each other.
const char* const Sections[] = {"ENV", "DB", "ALIAS", "env", " Alias "};
const char* const Keys[] = {"AUTOC", "T1", "T2", "ALIAS", "USER", "PASS", "alias"};

std::string PickName(FuzzedDataProvider& In, const char* const* Names, size_t Count)
{
    const uint8_t Choice = In.ConsumeIntegral<uint8_t>();
    if (Choice < 160) return Names[Choice % Count];
    return In.ConsumeRandomLengthString(24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const std::string Initial = In.ConsumeRandomLengthString(4096);
    fuzz::Show("file", Initial);
    const std::string& Path = File().Path;
    const bool NoFile = Initial.empty() && In.ConsumeBool();
    if (NoFile) File().Remove();
    else File().Write(Initial);

    const std::string Default = "\x01(default)";
    std::vector<std::pair<std::string, std::string>> Probes;
    for (int Op = 0; Op < 8 && In.remaining_bytes() > 0; ++Op) {
        const bool Write = In.ConsumeBool();
        const std::string Section = PickName(In, Sections, std::size(Sections));
        const std::string Key = PickName(In, Keys, std::size(Keys));
        Probes.emplace_back(Section, Key);
        fuzz::Show(Write ? "write section" : "read section", Section);
        fuzz::Show("key", Key);
        if (!Write) {
            const std::string Value = Cs_IniRead(Path, Section, Key, Default);
            FUZZ_CHECK(Value == Default || Value.find('\n') == std::string::npos);
            FUZZ_CHECK(Value == Default || Value == TrimBlanks(Value));
            continue;
        }
        const std::string Value = In.ConsumeRandomLengthString(48);
        fuzz::Show("value", Value);
        std::vector<std::string> Before;
        for (const auto& [S, K] : Probes) Before.push_back(Cs_IniRead(Path, S, K, Default));
        const std::string BytesBefore = ReadAll(Path);
        bool Refused = false;
        try {
            FUZZ_CHECK(Cs_IniWrite(Path, Section, Key, Value));
            fuzz::Show("file now", ReadAll(Path));
        } catch (const TIniWriteError&) {
            Refused = true;
        }
        if (Refused) {
            FUZZ_CHECK(Unwritable(Section, Key, Value));
            FUZZ_CHECK(ReadAll(Path) == BytesBefore);
            continue;
        }
        FUZZ_CHECK(Cs_IniRead(Path, Section, Key, Default) == TrimBlanks(Value));
        for (size_t I = 0; I < Probes.size(); ++I) {
            const auto& [S, K] = Probes[I];
            if (SameName(S, Section) && SameName(K, Key)) continue;
            FUZZ_CHECK(Cs_IniRead(Path, S, K, Default) == Before[I]);
        }
    }
    return 0;
}
