// Oracle's spellings that SQLite reads differently, rewritten in the text of
// a statement before SQLite sees it. Only words outside literals, comments
// and quoted names are touched:
//
//   SYSDATE                 SYSDATE()
//   :k (placeholder)        ?k (SQLite would number ":k" by first appearance);
//                           "?" is refused (ORA-00911), ":0" or a number too
//                           high with ORA-01036
//   seq.NEXTVAL, .CURRVAL   tblmnt_nextval('SEQ'), tblmnt_currval('SEQ')
//   DATE 'YYYY-MM-DD'       TO_DATE('YYYY-MM-DD', 'YYYY-MM-DD')
//   a / b                   a * 1.0 / b: Oracle divides exactly (7/2 is 3.5,
//                           1/24 no 0), SQLite would divide whole numbers
//   a || b || c             tblmnt_concat(a, b, c): NULL counts as an empty
//                           text, as in Oracle
//   d + n, d - n, d - d     tblmnt_date_plus(d, n), tblmnt_date_minus(...)
//                           where d is a date by its form: SYSDATE,
//                           TO_DATE(...), ADD_MONTHS(...), LAST_DAY(...),
//                           NEXT_DAY(...), TRUNC(date ...), or such a sum
//
// The operands of || and of date arithmetic follow Oracle's precedence:
// * and / bind closer, + - and || are read from left to right. A DATE column
// in arithmetic (HIREDATE + 1) cannot be told from a number by its form and
// is left to SQLite (it adds to the year); write TO_DATE(...) or use the date
// functions there.
#pragma once

#include <string>
#include <string_view>

std::string Sqlite_RewriteOracleWords(std::string_view Sql);

// A result column name that SQLite made from rewritten text, written back
// in Oracle's spelling ("tblmnt_concat(A, B)" gives "A||B", "SYSDATE()"
// gives "SYSDATE"). Other names are returned unchanged.
std::string Sqlite_OracleColumnName(std::string_view Name);
