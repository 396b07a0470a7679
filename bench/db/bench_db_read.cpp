// Reading through the database layer next to the sqlite3 shell on the same
// file and query: the demo database's URIAGE table with 1,000,000 rows of
// 10 columns.
//
//   build/bench/db/bench_db_read
//
//   First50   open "SELECT * FROM URIAGE ORDER BY URIAGE_NO" and read the
//             first 50 rows, every field as text (AsString, Shift-JIS)
//             shell: sqlite3 FILE "... LIMIT 50" > /dev/null
//   FullRead  every row and every field of "SELECT * FROM URIAGE" as text
//             shell: sqlite3 -csv FILE "SELECT * FROM URIAGE" > /dev/null
//   ShellStartup  sqlite3 FILE "SELECT 1": what every shell run pays for
//             starting a process, to be read next to the shell figures
//
// The database is made in $TMPDIR (or /tmp) and removed at the end;
// TBLMNT_BENCH_DB names an existing demo database (user demo, password
// bench) to use instead. TBLMNT_BENCH_ROWS changes the row count.
#include "db/dminput.h"
#include "db/tools/cs_query.h"
#include "db/tools/db_create.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string g_File;
bool g_Generated = false;
TDMInput* g_Module = nullptr;

const char* const OrderedQuery = "SELECT * FROM URIAGE ORDER BY URIAGE_NO";
const char* const FullQuery = "SELECT * FROM URIAGE";

void Prepare()
{
    if (const char* Given = std::getenv("TBLMNT_BENCH_DB"); Given && *Given) {
        g_File = Given;
    } else {
        const char* Tmp = std::getenv("TMPDIR");
        g_File = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/tblmnt_bench_" + std::to_string(::getpid()) + ".db";
        long long Rows = 1000000;
        if (const char* R = std::getenv("TBLMNT_BENCH_ROWS"); R && *R) Rows = std::atoll(R);
        std::fprintf(stderr, "creating %s with %lld rows...\n", g_File.c_str(), Rows);
        try {
            Db_CreateDemoDatabase(g_File, "demo", "bench", Rows, TPasswordCost::Minimal);
        } catch (const std::exception& E) {
            std::fprintf(stderr, "%s\n", E.what());
            std::exit(1);
        }
        g_Generated = true;
    }
    g_Module = new TDMInput;
    DMInput = g_Module;
    if (!g_Module->DbExConnect("sqlite:" + g_File, "demo", "bench")) std::exit(1);
}

void Cleanup()
{
    delete g_Module;
    DMInput = g_Module = nullptr;
    if (g_Generated)
        for (const char* Suffix : {"", "-wal", "-shm"}) ::unlink((g_File + Suffix).c_str());
}

struct TShellRun {
    double Wall = 0;   // seconds
    double Cpu = 0;    // seconds of user and system time of the shell
};

// Runs the sqlite3 shell with its output thrown away.
TShellRun RunShell(const std::vector<std::string>& Args)
{
    std::vector<char*> Argv;
    std::vector<std::string> Copy = Args;
    for (std::string& A : Copy) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    const auto Start = std::chrono::steady_clock::now();
    pid_t Pid = 0;
    if (posix_spawnp(&Pid, "sqlite3", &Actions, nullptr, Argv.data(), environ) != 0) {
        std::fprintf(stderr, "sqlite3 could not be started\n");
        std::exit(1);
    }
    int Status = 0;
    rusage Usage{};
    ::wait4(Pid, &Status, 0, &Usage);
    const auto End = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&Actions);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        std::exit(1);
    }
    TShellRun Run;
    Run.Wall = std::chrono::duration<double>(End - Start).count();
    Run.Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec)
              + static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    return Run;
}

// Times the shell by wall clock; its own CPU time goes to the counter
// shell_cpu_ms, to be read next to the layer's CPU column on a busy machine.
void TimeShell(benchmark::State& State, const std::vector<std::string>& Args)
{
    double Cpu = 0;
    for (auto _ : State) {
        const TShellRun Run = RunShell(Args);
        State.SetIterationTime(Run.Wall);
        Cpu += Run.Cpu;
    }
    State.counters["shell_cpu_ms"] = Cpu * 1000.0 / static_cast<double>(State.iterations());
}

// Reads up to Limit rows (all when Limit < 0), every field as text.
size_t ReadRows(TSQLQuery& Query, long long Limit, long long& Rows)
{
    size_t Bytes = 0;
    Rows = 0;
    const int Count = Query.FieldCount();
    for (; !Query.Eof() && (Limit < 0 || Rows < Limit); Query.Next(), ++Rows)
        for (int I = 0; I < Count; ++I) Bytes += Query.Fields(I).AsString().size();
    return Bytes;
}

void BM_Layer_First50(benchmark::State& State)
{
    TSQLQuery Query(&g_Module->SQLConnection1);
    long long Rows = 0;
    for (auto _ : State) {
        if (!Cs_QueryOpenDbEx(Query, OrderedQuery)) State.SkipWithError("open failed");
        benchmark::DoNotOptimize(ReadRows(Query, 50, Rows));
        Query.Close();
    }
    State.counters["rows"] = static_cast<double>(Rows);
}

void BM_Shell_First50(benchmark::State& State)
{
    TimeShell(State, {"sqlite3", g_File, std::string(OrderedQuery) + " LIMIT 50"});
}

void BM_Shell_Startup(benchmark::State& State)
{
    TimeShell(State, {"sqlite3", g_File, "SELECT 1"});
}

void BM_Layer_FullRead(benchmark::State& State)
{
    TSQLQuery Query(&g_Module->SQLConnection1);
    long long Rows = 0;
    size_t Bytes = 0;
    for (auto _ : State) {
        if (!Cs_QueryOpenDbEx(Query, FullQuery)) State.SkipWithError("open failed");
        Bytes = ReadRows(Query, -1, Rows);
        benchmark::DoNotOptimize(Bytes);
        Query.Close();
    }
    State.counters["rows"] = static_cast<double>(Rows);
    State.counters["bytes"] = static_cast<double>(Bytes);
}

void BM_Shell_FullCsv(benchmark::State& State)
{
    TimeShell(State, {"sqlite3", "-csv", g_File, FullQuery});
}

BENCHMARK(BM_Layer_First50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shell_First50)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shell_Startup)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer_FullRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Shell_FullCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Cleanup();
    return 0;
}
