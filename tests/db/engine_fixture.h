// Helpers of the embedded engine's tests: statements that run or are
// refused, their rows, and a snapshot of everything a database file holds,
// to show that a refused statement changed nothing.
#pragma once

#include "db_test_support.h"
#include "sqlite_snapshot.h"

#include <sqlite3.h>

using TRows = std::vector<std::vector<std::string>>;

inline ::testing::AssertionResult Begins(const std::string& Text, const std::string& Prefix)
{
    if (Text.rfind(Prefix, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << Text << "' does not begin with '" << Prefix << "'";
}

// A statement and what Oracle makes of it: Expected is the first value of
// Query after the statement ran (of the statement itself when it is a query
// and Query is empty), or, beginning with "ORA-", the start of the refusal,
// and then nothing changed.
struct TStatementCase {
    const char* Statement;
    const char* Query;
    const char* Expected;
};

class TEngineTest : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
    }
    static bool IsQuery(const std::string& Sql) { return Sql.rfind("SELECT", 0) == 0 || Sql.rfind("WITH", 0) == 0; }
    // The message of a statement that fails; "" when it ran (a query is
    // opened and read to its end).
    std::string Error(const std::string& Utf8Sql, const std::vector<TParamValue>& Params = {})
    {
        try {
            TSQLQuery Q(&Module->SQLConnection1);
            Q.SQL.Add(Sjis(Utf8Sql));
            Q.Params = Params;
            if (IsQuery(Utf8Sql)) {
                for (Q.Open(); !Q.Eof(); Q.Next()) {
                }
            } else {
                Q.ExecSQL();
            }
            return "";
        } catch (const EDatabaseError& E) {
            return E.what();
        }
    }
    void Run(const std::string& Utf8Sql) { ASSERT_EQ(Error(Utf8Sql), "") << Utf8Sql; }
    TRows Rows(const std::string& Utf8Sql)
    {
        TRows Result;
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Sjis(Utf8Sql));
        Q.Open();
        for (; !Q.Eof(); Q.Next()) {
            Result.emplace_back();
            for (int I = 0; I < Q.FieldCount(); ++I)
                Result.back().push_back(Q.Fields(I).IsNull() ? "<null>" : Cs_SjisToUtf8(Q.Fields(I).AsString()));
        }
        return Result;
    }
    // The first value of a query, or its error's text.
    std::string Value(const std::string& Utf8Sql)
    {
        try {
            const TRows R = Rows(Utf8Sql);
            return R.empty() || R[0].empty() ? "<no row>" : R[0][0];
        } catch (const EDatabaseError& E) {
            return E.what();
        }
    }
    // Everything the file holds: definitions, rows, comments, catalog.
    std::string Snapshot() { return Sqlite_Snapshot(DbPath); }
    // Writes as another program would, past the engine.
    void Foreign(const std::string& Sql)
    {
        sqlite3* Other = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath.c_str(), &Other), SQLITE_OK);
        sqlite3_busy_timeout(Other, 5000);
        EXPECT_EQ(sqlite3_exec(Other, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(Other);
        sqlite3_close(Other);
    }
    // Runs the cases in order.
    void ExpectCases(const std::vector<TStatementCase>& Cases)
    {
        for (const TStatementCase& C : Cases) {
            const std::string Expected = C.Expected;
            if (Expected.rfind("ORA-", 0) == 0) {
                const std::string Before = Snapshot();
                EXPECT_TRUE(Begins(IsQuery(C.Statement) ? Value(C.Statement) : Error(C.Statement), Expected)) << C.Statement;
                EXPECT_EQ(Snapshot(), Before) << C.Statement;
                EXPECT_FALSE(Module->SQLConnection1.InTransaction()) << C.Statement;
                continue;
            }
            if (!IsQuery(C.Statement)) {
                EXPECT_EQ(Error(C.Statement), "") << C.Statement;
            }
            EXPECT_EQ(Value(*C.Query ? C.Query : C.Statement), Expected) << C.Statement;
        }
    }
};
