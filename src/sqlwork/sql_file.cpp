#include "sqlwork/sql_file.h"

#include "common/cs_com6b.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

struct TFileCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// The whole file; false with Error (Shift-JIS) when it cannot be read.
bool ReadWholeFile(const std::string& FileName, std::string& Bytes, std::string& Error)
{
    TFilePtr F(std::fopen(FileName.c_str(), "rb"));
    if (!F) {
        Error = Cs_SystemErrorText(errno);
        return false;
    }
    Bytes.clear();
    char Buffer[64 * 1024];
    size_t Got;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, F.get())) > 0) Bytes.append(Buffer, Got);
    if (std::ferror(F.get())) {
        Error = Cs_SystemErrorText(errno);
        return false;
    }
    return true;
}

// Length of the valid UTF-8 sequence at P (Code: its code point), 0 when the
// bytes there are no valid UTF-8 (overlong forms, surrogates and codes above
// U+10FFFF included).
size_t Utf8Sequence(const unsigned char* P, size_t Left, char32_t& Code)
{
    const unsigned char B = P[0];
    size_t N;
    char32_t Min;
    if (B < 0x80) {
        Code = B;
        return 1;
    }
    if (B >= 0xC2 && B <= 0xDF) { N = 2; Code = B & 0x1F; Min = 0x80; }
    else if (B >= 0xE0 && B <= 0xEF) { N = 3; Code = B & 0x0F; Min = 0x800; }
    else if (B >= 0xF0 && B <= 0xF4) { N = 4; Code = B & 0x07; Min = 0x10000; }
    else return 0;
    if (N > Left) return 0;
    for (size_t I = 1; I < N; ++I) {
        if ((P[I] & 0xC0) != 0x80) return 0;
        Code = (Code << 6) | (P[I] & 0x3F);
    }
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
    return N;
}

// Valid UTF-8 with at least one character outside ASCII.
bool IsUtf8Text(const std::string& Bytes)
{
    bool NonAscii = false;
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    for (size_t I = 0; I < Bytes.size();) {
        char32_t Code;
        const size_t N = Utf8Sequence(P + I, Bytes.size() - I, Code);
        if (N == 0) return false;
        if (N > 1) NonAscii = true;
        I += N;
    }
    return NonAscii;
}

// The first line end of Text, or the program's own when it has none.
std::string FirstLineEnd(const std::string& Text)
{
    const size_t At = Text.find_first_of("\r\n");
    if (At == std::string::npos) return "\r\n";
    if (Text[At] == '\n') return "\n";
    return At + 1 < Text.size() && Text[At + 1] == '\n' ? "\r\n" : "\r";
}

const char Bom[] = "\xEF\xBB\xBF";

} // namespace

std::vector<std::string> SqlFileLines(const std::vector<std::string>& Lines, bool WithAlias, const std::string& Alias)
{
    if (!WithAlias) return Lines;
    static const std::string AliasHeader = "//[DataSource]";
    std::vector<std::string> Out;
    Out.reserve(Lines.size() + 1);
    bool HasHeader = false;
    for (const std::string& Line : Lines) {
        Cs_AddItem(Line, Out);
        if (Line.find(AliasHeader) != std::string::npos) HasHeader = true;
    }
    if (!HasHeader) Out.push_back(AliasHeader + Alias);
    return Out;
}

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    const size_t Size = Text.size();
    while (Start < Size) {
        const size_t End = Text.find_first_of("\r\n", Start);
        if (End == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
        if (Text[End] == '\r' && Start < Size && Text[Start] == '\n') ++Start;
    }
    return Lines;
}

bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, std::string& Error)
{
    std::string Text;
    if (!ReadWholeFile(FileName, Text, Error)) return false;
    Lines = SplitLines(Text);
    return true;
}

bool SavesDirectly(const std::string& FileName)
{
    if (FileName.find_first_of("*?") != std::string::npos) return false;
    struct stat Info;
    if (::stat(FileName.c_str(), &Info) != 0) return false;
    return !S_ISDIR(Info.st_mode);
}

bool ReadTextFile(const std::string& FileName, TTextFileContent& Content, std::string& Error)
{
    std::string Bytes;
    if (!ReadWholeFile(FileName, Bytes, Error)) return false;
    Content = TTextFileContent();
    TTextFileForm& Form = Content.Form;
    std::string Body = Bytes;
    if (Body.compare(0, 3, Bom) == 0 && IsUtf8Text(Body)) {
        Body.erase(0, 3);
        Form.Encoding = TTextEncoding::Utf8;
        Form.Bom = true;
    } else if (IsUtf8Text(Body)) {
        Form.Encoding = TTextEncoding::Utf8;
    }
    Form.LineEnd = FirstLineEnd(Body);
    Form.FinalLineEnd = Body.empty() || Body.back() == '\n' || Body.back() == '\r';

    const std::vector<std::string> Lines = SplitLines(Body);
    std::string& Text = Content.Text;
    Text.reserve(Body.size() + Body.size() / 2);
    for (size_t I = 0; I < Lines.size(); ++I) {
        if (I > 0) Text += '\n';
        if (Form.Encoding == TTextEncoding::Utf8) {
            Text += Lines[I];
            continue;
        }
        const std::string Utf8 = Cs_SjisToUtf8(Lines[I]);
        if (Cs_Utf8ToSjis(Utf8) != Lines[I]) Content.InexactLines.push_back(static_cast<int>(I) + 1);
        Text += Utf8;
    }
    if (!Lines.empty() && Form.FinalLineEnd) Text += '\n';
    return true;
}

std::string EncodeTextLines(const std::vector<std::string>& Utf8Lines, const TTextFileForm& Form,
                            std::vector<TUnconvertible>& Unconvertible)
{
    Unconvertible.clear();
    std::string Text;
    for (size_t I = 0; I < Utf8Lines.size(); ++I) {
        Text += Utf8Lines[I];
        if (I + 1 < Utf8Lines.size() || Form.FinalLineEnd) Text += Form.LineEnd;
    }
    if (Form.Encoding == TTextEncoding::Utf8) return Form.Bom ? Bom + Text : Text;
    if (Cs_Utf8FitsSjis(Text)) return Cs_Utf8ToSjis(Text);

    // Some characters do not fit: find which, each once, in order.
    std::set<char32_t> Seen;
    for (size_t L = 0; L < Utf8Lines.size(); ++L) {
        const std::string& Line = Utf8Lines[L];
        const auto* P = reinterpret_cast<const unsigned char*>(Line.data());
        for (size_t I = 0; I < Line.size();) {
            char32_t Code = 0xFFFD;
            size_t N = Utf8Sequence(P + I, Line.size() - I, Code);
            if (N == 0) N = 1;
            if (N > 1 && !Seen.count(Code)) {
                Seen.insert(Code);
                if (!Cs_Utf8FitsSjis(Line.substr(I, N))) Unconvertible.push_back({Code, static_cast<int>(L) + 1});
            }
            I += N;
        }
    }
    return Cs_Utf8ToSjis(Text);
}

std::string CodePointName(char32_t Code)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "U+%04X", static_cast<unsigned>(Code));
    return Buffer;
}
