// The main window's data grid on the demo database's URIAGE table
// (1,000,000 rows of 10 columns): the client data set, the table model and
// the grid view on an offscreen screen, as the window opens a table. One
// whole-process run per call, to be timed from outside next to the sqlite3
// shell on the same file (bench/browser/run_grid_bench.sh):
//
//   bench_grid create FILE [ROWS]  the demo database (ROWS rows, default
//                                  1,000,000), user demo, password
//                                  TBLMNT_PASSWORD, with the minimal password
//                                  cost, so that logging in costs next to nothing
//                                  and the runs measure the data path
//   bench_grid first FILE          open "SELECT * FROM URIAGE ORDER BY URIAGE_NO"
//                                  as a table open does and paint the grid with
//                                  its first packet of 50 rows
//        shell: sqlite3 FILE "SELECT * FROM URIAGE ORDER BY URIAGE_NO LIMIT 50"
//   bench_grid scroll FILE         then go to the end as the user does with
//                                  Ctrl+End in the grid: every row fetched into
//                                  the client data set, the last page painted
//        shell: sqlite3 -csv FILE "SELECT * FROM URIAGE ORDER BY URIAGE_NO" > /dev/null
//
// The user is TBLMNT_BENCH_USER (default demo), the password TBLMNT_PASSWORD.
// Each run prints to standard error how long starting, connecting and the
// measured work took inside the process, and the peak resident memory.
#include "browser_core.h"
#include "cs_query.h"
#include "db_clientdataset.h"
#include "db_create.h"
#include "dbgrid.h"
#include "dbgrid_model.h"
#include "dminput.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

std::string Env(const char* Name, const char* Default)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? Value : Default;
}

long PeakResidentKb()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmHWM:", 0) == 0) return std::atol(Line.c_str() + 6);
    return -1;
}

[[noreturn]] void Fail(const std::string& What)
{
    std::fprintf(stderr, "bench_grid: %s\n", What.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const TClock::time_point Start = TClock::now();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_grid create FILE [ROWS] | first FILE | scroll FILE\n");
        return 2;
    }
    const std::string Mode = argv[1];
    const std::string File = argv[2];
    const std::string User = Env("TBLMNT_BENCH_USER", "demo");
    const std::string Password = Env("TBLMNT_PASSWORD", "");
    if (Mode == "create") {
        const long long Rows = argc > 3 ? std::atoll(argv[3]) : 1000000;
        try {
            Db_CreateDemoDatabase(File, User, Password, Rows, TPasswordCost::Minimal);
        } catch (const std::exception& E) {
            Fail(E.what());
        }
        return 0;
    }
    if (Mode != "first" && Mode != "scroll") Fail("unknown mode " + Mode);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    const double StartMs = MsSince(Start);

    TDMInput Module;
    DMInput = &Module;
    if (!Module.DbExConnect("sqlite:" + File, User, Password)) Fail("cannot connect to " + File);
    const double ConnectMs = MsSince(Start) - StartMs;

    // The window's chain: data set on the read session, client data set,
    // model, grid.
    TSQLDataSet SQLDataSet1(&Module.SQLConnection1);
    SQLDataSet1.UseReadSession = true;
    TClientDataSet ClientDataSet1;
    ClientDataSet1.SetDataSet(&SQLDataSet1);
    ClientDataSet1.PacketRecords = BrowserPacketRecords;
    TClientDataSetModel DataSource1(ClientDataSet1);
    TDBGrid DBGrid1;
    DBGrid1.SetDataModel(&DataSource1);
    DBGrid1.resize(1200, 800);
    DBGrid1.show();
    QCoreApplication::processEvents();   // shown and exposed: painting draws from now on

    const TClock::time_point Open = TClock::now();
    if (!Cs_QueryOpenDbEx(SQLDataSet1, TableSelectText("URIAGE", "URIAGE_NO"))) Fail("the SELECT failed");
    ClientDataSet1.Open();
    DBGrid1.ApplyFieldWidths();
    const double DataMs = MsSince(Open);
    DBGrid1.repaint();   // the first packet on the screen
    const double FirstMs = MsSince(Open);
    if (DataSource1.rowCount() != BrowserPacketRecords) Fail("the first packet holds " + std::to_string(DataSource1.rowCount()) + " rows");

    // A second table open, as every open after the first one in a session
    // (the connection's read session is open by then).
    double AgainMs = 0;
    if (Mode == "first") {
        ClientDataSet1.Close();
        SQLDataSet1.Close();
        const TClock::time_point Again = TClock::now();
        if (!Cs_QueryOpenDbEx(SQLDataSet1, TableSelectText("URIAGE", "URIAGE_NO"))) Fail("the SELECT failed");
        ClientDataSet1.Open();
        DBGrid1.ApplyFieldWidths();
        DBGrid1.repaint();
        AgainMs = MsSince(Again);
    }

    double ScrollMs = 0;
    if (Mode == "scroll") {
        // Ctrl+End in the grid: every row fetched, the last page shown.
        const TClock::time_point Scroll = TClock::now();
        DBGrid1.setFocus();
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&DBGrid1, &Press);
        QCoreApplication::processEvents();
        DBGrid1.repaint();
        ScrollMs = MsSince(Scroll);
        if (DataSource1.canFetchMore(QModelIndex()) || DBGrid1.currentIndex().row() != DataSource1.rowCount() - 1)
            Fail("Ctrl+End did not reach the last row");
    }
    std::fprintf(stderr,
                 "start %.1f ms; connect %.1f ms; open and first packet in the model %.2f ms, painted %.1f ms; "
                 "again, painted %.1f ms; to the end %.1f ms (%d rows); peak resident %.1f MB\n",
                 StartMs, ConnectMs, DataMs, FirstMs, AgainMs, ScrollMs, DataSource1.rowCount(), PeakResidentKb() / 1024.0);
    return 0;
}
