/*
 * Handles the two command-line commands that create a database file. It finds a create command
 * anywhere in argv, parses every argument into TOptions, checks the combination and the user name,
 * reads a new password, and then creates either a plain or a demo database. It returns false only
 * when no create command is present, leaving argv to the rest of the program. Otherwise it returns
 * true with ExitCode set to 2 for a usage error, 1 for a password or database failure, and 0 on
 * success.
 */
#include "db_commandline.h"

#include "db_create.h"
#include "db_error.h"
#include "db_password_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed after every usage error message by UsageError.
constexpr const char* Usage =
    "usage: tblmnt --create-database PATH --user NAME\n"
    "       tblmnt --create-demo PATH [--user NAME] [--rows N]\n"
    "The password is read from the terminal, or from TBLMNT_PASSWORD when it is set.\n";

// Parsed arguments; the Have flags record whether an option appeared at all, which an empty User
// or the default Rows cannot show by themselves.
struct TOptions {
    bool Demo = false;
    std::string Path;
    std::string User;
    bool HaveUser = false;
    bool HaveRows = false;
    long long Rows = DbDemoDefaultRows;
};

// Prints the reason and then the usage text to stderr, and returns 2, the exit code every argument
// error uses.
int UsageError(const std::string& Why)
{
    std::fprintf(stderr, "tblmnt: %s\n%s", Why.c_str(), Usage);
    return 2;
}

// "--name VALUE" or "--name=VALUE" at argv[I]; advances I past the value.
bool TakeValue(int argc, char** argv, int& I, const char* Name, std::string& Value, bool& Missing)
{
    const size_t Len = std::strlen(Name);
    // The argument must start with Name: "--rows=5" and "--rows" both pass here, while "--rowsX"
    // passes this test but is refused by the character check after it.
    if (std::strncmp(argv[I], Name, Len) != 0) return false;
    if (argv[I][Len] == '=') {
        Value = argv[I] + Len + 1;
        return true;
    }
    if (argv[I][Len] != '\0') return false;
    // A Name given as the last argument counts as found with Missing set, so the caller reports
    // that option's own error rather than an unknown option; otherwise the next argument is taken
    // whatever it is, so "--user --rows" makes "--rows" the user name.
    if (I + 1 >= argc) {
        Missing = true;
        return true;
    }
    Value = argv[++I];
    return true;
}

// Accepts only a whole decimal number from 0 to DbDemoMaxRows: "12" gives 12, while "12x" fails
// the End check and "-1" the sign check; Rows is left unchanged on failure.
bool ParseRows(const std::string& Text, long long& Rows)
{
    if (Text.empty()) return false;
    char* End = nullptr;
    const long long Value = std::strtoll(Text.c_str(), &End, 10);
    if (*End != '\0' || Value < 0 || Value > DbDemoMaxRows) return false;
    Rows = Value;
    return true;
}

} // namespace

bool Db_HandleCommandLine(int argc, char** argv, int& ExitCode)
{
    // The first pass only finds the command; its index later tells whether the path is for a demo,
    // and 0 means none, since argv[0] is never examined.
    int Command = 0;
    for (int I = 1; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--create-database" || Arg.rfind("--create-database=", 0) == 0 || Arg == "--create-demo"
            || Arg.rfind("--create-demo=", 0) == 0) {
            Command = I;
            break;
        }
    }
    // With no create command the caller goes on as usual.
    if (Command == 0) return false;

    TOptions Options;
    bool HavePath = false;
    // The second pass parses every argument, the command included; any argument that no TakeValue
    // claims ends the run as an unknown option.
    for (int I = 1; I < argc; ++I) {
        std::string Value;
        bool Missing = false;
        if (TakeValue(argc, argv, I, "--create-database", Value, Missing)
            || TakeValue(argc, argv, I, "--create-demo", Value, Missing)) {
            // A second create command of either kind is refused.
            if (HavePath) {
                ExitCode = UsageError("give only one --create-database or --create-demo");
                return true;
            }
            // The kind comes from the first command found, which, after the check above, is the
            // only one.
            Options.Demo = std::strncmp(argv[Command], "--create-demo", 13) == 0;
            if (Missing || Value.empty()) {
                ExitCode = UsageError("the database file path is missing");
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
        } else {
            ExitCode = UsageError(std::string("unknown option ") + argv[I]);
            return true;
        }
    }
    // These checks run after the loop so that options may come in any order.
    if (!Options.Demo && !Options.HaveUser) {
        ExitCode = UsageError("--create-database needs --user NAME");
        return true;
    }
    if (!Options.Demo && Options.HaveRows) {
        ExitCode = UsageError("--rows belongs to --create-demo");
        return true;
    }
    // A demo run without --user uses the name "demo", which still goes through the name check
    // below.
    if (Options.Demo && !Options.HaveUser) Options.User = "demo";
    std::string Why;
    if (!Db_ValidUserName(Options.User, Why)) {
        ExitCode = UsageError(Why);
        return true;
    }

    // The password is read only after all arguments have passed, so bad arguments never prompt for
    // one.
    std::string Password;
    if (!Db_ReadNewPassword(Password, Why)) {
        std::fprintf(stderr, "tblmnt: %s\n", Why.c_str());
        ExitCode = 1;
        return true;
    }
    // Database errors become a message and exit code 1; any other exception leaves this function.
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
