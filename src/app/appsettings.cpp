/*
 * Works out where the settings live and prepares that folder. The base path comes from
 * TBLMNT_BASE, or from the user's configuration folder plus the program's name, and is converted
 * to Shift-JIS only once it is complete. App_InitBasePath stores it in the global BasePath, then
 * creates Base/ENV and changes into Base. The one-argument App_SettingsFile therefore depends on
 * App_InitBasePath having run first. Failures come back as a Shift-JIS message in the result, not
 * as exceptions.
 */
#include "app/appsettings.h"

#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Message texts (Shift-JIS).
// "*E:設定フォルダを作成できません。("
const char* const MsgCannotCreate =
    "*E:\x90\xDD\x92\xE8\x83t\x83H\x83\x8B\x83_\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B(";
// "*E:設定フォルダに移動できません。("
const char* const MsgCannotEnter =
    "*E:\x90\xDD\x92\xE8\x83t\x83H\x83\x8B\x83_\x82\xC9\x88\xDA\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B(";
// "*E:設定フォルダが決まりません。(TBLMNT_BASE, XDG_CONFIG_HOME, HOME)"
const char* const MsgNoBase =
    "*E:\x90\xDD\x92\xE8\x83t\x83H\x83\x8B\x83_\x82\xAA\x8C\x88\x82\xDC\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B(TBLMNT_BASE, XDG_CONFIG_HOME, HOME)";

// An unset variable and one set to the empty string both give an empty string, so callers treat
// the two alike.
std::string Env(const char* Name)
{
    const char* V = std::getenv(Name);
    return V ? std::string(V) : std::string();
}

// At least one character is kept, so "/" and "///" both stay "/" rather than becoming empty, while
// "a//" becomes "a".
std::string WithoutTrailingSlashes(std::string P)
{
    while (P.size() > 1 && P.back() == '/') P.pop_back();
    return P;
}

} // namespace

std::string App_ProgramName(const std::string& ProgramFile)
{
    std::string Path = ProgramFile;
    if (Path.empty()) {
        // readlink adds no terminator and may truncate, so one byte is left spare and only the N
        // bytes it reports are used; if it fails, the name falls back to "tblmnt".
        std::vector<char> Buf(4096);
        ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size() - 1);
        if (N > 0) Path.assign(Buf.data(), static_cast<size_t>(N));
        if (Path.empty()) Path = "tblmnt";
    }
    Path = WithoutTrailingSlashes(Path);
    size_t Slash = Path.rfind('/');
    // Example: "/opt/x/dbm.bin" has its last slash at 6, giving "dbm.bin", and the dot at 3 then
    // cuts it to "dbm"; ".hidden" keeps its whole name because its dot is at 0.
    std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    // Remove the extension: from the last dot on, unless the dot starts the name.
    size_t Dot = Name.rfind('.');
    if (Dot != std::string::npos && Dot > 0) Name.resize(Dot);
    return Name;
}

std::string App_ConfigHome()
{
    std::string Xdg = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and the home folder is used instead.
    if (!Xdg.empty() && Xdg[0] == '/') return WithoutTrailingSlashes(Xdg);
    std::string Home = Env("HOME");
    // An empty or relative HOME is replaced by the password database's home for the real user ID.
    if (Home.empty() || Home[0] != '/') {
        Home.clear();
        if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir) Home = Pw->pw_dir;
    }
    if (Home.empty()) return std::string();
    Home = WithoutTrailingSlashes(Home);
    // A home of "/" gives "/.config" instead of "//.config".
    return (Home == "/" ? std::string() : Home) + "/.config";
}

std::string App_ComputeBasePath(const std::string& ProgramFile)
{
    std::string Base = Env("TBLMNT_BASE");
    if (!Base.empty()) {
        // A relative TBLMNT_BASE is made absolute against the current directory; if that fails, it
        // is kept as given.
        if (Base[0] != '/') {
            std::error_code Ec;
            std::filesystem::path Abs = std::filesystem::absolute(Base, Ec);
            if (!Ec) Base = Abs.lexically_normal().string();
        }
        return Cs_FromNative(WithoutTrailingSlashes(Base));
    }
    std::string Config = App_ConfigHome();
    if (Config.empty()) return std::string();
    // The program name is taken from the native path, and the whole joined path is converted in
    // one step.
    return Cs_FromNative(Config + "/" + App_ProgramName(ProgramFile));
}

TAppSetupResult App_SetupSettingsFolder(const std::string& Base)
{
    TAppSetupResult R;
    if (Base.empty()) {
        R.Ok = false;
        R.Message = MsgNoBase;
        return R;
    }
    // Base is Shift-JIS, while the file-system calls below need the native name.
    const std::string Native = Cs_NativeName(Base);
    std::error_code Ec;
    // Errors go to Ec instead of being thrown, and an existing folder is not an error, so the
    // is_directory test is what catches an ENV that exists as a file.
    std::filesystem::create_directories(Native + "/ENV", Ec);
    if (Ec || !std::filesystem::is_directory(Native + "/ENV")) {
        R.Ok = false;
        // With no error code, the path exists but is not a folder, so a fixed reason is used; the
        // message names the folder through App_SettingsFile, so it ends in "/ENV/".
        const std::string Reason = Ec ? Cs_SystemErrorText(Ec.value()) : Cs_Utf8ToSjis("フォルダーではありません");
        R.Message = std::string(MsgCannotCreate) + App_SettingsFile(Base, "\\ENV\\") + ": " + Reason + ")";
        return R;
    }
    // Base becomes the current directory only after its ENV folder exists; on success R keeps Ok
    // true and an empty message.
    if (::chdir(Native.c_str()) != 0) {
        R.Ok = false;
        R.Message = std::string(MsgCannotEnter) + Base + ": " + Cs_SystemErrorText(errno) + ")";
        return R;
    }
    return R;
}

TAppSetupResult App_InitBasePath(const std::string& ProgramFile)
{
    // BasePath is set even when it is empty or the setup fails, so later one-argument
    // App_SettingsFile calls see that same value.
    BasePath = App_ComputeBasePath(ProgramFile);
    return App_SetupSettingsFolder(BasePath);
}

std::string App_SettingsFile(const std::string& Base, const std::string& Tail)
{
    std::string Mapped;
    Mapped.reserve(Tail.size() + 1);
    for (size_t I = 0; I < Tail.size(); ++I) {
        const unsigned char B = static_cast<unsigned char>(Tail[I]);
        // A lead byte and its trail byte are copied as a pair, so a trail byte equal to a
        // backslash is never turned into a slash; a lead byte at the very end is copied alone.
        if (Cs_IsLeadByte(B) && I + 1 < Tail.size()) {
            Mapped.push_back(Tail[I]);
            Mapped.push_back(Tail[++I]);
        } else {
            Mapped.push_back(B == '\\' ? '/' : Tail[I]);
        }
    }
    // Example: "ENV\\Memo3.ini" becomes "/ENV/Memo3.ini", and an empty tail becomes "/".
    if (Mapped.empty() || Mapped[0] != '/') Mapped.insert(Mapped.begin(), '/');
    std::string B = Base;
    while (B.size() > 1 && B.back() == '/') B.pop_back();
    // A root base is cleared so the result starts with a single slash: Base "/" with tail
    // "\\ENV\\ENV.ini" gives "/ENV/ENV.ini".
    if (B == "/") B.clear();
    return B + Mapped;
}

std::string App_SettingsFile(const std::string& Tail) { return App_SettingsFile(BasePath, Tail); }
