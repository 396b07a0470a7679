// Oracle's spellings that SQLite reads differently, rewritten in the text of
// a statement before SQLite sees it. Only words outside literals, comments
// and quoted names are touched:
//
//   SYSDATE, CURRENT_DATE   SYSDATE()
//   SYSTIMESTAMP, CURRENT_TIMESTAMP, LOCALTIMESTAMP   SYSTIMESTAMP()
//   :k (placeholder)        ?k (SQLite would number ":k" by first appearance);
//                           "?" is refused (ORA-00911), ":0" or a number too
//                           high with ORA-01036
//   seq.NEXTVAL, .CURRVAL   tblmnt_nextval('SEQ'), tblmnt_currval('SEQ')
//   DATE 'YYYY-MM-DD'       TO_DATE('YYYY-MM-DD', 'YYYY-MM-DD')
//   TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.f]'   the timestamp's text
//   ''                      NULL (Oracle has no empty text)
//   MINUS                   EXCEPT
//   EXTRACT(unit FROM d)    tblmnt_extract('UNIT', d)
//   [OFFSET n ROWS] FETCH FIRST|NEXT n ROWS ONLY   LIMIT n OFFSET n
//   a / b                   a * 1.0 / b: Oracle divides exactly (7/2 is 3.5,
//                           1/24 no 0), SQLite would divide whole numbers
//   a || b || c             tblmnt_concat(a, b, c): NULL counts as an empty
//                           text, as in Oracle
//   d + n, d - n, d - d     tblmnt_date_plus(d, n), tblmnt_date_minus(...)
//                           where d is a date: by its form (SYSDATE,
//                           TO_DATE(...), ADD_MONTHS(...), LAST_DAY(...),
//                           NEXT_DAY(...), TRUNC(date ...), such a sum) or,
//                           for a statement, by its column's type
//
// The operands of || and of date arithmetic follow Oracle's precedence:
// * and / bind closer, + - and || are read from left to right.
//
// A statement (Sqlite_RewriteStatement) is rewritten with what the session
// knows: names qualified by the file's owner lose the qualifier (SCOTT.EMP,
// "SCOTT"."EMP", SCOTT.EMP.ENAME, SCOTT.SEQ.NEXTVAL), another owner is
// refused with ORA-00942 (ORA-02289 for a sequence); USER is the owner; and
// + and - take a DATE or TIMESTAMP column (HIREDATE + 1, E.HIREDATE - 1/24,
// D1 - D2) as date arithmetic. A column whose type the statement does not
// show (a subquery's or a WITH query's column, a bound value) is left to the
// value: the sum is date arithmetic when the value is a date. TIMESTAMP -
// TIMESTAMP (Oracle's INTERVAL) is refused with ORA-03001, a date in * or /
// with ORA-00932. Text without a session (defaults and conditions in DDL)
// takes dates by their form only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

std::string Sqlite_RewriteOracleWords(std::string_view Sql);

struct TRewriteContext {
    std::string Owner;   // the file's owner, upper case
    // The declared type of column Column of the table or view Table (names
    // as the statement folds them); empty when there is no such column.
    std::function<std::string(const std::string& Table, const std::string& Column)> ColumnType;
};

std::string Sqlite_RewriteStatement(std::string_view Sql, const TRewriteContext& Context);

// A result column name that SQLite made from rewritten text, written back
// in Oracle's spelling ("tblmnt_concat(A, B)" gives "A||B", "SYSDATE()"
// gives "SYSDATE"). Other names are returned unchanged.
std::string Sqlite_OracleColumnName(std::string_view Name);
