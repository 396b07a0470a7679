#include "sql_file.h"

#include "cs_com6b.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct TFileCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

std::string SystemReason(int Code) { return std::strerror(Code); }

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
        if (Cs_PosFrom(Line, AliasHeader, 1) > 0) HasHeader = true;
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
    TFilePtr F(std::fopen(FileName.c_str(), "rb"));
    if (!F) {
        Error = SystemReason(errno);
        return false;
    }
    std::string Text;
    char Buffer[64 * 1024];
    size_t Got;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, F.get())) > 0) Text.append(Buffer, Got);
    if (std::ferror(F.get())) {
        Error = SystemReason(errno);
        return false;
    }
    Lines = SplitLines(Text);
    return true;
}

bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, std::string& Error)
{
    std::FILE* Raw = std::fopen(FileName.c_str(), "wb");
    if (!Raw) {
        Error = SystemReason(errno);
        return false;
    }
    bool Ok = true;
    int Code = 0;
    for (const std::string& Line : Lines) {
        if (std::fwrite(Line.data(), 1, Line.size(), Raw) != Line.size() || std::fwrite("\r\n", 1, 2, Raw) != 2) {
            Ok = false;
            Code = errno;
            break;
        }
    }
    // A full disk may show only when the buffer is flushed at the close.
    if (std::fclose(Raw) != 0 && Ok) {
        Ok = false;
        Code = errno;
    }
    if (!Ok) Error = SystemReason(Code);
    return Ok;
}

bool SavesDirectly(const std::string& FileName)
{
    if (FileName.find_first_of("*?") != std::string::npos) return false;
    struct stat Info;
    if (::stat(FileName.c_str(), &Info) != 0) return false;
    return !S_ISDIR(Info.st_mode);
}
