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
//   - failures are "ORA-nnnnn: text" records on the error handle;
//   - a query sees the database as of its execution while its own session
//     writes and commits (standin_session.h), a SELECT ... FOR UPDATE
//     begins a transaction that holds the locks until commit or rollback,
//     after which fetching from it is "fetch out of sequence" (ORA-01002);
//   - a text bind longer than 4000 bytes without OCI_ATTR_MAXDATA_SIZE, and
//     any LONG bind, is taken as LONG, which only a LONG or LOB column takes
//     as its new value (ORA-01461 anywhere else; standin_long_binds.h);
//   - a large object the query made (XMLType, JSON, VECTOR read as CLOB) is
//     temporary until freed; small ones come with their row (LOB prefetch);
//   - texts pass through the database character set (standin_charset.h).
#pragma once

#include "standin_state.h"

#include <string_view>

namespace standin {

// Leaves the failure on Err (kError). A database of release 23
// (TBLMNT_STANDIN_VERSION=23) adds the line "Help: https://..." to an
// ORA- error's text, as Oracle Database 23ai does.
sword Fail(TErrorHandle& Err, int Code, const std::string& Message);
// Leaves a warning on Err (kSuccessWithInfo).
sword Warn(TErrorHandle& Err, int Code, const std::string& Message);
// A text that already is Oracle's "ORA-nnnnn: ..." keeps its number;
// anything else is an internal error.
TDiagnostic DiagnosticOfText(const std::string& Text);

ub2 StatementTypeOf(std::string_view Sql);

sword ExecuteStatement(TSvcCtx& Service, TStmt& Stmt, TErrorHandle& Err, ub4 Iterations, ub4 Mode);
sword FetchRows(TStmt& Stmt, TErrorHandle& Err, ub4 Rows);
sword ReadLob(TServer& Server, TLob& Lob, TErrorHandle& Err, oraub8* ByteAmount, oraub8* CharAmount, oraub8 Offset,
              void* Buffer, oraub8 BufferLength, ub1 Piece, ub1 Form);

} // namespace standin
