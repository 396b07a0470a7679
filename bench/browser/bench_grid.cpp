// The main window's data grid on the demo database's URIAGE table
// (1,000,000 rows of 10 columns): the browser session's data sets, the table
// model and the grid view on an offscreen screen, as the window opens a table. One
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
#include "bench_support.h"
#include "browser/browser_core.h"
#include "browser/browser_session.h"
#include "browser/dbgrid.h"
#include "browser/dbgrid_model.h"
#include "db/dminput.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const TBenchClock::time_point Start = TBenchClock::now();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_grid create FILE [ROWS] | first FILE | scroll FILE\n");
        return 2;
    }
    const std::string Mode = argv[1];
    const std::string File = argv[2];
    if (Mode == "create") {
        Bench_CreateDemo(File, Bench_User(), argc > 3 ? std::atoll(argv[3]) : 1000000);
        return 0;
    }
    if (Mode != "first" && Mode != "scroll") Bench_Fail("unknown mode " + Mode);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    const double StartMs = Bench_MsSince(Start);

    TDMInput Module;
    Bench_Connect(Module, File);
    const double ConnectMs = Bench_MsSince(Start) - StartMs;

    // The window's chain: the session (its data set on the read session and
    // its client data set), model, grid.
    TBrowserSession Session(&Module.SQLConnection1);
    TClientDataSetModel DataSource1(Session.ClientDataSet1());
    TDBGrid DBGrid1;
    DBGrid1.SetDataModel(&DataSource1);
    DBGrid1.resize(1200, 800);
    DBGrid1.show();
    QCoreApplication::processEvents();   // shown and exposed: painting draws from now on

    const auto OpenTable = [&Session] {
        if (Session.Open(TableSelectText("URIAGE", "URIAGE_NO"), BrowserPacketRecords, false)
            != TBrowserSession::TOpenOutcome::Opened)
            Bench_Fail("the SELECT failed");
    };
    const TBenchClock::time_point Open = TBenchClock::now();
    OpenTable();
    DBGrid1.ApplyFieldWidths();
    const double DataMs = Bench_MsSince(Open);
    DBGrid1.repaint();   // the first packet on the screen
    const double FirstMs = Bench_MsSince(Open);
    if (DataSource1.rowCount() != BrowserPacketRecords) Bench_Fail("the first packet holds " + std::to_string(DataSource1.rowCount()) + " rows");

    // A second table open, as every open after the first one in a session
    // (the connection's read session is open by then).
    double AgainMs = 0;
    if (Mode == "first") {
        Session.Close();
        const TBenchClock::time_point Again = TBenchClock::now();
        OpenTable();
        DBGrid1.ApplyFieldWidths();
        DBGrid1.repaint();
        AgainMs = Bench_MsSince(Again);
    }

    double ScrollMs = 0;
    if (Mode == "scroll") {
        // Ctrl+End in the grid: every row fetched, the last page shown.
        const TBenchClock::time_point Scroll = TBenchClock::now();
        DBGrid1.setFocus();
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&DBGrid1, &Press);
        QCoreApplication::processEvents();
        DBGrid1.repaint();
        ScrollMs = Bench_MsSince(Scroll);
        if (DataSource1.canFetchMore(QModelIndex()) || DBGrid1.currentIndex().row() != DataSource1.rowCount() - 1)
            Bench_Fail("Ctrl+End did not reach the last row");
    }
    std::fprintf(stderr,
                 "start %.1f ms; connect %.1f ms; open and first packet in the model %.2f ms, painted %.1f ms; "
                 "again, painted %.1f ms; to the end %.1f ms (%d rows); peak resident %.1f MB\n",
                 StartMs, ConnectMs, DataMs, FirstMs, AgainMs, ScrollMs, DataSource1.rowCount(), Bench_PeakResidentKb() / 1024.0);
    return 0;
}
