// The client data set on the demo database's URIAGE table (1,000,000 rows of
// 10 columns), one whole-process run per call, to be timed from outside next
// to the sqlite3 shell doing the same work on the same file
// (bench/db/run_clientdataset_bench.sh does both with /usr/bin/time):
//
//   bench_clientdataset first50 FILE    open "SELECT * FROM URIAGE ORDER BY URIAGE_NO"
//                                       with packets of 50 and read the 50 rows
//        shell: sqlite3 FILE "SELECT * FROM URIAGE ORDER BY URIAGE_NO LIMIT 50"
//   bench_clientdataset fetchall FILE   the same SELECT with every row at once
//        shell: sqlite3 -csv FILE "SELECT * FROM URIAGE ORDER BY URIAGE_NO" > /dev/null
//   bench_clientdataset edits FILE      1,000 single-row edits of BIKO, each posted,
//                                       applied and committed: the first 500 rows
//                                       are each set to a mark and back again, so
//                                       the table is as before after every run
//        shell: sqlite3 FILE < the output of "bench_clientdataset script FILE":
//               the same 1,000 UPDATE statements with every column in the WHERE
//               clause, each in its own transaction
//
// The user is TBLMNT_BENCH_USER (default demo), the password TBLMNT_PASSWORD.
// Each run prints to standard error how long connecting (the password check)
// took and how long the measured work took inside the process, and for
// fetchall the bytes the rows take and the process's peak resident memory.
#include "bench_support.h"
#include "db/db_clientdataset.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const GridQuery = "SELECT * FROM URIAGE ORDER BY URIAGE_NO";
constexpr int EditedRows = 500;
const char* const Mark = "編集済";

void OpenGrid(TSQLDataSet& Source, TClientDataSet& Grid, int Packet)
{
    Source.UseReadSession = true;
    if (!Cs_QueryOpenDbEx(Source, GridQuery)) Bench_Fail("the SELECT failed");
    Grid.SetDataSet(&Source);
    Grid.PacketRecords = Packet;
    Grid.OnReconcileError = [](const TReconcileError& E) { Bench_Fail("a row was refused: " + E.Text()); };
    Grid.OnApplyFailed = [](const TApplyResult& R) { Bench_Fail("applying failed: " + R.Message); };
    Grid.Open();
}

size_t ReadAll(const TClientDataSet& Grid)
{
    size_t Bytes = 0;
    for (int R = 0; R < Grid.RecordCount(); ++R)
        for (int C = 0; C < Grid.FieldCount(); ++C) Bytes += Grid.Value(R, C).size();
    return Bytes;
}

// An SQL literal of a value as the shell reads it: numbers bare, texts quoted.
std::string Literal(const TClientDataSet& Grid, int Row, int Column)
{
    const std::string_view V = Grid.Value(Row, Column);
    if (TParamValue::KindFor(Grid.Fields(Column).DataType()) == TParamValue::TKind::Number) return std::string(V);
    std::string Text = "'";
    for (char C : V) Text += C == '\'' ? std::string("''") : std::string(1, C);
    return Text + "'";
}

