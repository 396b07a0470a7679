/*
 * Handles the command-line commands that create a database, create the demo, or run SQL scripts.
 * Db_RunCommandLine picks the first of the three command options given, and ReadOptions checks the
 * rest of the line into a TOptions. Then either Create or RunScripts does the work. Each step
 * returns an exit status: 2 for wrong use (the usage text is printed too), 1 for a failure, 0 when
 * done. No password is asked for until the options have passed every check.
 */
#include "db/tools/db_commandline.h"

#include "db/db_error.h"
#include "db/dminput.h"
#include "db/tools/db_create.h"
#include "db/tools/db_password_input.h"
#include "db/tools/db_script.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed after every wrong-use message by UsageError.
constexpr const char* Usage =
    "usage: tblmnt --create-database PATH --user NAME\n"
    "       tblmnt --create-demo PATH [--user NAME] [--rows N]\n"
    "       tblmnt --run-script ALIAS --user NAME FILE...\n"
    "The password is read from the terminal, or from TBLMNT_PASSWORD when it is set.\n";

enum class TCommand { CreateDatabase, CreateDemo, RunScript };

// Filled by ReadOptions. Command decides which fields count: Files only for RunScript, Rows only
// for CreateDemo.
struct TOptions {
    TCommand Command = TCommand::CreateDatabase;
    std::string Path;   // the database file, or the alias of --run-script
    std::vector<std::string> Files;
    std::string User;
    // Starts at the default, so a demo without --rows gets DbDemoDefaultRows rows.
    long long Rows = DbDemoDefaultRows;
};

// The three command names here are the ones Db_RunCommandLine looks for. Db_CommandLineOptions
// hands out this table.
constexpr std::array<TCommandLineOption, 5> Options{{
    {"--create-database", true, true},
    {"--create-demo", true, true},
    {"--run-script", true, true},
    {"--user", true},
    {"--rows", true},
}};

// Returns 2, the wrong-use status, which callers pass straight on as the exit code.
int UsageError(const std::string& Why)
{
    std::fprintf(stderr, "tblmnt: %s\n%s", Why.c_str(), Usage);
    return 2;
}

// Accepts only a whole decimal text in 0..DbDemoMaxRows and leaves Rows unchanged otherwise. For
// example, "12abc" stops strtoll at 'a', so End is not at the terminator, and "-5" fails the range
// test.
bool ParseRows(const std::string& Text, long long& Rows)
{
    // strtoll would consume nothing from "" and leave End on the terminator, so without this test
    // an empty value would pass as 0.
    if (Text.empty()) return false;
    char* End = nullptr;
    const long long Value = std::strtoll(Text.c_str(), &End, 10);
    if (*End != '\0' || Value < 0 || Value > DbDemoMaxRows) return false;
    Rows = Value;
    return true;
}

// Runs the script files of --run-script; returns the exit status.
int RunScripts(const TOptions& Options)
{
    // An existing database, so the password is asked only once.
    std::string Password, Why;
    if (!Db_ReadPassword(Password, Why)) {
        std::fprintf(stderr, "tblmnt: %s\n", Why.c_str());
        return 1;
    }
    std::unique_ptr<TDbSession> Session;
    try {
        TConnectionParams Params;
        TDMInput::SetConnectParams(Params, Options.Path, Options.User, Password);
        // A failed connection ends the run with status 1 before any script file is read.
        Session = Db_DriverForDatabase(Options.Path).Connect(Params);
    } catch (const EDatabaseError& E) {
        std::fprintf(stderr, "tblmnt: cannot connect to %s: %s\n", Options.Path.c_str(), E.what());
        return 1;
    }
    // Script output goes to standard output and errors to standard error. Only the failure count
    // decides the status.
    const TScriptRun Run = Db_RunScripts(*Session, Options.Files, std::cout, std::cerr);
    std::cout.flush();
    return Run.Failed == 0 ? 0 : 1;
}

