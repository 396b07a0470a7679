// The program options that create embedded databases, handled before any
// window exists:
//
//   tblmnt --create-database PATH --user NAME
//   tblmnt --create-demo PATH [--user NAME] [--rows N]
//   tblmnt --run-script ALIAS --user NAME FILE...
//
// The password comes from TBLMNT_PASSWORD when set, else from the terminal
// without echo. The demo's user is "demo" unless --user is given; its large
// table URIAGE has N rows (default 10,000). --run-script runs the script
// files in order on the database ALIAS (sqlite:PATH or an Oracle alias) as
// Oracle's command-line tool would (db_script.h); the exit status is 1 when
// any statement failed.
#pragma once

#include "common/cs_command_line.h"

#include <span>

// The options these commands read, for the program's option table.
std::span<const TCommandLineOption> Db_CommandLineOptions();

// Returns true when the command line names one of these commands, after
// carrying it out; ExitCode is then the program's exit status (0 done,
// 1 failed, 2 wrong use). Returns false and leaves ExitCode alone otherwise.
// Messages go to standard output/error.
bool Db_RunCommandLine(const TCommandLine& CommandLine, int& ExitCode);
