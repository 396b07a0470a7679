/*
 * Tests Cs_ReadCommandLine against a four-entry option table. Each test prepends a program name
 * and passes the words as argv. It then checks the returned text, which is empty on success and
 * names the first wrong word otherwise, and the TCommandLine that was filled. Values may follow an
 * option as "=value" or as the next word. "--" ends option parsing.
 */
#include "common/cs_command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// --run-script, --user and -platform take a value and --quiet takes none, as the tests show.
// -platform is matched with one dash or two.
constexpr std::array<TCommandLineOption, 4> Table{{
    {"--run-script", true, true},
    {"--user", true},
    {"--quiet", false},
    {"-platform", true, false, true},
}};

struct TRead {
    std::string Wrong;
    TCommandLine Line;
};

// Words is taken by value so the program name can be inserted. Argv points into Words, which
// outlives the call.
TRead Read(std::vector<std::string> Words)
{
    Words.insert(Words.begin(), "tblmnt");
    std::vector<const char*> Argv;
    for (const std::string& W : Words) Argv.push_back(W.c_str());
    TRead R;
    R.Wrong = Cs_ReadCommandLine(static_cast<int>(Argv.size()), Argv.data(), Table, R.Line);
    return R;
}

TEST(CommandLineReader, ValuesAttachedOrFollowingAndPlainArguments)
{
    // Trace: "--user" takes the next word "-x-" even though it starts with a dash. "a.sql" is a
    // plain argument. After "--", the word "--user" is an argument too.
    const TRead R = Read({"--run-script=sqlite:a.db", "--user", "-x-", "a.sql", "--quiet", "--", "--user"});
    ASSERT_EQ(R.Wrong, "");
    EXPECT_EQ(R.Line.Command(), "--run-script");
    EXPECT_EQ(R.Line.CommandCount(), 1);
    EXPECT_EQ(*R.Line.Value("--run-script"), "sqlite:a.db");
    EXPECT_EQ(*R.Line.Value("--user"), "-x-");   // a value may begin with a dash
    EXPECT_TRUE(R.Line.Has("--quiet"));
    EXPECT_EQ(R.Line.Arguments, (std::vector<std::string>{"a.sql", "--user"}));   // "--" ends the options
    EXPECT_EQ(R.Line.Value("--missing"), nullptr);
}

TEST(CommandLineReader, QtOptionsWithOneDashOrTwo)
{
    for (const char* Word : {"-platform", "--platform"}) {
        const TRead R = Read({Word, "offscreen"});
        ASSERT_EQ(R.Wrong, "") << Word;
        EXPECT_EQ(*R.Line.Value("-platform"), "offscreen");
        // The Qt option counts as no command, unlike --run-script.
        EXPECT_EQ(R.Line.CommandCount(), 0);
    }
}

TEST(CommandLineReader, RefusesUnknownOptionsAndMissingValues)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> Cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--quiet=yes"}, "unknown option '--quiet=yes'"},   // takes no value
        {{"--run-script"}, "option '--run-script' needs a value"},
        {{"a", "--user"}, "option '--user' needs a value"},
        {{"-platformx", "y"}, "unknown option '-platformx'"},
    };
    // Each case fails on its own first wrong word, even when a plain argument comes before it, as
    // with "a".
    for (const auto& [Words, Expected] : Cases) EXPECT_EQ(Read(Words).Wrong, Expected) << Words.front();
}

} // namespace
