/*
 * Provides the shared helpers for the whole-process benchmarks: elapsed milliseconds on the steady
 * clock, login values from the environment, and peak resident memory from /proc. Creating the demo
 * database and connecting both end the program through Bench_Fail on failure.
 */
#include "bench_support.h"

#include "db/dminput.h"
#include "db/tools/db_create.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

double Bench_MsSince(TBenchClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TBenchClock::now() - Start).count();
}

std::string Bench_Env(const char* Name, const char* Default)
{
    const char* Value = std::getenv(Name);
    // An empty value counts as unset, so TBLMNT_BENCH_USER= still gives demo.
    return Value && *Value ? Value : Default;
}

std::string Bench_User() { return Bench_Env("TBLMNT_BENCH_USER", "demo"); }

std::string Bench_Password() { return Bench_Env("TBLMNT_PASSWORD", ""); }

long Bench_PeakResidentKb()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmHWM:", 0) == 0) return std::atol(Line.c_str() + 6);
    return -1;
}

void Bench_Fail(const std::string& What)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, What.c_str());
    std::exit(1);
}

void Bench_CreateDemo(const std::string& File, const std::string& User, long long Rows)
{
    try {
        Db_CreateDemoDatabase(File, User, Bench_Password(), Rows, TPasswordCost::Minimal);
    } catch (const std::exception& Error) {
        Bench_Fail(Error.what());
    }
}

void Bench_Connect(TDMInput& Module, const std::string& File)
{
    // DMInput points at Module from here on, even when the connect fails.
    DMInput = &Module;
    if (!Module.DbExConnect("sqlite:" + File, Bench_User(), Bench_Password())) Bench_Fail("cannot connect to " + File);
}
