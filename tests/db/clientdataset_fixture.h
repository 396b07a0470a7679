// The client data set's tests: a grid opened through the data chain the
// main window uses, a second connection to the same file playing another
// user, and an observer that mirrors the row notifications the way a table
// model must follow them.
#pragma once

#include "db/db_clientdataset.h"
#include "db/tools/cs_query.h"
#include "db_test_support.h"

#include <sqlite3.h>
#include <string>
#include <vector>

inline ::testing::AssertionResult Has(const std::string& Text, const std::string& Part)
{
    if (Text.find(Part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << Text << "' does not contain '" << Part << "'";
}

// Another user of the database file, on a connection of its own.
class TSecondUser {
public:
    explicit TSecondUser(const std::string& Path)
    {
        sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(Db, 5000);
    }
    ~TSecondUser() { sqlite3_close(Db); }
    TSecondUser(const TSecondUser&) = delete;
    TSecondUser& operator=(const TSecondUser&) = delete;

    int Exec(const std::string& Sql) { return sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of the first row as text; "NULL" for a null, "" when
    // there is no row.
    std::string Text(const std::string& Sql)
    {
        sqlite3_stmt* Stmt = nullptr;
        std::string Result;
        if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr) == SQLITE_OK && sqlite3_step(Stmt) == SQLITE_ROW) {
            const unsigned char* T = sqlite3_column_text(Stmt, 0);
            Result = T ? reinterpret_cast<const char*>(T) : "NULL";
        }
        sqlite3_finalize(Stmt);
        return Result;
    }
    long long Number(const std::string& Sql) { return std::stoll(Text(Sql)); }

private:
    sqlite3* Db = nullptr;
};

// Follows the notifications like a table model: checks each against its own
// row count and keeps the current row it was told.
class TMirrorModel : public TClientDataSetObserver {
public:
    explicit TMirrorModel(const TClientDataSet& Grid) : Grid(Grid) {}
    int Rows = 0;
    int Current = -1;
    int Pending = 0;            // "AboutTo" calls not yet answered
    std::vector<std::string> Faults;

    void AboutToReset() override { ++Pending; }
    void Reset() override
    {
        --Pending;
        Rows = Grid.RecordCount();
    }
    void RowsAboutToBeInserted(int First, int Last) override
    {
        ++Pending;
        Check(First >= 0 && First <= Rows && Last >= First, "insert range");
        Check(Grid.RecordCount() == Rows, "rows counted before the insert was announced");
    }
    void RowsInserted(int First, int Last) override
    {
        --Pending;
        Rows += Last - First + 1;
        Check(Grid.RecordCount() == Rows, "row count after insert");
        for (int R = First; R <= Last; ++R)
            for (int C = 0; C < Grid.FieldCount(); ++C) (void)Grid.Value(R, C);   // every new row can be read
    }
    void RowsAboutToBeRemoved(int First, int Last) override
    {
        ++Pending;
        Check(First >= 0 && Last < Rows && Last >= First, "remove range");
    }
    void RowsRemoved(int First, int Last) override
    {
        --Pending;
        Rows -= Last - First + 1;
        Check(Grid.RecordCount() == Rows, "row count after remove");
    }
    void RowChanged(int Row) override { Check(Row >= 0 && Row < Rows, "changed row in range"); }
    void CurrentRowChanged(int Row) override { Current = Row; }

    void ExpectInStep() const
    {
        for (const std::string& F : Faults) ADD_FAILURE() << "model notification: " << F;
        EXPECT_EQ(Pending, 0);
        if (Grid.Active()) {
            EXPECT_EQ(Rows, Grid.RecordCount());
            EXPECT_EQ(Current, Grid.CurrentRow());
        }
    }

private:
    void Check(bool Good, const char* What)
    {
        if (!Good) Faults.push_back(What);
    }
    const TClientDataSet& Grid;
};

class ClientDataSetTest : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
    }
    void TearDown() override
    {
        Mirror.ExpectInStep();
        TDbTest::TearDown();
    }

    // Opens Sql (UTF-8) as the main window does: the data set on the read
    // session through the query routine, then the client data set.
    void OpenGrid(const std::string& Sql, int Packet = 50, bool ReadOnly = false)
    {
        Grid.Close();
        Source.UseReadSession = true;
        ASSERT_TRUE(Cs_QueryOpenDbEx(Source, Sjis(Sql))) << Sql;
        Grid.SetDataSet(&Source);
        Grid.PacketRecords = Packet;
        Grid.ReadOnly = ReadOnly;
        Grid.OnReconcileError = [this](const TReconcileError& E) { Reconciled.push_back(E); };
        Grid.OnApplyFailed = [this](const TApplyResult& R) { Failures.push_back(R.Message); };
        Grid.SetObserver(&Mirror);
        Grid.Open();
    }
    int Col(const std::string& Name)
    {
        TClientField* F = Grid.FindField(Sjis(Name));
        if (!F) throw std::runtime_error("no field " + Name);
        return F->Index();
    }
    // A value as text, "NULL" for a null.
    std::string Cell(int Row, const std::string& Name)
    {
        const int C = Col(Name);
        return Grid.IsNull(Row, C) ? "NULL" : std::string(Grid.Value(Row, C));
    }
    // The first row whose column Name shows Value; -1 when none.
    int RowWhere(const std::string& Name, const std::string& Value)
    {
        for (int R = 0; R < Grid.RecordCount(); ++R)
            if (Cell(R, Name) == Value) return R;
        return -1;
    }
    // Edits one value of the row whose Key column shows KeyValue and posts it.
    void EditAndPost(const std::string& Key, const std::string& KeyValue, const std::string& Name, const std::string& Value)
    {
        const int Row = RowWhere(Key, KeyValue);
        ASSERT_GE(Row, 0) << Key << "=" << KeyValue;
        Grid.SetCurrentRow(Row);
        Grid.Edit();
        if (Value == "NULL") Grid.SetNull(Col(Name));
        else Grid.SetValue(Col(Name), Value);
        Grid.Post();
    }
    // A table T(K primary key, NAME not null, N number) with Rows rows
    // K = 1..Rows, NAME = 'row K', N = K * 10.
    void MakeTable(int Rows)
    {
        Exec("CREATE TABLE T (K NUMBER(9) NOT NULL, NAME VARCHAR2(40) NOT NULL, N NUMBER(9), CONSTRAINT PK_T PRIMARY KEY (K))");
        Exec("WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < " + std::to_string(Rows)
             + ") INSERT INTO T SELECT I, 'row ' || I, I * 10 FROM S");
    }

    TSQLDataSet Source{&Module->SQLConnection1};
    TClientDataSet Grid;
    TMirrorModel Mirror{Grid};
    std::vector<TReconcileError> Reconciled;
    std::vector<std::string> Failures;
};
