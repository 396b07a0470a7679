// Reading aliases from Oracle name files.
#include "db/tools/tnsnames.h"

#include "../common/test_tempdir.h"
#include "common/cs_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each instance gets its own folder under the system temp directory, named from the process id and
// a counter. Any leftover of that name is removed before it is created, and the folder is removed
// again on destruction.
class TempDir {
public:
    // Digits only: the folder name must not itself contain "ora" or "bin".
    TempDir()
    {
        // The static counter keeps two TempDirs in one process from sharing a folder.
        static int Counter = 0;
        Path = fs::temp_directory_path() / ("tblmnt-tns-" + std::to_string(getpid()) + "-" + std::to_string(++Counter));
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TempDir() { fs::remove_all(Path); }
    fs::path Path;
};

// Creates the missing parent folders. Binary mode keeps the "\r\n" line ends exactly as written.
void WriteFile(const fs::path& File, const std::string& Bytes)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
}

// Sets an environment variable for one test and restores it afterwards.
class EnvGuard {
public:
    // Records whether the variable existed at all, so that the destructor unsets a variable that
    // was absent rather than setting it to an empty value.
    EnvGuard(const char* Name, const std::string& Value) : Name(Name)
    {
        if (const char* Old = getenv(Name)) { HadOld = true; OldValue = Old; }
        setenv(Name, Value.c_str(), 1);
    }
    ~EnvGuard()
    {
        if (HadOld) setenv(Name, OldValue.c_str(), 1);
        else unsetenv(Name);
    }
private:
    // The pointer is kept, not copied, so the name passed in must outlive the guard. Every use
    // here passes a literal.
    const char* Name;
    bool HadOld = false;
    std::string OldValue;
};

// Success is expected even for missing or unreadable files, which simply give an empty list.
std::vector<std::string> ReadFile(const fs::path& File)
{
    std::vector<std::string> List;
    EXPECT_TRUE(TnsReadNameFile(File.string(), List));
    return List;
}

} // namespace

// The position is 1-based, hence the +1 on find's 0-based index. The value is the first word after
// the next "=", with blanks skipped and the word ending at a blank or ")". From "HOST = DBSRV01)"
// this gives "DBSRV01".
TEST(TnsValueAfter, ReadsTheValueAfterTheEqualsSign)
{
    const std::string Line = "(ADDRESS = (PROTOCOL = TCP)(HOST = DBSRV01)(PORT = 1521))";
    EXPECT_EQ(TnsValueAfter(Line, static_cast<int>(Line.find("HOST")) + 1), "DBSRV01");
    EXPECT_EQ(TnsValueAfter(Line, static_cast<int>(Line.find("PORT")) + 1), "1521");
    EXPECT_EQ(TnsValueAfter("HOST", 1), "");          // no "=" follows
    EXPECT_EQ(TnsValueAfter("HOST =   ", 1), "");     // nothing after it
    EXPECT_EQ(TnsValueAfter("HOST=\tX Y", 1), "X");   // ended by a blank
}

// Each entry becomes "NAME,HOST,SERVICE" in upper case. The header comment and the blank line give
// nothing, and an entry without a service leaves the last field empty.
TEST(TnsReadNameFile, ReadsEntriesWithHostAndService)
{
    TempDir Dir;
    WriteFile(Dir.Path / "tnsnames.ora",
              "# header comment\r\n"
              "orcl.world =\r\n"
              "  (DESCRIPTION =\r\n"
              "    (ADDRESS = (PROTOCOL = TCP)(HOST = dbsrv01)(PORT = 1521))\r\n"
              "    (CONNECT_DATA = (SERVICE_NAME = orcl))\r\n"
              "  )\r\n"
              "\r\n"
              "ONELINE = (DESCRIPTION = (ADDRESS = (HOST = h1)))\r\n"
              "TEST =\r\n"
              "  (ADDRESS = (HOST = realhost))\r\n"
              "# HOST = commented\r\n");
    const std::vector<std::string> Expected = {
        "ORCL.WORLD,DBSRV01,ORCL",
        // A one-line entry: the whole line without "=" and spaces, nothing else read.
        "ONELINE(DESCRIPTION(ADDRESS(HOSTH1))),,",
        // A comment line inside an entry still sets its host.
        "TEST,COMMENTED,",
    };
    EXPECT_EQ(ReadFile(Dir.Path / "tnsnames.ora"), Expected);
}

// LF-only line ends give the same records as CRLF ones.
TEST(TnsReadNameFile, LfOnlyFileAsTheOracleClientWritesItOnLinux)
{
    TempDir Dir;
    WriteFile(Dir.Path / "lf.ora",
              "orcl.world =\n"
              "  (DESCRIPTION =\n"
              "    (ADDRESS = (PROTOCOL = TCP)(HOST = dbsrv01)(PORT = 1521))\n"
              "    (CONNECT_DATA = (SERVICE_NAME = orcl))\n"
              "  )\n"
              "\n"
              "B =\n"
              "  (HOST = X)\n");
    EXPECT_EQ(ReadFile(Dir.Path / "lf.ora"), (std::vector<std::string>{"ORCL.WORLD,DBSRV01,ORCL", "B,X,"}));
}