// The options of a command line that names one of these commands, or the
// exit status of its wrong use.
int ReadOptions(const TCommandLine& CommandLine, std::string_view Command, TOptions& Out)
{
    // Command is always one of the three names, so anything but the first two means
    // CreateDatabase.
    Out.Command = Command == "--create-demo" ? TCommand::CreateDemo
                : Command == "--run-script"  ? TCommand::RunScript
                                             : TCommand::CreateDatabase;
    // Only one command option may be given on a line.
    if (CommandLine.CommandCount() > 1) return UsageError("give only one command option");
    Out.Path = *CommandLine.Value(Command);
    if (Out.Path.empty())
        return UsageError(Out.Command == TCommand::RunScript ? "the database alias is missing" : "the database file path is missing");
    // Only --create-demo has a default user. The other two commands need --user.
    if (const std::string* User = CommandLine.Value("--user")) Out.User = *User;
    else if (Out.Command == TCommand::CreateDemo) Out.User = "demo";
    else return UsageError(std::string(Command) + " needs --user NAME");
    if (const std::string* Rows = CommandLine.Value("--rows")) {
        // --rows is wrong use with any command but --create-demo, even when its value is valid.
        if (Out.Command != TCommand::CreateDemo) return UsageError("--rows belongs to --create-demo");
        if (!ParseRows(*Rows, Out.Rows)) return UsageError("--rows needs a whole number from 0 to " + std::to_string(DbDemoMaxRows));
    }
    // Plain arguments are the script files for --run-script and wrong use otherwise.
    if (Out.Command == TCommand::RunScript) {
        Out.Files = CommandLine.Arguments;
        if (Out.Files.empty()) return UsageError("--run-script needs one or more script files");
    } else if (!CommandLine.Arguments.empty()) {
        return UsageError("unexpected argument " + CommandLine.Arguments.front());
    }
    // 0 tells Db_RunCommandLine that the options are complete and the command may run.
    return 0;
}

// Creates the database or the demo; returns the exit status.
int Create(const TOptions& Options)
{
    std::string Why;
    // The user name is checked before the password prompt, and a bad name counts as wrong use
    // (status 2).
    if (!Db_ValidUserName(Options.User, Why)) return UsageError(Why);
    std::string Password;
    // A new password is asked twice when it comes from the terminal.
    if (!Db_ReadNewPassword(Password, Why)) {
        std::fprintf(stderr, "tblmnt: %s\n", Why.c_str());
        return 1;
    }
    try {
        // The demo path checks Rows again and removes a started file when it fails, as db_create.h
        // states.
        if (Options.Command == TCommand::CreateDemo) Db_CreateDemoDatabase(Options.Path, Options.User, Password, Options.Rows);
        else Db_CreateDatabase(Options.Path, Options.User, Password);
    } catch (const EDatabaseError& E) {
        std::fprintf(stderr, "tblmnt: %s\n", E.what());
        return 1;
    }
    // The alias printed is the path with the sqlite: prefix, the same form the demo uses to
    // connect.
    std::printf("Created %s (user %s). Connect with the alias sqlite:%s\n", Options.Path.c_str(), Options.User.c_str(),
                Options.Path.c_str());
    return 0;
}

} // namespace

std::span<const TCommandLineOption> Db_CommandLineOptions() { return Options; }

bool Db_RunCommandLine(const TCommandLine& CommandLine, int& ExitCode)
{
    std::string_view Command;
    // Scans the commands in order, and the first of the three names wins. Any further command
    // option is then refused through CommandCount in ReadOptions.
    for (std::string_view Given : CommandLine.Commands)
        if (Given == "--create-database" || Given == "--create-demo" || Given == "--run-script") {
            Command = Given;
            break;
        }
    // Not one of these commands: ExitCode is left as it is and the caller goes on with its normal
    // start.
    if (Command.empty()) return false;
    TOptions Read;
    ExitCode = ReadOptions(CommandLine, Command, Read);
    // The usage message has already been printed, so only the status is passed on.
    if (ExitCode != 0) return true;
    ExitCode = Read.Command == TCommand::RunScript ? RunScripts(Read) : Create(Read);
    return true;
}
