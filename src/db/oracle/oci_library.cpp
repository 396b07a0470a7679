/*
 * Finds the Oracle client shared library, loads it once per process and resolves the OCI functions
 * into a TOciLibrary. Oci_LoadLibrary tries the bare library names through the loader's search
 * path, then the same names under $ORACLE_HOME/lib. It keeps the first candidate that loads and
 * has every required function. The result is cached behind a mutex and shared with every later
 * caller. Each failed candidate adds a reason, and these end up in one EDatabaseError message.
 */
#include "db/oracle/oci_library.h"

#include "db/db_error.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace {

bool FileExists(const std::string& Path)
{
    struct stat St {};
    // A directory with the library's name does not count as a candidate.
    return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

// Looks up every function; a library without one of them is from a release
// older than the driver supports.
void Resolve(TOciLibrary& Lib, std::vector<std::string>& Missing)
{
    // Casts the dlsym result to the exact pointer type of the member it fills. Missing names are
    // collected rather than stopping the search, so the report lists all of them.
    auto Find = [&](auto& Target, const char* Name) {
        Target = reinterpret_cast<std::remove_reference_t<decltype(Target)>>(dlsym(Lib.Handle, Name));
        if (!Target) Missing.push_back(Name);
    };
    Find(Lib.EnvNlsCreate, "OCIEnvNlsCreate");
    Find(Lib.HandleAlloc, "OCIHandleAlloc");
    Find(Lib.HandleFree, "OCIHandleFree");
    Find(Lib.DescriptorAlloc, "OCIDescriptorAlloc");
    Find(Lib.DescriptorFree, "OCIDescriptorFree");
    Find(Lib.ErrorGet, "OCIErrorGet");
    Find(Lib.AttrGet, "OCIAttrGet");
    Find(Lib.AttrSet, "OCIAttrSet");
    Find(Lib.ServerAttach, "OCIServerAttach");
    Find(Lib.ServerDetach, "OCIServerDetach");
    Find(Lib.SessionBegin, "OCISessionBegin");
    Find(Lib.SessionEnd, "OCISessionEnd");
    Find(Lib.StmtPrepare2, "OCIStmtPrepare2");
    Find(Lib.StmtRelease, "OCIStmtRelease");
    Find(Lib.StmtExecute, "OCIStmtExecute");
    Find(Lib.StmtFetch2, "OCIStmtFetch2");
    Find(Lib.ParamGet, "OCIParamGet");
    Find(Lib.DefineByPos, "OCIDefineByPos");
    Find(Lib.BindByName, "OCIBindByName");
    Find(Lib.TransCommit, "OCITransCommit");
    Find(Lib.TransRollback, "OCITransRollback");
    Find(Lib.LobRead2, "OCILobRead2");
    Find(Lib.LobIsTemporary, "OCILobIsTemporary");
    Find(Lib.LobFreeTemporary, "OCILobFreeTemporary");
    Find(Lib.Break, "OCIBreak");
    // Optional: the 32-bit define of client 12.1; older clients read LONG
    // values through their length prefix instead.
    Lib.DefineByPos2 = reinterpret_cast<oci::FnDefineByPos2>(dlsym(Lib.Handle, "OCIDefineByPos2"));
}

std::string MissingMessage(const std::vector<std::string>& Problems)
{
    const char* Home = std::getenv("ORACLE_HOME");
    const char* LoaderPath = std::getenv("LD_LIBRARY_PATH");
    // The message quotes the actual LD_LIBRARY_PATH and ORACLE_HOME values, or "not set" when they
    // are absent or empty.
    std::string Why = std::string("not found on the loader's path (LD_LIBRARY_PATH: ")
                    + (LoaderPath && *LoaderPath ? LoaderPath : "not set") + ") nor in $ORACLE_HOME/lib (ORACLE_HOME: "
                    + (Home && *Home ? Home : "not set") + ")";
    for (const std::string& P : Problems) Why += "; " + P;
    return "The Oracle client library libclntsh.so could not be loaded (" + Why
         + "), so no Oracle database can be reached. Install the Oracle Instant Client (the Basic or Basic Light"
           " package, and the libaio package it needs) and make the library findable: add its folder to"
           " LD_LIBRARY_PATH or to the loader's configuration (ldconfig), or set ORACLE_HOME to an Oracle client"
           " installation whose lib folder holds it. Net service names are read from tnsnames.ora in the folder"
           " named by TNS_ADMIN (or in $ORACLE_HOME/network/admin); an Easy Connect text host:port/service needs no"
           " name file. The embedded database is reached with an alias of the form sqlite:PATH.";
}

// Serializes loading so that concurrent first calls do not load the library twice.
std::mutex Guard;
// Never released: the library is not unloaded (see the header).
std::shared_ptr<TOciLibrary>* Loaded = nullptr;

} // namespace

