// Fuzz target for the reader of the Oracle client's name files
// (TnsReadNameFile, TnsValueAfter) on random file contents.
//
// Promises checked: the entries are exactly those that the documented rules
// give for the file's lines (a line that starts in the first column names an
// alias, "HOST" and "SERVICE_NAME" in the other lines give its host and
// service); names are upper case and hold no "=" and no space; a value after
// "=" holds no blank and no ")"; a value found lies inside its line.
#include "common/cs_com6b.h"
#include "db/tools/tnsnames.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

fuzz::TScratchFile& File()
{
    static fuzz::TScratchFile F;
    return F;
}

// Position (1-based) of Word in Line at a character boundary, 0 when none.
int Find(const std::string& Line, const std::string& Word)
{
    for (size_t I = 0; I < Line.size(); I += Cs_IsLeadByte(static_cast<unsigned char>(Line[I])) ? 2 : 1)
        if (Line.compare(I, Word.size(), Word) == 0) return static_cast<int>(I) + 1;
    return 0;
}

// The bytes after the next "=" from Start on: blanks skipped, up to a blank or ")".
std::string ValueAfter(const std::string& Line, int Start)
{
    size_t P = Line.find('=', static_cast<size_t>(Start) - 1);
    if (P == std::string::npos) return {};
    ++P;
    while (P < Line.size() && fuzz::IsBlankByte(Line[P])) ++P;
    const size_t Begin = P;
    while (P < Line.size() && !fuzz::IsBlankByte(Line[P]) && Line[P] != ')') ++P;
    return Line.substr(Begin, P - Begin);
}

std::string WithoutBytes(const std::string& Text, const std::string& Drop)
{
    // Every byte of Drop that starts a character, the text walked from its
    // first byte as Cs_ReplaceAll walks it.
    std::string Out;
    for (size_t I = 0; I < Text.size();) {
        const bool Lead = Cs_IsLeadByte(static_cast<unsigned char>(Text[I]));
        if (Lead) {
            Out.append(Text, I, 2);
            I += 2;
            continue;
        }
        if (Drop.find(Text[I]) == std::string::npos) Out.push_back(Text[I]);
        ++I;
    }
    return Out;
}

std::vector<std::string> DocumentedEntries(const std::string& Content)
{
    std::vector<std::string> List;
    std::string Name, Host, Service;
    auto Add = [&] {
        if (!Name.empty()) List.push_back(Name + "," + Host + "," + Service);
    };
    for (const fuzz::TDocLine& Doc : fuzz::DocumentedTextLines(Content)) {
        if (Doc.Text.empty()) continue;
        const std::string Line = Cs_UpperSingleByte(Doc.Text);
        const char First = Line[0];
        if (First != ' ' && First != '#' && First != '\t') {
            Add();
            Name = WithoutBytes(WithoutBytes(Line, "="), " ");
            Host.clear();
            Service.clear();
            continue;
        }
        if (const int P = Find(Line, "HOST")) Host = ValueAfter(Line, P);
        if (const int P = Find(Line, "SERVICE_NAME")) Service = ValueAfter(Line, P);
    }
    Add();
    return List;
}

void CheckValueAfter(const std::string& Line, int Start)
{
    const std::string V = TnsValueAfter(Line, Start);
    for (char C : V) FUZZ_CHECK(!fuzz::IsBlankByte(C) && C != ')');
    if (!V.empty()) FUZZ_CHECK(Line.find(V, Start > 0 ? static_cast<size_t>(Start) - 1 : 0) != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Content(reinterpret_cast<const char*>(Data), Size);
    File().Write(Content);
    fuzz::Show("file", Content);
    std::vector<std::string> List{"KEPT,A,B"};
    FUZZ_CHECK(TnsReadNameFile(File().Path, List));
    FUZZ_CHECK(!List.empty() && List[0] == "KEPT,A,B");
    List.erase(List.begin());
    FUZZ_CHECK(List == DocumentedEntries(Content));
    for (const std::string& Entry : List) FUZZ_CHECK(Cs_UpperSingleByte(Entry) == Entry);

    const int Start = Size > 0 ? Data[0] % static_cast<int>(Size + 2) : 1;
    CheckValueAfter(Content, Start);
    return 0;
}
