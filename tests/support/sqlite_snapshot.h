// Everything an embedded database file holds, as one text: its schema and
// every table's rows (sorted, so that two snapshots of the same content
// compare equal whatever order the engine reads them in). Read through
// SQLite itself, never through the program's own layer.
#pragma once

#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <vector>

inline std::string Sqlite_Snapshot(const std::string& Path)
{
    sqlite3* Db = nullptr;
    if (sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(Db);
        return "<cannot open " + Path + ">";
    }
    auto Lines = [Db](const std::string& Sql) {
        std::vector<std::string> Result;
        sqlite3_stmt* S = nullptr;
        if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &S, nullptr) != SQLITE_OK) {
            Result.push_back("<" + std::string(sqlite3_errmsg(Db)) + ">");
            return Result;
        }
        while (sqlite3_step(S) == SQLITE_ROW) {
            std::string Line;
            for (int I = 0; I < sqlite3_column_count(S); ++I) {
                const unsigned char* T = sqlite3_column_text(S, I);
                Line += T ? reinterpret_cast<const char*>(T) : "<null>";
                Line += '|';
            }
            Result.push_back(std::move(Line));
        }
        sqlite3_finalize(S);
        return Result;
    };
    std::string Out;
    for (const std::string& Line : Lines("SELECT type, name, sql FROM sqlite_schema ORDER BY name")) Out += Line + '\n';
    for (std::string Table : Lines("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        Table.pop_back();  // the column separator
        std::vector<std::string> Rows = Lines("SELECT * FROM \"" + Table + "\"");
        std::sort(Rows.begin(), Rows.end());
        Out += "-- " + Table + '\n';
        for (const std::string& Row : Rows) Out += Row + '\n';
    }
    sqlite3_close(Db);
    return Out;
}
