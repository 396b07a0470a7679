// One reader for the program's command line. Every part of the program that
// takes options declares them in a table of TCommandLineOption; the program
// body joins the tables and reads argv once with them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TCommandLineOption {
    std::string_view Name;   // "--user"; Qt's own options are declared as "-platform"
    bool TakesValue;
    // A command option does a piece of work and ends the program; the
    // others modify a command, or (Qt's) the windows.
    bool IsCommand = false;
    // Qt's options may be written with one dash or two.
    bool EitherDash = false;
};

struct TCommandLine {
    struct TGiven {
        std::string_view Name;   // as declared
        std::string Value;
    };
    std::vector<TGiven> Options;          // in the order given
    std::vector<std::string> Arguments;   // the words that are no option or value
    std::vector<std::string_view> Commands;   // the command options given, in order

    bool Has(std::string_view Name) const;
    // The value of the first Name given; null when Name was not given.
    const std::string* Value(std::string_view Name) const;
    // The first command option given; empty when none was.
    std::string_view Command() const;
    int CommandCount() const;
};

// Reads argv[1..argc-1]: "--name VALUE" and "--name=VALUE" for options that
// take a value, "--" ends the options. Returns an empty text, or what is
// wrong ("unknown option '--x'", "option '--user' needs a value").
std::string Cs_ReadCommandLine(int argc, const char* const* argv, std::span<const TCommandLineOption> Table,
                               TCommandLine& Out);
