/*
 * Reads the whole command line once against a single table built from the help and version
 * options, the database options, the remember-login options and Qt's options. It then decides in a
 * fixed order: a reading error, help, version, more than one command, a command carried out by its
 * handler, leftover arguments, and a double-dash option given without a command. Each of these
 * ends the run with an exit code. A line that passes every check returns false and lets the
 * windows open, with Qt's options left for QApplication to read.
 */
#include "app/shell/command_line.h"

#include "app/remember_login.h"
#include "common/cs_command_line.h"
#include "common/cs_product.h"
#include "db/tools/db_commandline.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace {

// --help and --version.
constexpr std::array<TCommandLineOption, 4> InfoOptions{{
    {"--help", false}, {"-h", false}, {"--version", false}, {"-V", false},
}};

// Options that QApplication reads itself (written with one dash or two).
constexpr std::array<TCommandLineOption, 20> QtOptions{{
    {"-platform", true, false, true},   {"-platformpluginpath", true, false, true}, {"-platformtheme", true, false, true},
    {"-plugin", true, false, true},     {"-qwindowgeometry", true, false, true},    {"-qwindowicon", true, false, true},
    {"-qwindowtitle", true, false, true}, {"-session", true, false, true},          {"-display", true, false, true},
    {"-geometry", true, false, true},   {"-style", true, false, true},              {"-stylesheet", true, false, true},
    {"-name", true, false, true},       {"-title", true, false, true},              {"-reverse", false, false, true},
    {"-widgetcount", false, false, true}, {"-nograb", false, false, true},          {"-dograb", false, false, true},
    {"-sync", false, false, true},      {"-visual", true, false, true},
}};

// The program's one option table: each part that takes options declares
// its own, and they are read together.
std::vector<TCommandLineOption> ProgramOptions()
{
    // The parts are appended in a fixed order, info options first and Qt's last. Where two parts
    // declare the same name, the database options' entry stands before the remember-login entry in
    // the table.
    std::vector<TCommandLineOption> Table(InfoOptions.begin(), InfoOptions.end());
    for (const std::span<const TCommandLineOption> Part : {Db_CommandLineOptions(), App_RememberLoginOptions()})
        Table.insert(Table.end(), Part.begin(), Part.end());
    Table.insert(Table.end(), QtOptions.begin(), QtOptions.end());
    return Table;
}

// A null or empty argv[0] gives "tblmnt". Otherwise everything after the last slash is kept, so
// "/usr/local/bin/tblmnt" (last slash at index 14) gives "tblmnt", and a name without a slash is
// kept whole.
std::string ProgramNameOf(const char* Argv0)
{
    const std::string_view Path = Argv0 && *Argv0 ? Argv0 : "tblmnt";
    const size_t Slash = Path.rfind('/');
    return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

// Prints "NAME: WHY" and a hint to stderr, and returns 2, the wrong-use exit status.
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

// The program name is put into the usage lines and into the default settings folder paths, so a
// program started as "tm" shows ~/.config/tm.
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
    // With argc 0 there is no argv[0], so the name falls back to "tblmnt".
    const std::string ProgramName = ProgramNameOf(argc > 0 ? argv[0] : nullptr);
    TCommandLine CommandLine;
    // An empty result means the line was read; otherwise the result is the reason shown to the
    // user.
    const std::string Wrong = Cs_ReadCommandLine(argc, argv, ProgramOptions(), CommandLine);
    if (!Wrong.empty()) {
        ExitCode = UsageError(ProgramName, Wrong);
        return true;
    }
    // Help is checked before version and before the command count, so "--version --help" prints
    // help, and help wins even when command options are present.
    if (CommandLine.Has("--help") || CommandLine.Has("-h")) {
        std::fputs(App_HelpText(ProgramName).c_str(), stdout);
        ExitCode = 0;
        return true;
    }
    if (CommandLine.Has("--version") || CommandLine.Has("-V")) {
        std::fputs(App_VersionText().c_str(), stdout);
        ExitCode = 0;
        return true;
    }
    // Two command options are refused before either one runs.
    if (CommandLine.CommandCount() > 1) {
        ExitCode = UsageError(ProgramName, "give only one command option");
        return true;
    }
    if (CommandLine.CommandCount() == 1) {
        // Each handler returns false when the command is not its own. A command taken by neither
        // handler falls through to the checks below.
        if (Db_RunCommandLine(CommandLine, ExitCode)) return true;
        if (App_RunRememberLogin(CommandLine, ExitCode)) return true;
    }
    // Free arguments are only taken by a command's handler, so any left here are a usage error.
    if (!CommandLine.Arguments.empty()) {
        ExitCode = UsageError(ProgramName, "unexpected argument '" + CommandLine.Arguments.front() + "'");
        return true;
    }
    // Help and version are already handled, so a double-dash name here is an option such as --user
    // or --rows given without a command. For example, "tblmnt --user scott" is refused.
    for (const TCommandLine::TGiven& Given : CommandLine.Options) {
        if (Given.Name.substr(0, 2) == "--") {   // --user or --rows without a command
            ExitCode = UsageError(ProgramName, "these options make no command; the command option comes first");
            return true;
        }
    }
    // Only single-dash options, Qt's own, can remain; the caller goes on and opens the windows.
    return false;
}
