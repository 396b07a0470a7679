// On Linux: BasePath, the settings folder, settings file names.
#include "app/appsettings.h"
#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "common/cs_sjis.h"
#include "test_tempdir.h"

#include <gtest/gtest.h>

namespace {
// The current directory as a string. App_SetupSettingsFolder changes into the base folder, and a
// relative TBLMNT_BASE is resolved against this directory, so several checks compare with it.
std::string Cwd() { return std::filesystem::current_path().string(); }
// The Shift-JIS start of the message reported when a folder cannot be made. The failure test
// expects this text followed directly by the path of the ENV folder that could not be created.
const std::string MsgCannotCreate = Cs_Utf8ToSjis("*E:設定フォルダを作成できません。(");
} // namespace

// Only the last extension is dropped: "a.b.c" gives "a.b". A dot in a folder name ("/opt/x.d/dbm")
// does not count as an extension. A name that starts with a dot (".hidden") is kept whole. An
// empty argument falls back to the name of the running test program.
TEST(ProgramName, WithoutFolderAndExtension)
{
    EXPECT_EQ(App_ProgramName("/usr/bin/tblmnt"), "tblmnt");
    EXPECT_EQ(App_ProgramName("/opt/x/Dbm.exe"), "Dbm");
    EXPECT_EQ(App_ProgramName("/opt/x.d/dbm"), "dbm");
    EXPECT_EQ(App_ProgramName("a.b.c"), "a.b");
    EXPECT_EQ(App_ProgramName("/opt/.hidden"), ".hidden");
    EXPECT_EQ(App_ProgramName(""), "test_app");  // the running program
}

// With TBLMNT_BASE unset, the base is XDG_CONFIG_HOME without its trailing slash, joined to the
// program name: "/tmp/cfg/" and "tblmnt" give "/tmp/cfg/tblmnt".
TEST(BasePath, FromXdgConfigHome)
{
    TScopedEnv Base("TBLMNT_BASE", nullptr);
    TScopedEnv Xdg("XDG_CONFIG_HOME", "/tmp/cfg/");
    EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt"), "/tmp/cfg/tblmnt");
    // A second copy under another file name has its own settings.
    EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt2"), "/tmp/cfg/tblmnt2");
}

// An empty TBLMNT_BASE is treated as unset. An XDG_CONFIG_HOME that is missing or not absolute is
// ignored, and HOME + "/.config" is used instead.
TEST(BasePath, FromHomeWhenXdgIsMissingOrRelative)
{
    TScopedEnv Base("TBLMNT_BASE", "");
    TScopedEnv Home("HOME", "/home/user");
    {
        TScopedEnv Xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt"), "/home/user/.config/tblmnt");
    }
    {
        TScopedEnv Xdg("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt"), "/home/user/.config/tblmnt");
    }
}

// TBLMNT_BASE takes precedence over XDG_CONFIG_HOME and is used as is, without the program name
// added. Its trailing slash is trimmed, and a relative value is joined to the current directory.
TEST(BasePath, TblmntBaseOverrides)
{
    TScopedEnv Xdg("XDG_CONFIG_HOME", "/tmp/cfg");
    {
        TScopedEnv Base("TBLMNT_BASE", "/srv/tblmnt/");
        EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt"), "/srv/tblmnt");
    }
    {
        TScopedEnv Base("TBLMNT_BASE", "rel/dir");
        EXPECT_EQ(App_ComputeBasePath("/usr/bin/tblmnt"), Cwd() + "/rel/dir");
    }
}

// The computed path is returned in Shift-JIS, so a UTF-8 character in the variable comes back as
// its Shift-JIS bytes.
TEST(BasePath, IsShiftJis)
{
    TScopedEnv Base("TBLMNT_BASE", "/tmp/表");
    EXPECT_EQ(App_ComputeBasePath(""), "/tmp/" + Cs_Utf8ToSjis("表"));
}

