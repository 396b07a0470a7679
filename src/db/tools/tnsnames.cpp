#include "db/tools/tnsnames.h"

#include "common/cs_com6b.h"
#include "common/cs_native.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Path is a Shift-JIS text like every name inside the system; the file
// system is asked in its own form.
bool IsRegularFile(const std::string& Path, struct stat* Info = nullptr)
{
    struct stat St;
    if (::stat(Cs_NativeName(Path).c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return false;
    if (Info) *Info = St;
    return true;
}

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// Removes every occurrence of Word from Text, ignoring the case of
// single-byte letters; double-byte characters are never split.
std::string RemoveNoCase(const std::string& Text, const std::string& Word)
{
    std::string Result = Text;
    int P = 1;
    while ((P = Cs_PosFromNoCase(Result, Word, P)) > 0)
        Result.erase(static_cast<size_t>(P - 1), Word.size());
    return Result;
}

// The name file of one Oracle home folder, in either letter case.
std::string NameFileIn(const std::string& Home)
{
    const std::string Folder = Cs_AddPathDelim(Home);
    for (const char* Tail : {"network/admin/tnsnames.ora", "NETWORK/ADMIN/TNSNAMES.ORA"}) {
        std::string Candidate = Folder + Tail;
        if (IsRegularFile(Candidate)) return Candidate;
    }
    return {};
}

void AddEntry(std::vector<std::string>& List, const std::string& Name, const std::string& Host,
              const std::string& Service)
{
    if (!Name.empty()) List.push_back(Name + "," + Host + "," + Service);
}

} // namespace

std::string TnsValueAfter(const std::string& Line, int Start)
{
    const size_t Len = Line.size();
    size_t P = Start > 0 ? static_cast<size_t>(Start - 1) : 0;
    while (P < Len && Line[P] != '=') ++P;
    if (P >= Len) return {};
    ++P;
    while (P < Len && static_cast<unsigned char>(Line[P]) <= 0x20) ++P;
    size_t Begin = P;
    while (P < Len && static_cast<unsigned char>(Line[P]) > 0x20 && Line[P] != ')') ++P;
    return Line.substr(Begin, P - Begin);
}

std::vector<std::string> TnsNameFiles()
{
    // The name files of the Oracle homes on PATH, as many times as a home
    // is listed there.
    std::vector<std::string> OnPath;
    std::vector<struct stat> OnPathIds;
    std::vector<std::string> Path;
    Cs_PathList(Path);
    for (const std::string& Entry : Path) {
        const std::string Upper = Cs_UpperSingleByte(Entry);
        if (Cs_PosFrom(Upper, "ORA", 1) == 0 || Cs_PosFrom(Upper, "BIN", 1) == 0) continue;
        const std::string File = NameFileIn(RemoveNoCase(Entry, "bin"));
        struct stat Id;
        if (File.empty() || !IsRegularFile(File, &Id)) continue;
        OnPath.push_back(File);
        OnPathIds.push_back(Id);
    }

    // The files the Oracle client itself reads ($TNS_ADMIN, the name file of
    // $ORACLE_HOME) come first, each only when no other route names the
    // same file already: one file is read once, however it is reached.
    std::vector<std::string> Files;
    std::vector<struct stat> Seen = OnPathIds;
    auto AddOnce = [&](const std::string& File) {
        struct stat Id;
        if (File.empty() || !IsRegularFile(File, &Id)) return;
        for (const struct stat& Known : Seen)
            if (SameFile(Known, Id)) return;
        Seen.push_back(Id);
        Files.push_back(File);
    };
    const std::string TnsAdmin = Cs_GetEnv("TNS_ADMIN");
    if (!TnsAdmin.empty()) AddOnce(Cs_AddPathDelim(TnsAdmin) + "tnsnames.ora");
    const std::string OracleHome = Cs_GetEnv("ORACLE_HOME");
    if (!OracleHome.empty()) AddOnce(NameFileIn(OracleHome));
    Files.insert(Files.end(), OnPath.begin(), OnPath.end());
    return Files;
}

bool TnsReadNameFile(const std::string& FileName, std::vector<std::string>& List)
{
    if (!IsRegularFile(FileName)) return true;  // a missing file is no error here
    TFS_Inf F;
    F.RecLen = 0;
    F.FileName = FileName;
    F.HeaderLen = 0;
    if (Cs_FTOpen(F) != 0) {
        Cs_FTClose(F);
        return true;
    }
    std::string Name, Host, Service;
    bool Ok = true;
    for (;;) {
        const int R = Cs_FTRead(F);
        if (R == -1) {
            Ok = false;
            break;
        }
        if (R != 0) {
            AddEntry(List, Name, Host, Service);
            break;
        }
        if (F.Data.empty()) continue;
        const std::string Line = Cs_UpperSingleByte(F.Data);
        const char First = Line[0];
        if (First != ' ' && First != '#' && First != '\t') {
            AddEntry(List, Name, Host, Service);
            Name = Cs_ReplaceAll(Cs_ReplaceAll(Line, "=", ""), " ", "");
            Host.clear();
            Service.clear();
            continue;
        }
        if (int P = Cs_PosFrom(Line, "HOST", 1); P > 0) Host = TnsValueAfter(Line, P);
        if (int P = Cs_PosFrom(Line, "SERVICE_NAME", 1); P > 0) Service = TnsValueAfter(Line, P);
    }
    Cs_FTClose(F);
    return Ok;
}

bool Cs_AliasListFromTns(std::vector<std::string>& List)
{
    List.clear();
    for (const std::string& File : TnsNameFiles())
        if (!TnsReadNameFile(File, List)) return false;
    std::stable_sort(List.begin(), List.end(), [](const std::string& A, const std::string& B) {
        return Cs_UpperSingleByte(A) < Cs_UpperSingleByte(B);
    });
    return true;
}
