// Round trips through the Oracle driver on a network with latency: the
// demo database's URIAGE table (1,000,000 rows of 10 columns) served by the
// tests' stand-in client (tests/db/oracle_standin/), which makes each round
// trip take TBLMNT_BENCH_LATENCY_MS (default 1 ms) as a network would.
//
//   bench_oracle_fetch [ROWS]
//
// Two uses of the whole table, after "表Open(&O)" opened
// "SELECT * FROM URIAGE ORDER BY URIAGE_NO" into the client data set with
// packets of 50:
//   ctrl-end   the grid's Ctrl+End: every remaining row fetched at once
//   export     "Excel Copy(&P)": the rows walked from the first to the end,
//              further packets fetched as the walk reaches them, into a
//              workbook streamed row by row
// each with the driver's fetches as they are now (the first brings the
// packet, each further one twice as many rows up to the buffer budget) and
// as they were (every fetch 50 rows, the connection parameter
// RowsPerFetch=50). It prints the round trips and the time of each, and
// fails (exit status 1) when the growing fetches do not save at least 10
// times the round trips.
//
// The database is made in $TMPDIR (or /tmp) with the cheapest password
// check and removed at the end; TBLMNT_BENCH_DATA names a folder that holds
// a demo.db (user demo, password TBLMNT_PASSWORD) to use instead.
#include "bench_support.h"
#include "browser/client_export_rows.h"
#include "browser/grid_export.h"
#include "browser/workbook_writer.h"
#include "db/db_clientdataset.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const GridQuery = "SELECT * FROM URIAGE ORDER BY URIAGE_NO";

long RoundTrips()
{
    void* Loaded = dlopen((std::string(TBLMNT_STANDIN_HOME) + "/lib/libclntsh.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!Loaded) Bench_Fail("the stand-in client is not loaded");
    auto Count = reinterpret_cast<long (*)()>(dlsym(Loaded, "StandIn_RoundTrips"));
    dlclose(Loaded);
    if (!Count) Bench_Fail("the stand-in client counts no round trips");
    return Count();
}

struct TFigure {
    long Trips = 0;
    double Ms = 0;
    long long Rows = 0;
};

// Connects as the grid does, with the driver's fetches capped at Rows per
// round trip when Rows is not 0.
void Connect(TDMInput& Module, int RowsPerFetch)
{
    TSQLConnection& C = Module.SQLConnection1;
    C.Close();
    TDMInput::SetConnectParams(C.Params, "localhost:1521/demo", Bench_User(), Bench_Password());
    if (RowsPerFetch > 0) C.Params.Add("RowsPerFetch=" + std::to_string(RowsPerFetch));
    try {
        C.Open();
    } catch (const EDatabaseError& E) {
        Bench_Fail(std::string("cannot connect: ") + E.what());
    }
}

void OpenGrid(TSQLDataSet& Source, TClientDataSet& Data)
{
    if (!Cs_QueryOpenDbEx(Source, GridQuery)) Bench_Fail("the SELECT failed");
    Data.SetDataSet(&Source);
    Data.PacketRecords = 50;
    Data.Open();
}

TFigure CtrlEnd(TDMInput& Module, int RowsPerFetch)
{
    Connect(Module, RowsPerFetch);
    const long Before = RoundTrips();
    const TBenchClock::time_point Start = TBenchClock::now();
    TSQLDataSet Source(&Module.SQLConnection1);
    TClientDataSet Data;
    OpenGrid(Source, Data);
    Data.FetchAll();
    return {RoundTrips() - Before, Bench_MsSince(Start), Data.RecordCount()};
}

TFigure Export(TDMInput& Module, int RowsPerFetch, const std::string& Workbook)
{
    Connect(Module, RowsPerFetch);
    const long Before = RoundTrips();
    const TBenchClock::time_point Start = TBenchClock::now();
    TSQLDataSet Source(&Module.SQLConnection1);
    TClientDataSet Data;
    OpenGrid(Source, Data);
    TExportRequest Request;
    std::vector<int> Columns;
    for (int I = 0; I < Data.FieldCount(); ++I) {
        Request.Titles.push_back(Data.Fields(I).DisplayLabel());
        Columns.push_back(I);
    }
    Request.Comments.resize(Request.Titles.size());
    Request.CountTotal = true;
    TWorkbookWriter Writer;
    std::string Error;
    if (!Writer.Open(Workbook, Error)) Bench_Fail(Error);
    TWorkbookSink Sink(Writer);
    TClientDataSetRows Rows(Data, Columns, 0);
    const TExportResult Result = ExportGridRows(Rows, Request, Sink);
    if (!Writer.Close(Error)) Bench_Fail(Error);
    return {RoundTrips() - Before, Bench_MsSince(Start), Result.Rows};
}

void Report(const char* Use, const TFigure& Before, const TFigure& Now)
{
    std::printf("%-9s rows %8lld   packets of 50: %6ld round trips %9.0f ms   growing: %5ld round trips %9.0f ms"
                "   %.1fx fewer round trips, %.1fx faster\n",
                Use, Now.Rows, Before.Trips, Before.Ms, Now.Trips, Now.Ms,
                static_cast<double>(Before.Trips) / static_cast<double>(std::max(Now.Trips, 1L)), Before.Ms / Now.Ms);
}

} // namespace

int main(int argc, char** argv)
{
    const long long Rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
    if (Bench_Password().empty()) setenv("TBLMNT_PASSWORD", "bench", 1);
    std::string Data = Bench_Env("TBLMNT_BENCH_DATA", "");
    const bool Made = Data.empty();
    if (Made) {
        Data = Bench_Env("TMPDIR", "/tmp") + "/tblmnt_oracle_bench_" + std::to_string(::getpid());
        std::filesystem::create_directories(Data);
        std::fprintf(stderr, "creating %s/demo.db with %lld rows...\n", Data.c_str(), Rows);
        Bench_CreateDemo(Data + "/demo.db", Bench_User(), Rows);
    }
    // The stand-in, reached as a real client is; its network's latency.
    setenv("ORACLE_HOME", TBLMNT_STANDIN_HOME, 1);
    unsetenv("TNS_ADMIN");
    setenv("TBLMNT_STANDIN_DATA", Data.c_str(), 1);
    setenv("TBLMNT_STANDIN_ROUND_TRIP_MS", Bench_Env("TBLMNT_BENCH_LATENCY_MS", "1").c_str(), 1);

    TDMInput Module;
    DMInput = &Module;
    const std::string Workbook = Data + "/export.xlsx";
    const TFigure EndBefore = CtrlEnd(Module, 50);
    const TFigure EndNow = CtrlEnd(Module, 0);
    const TFigure ExportBefore = Export(Module, 50, Workbook);
    const TFigure ExportNow = Export(Module, 0, Workbook);
    Module.SQLConnection1.Close();
    DMInput = nullptr;

    std::printf("URIAGE through the Oracle driver, %s ms per round trip\n",
                Bench_Env("TBLMNT_BENCH_LATENCY_MS", "1").c_str());
    Report("ctrl-end", EndBefore, EndNow);
    Report("export", ExportBefore, ExportNow);
    std::printf("peak resident memory %ld kB\n", Bench_PeakResidentKb());
    if (Made) std::filesystem::remove_all(Data);
    else std::filesystem::remove(Workbook);
    const bool Met = EndNow.Trips * 10 <= EndBefore.Trips && ExportNow.Trips * 10 <= ExportBefore.Trips;
    if (!Met) std::printf("the target (at least 10 times fewer round trips) was not met\n");
    return Met ? 0 : 1;
}
