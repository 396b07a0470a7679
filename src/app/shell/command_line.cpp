#include "app/shell/command_line.h"

#include "app/remember_login.h"
#include "common/cs_product.h"
#include "db/tools/db_commandline.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct TOptionSpec {
    std::string_view Name;
    bool TakesValue;
};

// The program's own options besides --help and --version.
constexpr std::array<TOptionSpec, 6> ProgramOptions{{
    {"--create-database", true},
    {"--create-demo", true},
    {"--run-script", true},
    {"--remember-login", true},
    {"--user", true},
    {"--rows", true},
}};

// Options that QApplication reads itself (written with one dash or two).
constexpr std::array<TOptionSpec, 20> QtOptions{{
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true},    {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"name", true},       {"title", true},              {"reverse", false},      {"widgetcount", false},
    {"nograb", false},    {"dograb", false},            {"sync", false},         {"visual", true},
}};

std::string ProgramNameOf(const char* Argv0)
{
    const std::string_view Path = Argv0 && *Argv0 ? Argv0 : "tblmnt";
    const size_t Slash = Path.rfind('/');
    return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

// Finds Arg among Specs; "--name=value" counts as the option with its value
// attached. Returns null when it is none of them.
const TOptionSpec* Find(std::string_view Arg, const TOptionSpec* Begin, const TOptionSpec* End, bool& ValueAttached)
{
    for (const TOptionSpec* Spec = Begin; Spec != End; ++Spec) {
        if (Arg == Spec->Name) {
            ValueAttached = false;
            return Spec;
        }
        if (Spec->TakesValue && Arg.size() > Spec->Name.size() && Arg.substr(0, Spec->Name.size()) == Spec->Name
            && Arg[Spec->Name.size()] == '=') {
            ValueAttached = true;
            return Spec;
        }
    }
    return nullptr;
}

const TOptionSpec* FindQtOption(std::string_view Arg, bool& ValueAttached)
{
    if (Arg.size() < 2 || Arg[0] != '-') return nullptr;
    Arg.remove_prefix(Arg.substr(0, 2) == "--" ? 2 : 1);
    return Find(Arg, QtOptions.data(), QtOptions.data() + QtOptions.size(), ValueAttached);
}

int UsageError(const std::string& ProgramName, const std::string& Why)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ProgramName.c_str(), Why.c_str(),
                 ProgramName.c_str());
    return 2;
}

} // namespace

std::string App_VersionText()
{
    return std::string(Cs_ProductTitle) + " " + Cs_VersionMark + "\n";
}

std::string App_HelpText(const std::string& ProgramName)
{
    const std::string P = ProgramName;
    return "Usage: " + P + " [QT-OPTION]...\n"
           "  or:  " + P + " --create-database PATH --user NAME\n"
           "  or:  " + P + " --create-demo PATH [--user NAME] [--rows N]\n"
           "  or:  " + P + " --remember-login ALIAS --user NAME\n"
           "  or:  " + P + " --run-script ALIAS --user NAME FILE...\n"
           "Maintain the tables of an Oracle schema, or of an embedded database, in a window\n"
           "(Japanese user interface).\n"
           "\n"
           "Without options the main window opens and connects with the remembered login.\n"
           "On the first start, with no login remembered, the program creates the embedded\n"
           "demo database in its settings folder and remembers the demo's login.\n"
           "\n"
           "Database options (they do their work and exit without opening a window):\n"
           "  --create-database PATH  create an empty embedded database file owned by --user\n"
           "  --create-demo PATH      create the demo database (user \"demo\" unless --user is\n"
           "                          given; its table URIAGE gets --rows rows, default 10000)\n"
           "  --remember-login ALIAS  store ALIAS, --user and the password as the login that\n"
           "                          the program uses to connect by itself at start\n"
           "  --run-script ALIAS      run the SQL script FILEs, in order, on the database\n"
           "                          ALIAS as --user, the way Oracle's SQL*Plus reads\n"
           "                          them: statements end with \";\" or a line holding\n"
           "                          only \"/\" (PL/SQL blocks only with \"/\"); REM, PROMPT,\n"
           "                          SET and other SQL*Plus command lines and \"--\" lines\n"
           "                          are skipped; @file runs another script. Files are\n"
           "                          read as UTF-8 when they are valid UTF-8, otherwise as\n"
           "                          Shift-JIS; LF or CR LF. Each failure is shown as\n"
           "                          FILE:LINE: message; the run goes on (WHENEVER SQLERROR\n"
           "                          EXIT stops it) and commits at the end. Exit status 1\n"
           "                          when any statement failed\n"
           "  --user NAME             the database user of the options above\n"
           "  --rows N                the number of rows of the demo's large table\n"
           "  An embedded database is reached with the alias sqlite:PATH.\n"
           "\n"
           "Other options:\n"
           "  -h, --help              show this help and exit\n"
           "  -V, --version           show the version and exit\n"
           "  Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) are passed\n"
           "  on to Qt.\n"
           "\n"
           "Environment:\n"
           "  TBLMNT_PASSWORD         the password for the database options (otherwise it is\n"
           "                          read from the terminal without echo)\n"
           "  TBLMNT_BASE             the settings folder (default $XDG_CONFIG_HOME/" + P + ",\n"
           "                          else ~/.config/" + P + ")\n"
           "  TBLMNT_DEMO_DB          the demo database of the first start (default\n"
           "                          demo.sqlite in the settings folder)\n"
           "  TBLMNT_DEMO_USER, TBLMNT_DEMO_PASSWORD\n"
           "                          the demo's user and password (default demo and demo)\n"
           "  TBLMNT_DEFAULT_DATABASE, TBLMNT_DEFAULT_USER, TBLMNT_DEFAULT_PASSWORD\n"
           "                          the connection used before the first connect\n"
           "\n"
           "Exit status: 0 on success, 1 when the work failed, 2 on wrong use.\n";
}

