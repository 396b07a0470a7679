// Which name files the alias list reads: folders with Japanese names, and a
// file reached by more than one route.
#include "db/tools/tnsnames.h"
#include "db_driver_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& File, const std::string& Bytes)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
}

// Fails the test if the alias list cannot be built, and returns whatever was collected.
std::vector<std::string> AliasList()
{
    std::vector<std::string> List;
    EXPECT_TRUE(Cs_AliasListFromTns(List));
    return List;
}

// ORACLE_HOME is set empty, so the aliases come from the TNS_ADMIN folder and from PATH, whose bin
// entry leads to the home's network/admin file.
TEST(NameFiles, AreFoundInFoldersWithJapaneseNames)
{
    TTempFolder Root;
    // The folder names as the file system holds them: UTF-8.
    const fs::path Admin = fs::path(Root.Path) / "設定" / "admin";
    const fs::path Home = fs::path(Root.Path) / "オラクル" / "ora19";
    WriteFile(Admin / "tnsnames.ora", "FROMADMIN =\r\n  (HOST = a)\r\n");
    WriteFile(Home / "network" / "admin" / "tnsnames.ora", "FROMPATH =\r\n  (HOST = p)\r\n");
    TEnvSetting TnsAdmin("TNS_ADMIN", Admin.string());
    TEnvSetting OracleHome("ORACLE_HOME", "");
    TEnvSetting Path("PATH", (Home / "bin").string() + ":/usr/bin");
    EXPECT_EQ(AliasList(), (std::vector<std::string>{"FROMADMIN,A,", "FROMPATH,P,"}));
}

// Each case says which of the three routes point at the one file, and how many times PATH lists
// the home's bin folder.
struct TRouteCase {
    const char* Name;
    bool TnsAdminIsTheHomesFolder;
    bool OracleHomeIsTheHome;
    int TimesOnPath;
    std::vector<std::string> Expected;
};

class NameFileRoutes : public ::testing::TestWithParam<TRouteCase> {};

// The single file can be reached through TNS_ADMIN, ORACLE_HOME and PATH. Any mix of these routes
// reads it once, and only a PATH that lists the home twice reads it twice.
TEST_P(NameFileRoutes, ReadAFileOnceUnlessPathListsItsHomeTwice)
{
    const TRouteCase& C = GetParam();
    TTempFolder Root;
    const fs::path Home = fs::path(Root.Path) / "oracle" / "ora19";
    WriteFile(Home / "network" / "admin" / "tnsnames.ora", "ORCL =\r\n  (HOST = dbsrv)\r\n");
    // A folder that does not exist, used for every route a case leaves off.
    const std::string Elsewhere = (fs::path(Root.Path) / "none").string();
    // TNS_ADMIN written with a trailing slash: the same file by another name.
    TEnvSetting TnsAdmin("TNS_ADMIN", C.TnsAdminIsTheHomesFolder ? (Home / "network" / "admin").string() + "/" : Elsewhere);
    TEnvSetting OracleHome("ORACLE_HOME", C.OracleHomeIsTheHome ? Home.string() : Elsewhere);
    std::string PathValue = "/usr/bin";
    for (int I = 0; I < C.TimesOnPath; ++I) PathValue += ":" + (Home / "bin").string();
    TEnvSetting Path("PATH", PathValue);
    EXPECT_EQ(AliasList(), C.Expected);
}

// Each case's Name becomes the name of its test instance.
INSTANTIATE_TEST_SUITE_P(
    Routes, NameFileRoutes,
    ::testing::Values(TRouteCase{"AllThreeRoutes", true, true, 1, {"ORCL,DBSRV,"}},
                      TRouteCase{"TnsAdminAndOracleHome", true, true, 0, {"ORCL,DBSRV,"}},
                      TRouteCase{"OracleHomeAndPath", false, true, 1, {"ORCL,DBSRV,"}},
                      TRouteCase{"TnsAdminAndPath", true, false, 1, {"ORCL,DBSRV,"}},
                      TRouteCase{"HomeTwiceOnPath", true, true, 2, {"ORCL,DBSRV,", "ORCL,DBSRV,"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
