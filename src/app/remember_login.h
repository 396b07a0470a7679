// Program option that stores a login for the next start, so that the program
// connects by itself (used by the run script for the demo database):
//
//   tblmnt --remember-login ALIAS --user NAME
//
// The password comes from TBLMNT_PASSWORD and is stored protected. ALIAS
// becomes the main window's remembered alias too.
#pragma once

#include <string>

// True when argv held the option; ExitCode is then the exit status.
bool App_HandleRememberLogin(int argc, char** argv, int& ExitCode);

// Stores the login under the current BasePath (texts Shift-JIS). Throws a
// std::exception when a settings file cannot be written.
void App_RememberLogin(const std::string& Alias, const std::string& User, const std::string& Password);