// Missing parent folders and the ENV subfolder are created, and then the current directory is
// changed into the base. The two paths are compared in canonical form because the temporary folder
// may be reached through a link.
TEST(SettingsFolder, CreatedWithParentsAndEntered)
{
    TTempDir T;
    TKeepCwd Keep;
    const std::string Base = T / "a/b/tblmnt";
    TAppSetupResult R = App_SetupSettingsFolder(Base);
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_TRUE(std::filesystem::is_directory(Base + "/ENV"));
    EXPECT_EQ(std::filesystem::canonical(Cwd()), std::filesystem::canonical(Base));
    // A second start finds everything in place.
    EXPECT_TRUE(App_SetupSettingsFolder(Base).Ok);
}

// A regular file standing where a folder must go makes creation fail. The message names the ENV
// path that could not be made, and the current directory is left where it was. An empty base fails
// as well.
TEST(SettingsFolder, FailureIsReported)
{
    TTempDir T;
    TKeepCwd Keep;
    const std::string Before = Cwd();
    T.Write("file", "x");
    TAppSetupResult R = App_SetupSettingsFolder(T / "file/tblmnt");
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message.rfind(MsgCannotCreate + T.Path + "/file/tblmnt/ENV/", 0), 0u) << Cs_SjisToUtf8(R.Message);
    EXPECT_EQ(Cwd(), Before);  // not entered
    EXPECT_FALSE(App_SetupSettingsFolder("").Ok);
}

// App_InitBasePath computes the base from the program path, stores it in the global BasePath and
// creates the folders. INI files are written with CR LF line ends.
TEST(SettingsFolder, InitSetsBasePath)
{
    TTempDir T;
    TKeepCwd Keep;
    TScopedEnv Base("TBLMNT_BASE", nullptr);
    TScopedEnv Xdg("XDG_CONFIG_HOME", T.Path.c_str());
    TAppSetupResult R = App_InitBasePath("/usr/local/bin/dbm");
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_EQ(BasePath, T.Path + "/dbm");
    EXPECT_TRUE(std::filesystem::is_directory(T.Path + "/dbm/ENV"));

    // First start in an empty folder: AUTOC missing reads "1"; writes land in ENV.
    EXPECT_EQ(Cs_IniRead(App_SettingsFile("\\ENV\\ENV.ini"), "ENV", "AUTOC", "1"), "1");
    EXPECT_TRUE(Cs_IniWrite(App_SettingsFile("\\ENV\\ENV.ini"), "ENV", "AUTOC", "0"));
    EXPECT_EQ(TTempDir::Read(T.Path + "/dbm/ENV/ENV.ini"), "[ENV]\r\nAUTOC=0\r\n");
    // Relative to the current directory (BasePath) as well.
    EXPECT_EQ(Cs_IniRead("ENV/ENV.ini", "ENV", "AUTOC", "1"), "0");
    // The global is cleared so that later tests using the one-argument App_SettingsFile do not
    // resolve into this test's folder.
    BasePath.clear();
}

// Backslashes become slashes, and the tail is joined to the base without a doubled slash: "/b/"
// with "\ENV\USER.ini" gives "/b/ENV/USER.ini".
TEST(SettingsFile, WindowsStyleTails)
{
    EXPECT_EQ(App_SettingsFile("/b", "\\ENV\\ENV.ini"), "/b/ENV/ENV.ini");
    EXPECT_EQ(App_SettingsFile("/b/", "\\ENV\\USER.ini"), "/b/ENV/USER.ini");
    EXPECT_EQ(App_SettingsFile("/b", "\\ENV\\Memo10.ini"), "/b/ENV/Memo10.ini");
    EXPECT_EQ(App_SettingsFile("/b", "ENV\\BC.ini"), "/b/ENV/BC.ini");
    EXPECT_EQ(App_SettingsFile("/", "\\ENV\\"), "/ENV/");
    // The trail byte "\" of a double-byte character stays.
    EXPECT_EQ(App_SettingsFile("/b", "\\ENV\\\x95\x5C.ini"), "/b/ENV/\x95\x5C.ini");
    // The one-argument form uses the global BasePath as its base.
    BasePath = "/base";
    EXPECT_EQ(App_SettingsFile("\\ENV\\BC.ini"), "/base/ENV/BC.ini");
    BasePath.clear();
}
