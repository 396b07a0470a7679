// The module of a read-only virtual table whose rows the engine makes itself
// (the data dictionary and the constraint views): which callbacks it has and
// which it leaves to SQLite.
#pragma once

#include <cstring>
#include <sqlite3.h>

struct TSqliteReadOnlyCalls {
    decltype(sqlite3_module::xCreate) Create = nullptr;   // none: an eponymous-only table
    decltype(sqlite3_module::xConnect) Connect = nullptr;
    decltype(sqlite3_module::xBestIndex) BestIndex = nullptr;
    decltype(sqlite3_module::xDisconnect) Disconnect = nullptr;   // also serves as xDestroy
    decltype(sqlite3_module::xOpen) Open = nullptr;
    decltype(sqlite3_module::xClose) Close = nullptr;
    decltype(sqlite3_module::xFilter) Filter = nullptr;
    decltype(sqlite3_module::xNext) Next = nullptr;
    decltype(sqlite3_module::xEof) Eof = nullptr;
    decltype(sqlite3_module::xColumn) Column = nullptr;
    decltype(sqlite3_module::xRowid) Rowid = nullptr;
};

// Version 0: no writing, no transactions, no renaming.
inline sqlite3_module Sqlite_ReadOnlyModule(const TSqliteReadOnlyCalls& Calls)
{
    sqlite3_module M;
    std::memset(&M, 0, sizeof M);
    M.iVersion = 0;
    M.xCreate = Calls.Create;
    M.xConnect = Calls.Connect;
    M.xBestIndex = Calls.BestIndex;
    M.xDisconnect = Calls.Disconnect;
    M.xDestroy = Calls.Disconnect;
    M.xOpen = Calls.Open;
    M.xClose = Calls.Close;
    M.xFilter = Calls.Filter;
    M.xNext = Calls.Next;
    M.xEof = Calls.Eof;
    M.xColumn = Calls.Column;
    M.xRowid = Calls.Rowid;
    return M;
}
