// Throughput of Cs_FTOpen/Cs_FTRead on a 50 MB text file of 80-byte lines
// (78 bytes of text, CR LF), next to `wc -l` on the same file.
//
//   build/bench/common/bench_ftread
//
// The file is generated in $TMPDIR (or /tmp) and removed at the end;
// TBLMNT_BENCH_FILE names an existing file to read instead.
#include "common/cs_com6b.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t FileBytes = 50u * 1024 * 1024;
constexpr size_t LineBytes = 80;

std::string g_File;
bool g_Generated = false;
size_t g_Size = 0;

void MakeFile()
{
    if (const char* Given = std::getenv("TBLMNT_BENCH_FILE"); Given && *Given) {
        g_File = Given;
    } else {
        const char* Tmp = std::getenv("TMPDIR");
        g_File = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/tblmnt_bench_" + std::to_string(::getpid()) + ".txt";
        std::FILE* F = std::fopen(g_File.c_str(), "wb");
        if (!F) {
            std::perror(g_File.c_str());
            std::exit(1);
        }
        // Text with a few double-byte characters ("表" has the trail byte "\").
        std::string Line;
        for (size_t N = 0; N < FileBytes / LineBytes; ++N) {
            Line = "LINE" + std::to_string(N) + " SELECT COL_A, COL_B FROM \x95\x5C\x83\x7C WHERE X = 'Y'";
            Line.resize(LineBytes - 2, '.');
            Line += "\r\n";
            std::fwrite(Line.data(), 1, Line.size(), F);
        }
        std::fclose(F);
        g_Generated = true;
    }
    struct stat St;
    if (::stat(g_File.c_str(), &St) != 0) {
        std::perror(g_File.c_str());
        std::exit(1);
    }
    g_Size = static_cast<size_t>(St.st_size);
}

void BM_FTRead(benchmark::State& State)
{
    int64_t Lines = 0;
    for (auto _ : State) {
        TFS_Inf F;
        F.FileName = g_File;
        if (Cs_FTOpen(F) != 0) {
            State.SkipWithError("Cs_FTOpen failed");
            return;
        }
        int64_t N = 0;
        while (Cs_FTRead(F) == 0) {
            benchmark::DoNotOptimize(F.Data.data());
            ++N;
        }
        Cs_FTClose(F);
        Lines = N;
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * g_Size));
    State.counters["lines"] = static_cast<double>(Lines);
}
BENCHMARK(BM_FTRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WcL(benchmark::State& State)
{
    const std::string Cmd = "wc -l < '" + g_File + "' > /dev/null";
    for (auto _ : State) {
        if (std::system(Cmd.c_str()) != 0) {
            State.SkipWithError("wc -l failed");
            return;
        }
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * g_Size));
}
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    MakeFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_Generated) std::remove(g_File.c_str());
    return 0;
}
