// Helpers of the database tests: a temporary folder per test, embedded
// databases created in it, and checks that several tests share.
#pragma once

#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "db/db_dataset.h"
#include "db/dminput.h"
#include "db/tools/cs_query.h"
#include "db/tools/db_commandline.h"
#include "db/tools/db_create.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// The first line of the messages the query routines show when a statement
// fails (the database's error text follows).
inline const std::string OpenPrefix = "*E:Cs_QueryOpenDbExでエラー発生\r\n";
inline const std::string ExecPrefix = "*E:Cs_QueryExecDbExでエラー発生\r\n";

// The words of a command line (the program's name put before them) read
// with the database commands' options and carried out as the program does:
// a line the reader refuses is wrong use (exit status 2).
inline bool RunCommandLine(std::vector<std::string> Words, int& ExitCode)
{
    Words.insert(Words.begin(), "tblmnt");
    std::vector<const char*> Argv;
    for (const std::string& W : Words) Argv.push_back(W.c_str());
    TCommandLine CommandLine;
    if (!Cs_ReadCommandLine(static_cast<int>(Argv.size()), Argv.data(), Db_CommandLineOptions(), CommandLine).empty()) {
        ExitCode = 2;
        return true;
    }
    return Db_RunCommandLine(CommandLine, ExitCode);
}

// Japanese text written and read back through the query routines on a table
// T (a number, NAME VARCHAR2(20), a nullable third column): Shift-JIS above,
// UTF-8 below, for a value and a column alias, without a message.
inline void ExpectJapaneseTextRoundTrip(TSQLQuery& Query)
{
    TMessageRecorder Messages;
    ASSERT_TRUE(Cs_QueryExecDbEx(Query, Sjis("INSERT INTO T VALUES (9, '得意先マスタ', NULL)")));
    ASSERT_TRUE(Cs_QueryOpenDbEx(Query, Sjis("SELECT NAME AS 名称 FROM T WHERE NAME = '得意先マスタ'")));
    TField& Field = Query.Fields(0);
    EXPECT_EQ(Field.FieldName(), Sjis("名称"));
    EXPECT_EQ(Field.AsString(), Sjis("得意先マスタ"));
    EXPECT_EQ(Field.AsUtf8(), "得意先マスタ");
    EXPECT_EQ(&Query.FieldByName(Sjis("名称")), &Field);
    EXPECT_TRUE(Messages.Messages.empty());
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
