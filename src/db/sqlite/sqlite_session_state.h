// What Oracle keeps per session and ALTER SESSION changes, for the embedded
// engine. One state serves a connection's main session and its read
// session, so that a result the grid reads shows what the statements of the
// session asked for; the Oracle functions of both connections read it.
//
// ALTER SESSION SET takes the NLS parameters and CURRENT_SCHEMA:
//
//   NLS_DATE_FORMAT, NLS_TIMESTAMP_FORMAT  in effect: the default mask of
//                            TO_DATE and TO_CHAR and of a text written to a
//                            DATE or TIMESTAMP column (a text in the
//                            layer's own form "YYYY/MM/DD HH24:MI:SS" is
//                            always taken, the form bound values arrive in)
//   NLS_LENGTH_SEMANTICS     in effect: BYTE or CHAR for the lengths of the
//                            columns made afterwards
//   CURRENT_SCHEMA           the owner of the file (the only schema here)
//   NLS_LANGUAGE, NLS_DATE_LANGUAGE        AMERICAN or ENGLISH (the engine's
//                            month and day names and messages are English)
//   NLS_TERRITORY            AMERICA
//   NLS_NUMERIC_CHARACTERS   '.,'         NLS_SORT, NLS_COMP   BINARY
//   NLS_CALENDAR             GREGORIAN
//   NLS_CURRENCY, NLS_ISO_CURRENCY, NLS_DUAL_CURRENCY, NLS_TIMESTAMP_TZ_FORMAT,
//   NLS_NCHAR_CONV_EXCP      taken; nothing here reads them
//
// Any other value, parameter or ALTER SESSION clause gives Oracle's refusal
// for a value (ORA-12705, ORA-01821, ORA-01435) or ORA-03001 naming it, and
// changes nothing.
#pragma once

#include "db/sqlite/sqlite_ddl_reader.h"

#include <memory>
#include <string>

class TDbCursor;

inline constexpr const char* SqliteDefaultDateFormat = "YYYY/MM/DD HH24:MI:SS";
inline constexpr const char* SqliteDefaultTimestampFormat = "YYYY/MM/DD HH24:MI:SS.FF";

struct TSqliteSessionState {
    std::string Owner;
    std::string DateFormat = SqliteDefaultDateFormat;
    std::string TimestampFormat = SqliteDefaultTimestampFormat;
    bool CharSemantics = false;   // NLS_LENGTH_SEMANTICS = CHAR
};

// ALTER SESSION ...: the reader stands after ALTER SESSION. Nothing changes
// before the statement is executed, and nothing at all when any of its
// settings is refused.
std::unique_ptr<TDbCursor> Sqlite_PrepareAlterSession(std::shared_ptr<TSqliteSessionState> State, TDdlReader& R);