// "UPDATE URIAGE SET BIKO = New WHERE <every column as it is now>;" with the
// row's BIKO taken as Now.
std::string UpdateStatement(const TClientDataSet& Grid, int Row, int Biko, const std::string& Now, const std::string& New)
{
    std::string Sql = "UPDATE URIAGE SET BIKO = " + New;
    for (int C = 0; C < Grid.FieldCount(); ++C) {
        Sql += C == 0 ? " WHERE " : " AND ";
        Sql += Grid.Fields(C).FieldNameUtf8();
        const std::string Value = C == Biko ? Now : Grid.IsNull(Row, C) ? "NULL" : Literal(Grid, Row, C);
        Sql += Value == "NULL" ? " IS NULL" : " = " + Value;
    }
    return Sql + ";\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "create") {
        // The demo table with the cheapest password check, so that the
        // runs measure the data set rather than the login.
        Bench_CreateDemo(argv[2], Bench_User(), std::atoll(argv[3]));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_clientdataset first50|fetchall|edits|script FILE\n"
                             "       bench_clientdataset create FILE ROWS\n");
        return 2;
    }
    const std::string Mode = argv[1];
    const std::string File = argv[2];

    const TBenchClock::time_point Start = TBenchClock::now();
    TDMInput Module;
    Bench_Connect(Module, File);
    const double ConnectMs = Bench_MsSince(Start);

    TSQLDataSet Source(&Module.SQLConnection1);
    TClientDataSet Grid;
    const TBenchClock::time_point Work = TBenchClock::now();
    if (Mode == "first50") {
        // The first open also opens the connection's read session; the
        // second is what opening a table costs from then on.
        double Ms[2];
        size_t Bytes = 0;
        for (double& Took : Ms) {
            const TBenchClock::time_point Once = TBenchClock::now();
            OpenGrid(Source, Grid, 50);
            Bytes = ReadAll(Grid);
            Took = Bench_MsSince(Once);
            Grid.Close();
            Source.Close();
        }
        std::fprintf(stderr, "connect %.1f ms; open and first packet %.3f ms, again %.3f ms (50 rows, %zu bytes)\n",
                     ConnectMs, Ms[0], Ms[1], Bytes);
    } else if (Mode == "fetchall") {
        OpenGrid(Source, Grid, -1);
        const double FetchMs = Bench_MsSince(Work);
        std::fprintf(stderr, "connect %.1f ms; fetch all %.1f ms (%d rows, %zu bytes of values, %.1f MB held); peak resident %.1f MB\n",
                     ConnectMs, FetchMs, Grid.RecordCount(), ReadAll(Grid), Grid.MemoryInUse() / 1048576.0,
                     Bench_PeakResidentKb() / 1024.0);
    } else if (Mode == "edits" || Mode == "script") {
        OpenGrid(Source, Grid, 50);
        while (Grid.RecordCount() < EditedRows && Grid.CanFetchMore()) Grid.FetchMore();
        if (Grid.RecordCount() < EditedRows) Bench_Fail("the table has fewer than 500 rows");
        const TClientField* BikoField = Grid.FindField("BIKO");
        if (!BikoField) Bench_Fail("no column BIKO");
        const int Biko = BikoField->Index();
        for (int R = 0; R < EditedRows; ++R)
            if (!Grid.IsNull(R, Biko) && Grid.Value(R, Biko) == Mark) Bench_Fail("row " + std::to_string(R) + " is still marked");
        if (Mode == "script") {
            for (int R = 0; R < EditedRows; ++R) {
                const std::string Was = Grid.IsNull(R, Biko) ? "NULL" : Literal(Grid, R, Biko);
                std::fputs(UpdateStatement(Grid, R, Biko, Was, std::string("'") + Mark + "'").c_str(), stdout);
                std::fputs(UpdateStatement(Grid, R, Biko, std::string("'") + Mark + "'", Was).c_str(), stdout);
            }
            return 0;
        }
        const TBenchClock::time_point Edits = TBenchClock::now();
        for (int R = 0; R < EditedRows; ++R) {
            const bool WasNull = Grid.IsNull(R, Biko);
            const std::string Was(Grid.Value(R, Biko));
            Grid.SetCurrentRow(R);
            Grid.Edit();
            Grid.SetValue(Biko, Mark);
            Grid.Post();
            Grid.Edit();
            if (WasNull) Grid.SetNull(Biko);
            else Grid.SetValue(Biko, Was);
            Grid.Post();
            if (Grid.ChangeCount() != 0) Bench_Fail("a change was not applied");
        }
        std::fprintf(stderr, "connect %.1f ms; open and fetch %.1f ms; 1000 edits %.1f ms\n", ConnectMs,
                     std::chrono::duration<double, std::milli>(Edits - Work).count(), Bench_MsSince(Edits));
    } else {
        Bench_Fail("unknown mode " + Mode);
    }
    return 0;
}
