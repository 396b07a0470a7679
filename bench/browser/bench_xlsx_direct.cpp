// The yardstick of the workbook export: the same rows read straight from the
// database file with SQLite and written with libxlsxwriter in constant-memory
// mode, one text cell per value, under a row of column names.
//
//   bench_xlsx_direct DATABASE OUT.xlsx [SELECT]
//
// The default SELECT is the one the main window opens the demo table with.
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE OUT.xlsx [SELECT]\n", argv[0]);
        return 2;
    }
    const char* Sql = argc > 3 ? argv[3] : "SELECT * FROM URIAGE ORDER BY URIAGE_NO";
    sqlite3* Db = nullptr;
    if (sqlite3_open_v2(argv[1], &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(Db));
        return 1;
    }
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(Db));
        return 1;
    }
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_TRUE;
    lxw_workbook* Book = workbook_new_opt(argv[2], &Options);
    lxw_worksheet* Sheet = Book ? workbook_add_worksheet(Book, nullptr) : nullptr;
    if (!Sheet) return 1;
    const int Columns = sqlite3_column_count(Stmt);
    for (int C = 0; C < Columns; ++C) worksheet_write_string(Sheet, 0, static_cast<lxw_col_t>(C), sqlite3_column_name(Stmt, C), nullptr);
    lxw_row_t Row = 1;
    while (sqlite3_step(Stmt) == SQLITE_ROW) {
        for (int C = 0; C < Columns; ++C) {
            const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, C));
            if (Text && *Text) worksheet_write_string(Sheet, Row, static_cast<lxw_col_t>(C), Text, nullptr);
        }
        ++Row;
    }
    sqlite3_finalize(Stmt);
    sqlite3_close(Db);
    const lxw_error Result = workbook_close(Book);
    if (Result != LXW_NO_ERROR) {
        std::fprintf(stderr, "%s\n", lxw_strerror(Result));
        return 1;
    }
    return 0;
}