bool App_HandleCommandLine(int argc, char** argv, int& ExitCode)
{
    const std::string ProgramName = ProgramNameOf(argc > 0 ? argv[0] : nullptr);
    bool WantHelp = false;
    bool WantVersion = false;
    bool HaveProgramOption = false;
    // --run-script takes the script files as plain arguments.
    bool TakesFiles = false;
    for (int I = 1; I < argc; ++I) {
        const std::string_view Arg = argv[I];
        if (Arg == "--run-script" || Arg.substr(0, 13) == "--run-script=") TakesFiles = true;
    }
    for (int I = 1; I < argc; ++I) {
        const std::string_view Arg = argv[I];
        bool ValueAttached = false;
        if (Arg == "--help" || Arg == "-h") {
            WantHelp = true;
        } else if (Arg == "--version" || Arg == "-V") {
            WantVersion = true;
        } else if (const TOptionSpec* Spec = Find(Arg, ProgramOptions.data(), ProgramOptions.data() + ProgramOptions.size(),
                                                  ValueAttached)) {
            HaveProgramOption = true;
            if (Spec->TakesValue && !ValueAttached) ++I;   // a missing value is the handler's to report
        } else if (const TOptionSpec* Qt = FindQtOption(Arg, ValueAttached)) {
            if (Qt->TakesValue && !ValueAttached) {
                if (I + 1 >= argc) {
                    ExitCode = UsageError(ProgramName, "option '" + std::string(Arg) + "' needs a value");
                    return true;
                }
                ++I;
            }
        } else if (!Arg.empty() && Arg[0] == '-') {
            ExitCode = UsageError(ProgramName, "unknown option '" + std::string(Arg) + "'");
            return true;
        } else if (TakesFiles) {
            continue;   // a script file
        } else {
            ExitCode = UsageError(ProgramName, "unexpected argument '" + std::string(Arg) + "'");
            return true;
        }
    }
    if (WantHelp) {
        std::fputs(App_HelpText(ProgramName).c_str(), stdout);
        ExitCode = 0;
        return true;
    }
    if (WantVersion) {
        std::fputs(App_VersionText().c_str(), stdout);
        ExitCode = 0;
        return true;
    }
    if (!HaveProgramOption) return false;
    if (Db_HandleCommandLine(argc, argv, ExitCode)) return true;
    if (App_HandleRememberLogin(argc, argv, ExitCode)) return true;
    // --user or --rows without a command, or --remember-login not in front.
    ExitCode = UsageError(ProgramName, "these options make no command; the command option comes first");
    return true;
}
