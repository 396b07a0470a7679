// Program option that stores a login for the next start, so that the program
// connects by itself (used by the run script for the demo database):
//
//   tblmnt --remember-login ALIAS --user NAME
//
// The password comes from TBLMNT_PASSWORD and is stored protected. ALIAS
// becomes the main window's remembered alias too.
#pragma once

#include "common/cs_command_line.h"

#include <span>
#include <string>

// The options of --remember-login, for the program's option table.
std::span<const TCommandLineOption> App_RememberLoginOptions();

// True when the command line names --remember-login, after carrying it out;
// ExitCode is then the exit status.
bool App_RunRememberLogin(const TCommandLine& CommandLine, int& ExitCode);

// Stores the login under the current BasePath (texts Shift-JIS). Throws a
// std::exception when a settings file cannot be written.
void App_RememberLogin(const std::string& Alias, const std::string& User, const std::string& Password);
