// What the stand-in does when a program logs on, runs a statement, fetches
// and reads a large object, over the embedded engine's SQLite file.
//
// Oracle's behaviour that programs rely on and that is kept here:
//   - a transaction begins with the first change and lasts until commit or
//     rollback; DDL commits before and after itself; ending a session
//     commits, losing it (detach or free without ending) rolls back;
//   - a query reads the database as it was when it was executed, rows come
//     in round trips of the prefetch size, and fetching after the end is
//     "fetch out of sequence";
//   - bind buffers are read when the statement runs, not when they are bound;
//     define buffers receive each row with indicator, length and return code
//     (1405 null, 1406 truncated);
//   - failures are "ORA-nnnnn: text" records on the error handle.
#pragma once

#include "standin_state.h"

#include <string_view>

namespace standin {

sword Fail(TErrorHandle& Err, int Code, const std::string& Message);

ub2 StatementTypeOf(std::string_view Sql);

// Opens the session's database and checks the login.
bool BeginSession(TSession& Session, TServer& Server, TDiagnostic& Error);

sword ExecuteStatement(TSvcCtx& Service, TStmt& Stmt, TErrorHandle& Err, ub4 Iterations, ub4 Mode);
sword FetchRows(TStmt& Stmt, TErrorHandle& Err, ub4 Rows);
sword ReadLob(TLob& Lob, TErrorHandle& Err, oraub8* ByteAmount, oraub8* CharAmount, oraub8 Offset, void* Buffer,
              oraub8 BufferLength, ub1 Piece, ub1 Form);

} // namespace standin
