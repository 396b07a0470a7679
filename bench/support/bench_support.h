// What the whole-process benchmarks share: the clock, the login from the
// environment, the demo database, the peak memory and the way they give up.
#pragma once

#include <chrono>
#include <string>

class TDMInput;

using TBenchClock = std::chrono::steady_clock;

double Bench_MsSince(TBenchClock::time_point Start);

// The value of an environment variable, Default when unset or empty.
std::string Bench_Env(const char* Name, const char* Default);

// The demo login: TBLMNT_BENCH_USER (default demo) and TBLMNT_PASSWORD.
std::string Bench_User();
std::string Bench_Password();

// VmHWM of this process, in kB; -1 when unknown.
long Bench_PeakResidentKb();

// "<program>: What" on standard error, exit status 1.
[[noreturn]] void Bench_Fail(const std::string& What);

// The demo database File with Rows rows in URIAGE for User, password
// TBLMNT_PASSWORD, with the minimal password cost, so that logging in costs
// the runs next to nothing and they measure the data path.
void Bench_CreateDemo(const std::string& File, const std::string& User, long long Rows);

// Connects Module (made the program's data module) to the embedded engine's
// File as Bench_User(); gives up when that fails.
void Bench_Connect(TDMInput& Module, const std::string& File);
