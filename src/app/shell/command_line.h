// The program's command line, looked at before any window exists: --help,
// --version, the database options, Qt's own options, and a clear refusal of
// anything else.
#pragma once

#include <string>

// Returns true when the command line has been dealt with completely (help or
// version printed, a database option carried out, or a usage error reported);
// ExitCode is then the exit status (0 done, 1 failed, 2 wrong use). Returns
// false when the program should go on and open its windows.
bool App_HandleCommandLine(int argc, char** argv, int& ExitCode);

// The texts of --help and --version. ProgramName is how the program was
// started (its file name without folders).
std::string App_HelpText(const std::string& ProgramName);
std::string App_VersionText();
