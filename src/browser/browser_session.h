// The main window's work on the result it shows, free of Qt: the data sets
// of the table or query opened, opening and closing it, leaving it with the
// changes the database refused, the row count, "SQL実行(&E)", deleting the
// current row, the DROP script's dictionary query, and where an export
// starts and leaves the cursor. The window asks it and shows what it says;
// what the user must be told goes through the message service
// (Cs_MessageBox), so the session runs, and is tested, without a window.
// Texts are Shift-JIS unless said otherwise.
//
// The chain, all on the one connection of the connection module:
//   SQLDataSet1     the SELECT of the table or query; its cursor reads on
//                   the connection's read session
//   ClientDataSet1  its rows, fetched in packets, with the change log; every
//                   post and delete is applied at once on the main session
//   SQLQuery1       the row count, the statements of "SQL実行(&E)" and the
//                   dictionary query of the DROP script
//
// Every way a result is left (closed, replaced by the next open, the window
// closed) passes LeaveResult, so nothing the user posted goes without a word.
#pragma once

#include "browser/client_export_rows.h"
#include "db/db_clientdataset.h"
#include "db/db_dataset.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSQLConnection;

class TBrowserSession {
public:
    // Connection: the connection module's; null leaves every open refused as
    // "not connected".
    explicit TBrowserSession(TSQLConnection* Connection);
    TBrowserSession(const TBrowserSession&) = delete;
    TBrowserSession& operator=(const TBrowserSession&) = delete;

    TClientDataSet& ClientDataSet1() { return FClientDataSet1; }
    const TClientDataSet& ClientDataSet1() const { return FClientDataSet1; }
    const TSQLDataSet& SQLDataSet1() const { return FSQLDataSet1; }
    const TSQLQuery& SQLQuery1() const { return FSQLQuery1; }

    // A result is open in ClientDataSet1.
    bool Active() const { return FClientDataSet1.Active(); }

    // Called before the open result is left or its current row deleted, so
    // that a value still in a view's cell editor belongs to the row first.
    std::function<void()> TakePendingEdit;

    // ---- Opening and closing ----------------------------------------------

    // True when the connection is open; otherwise the user is told
    // "先にORACLEと接続して下さい".
    bool RequireConnection();
    // Closes the SELECT's data set. The rows shown stay and go on fetching.
    void CloseStatement();
    // Leaves the open result (LeaveResult) and drops its rows.
    void CloseResult();
    // Both: nothing open any more.
    void Close();

    enum class TOpenOutcome {
        StatementFailed,   // the SELECT failed; the query routine told the user
        RowsFailed,        // the SELECT is open, its rows could not be read; the user was told
        Opened,            // the result is open with its first packet
    };
    // Opens Text on SQLDataSet1 (the query routine's data-set variant) and
    // its rows in ClientDataSet1, PacketRecords rows per request
    // (BrowserPacketRecords, or BrowserAllRecords for all at once), read-only
    // when ReadOnly. Leave the result before (CloseResult).
    TOpenOutcome Open(const std::string& Text, int PacketRecords, bool ReadOnly);

    // Every field of the result wider than 20 characters becomes 15 wide (in
    // both data sets); narrower fields keep theirs.
    void NarrowWideFields();

    // Before the rows go: a row being edited is posted (an inserted row
    // nobody typed into is dropped), and changes the database did not take
    // are told to the user with the first few rows and their reasons.
    void LeaveResult();

    // ---- Commands ----------------------------------------------------------

    // "SELECT COUNT(*) KENSU FROM " + Table while a result is open: the
    // column KENSU read as an integer (0 when it cannot be). Nothing when no
    // result is open, or when the count failed (the user has been told the
    // routine's message and "件数確認で原因不明のエラー発生").
    std::optional<long long> CountRows(const std::string& Table);

    // "SQL実行(&E)": the statement of the SQL editor's lines (as a query is
    // built from them) run on SQLQuery1; nothing is sent when there are no
    // lines. A failure has shown the routine's own message.
    void Execute(const std::vector<std::string>& EditorLines);

    // "削除(&D)": deletes the current row without asking and applies it; a
    // refusal is shown. With nothing open the user is told
    // "表がオープンされていないと実行できません".
    void DeleteCurrentRow();

    // The DROP script's text (DropScriptLines, each line ended by CR LF) of
    // the objects the dictionary query finds; nothing when the query failed
    // (the user has been told the routine's message and
    // "表名抽出で原因不明のエラー発生").
    std::optional<std::string> DropScriptText();

    // ---- Exports -----------------------------------------------------------

    // The rows of an export of the open result (Columns: field indexes in
    // the order shown). A row being edited is posted first (an untouched
    // insert dropped). The walk starts at the current row, or past the last
    // row when the export before ran to the end and nothing has moved since,
    // so that the next one gives the header lines only.
    TClientDataSetRows BeginExport(std::vector<int> Columns);
    // After the walk, also after a failure (Walk null when BeginExport
    // failed): the cursor stays where the walk stopped, on the first row not
    // exported or on the last row after a complete walk. A failure to put it
    // there is raised after the end state is noted.
    void EndExport(const TClientDataSetRows* Walk);

    // The edit texts of the current row's fields Columns; empty texts when
    // the result has no row.
    std::vector<std::string> CurrentRowEditTexts(const std::vector<int>& Columns) const;

private:
    // A row the database refused while the changes were applied: its
    // message, a carriage return and its context.
    void ClientDataSet1ReconcileError(const TReconcileError& Error);
    // Applying failed as a whole; the changes stay in the log.
    void ClientDataSet1ApplyFailed(const TApplyResult& Result);

    TSQLConnection* Connection;
    TSQLDataSet FSQLDataSet1;
    TSQLQuery FSQLQuery1;
    // After the data set it reads from: it goes first at the end.
    TClientDataSet FClientDataSet1;

    // Where the last export that ran to the end of the rows left the cursor.
    bool FExportPastEnd = false;
    int FExportEndRow = -1;
    int FExportEndCount = 0;
};
