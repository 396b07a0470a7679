#include "db/tools/db_commandline.h"

#include "db/db_error.h"
#include "db/dminput.h"
#include "db/tools/db_create.h"
#include "db/tools/db_password_input.h"
#include "db/tools/db_script.h"

#include <cstdio>
#include <iostream>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: tblmnt --create-database PATH --user NAME\n"
    "       tblmnt --create-demo PATH [--user NAME] [--rows N]\n"
    "       tblmnt --run-script ALIAS --user NAME FILE...\n"
    "The password is read from the terminal, or from TBLMNT_PASSWORD when it is set.\n";

enum class TCommand { CreateDatabase, CreateDemo, RunScript };

struct TOptions {
    TCommand Command = TCommand::CreateDatabase;
    bool Demo = false;
    std::string Path;   // the database file, or the alias of --run-script
    std::vector<std::string> Files;
    std::string User;
    bool HaveUser = false;
    bool HaveRows = false;
    long long Rows = DbDemoDefaultRows;
};

int UsageError(const std::string& Why)
{
    std::fprintf(stderr, "tblmnt: %s\n%s", Why.c_str(), Usage);
    return 2;
}

// "--name VALUE" or "--name=VALUE" at argv[I]; advances I past the value.
bool TakeValue(int argc, char** argv, int& I, const char* Name, std::string& Value, bool& Missing)
{
    const size_t Len = std::strlen(Name);
    if (std::strncmp(argv[I], Name, Len) != 0) return false;
    if (argv[I][Len] == '=') {
        Value = argv[I] + Len + 1;
        return true;
    }
    if (argv[I][Len] != '\0') return false;
    if (I + 1 >= argc) {
        Missing = true;
        return true;
    }
    Value = argv[++I];
    return true;
}

bool ParseRows(const std::string& Text, long long& Rows)
{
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
    std::string Password, Why;
    if (!Db_ReadPassword(Password, Why)) {
        std::fprintf(stderr, "tblmnt: %s\n", Why.c_str());
        return 1;
    }
    std::unique_ptr<TDbSession> Session;
    try {
        TConnectionParams Params;
        TDMInput::SetConnectParams(Params, Options.Path, Options.User, Password);
        Session = Db_DriverForDatabase(Options.Path).Connect(Params);
    } catch (const EDatabaseError& E) {
        std::fprintf(stderr, "tblmnt: cannot connect to %s: %s\n", Options.Path.c_str(), E.what());
        return 1;
    }
    const TScriptRun Run = Db_RunScripts(*Session, Options.Files, std::cout, std::cerr);
    std::cout.flush();
    return Run.Failed == 0 ? 0 : 1;
}

bool IsCommandOption(const std::string& Arg, const char* Name)
{
    const size_t Len = std::strlen(Name);
    return Arg.compare(0, Len, Name) == 0 && (Arg.size() == Len || Arg[Len] == '=');
}

} // namespace

bool Db_HandleCommandLine(int argc, char** argv, int& ExitCode)
{
    int Command = 0;
    for (int I = 1; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (IsCommandOption(Arg, "--create-database") || IsCommandOption(Arg, "--create-demo") || IsCommandOption(Arg, "--run-script")) {
            Command = I;
            break;
        }
    }
    if (Command == 0) return false;

    TOptions Options;
    const std::string CommandArg = argv[Command];
    Options.Command = IsCommandOption(CommandArg, "--create-demo") ? TCommand::CreateDemo
                    : IsCommandOption(CommandArg, "--run-script")  ? TCommand::RunScript
                                                                   : TCommand::CreateDatabase;
    Options.Demo = Options.Command == TCommand::CreateDemo;
    bool HavePath = false;
    for (int I = 1; I < argc; ++I) {
        std::string Value;
        bool Missing = false;
        if (TakeValue(argc, argv, I, "--create-database", Value, Missing) || TakeValue(argc, argv, I, "--create-demo", Value, Missing)
            || TakeValue(argc, argv, I, "--run-script", Value, Missing)) {
            if (HavePath) {
                ExitCode = UsageError("give only one --create-database, --create-demo or --run-script");
                return true;
            }
            if (Missing || Value.empty()) {
                ExitCode = UsageError(Options.Command == TCommand::RunScript ? "the database alias is missing"
                                                                             : "the database file path is missing");
                return true;
            }
            Options.Path = Value;
            HavePath = true;
        } else if (TakeValue(argc, argv, I, "--user", Value, Missing)) {
            if (Missing) {
                ExitCode = UsageError("--user needs a name");
                return true;
            }
            Options.User = Value;
            Options.HaveUser = true;
        } else if (TakeValue(argc, argv, I, "--rows", Value, Missing)) {
            if (Missing || !ParseRows(Value, Options.Rows)) {
                ExitCode = UsageError("--rows needs a whole number from 0 to " + std::to_string(DbDemoMaxRows));
                return true;
            }
            Options.HaveRows = true;
        } else if (Options.Command == TCommand::RunScript && argv[I][0] != '-') {
            Options.Files.push_back(argv[I]);
        } else {
            ExitCode = UsageError(std::string(argv[I][0] == '-' ? "unknown option " : "unexpected argument ") + argv[I]);
            return true;
        }
    }
    if (!Options.Demo && !Options.HaveUser) {
        ExitCode = UsageError(CommandArg.substr(0, CommandArg.find('=')) + " needs --user NAME");
        return true;
    }
    if (!Options.Demo && Options.HaveRows) {
        ExitCode = UsageError("--rows belongs to --create-demo");
        return true;
    }
    if (Options.Command == TCommand::RunScript) {
        if (Options.Files.empty()) {
            ExitCode = UsageError("--run-script needs one or more script files");
            return true;
        }
        ExitCode = RunScripts(Options);
        return true;
    }
    if (Options.Demo && !Options.HaveUser) Options.User = "demo";
    std::string Why;
    if (!Db_ValidUserName(Options.User, Why)) {
        ExitCode = UsageError(Why);
        return true;
    }

    std::string Password;
    if (!Db_ReadNewPassword(Password, Why)) {
        std::fprintf(stderr, "tblmnt: %s\n", Why.c_str());
        ExitCode = 1;
        return true;
    }
    try {
        if (Options.Demo) Db_CreateDemoDatabase(Options.Path, Options.User, Password, Options.Rows);
        else Db_CreateDatabase(Options.Path, Options.User, Password);
    } catch (const EDatabaseError& E) {
        std::fprintf(stderr, "tblmnt: %s\n", E.what());
        ExitCode = 1;
        return true;
    }
    std::printf("Created %s (user %s). Connect with the alias sqlite:%s\n", Options.Path.c_str(), Options.User.c_str(),
                Options.Path.c_str());
    ExitCode = 0;
    return true;
}
