// Running SQL script files against a database the way Oracle's
// command-line tool (SQL*Plus) reads them:
//
// - A statement ends with ";" at the end of a line (or before the next
//   statement on the same line), or with a line holding only "/". A
//   PL/SQL unit (BEGIN, DECLARE, CREATE [OR REPLACE] PROCEDURE / FUNCTION /
//   PACKAGE / TRIGGER / TYPE) ends only with a "/" line; its ";" belong to
//   it. A "." line drops the statement being written.
// - Between statements, lines of the tool's own commands are skipped: REM,
//   SET, SPOOL, SHOW, COLUMN, DEFINE, ... ("-" at the end of such a line
//   continues it), and "--" and /* */ comment lines. PROMPT prints its text.
//   WHENEVER SQLERROR EXIT stops at the first failure (CONTINUE goes on);
//   EXIT and QUIT end the run. @file and START file run another script
//   (relative to the current folder), @@file one beside the current script.
//   EXECUTE statement runs "BEGIN statement; END;". CONNECT is refused.
// - Differences, chosen so that nothing runs that the script did not ask
//   for: a "/" line right after a statement ended by ";" runs nothing (the
//   tool would run the statement a second time); blank lines inside a
//   statement belong to it; "&" is no substitution variable; a statement
//   not ended when the file ends is not run and is reported.
// - Transactions as in the tool: changes are committed when the run ends,
//   by COMMIT, and before and after each DDL statement (Oracle commits
//   there); ROLLBACK undoes what was not committed.
//
// Files are read as UTF-8 when their bytes are valid UTF-8 (a leading byte
// order mark is skipped), otherwise as Shift-JIS (code page 932), the form
// of the program's own files. Pure ASCII reads the same either way. Lines
// may end with LF or CR LF.
//
// Each failure is written as "FILE:LINE: message" (LINE is the statement's
// first line) to the error stream, further lines of the database's message
// (compilation errors, a newer server's "Help:" line) indented below it; the
// run goes on unless WHENEVER SQLERROR EXIT says otherwise. A PL/SQL unit or
// view the database created with compilation errors counts as a failure,
// with its errors.
#pragma once

#include "db/db_driver.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct TScriptItem {
    enum class TKind {
        Statement,      // SQL, sent without its ";"
        Block,          // a PL/SQL unit, sent with its last ";"
        Prompt,         // text to print
        Script,         // @file / START file: Text is the path
        NestedScript,   // @@file: Text is the path, beside the current script
        Exit,           // EXIT / QUIT
        StopOnError,    // WHENEVER SQLERROR EXIT (Rollback: ... ROLLBACK)
        GoOnAfterError, // WHENEVER SQLERROR CONTINUE
        Refused,        // a command that cannot be carried out: Text says why
        Unended,        // a statement the file ends inside of
    };
    TKind Kind = TKind::Statement;
    std::string Text;
    int Line = 0;
    bool Rollback = false;   // EXIT / WHENEVER ... ROLLBACK
};

// The items of a script's text (UTF-8, LF or CR LF line ends).
std::vector<TScriptItem> Db_ReadScript(std::string_view Text);

// A script file's bytes as UTF-8 (see above); ShiftJis tells which form
// they were read in.
std::string Db_ScriptToUtf8(std::string_view Bytes, bool& ShiftJis);

struct TScriptRun {
    int Statements = 0;   // statements and blocks sent to the database
    int Failed = 0;       // of those, and of files and commands, the ones that failed
    bool Stopped = false; // EXIT, or WHENEVER SQLERROR EXIT after a failure
};

// Runs the files in order on Session. PROMPT texts and a closing summary go
// to Output, failures to Errors.
TScriptRun Db_RunScripts(TDbSession& Session, const std::vector<std::string>& Files, std::ostream& Output,
                         std::ostream& Errors);
