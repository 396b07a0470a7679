// A temporary folder for one test, removed with everything in it afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TTempDir {
public:
    TTempDir()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "tblmnt_test_XXXXXX").string();
        char* Made = ::mkdtemp(Pattern.data());
        if (!Made) std::abort();
        Path = Made;
    }
    ~TTempDir()
    {
        std::error_code Ec;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ec);
        std::filesystem::remove_all(Path, Ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string operator/(const std::string& Name) const { return Path + "/" + Name; }

    // Writes Bytes to the file Name in the folder and returns its full path.
    std::string Write(const std::string& Name, const std::string& Bytes) const
    {
        std::string Full = *this / Name;
        std::ofstream Out(Full, std::ios::binary | std::ios::trunc);
        Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        return Full;
    }

    static std::string Read(const std::string& Full)
    {
        std::ifstream In(Full, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    std::string Path;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class TScopedEnv {
public:
    TScopedEnv(const char* Name_, const char* Value) : Name(Name_)
    {
        const char* Old = std::getenv(Name_);
        Had = Old != nullptr;
        if (Had) OldValue = Old;
        if (Value) ::setenv(Name_, Value, 1);
        else ::unsetenv(Name_);
    }
    ~TScopedEnv()
    {
        if (Had) ::setenv(Name.c_str(), OldValue.c_str(), 1);
        else ::unsetenv(Name.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string Name, OldValue;
    bool Had = false;
};

// Restores the current directory when it goes.
class TKeepCwd {
public:
    TKeepCwd() : Dir(std::filesystem::current_path()) {}
    ~TKeepCwd()
    {
        std::error_code Ec;
        std::filesystem::current_path(Dir, Ec);
    }

private:
    std::filesystem::path Dir;
};

// Runs Check as an ordinary user: directly when the test does not run as
// root, else in a child process that has given up root for the user
// "nobody" (65534), so that permission checks apply. Returns Check's
// result (false when the child could not drop root).
inline bool RunWithoutRoot(const std::function<bool()>& Check)
{
    if (::geteuid() != 0) return Check();
    std::fflush(nullptr);
    pid_t Child = ::fork();
    if (Child < 0) return false;
    if (Child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(Check() ? 0 : 1);
    }
    int Status = 0;
    if (::waitpid(Child, &Status, 0) != Child) return false;
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}
