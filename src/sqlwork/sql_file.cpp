/*
 * Reads and writes the editor's text files. ReadWholeFile pulls in the raw bytes and SplitLines
 * cuts them at CR LF, LF or CR. ReadTextFile also chooses between UTF-8 and Shift-JIS and records
 * the line end, byte order mark and final line end in a TTextFileForm. EncodeTextLines uses that
 * form to write the lines back and reports each character Shift-JIS cannot hold, with its line.
 * SqlFileLines prepares the lines for an SQL file, and SavesDirectly decides whether Ctrl+S may
 * write straight to the file.
 */
#include "sqlwork/sql_file.h"

#include "common/cs_com6b.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "common/cs_utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct TFileCloser {
    // Closes the file on every return path of ReadWholeFile, including the one for a read error.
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

// The first line end of Text, or the program's own when it has none.
std::string FirstLineEnd(const std::string& Text)
{
    const size_t At = Text.find_first_of("\r\n");
    if (At == std::string::npos) return "\r\n";
    if (Text[At] == '\n') return "\n";
    // A lone CR gives "\r". A CR that is the very last byte also counts as a lone CR.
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
    // The header line is added only when no line holds it anywhere, so saving a file that was read
    // back with its alias does not add a second one.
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
        // "a\r\nb\rc\n" gives "a", "b" and "c". CR LF is skipped as one line end, and the final LF
        // opens no empty line because Start then equals Size.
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
    // Names holding "*" or "?" are refused before stat is called, so a pattern never counts as an
    // existing file.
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
    // The BOM only counts when the whole file is valid UTF-8. Otherwise its bytes stay in the body
    // and the file is read as Shift-JIS.
    if (Body.compare(0, 3, Bom) == 0 && Cs_IsUtf8Text(Body)) {
        Body.erase(0, 3);
        Form.Encoding = TTextEncoding::Utf8;
        Form.Bom = true;
    } else if (Cs_IsUtf8Text(Body)) {
        Form.Encoding = TTextEncoding::Utf8;
    }
    Form.LineEnd = FirstLineEnd(Body);
    // An empty body counts as ending with a line end. It has no lines, so nothing is appended
    // below.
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
        const std::string Utf8 = Cs_Cp932ToUtf8(Lines[I]);
        std::vector<char32_t> Missing;
        // A line is marked inexact when converting it to UTF-8 and back does not give the same
        // bytes. The line numbers are 1-based.
        if (Cs_Utf8ToCp932(Utf8, Missing) != Lines[I]) Content.InexactLines.push_back(static_cast<int>(I) + 1);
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
    std::vector<size_t> LineStarts;
    LineStarts.reserve(Utf8Lines.size());
    for (size_t I = 0; I < Utf8Lines.size(); ++I) {
        LineStarts.push_back(Text.size());
        Text += Utf8Lines[I];
        if (I + 1 < Utf8Lines.size() || Form.FinalLineEnd) Text += Form.LineEnd;
    }
    if (Form.Encoding == TTextEncoding::Utf8) return Form.Bom ? Bom + Text : Text;
    std::vector<char32_t> Missing;
    std::vector<size_t> Offsets;
    std::string Bytes = Cs_Utf8ToCp932(Text, Missing, &Offsets);
    // Each character that did not fit is named once, with its first line.
    size_t Line = 0;
    for (size_t I = 0; I < Missing.size(); ++I) {
        while (Line + 1 < LineStarts.size() && LineStarts[Line + 1] <= Offsets[I]) ++Line;
        Unconvertible.push_back({Missing[I], static_cast<int>(Line) + 1});
    }
    return Bytes;
}
