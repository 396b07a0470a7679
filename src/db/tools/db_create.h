// Creating embedded databases: an empty one with its owner (the embedded
// engine's Db_CreateDatabase), and the demo. Paths, user names and
// passwords are UTF-8 (the command line's form). Failures raise
// EDatabaseError; a file that was started is removed again.
#pragma once

#include "db/sqlite/sqlite_driver.h"

#include <string>

// Creates the demo database: several tables and a view with Japanese
// comments, and the table URIAGE with Rows rows.
//   TOKUISAKI       得意先マスタ  primary key, NUMBER(10,2), DATE, CLOB, CHAR, NULLs
//   SHOHIN          商品マスタ    unique key first, primary key second, then an index
//   JUCHU_MEISAI    受注明細      primary key JUCHU_NO ascending, GYO_NO descending;
//                                foreign key to SHOHIN
//   RENRAKU_MEMO    連絡メモ      no index at all
//   URIAGE          売上          10 columns, Rows rows, primary key URIAGE_NO;
//                                foreign keys to TOKUISAKI and SHOHIN
//   V_JUCHU_ICHIRAN 受注一覧      view over JUCHU_MEISAI and SHOHIN
//   SEQ_URIAGE_NO                 sequence that goes on after the last URIAGE_NO
void Db_CreateDemoDatabase(const std::string& Path, const std::string& User, const std::string& Password, long long Rows,
                           TPasswordCost Cost = TPasswordCost::Interactive);

inline constexpr long long DbDemoDefaultRows = 10000;
inline constexpr long long DbDemoMaxRows = 100000000;