// Neither a missing path nor a directory named like a name file produces an entry or a message.
TEST(TnsReadNameFile, MissingOrNonRegularFileIsSkippedSilently)
{
    TempDir Dir;
    fs::create_directories(Dir.Path / "dir.ora");
    TMessageRecorder Recorder;
    EXPECT_TRUE(ReadFile(Dir.Path / "missing.ora").empty());
    EXPECT_TRUE(ReadFile(Dir.Path / "dir.ora").empty());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST(TnsReadNameFile, UnreadableFileIsSkippedSilently)
{
    TempDir Dir;
    WriteFile(Dir.Path / "locked.ora", "A =\r\n");
    // The folder stays enterable while the file itself is denied all access. RunWithoutRoot is
    // needed because root would read the file regardless.
    fs::permissions(Dir.Path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(Dir.Path / "locked.ora", fs::perms::none);
    const std::string File = (Dir.Path / "locked.ora").string();
    EXPECT_TRUE(RunWithoutRoot([&File] {
        TMessageRecorder Recorder;
        std::vector<std::string> List;
        return TnsReadNameFile(File, List) && List.empty() && Recorder.Messages.empty();
    }));
}

TEST(AliasListFromTns, FindsNameFilesOnPathAndSortsWithDuplicates)
{
    TempDir Dir;
    // "bin" occurs twice in the entry: both occurrences go.
    const fs::path Home = Dir.Path / "oracle" / "ora92";
    WriteFile(Dir.Path / "oracle" / "ora92" / "network" / "admin" / "tnsnames.ora",
              "zeta =\r\n (HOST = z)\r\nAlpha =\r\n (HOST = a)\r\n");
    const std::string Entry = (Dir.Path / "oracle" / "binora92" / "bin").string();
    // Upper-case file names are found too.
    WriteFile(Dir.Path / "ora10" / "NETWORK" / "ADMIN" / "TNSNAMES.ORA", "beta =\r\n");
    const std::string Entry2 = (Dir.Path / "ora10" / "BIN").string();
    // Entry appears twice on PATH, so its home's file is read twice and ALPHA and ZETA each appear
    // twice in the sorted list. TNS_ADMIN and ORACLE_HOME name a folder that does not exist, so
    // only PATH contributes.
    EnvGuard Path("PATH", Entry + ":/usr/bin:" + Entry2 + ":" + Entry);
    EnvGuard TnsAdmin("TNS_ADMIN", (Dir.Path / "none").string());
    EnvGuard OracleHome("ORACLE_HOME", (Dir.Path / "none").string());

    // The list starts with a stale entry that must not survive the call.
    std::vector<std::string> List{"stale"};
    TMessageRecorder Recorder;
    ASSERT_TRUE(Cs_AliasListFromTns(List));
    const std::vector<std::string> Expected = {"ALPHA,A,", "ALPHA,A,", "BETA,,", "ZETA,Z,", "ZETA,Z,"};
    EXPECT_EQ(List, Expected);
    EXPECT_TRUE(Recorder.Messages.empty());
}

// With PATH giving nothing, TNS_ADMIN's own file and ORACLE_HOME's network/admin file each
// contribute their alias.
TEST(AliasListFromTns, ReadsTnsAdminAndOracleHome)
{
    TempDir Dir;
    WriteFile(Dir.Path / "admin" / "tnsnames.ora", "FROMADMIN =\r\n");
    WriteFile(Dir.Path / "home" / "network" / "admin" / "tnsnames.ora", "FROMHOME =\r\n");
    EnvGuard Path("PATH", "/usr/bin");
    EnvGuard TnsAdmin("TNS_ADMIN", (Dir.Path / "admin").string());
    EnvGuard OracleHome("ORACLE_HOME", (Dir.Path / "home").string());
    std::vector<std::string> List;
    ASSERT_TRUE(Cs_AliasListFromTns(List));
    EXPECT_EQ(List, (std::vector<std::string>{"FROMADMIN,,", "FROMHOME,,"}));
}

TEST(AliasListFromTns, AnOrdinaryLfFileUnderTnsAdminGivesItsAliases)
{
    TempDir Dir;
    // The host sits on the continuation line of an LF file and is still read and upper-cased.
    WriteFile(Dir.Path / "admin" / "tnsnames.ora", "XE =\n  (DESCRIPTION = (ADDRESS = (HOST = localhost)))\n");
    EnvGuard Path("PATH", "/usr/bin");
    EnvGuard TnsAdmin("TNS_ADMIN", (Dir.Path / "admin").string());
    EnvGuard OracleHome("ORACLE_HOME", (Dir.Path / "none").string());
    std::vector<std::string> List;
    ASSERT_TRUE(Cs_AliasListFromTns(List));
    EXPECT_EQ(List, (std::vector<std::string>{"XE,LOCALHOST,"}));
}
