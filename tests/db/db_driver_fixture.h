// Database tests that run once for every driver: the embedded engine
// ("sqlite:PATH") and the Oracle driver, which loads the tests' stand-in
// client library (oracle_standin/) from ORACLE_HOME exactly as it loads a
// real client. The stand-in serves the same SQLite file under the service
// name "main" (localhost:1521/main).
#pragma once

#include "db_test_support.h"

#include <optional>
#include <tuple>

enum class TDriverKind { Embedded, Oracle };

inline const char* DriverName(TDriverKind Kind) { return Kind == TDriverKind::Embedded ? "Embedded" : "Oracle"; }

// An environment variable set for the life of the object (unset when Value
// is empty), then restored.
class TEnvSetting {
public:
    TEnvSetting(const char* Name, const std::string& Value) : Name(Name)
    {
        if (const char* Old = std::getenv(Name)) Previous = Old;
        if (Value.empty()) unsetenv(Name);
        else setenv(Name, Value.c_str(), 1);
    }
    ~TEnvSetting()
    {
        if (Previous) setenv(Name, Previous->c_str(), 1);
        else unsetenv(Name);
    }
    TEnvSetting(const TEnvSetting&) = delete;
    TEnvSetting& operator=(const TEnvSetting&) = delete;

private:
    const char* Name;
    std::optional<std::string> Previous;
};

// The stand-in client installed as a user installs a client: ORACLE_HOME
// names it (nothing on the loader's path), TNS_ADMIN is not set, and its
// databases are the files in DataFolder.
class TStandInClient {
public:
    explicit TStandInClient(const std::string& DataFolder)
        : Home("ORACLE_HOME", TBLMNT_STANDIN_HOME), Names("TNS_ADMIN", ""), Data("TBLMNT_STANDIN_DATA", DataFolder)
    {
    }

private:
    TEnvSetting Home;
    TEnvSetting Names;
    TEnvSetting Data;
};

class TDriverFixture : public ::testing::Test {
protected:
    virtual TDriverKind Kind() const = 0;
    bool OnOracle() const { return Kind() == TDriverKind::Oracle; }

    void SetUp() override
    {
        DbPath = MakeDatabase(Folder, "main.db");
        if (OnOracle()) Client = std::make_unique<TStandInClient>(Folder.Path);
        DMInput = Module.get();
    }
    void TearDown() override
    {
        DMInput = nullptr;
        Module.reset();
        Client.reset();
    }
    // The alias of the database file Name.db in the test's folder.
    std::string Alias(const std::string& Name = "main") const
    {
        return OnOracle() ? "localhost:1521/" + Name : "sqlite:" + Folder.File(Name + ".db");
    }
    bool Connect() { return Module->DbExConnect(Alias(), "scott", "tiger"); }
    // Runs a statement that must succeed.
    void Exec(const std::string& Utf8Sql, std::vector<TParamValue> Params = {})
    {
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Cs_Utf8ToSjis(Utf8Sql));
        Q.Params = std::move(Params);
        Q.ExecSQL();
    }
    // All rows of a query, each value as UTF-8 text or "<null>".
    std::vector<std::vector<std::string>> Rows(const std::string& Utf8Sql, std::vector<TParamValue> Params = {})
    {
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Cs_Utf8ToSjis(Utf8Sql));
        Q.Params = std::move(Params);
        Q.Open();
        std::vector<std::vector<std::string>> Result;
        for (; !Q.Eof(); Q.Next()) {
            Result.emplace_back();
            for (int I = 0; I < Q.FieldCount(); ++I)
                Result.back().push_back(Q.Fields(I).IsNull() ? "<null>" : std::string(Q.Fields(I).AsUtf8()));
        }
        return Result;
    }

    TTempFolder Folder;
    std::string DbPath;
    std::unique_ptr<TStandInClient> Client;
    std::unique_ptr<TDMInput> Module = std::make_unique<TDMInput>();
};

// One test per driver.
class TDriverTest : public TDriverFixture, public ::testing::WithParamInterface<TDriverKind> {
protected:
    TDriverKind Kind() const override { return GetParam(); }
};

// One test per driver and case.
template <class TCase>
class TDriverCaseTest : public TDriverFixture, public ::testing::WithParamInterface<std::tuple<TDriverKind, TCase>> {
protected:
    TDriverKind Kind() const override { return std::get<0>(this->GetParam()); }
    const TCase& Case() const { return std::get<1>(this->GetParam()); }
};

inline auto AllDrivers() { return ::testing::Values(TDriverKind::Embedded, TDriverKind::Oracle); }

inline std::string DriverTestName(const ::testing::TestParamInfo<TDriverKind>& Info) { return DriverName(Info.param); }

// "Driver_CaseName" for a case table whose cases have a Name.
template <class TCase>
std::string DriverCaseTestName(const ::testing::TestParamInfo<std::tuple<TDriverKind, TCase>>& Info)
{
    return std::string(DriverName(std::get<0>(Info.param))) + "_" + std::get<1>(Info.param).Name;
}
