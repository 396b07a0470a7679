// Helpers of the database tests: a temporary folder per test and embedded
// databases created in it.
#pragma once

#include "cs_sjis.h"
#include "db_create.h"
#include "db_dataset.h"
#include "dminput.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

class TTempFolder {
public:
    TTempFolder()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "tblmnt-db-XXXXXX").string();
        if (!mkdtemp(Pattern.data())) throw std::runtime_error("mkdtemp failed");
        Path = Pattern;
    }
    ~TTempFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string File(const std::string& Name) const { return Path + "/" + Name; }
    std::string Path;
};

inline std::string Sjis(const std::string& Utf8) { return Cs_Utf8ToSjis(Utf8); }

// A database owned by User with Password, made with the quick hash.
inline std::string MakeDatabase(const TTempFolder& Folder, const std::string& Name, const std::string& User = "scott",
                                const std::string& Password = "tiger")
{
    const std::string Path = Folder.File(Name);
    Db_CreateDatabase(Path, User, Password, TPasswordCost::Minimal);
    return Path;
}

// A test with its own folder, one database, and a connection module that is
// the program's DMInput for the duration of the test.
class TDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbPath = MakeDatabase(Folder, "main.db");
        DMInput = Module.get();
    }
    void TearDown() override
    {
        DMInput = nullptr;
        Module.reset();
    }
    std::string Alias() const { return "sqlite:" + DbPath; }
    bool Connect() { return Module->DbExConnect(Alias(), "scott", "tiger"); }
    // Runs statements that must succeed (setting up a test's tables).
    void Exec(const std::string& Utf8Sql)
    {
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Cs_Utf8ToSjis(Utf8Sql));
        Q.ExecSQL();
    }

    TTempFolder Folder;
    std::string DbPath;
    // Made with the fixture, so that the tests' own components can name its
    // connection when they are constructed.
    std::unique_ptr<TDMInput> Module = std::make_unique<TDMInput>();
};
