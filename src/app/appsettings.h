// Where the settings live on Linux.
//
// BasePath (cs_globals.h) is $TBLMNT_BASE when that is set and not empty,
// otherwise $XDG_CONFIG_HOME (when absolute; else ~/.config) + "/" + the
// program file name without its extension. The settings folder is
// BasePath + "/ENV/"; at start it is created with its parents and BasePath
// becomes the current directory.
//
// Like every text of the system, BasePath and the names returned here are
// Shift-JIS (the UTF-8 file-system names are converted; see cs_native.h).
#pragma once
#include <string>

// The program file's name without folder and extension ("tblmnt" for
// /usr/bin/tblmnt, "dbm" for /opt/x/dbm.bin). ProgramFile is a native
// (UTF-8) path; empty means the running program (/proc/self/exe).
std::string App_ProgramName(const std::string& ProgramFile = "");

// The user's configuration folder (native UTF-8): $XDG_CONFIG_HOME when it is
// an absolute path, else $HOME/.config (the password database's home when
// HOME is unset). Empty when none can be found.
std::string App_ConfigHome();

// The base path for ProgramFile (Shift-JIS), from the environment as above.
// Empty when no folder can be found (no TBLMNT_BASE, no home folder).
std::string App_ComputeBasePath(const std::string& ProgramFile = "");

struct TAppSetupResult {
    bool Ok = true;
    std::string Message;  // Shift-JIS, for the error box when !Ok
};

// Creates Base + "/ENV/" with its parents and makes Base the current
// directory. Base is Shift-JIS.
TAppSetupResult App_SetupSettingsFolder(const std::string& Base);

// The settings part of the main window's creation, steps 1 and 2: sets the
// global BasePath, creates the settings folder, changes the current
// directory. When !Ok the caller shows Message in an error box and skips the
// rest of its settings steps.
TAppSetupResult App_InitBasePath(const std::string& ProgramFile = "");

// A settings file by its Windows-style tail: Tail as the screens name it
// ("\ENV\ENV.ini", "\ENV\Memo3.ini") becomes Base + "/ENV/ENV.ini". Each
// backslash of Tail (never a trail byte of a double-byte character) becomes
// "/". The one-argument form uses the global BasePath.
std::string App_SettingsFile(const std::string& Base, const std::string& Tail);
std::string App_SettingsFile(const std::string& Tail);
