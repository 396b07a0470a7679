// The workbook export on the demo database's URIAGE table, one whole-process
// run per call, to be timed from outside next to bench_xlsx_direct (the same
// cells written with libxlsxwriter straight from SQLite):
//
//   bench_export_workbook FILE OUT.xlsx
//   bench_export_workbook --create FILE ROWS
//       makes the demo database FILE with ROWS rows in URIAGE (user demo,
//       password TBLMNT_PASSWORD) with the cheapest password check, so that
//       connecting costs the runs next to nothing: what is measured is the
//       export, not the login
//
// It does what "Excel Copy(&P)" does after "表Open(&O)" on URIAGE: the table
// opened ordered by its key into the client data set with packets of 50, then
// the export from the first row to the end (further packets fetched as the
// walk reaches them) into a workbook streamed row by row, with a clock read
// before every row as the window's event pump does.
//
// The user is TBLMNT_BENCH_USER (default demo), the password TBLMNT_PASSWORD.
// Standard error gets how long connecting (the password check) and the
// export took inside the process, the rows, the bytes the client data set
// holds and the process's peak resident memory.
#include "bench_support.h"
#include "browser/client_export_rows.h"
#include "browser/grid_export.h"
#include "browser/workbook_writer.h"
#include "db/db_clientdataset.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--create") {
        Bench_CreateDemo(argv[2], "demo", std::atoll(argv[3]));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_export_workbook FILE OUT.xlsx | --create FILE ROWS\n");
        return 2;
    }
    const TBenchClock::time_point Start = TBenchClock::now();
    TDMInput Module;
    Bench_Connect(Module, argv[1]);
    const double ConnectMs = Bench_MsSince(Start);

    const TBenchClock::time_point Work = TBenchClock::now();
    TSQLDataSet Source(&Module.SQLConnection1);
    if (!Cs_QueryOpenDbEx(Source, "SELECT * FROM URIAGE ORDER BY URIAGE_NO")) Bench_Fail("the SELECT failed");
    TClientDataSet Data;
    Data.SetDataSet(&Source);
    Data.PacketRecords = 50;
    Data.Open();

    TExportRequest Request;
    std::vector<int> Columns;
    for (int I = 0; I < Data.FieldCount(); ++I) {
        Request.Titles.push_back(Data.Fields(I).DisplayLabel());
        Columns.push_back(I);
    }
    Request.Comments.resize(Request.Titles.size());
    Request.CountTotal = true;
    TBenchClock::time_point LastPump;
    Request.StopRequested = [&LastPump] {
        const TBenchClock::time_point Now = TBenchClock::now();
        if (Now - LastPump >= std::chrono::milliseconds(10)) LastPump = Now;
        return false;
    };

    TWorkbookWriter Writer;
    std::string Error;
    if (!Writer.Open(argv[2], Error)) Bench_Fail(Error);
    TWorkbookSink Sink(Writer);
    TClientDataSetRows Rows(Data, Columns, 0);
    const TExportResult Result = ExportGridRows(Rows, Request, Sink);
    if (!Writer.Close(Error)) Bench_Fail(Error);
    const double ExportMs = Bench_MsSince(Work);

    std::fprintf(stderr, "connect %.0f ms, export %.0f ms, %lld rows, client data set %zu kB, peak %ld kB\n", ConnectMs,
                 ExportMs, Result.Rows, Data.MemoryInUse() / 1024, Bench_PeakResidentKb());
    return 0;
}
