// A driver for tests that serves "watch:PATH" with the embedded engine's
// file PATH, writes down every statement prepared and every index lookup
// made through it, and refuses the statements that contain a chosen text as
// the database refuses a view it does not have. The engine below is the real
// one: only the seam is watched.
#pragma once

#include "db/db_driver.h"
#include "db/db_error.h"
#include "db/sqlite/sqlite_driver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TWatchLog {
    std::vector<std::string> Statements;   // as prepared (UTF-8), line ends removed
    int IndexLookups = 0;
    std::string Refuse;                    // statements containing this fail; empty: none
};

class TWatchSession : public TDbSession {
public:
    TWatchSession(std::unique_ptr<TDbSession> Inner, TWatchLog& Log) : Inner(std::move(Inner)), Log(Log) {}
    std::unique_ptr<TDbCursor> Prepare(std::string_view Sql) override
    {
        std::string Text(Sql);
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
        Log.Statements.push_back(Text);
        if (!Log.Refuse.empty() && Text.find(Log.Refuse) != std::string::npos)
            throw EDatabaseError(DbOraText::TableNotFound);
        return Inner->Prepare(Sql);
    }
    void StartTransaction() override { Inner->StartTransaction(); }
    void Commit() override { Inner->Commit(); }
    void Rollback() override { Inner->Rollback(); }
    bool InTransaction() const override { return Inner->InTransaction(); }
    std::vector<TIndexDef> IndexDefs(const std::string& Schema, const std::string& Table) override
    {
        ++Log.IndexLookups;
        return Inner->IndexDefs(Schema, Table);
    }
    std::unique_ptr<TDbSession> OpenReadSession() override
    {
        return std::make_unique<TWatchSession>(Inner->OpenReadSession(), Log);
    }

private:
    std::unique_ptr<TDbSession> Inner;
    TWatchLog& Log;
};

class TWatchDriver : public TDbDriver {
public:
    explicit TWatchDriver(TWatchLog& Log) : Log(Log) {}
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        static const std::string Watched = "Database=watch:";
        TConnectionParams Embedded;
        for (const std::string& Line : Params.Items())
            Embedded.Add(Line.rfind(Watched, 0) == 0 ? "Database=sqlite:" + Line.substr(Watched.size()) : Line);
        return std::make_unique<TWatchSession>(Db_MakeEmbeddedDriver()->Connect(Embedded), Log);
    }

private:
    TWatchLog& Log;
};

// The driver registered for the life of the object; connect to
// Alias(path) and read Log.
class TWatchedDriver {
public:
    TWatchedDriver() { Db_RegisterDriver("watch", "watch:", std::make_unique<TWatchDriver>(Log)); }
    ~TWatchedDriver() { Db_UnregisterDriver("watch"); }
    TWatchedDriver(const TWatchedDriver&) = delete;
    TWatchedDriver& operator=(const TWatchedDriver&) = delete;
    static std::string Alias(const std::string& Path) { return "watch:" + Path; }
    TWatchLog Log;
};