const std::vector<std::string>& Oci_LibraryNames()
{
    // The unversioned name comes first, then the versioned names from newest to oldest.
    static const std::vector<std::string> Names = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                                                   "libclntsh.so.20.1", "libclntsh.so.19.1", "libclntsh.so.18.1",
                                                   "libclntsh.so.12.1", "libclntsh.so.11.1"};
    return Names;
}

std::shared_ptr<TOciLibrary> Oci_LoadLibrary()
{
    std::lock_guard<std::mutex> Lock(Guard);
    // Only a success is cached. After a throw Loaded stays null, so the next call searches again.
    if (Loaded) return *Loaded;

    // Where a file was there but could not be loaded (a missing libaio, a
    // library of the wrong architecture), the loader's reason is worth more
    // than the general advice.
    std::vector<std::string> Problems;
    std::vector<std::string> Candidates = Oci_LibraryNames();
    if (const char* Home = std::getenv("ORACLE_HOME"); Home && *Home) {
        // Adds "lib/" or "/lib/" depending on whether ORACLE_HOME ends in a slash. "/opt/ora"
        // gives "/opt/ora/lib/libclntsh.so".
        std::string Lib = std::string(Home) + (Home[std::string(Home).size() - 1] == '/' ? "lib/" : "/lib/");
        for (const std::string& Name : Oci_LibraryNames()) Candidates.push_back(Lib + Name);
    }
    for (const std::string& Candidate : Candidates) {
        // A name with a '/' is opened as that file, while a bare name goes through the loader's
        // search. Missing files in a folder are skipped silently.
        const bool InFolder = Candidate.find('/') != std::string::npos;
        if (InFolder && !FileExists(Candidate)) continue;
        // RTLD_NOW resolves the library's own dependencies at load time, so a missing dependency
        // fails here. RTLD_LOCAL keeps its symbols out of the global namespace.
        void* Handle = dlopen(Candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle) {
            // dlerror can return null, so a fallback reason is used.
            const char* Why = dlerror();
            const std::string Reason = Why ? Why : "unknown reason";
            // "No such file" for a bare name only means it is not on the
            // loader's path; anything else is a real failure.
            if (InFolder || Reason.find("No such file") == std::string::npos)
                Problems.push_back(Candidate + " was found but could not be loaded: " + Reason);
            continue;
        }
        auto Lib = std::make_shared<TOciLibrary>();
        Lib->Handle = Handle;
        Lib->Path = Candidate;
        std::vector<std::string> Missing;
        Resolve(*Lib, Missing);
        if (!Missing.empty()) {
            std::string List;
            for (const std::string& M : Missing) List += (List.empty() ? "" : ", ") + M;
            Problems.push_back(Candidate + " lacks " + List + ", so it is older than client release 11.1");
            // An incomplete library is unloaded, and the search moves on to the next candidate.
            dlclose(Handle);
            continue;
        }
        // This heap copy holds a reference that is never dropped, so the handle is never closed.
        Loaded = new std::shared_ptr<TOciLibrary>(Lib);
        return Lib;
    }
    // Reached only when no candidate both loaded and resolved every function.
    throw EDatabaseError(MissingMessage(Problems));
}
