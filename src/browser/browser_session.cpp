/*
 * Runs the browser's result chain. FSQLDataSet1 opens the SELECT, FClientDataSet1 takes its rows
 * and keeps the change log, and FSQLQuery1 runs the counts, the statements and the dictionary
 * query. CloseResult goes through LeaveResult, which settles a pending edit and warns about
 * changes still in the log before the rows go. BeginExport and EndExport bracket an export walk:
 * EndExport stores the row and the record count a complete walk ended on, and BeginExport uses
 * them to start the next export past the end. Every message to the user goes through
 * Cs_MessageBox.
 */
#include "browser/browser_session.h"

#include "browser/browser_core.h"
#include "browser/db_try.h"
#include "browser/value_text.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "common/cs_source_text.h"
#include "db/db_connection.h"
#include "db/db_error.h"
#include "db/tools/cs_query.h"

#include <algorithm>
#include <exception>

namespace {

// Rows named in the message about changes that are dropped; the count says
// how many there are in all.
constexpr int DroppedRowsNamed = 5;

// Closes a query however its reading ends.
struct TQueryCloser {
    TSQLQuery& Query;
    // The query is held by reference and closed in the destructor, so it is closed both on the
    // early return in CountRows and at the end of the read block in DropScriptText.
    ~TQueryCloser() { Query.Close(); }
};

} // namespace

TBrowserSession::TBrowserSession(TSQLConnection* Connection)
    : Connection(Connection), FSQLDataSet1(Connection), FSQLQuery1(Connection)
{
    // The result reads on the read session; the changes are written on the
    // main session while its cursor is still open.
    FSQLDataSet1.UseReadSession = true;
    FClientDataSet1.SetDataSet(&FSQLDataSet1);
    // The handlers capture this, which is why copying is deleted: a copy's callbacks would still
    // act on the original.
    FClientDataSet1.OnReconcileError = [this](const TReconcileError& Error) { ClientDataSet1ReconcileError(Error); };
    FClientDataSet1.OnApplyFailed = [this](const TApplyResult& Result) { ClientDataSet1ApplyFailed(Result); };
}

bool TBrowserSession::RequireConnection()
{
    if (Connection && Connection->Connected()) return true;
    Cs_MessageBox(TMsgKind::Information, Sjis("先にORACLEと接続して下さい"));
    return false;
}

void TBrowserSession::CloseStatement() { FSQLDataSet1.Close(); }

void TBrowserSession::CloseResult()
{
    LeaveResult();
    // LeaveResult comes first because it needs the active data set to post the edit and count
    // ChangeCount; once the data set is closed, LeaveResult returns at once.
    FClientDataSet1.Close();
    // Closing drops the remembered export end, so the next export starts at the current row.
    FExportPastEnd = false;
}

void TBrowserSession::Close()
{
    CloseStatement();
    CloseResult();
}

TBrowserSession::TOpenOutcome TBrowserSession::Open(const std::string& Text, int PacketRecords, bool ReadOnly)
{
    // On failure the query routine has already shown its own message.
    if (!Cs_QueryOpenDbEx(FSQLDataSet1, Text)) return TOpenOutcome::StatementFailed;
    FClientDataSet1.SetDataSet(&FSQLDataSet1);
    FClientDataSet1.PacketRecords = PacketRecords;
    FClientDataSet1.ReadOnly = ReadOnly;
    try {
        FClientDataSet1.Open();
    } catch (const EDatabaseError& Error) {
        // The error is only shown here; Active() below decides the outcome, so a throw gives
        // RowsFailed.
        Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Error.what()), mbOK);
    }
    return FClientDataSet1.Active() ? TOpenOutcome::Opened : TOpenOutcome::RowsFailed;
}

void TBrowserSession::NarrowWideFields()
{
    // The result's fields are the client data set's alone: it took them from
    // the data set when it opened.
    if (!FClientDataSet1.Active()) return;
    for (int I = 0; I < FClientDataSet1.FieldCount(); ++I) {
        TClientField& Field = FClientDataSet1.Fields(I);
        // Each field's width is replaced in place by what NarrowedDisplayWidth makes of its
        // current width.
        Field.SetDisplayWidth(NarrowedDisplayWidth(Field.DisplayWidth()));
    }
}

void TBrowserSession::LeaveResult()
{
    TClientDataSet& Data = FClientDataSet1;
    if (!Data.Active()) return;
    // The view's open cell editor writes its value first; otherwise that value would never be
    // checked by the state tests below.
    if (TakePendingEdit) TakePendingEdit();
    // An insert nobody typed into is cancelled, not posted, so no empty row is sent. Any other
    // editing state is posted, and a refusal is shown by DbGridTry.
    if (Data.State() == TDataSetState::dsInsert && !Data.Modified()) Data.Cancel();
    else if (Data.State() != TDataSetState::dsBrowse) DbGridTry([&Data] { Data.Post(); });
    // What stays in the change log after the post is what was not applied.
    const int Left = Data.ChangeCount();
    if (Left == 0) return;
    std::string Details;
    int Named = 0;
    // At most DroppedRowsNamed rows that have a RowError are named. For example, with 8 changes
    // left the message says 8 and lists at most 5 reasons.
    for (int Row = 0; Row < Data.RecordCount() && Named < DroppedRowsNamed; ++Row)
        if (const TReconcileError* Error = Data.RowError(Row)) {
            Details += "\r\n" + Error->Context + ": " + Error->Message;
            ++Named;
        }
    Cs_MessageBox(TMsgKind::Warning,
                  Cs_Utf8ToSjis("データベースに書き込めなかった変更が " + std::to_string(Left)
                                + " 行あります。表示を閉じるため、これらの変更は破棄されます。" + Details),
                  mbOK);
}

std::optional<long long> TBrowserSession::CountRows(const std::string& Table)
{
    if (!Active()) return std::nullopt;
    // Table is appended to the statement exactly as given.
    if (!Cs_QueryOpenDbEx(FSQLQuery1, "SELECT COUNT(*) KENSU FROM " + Table)) {
        Cs_MessageBox(TMsgKind::Information, Sjis("件数確認で原因不明のエラー発生"));
        return std::nullopt;
    }
    // The closer is declared only after the open succeeds, so only an opened query is closed: on
    // the return below or after the caught conversion error.
    const TQueryCloser Closer{FSQLQuery1};
    try {
        return FSQLQuery1.FieldByName("KENSU").AsInteger();
    } catch (const EFieldConversionError&) {
        // A KENSU that cannot be read as an integer gives 0, not nothing.
        return 0;
    }
}

void TBrowserSession::Execute(const std::vector<std::string>& EditorLines)
{
    if (EditorLines.empty()) return;
    // QueryTextFromLines reports through Unlimited; Execute does not use that report.
    bool Unlimited = false;
    // Success says nothing; a failure has shown the routine's own message.
    Cs_QueryExecDbEx(FSQLQuery1, QueryTextFromLines(EditorLines, Unlimited));
}

void TBrowserSession::DeleteCurrentRow()
{
    if (!Active()) {
        Cs_MessageBox(TMsgKind::Error, Sjis("表がオープンされていないと実行できません"), mbOK);
        return;
    }
    // A value still in a cell editor joins the row before the row is deleted.
    if (TakePendingEdit) TakePendingEdit();
    DbGridTry([this] { FClientDataSet1.Delete(); });
}

std::optional<std::string> TBrowserSession::DropScriptText()
{
    if (!Cs_QueryOpenDbEx(FSQLQuery1, DropScriptQuery)) {
        Cs_MessageBox(TMsgKind::Information, Sjis("表名抽出で原因不明のエラー発生"));
        return std::nullopt;
    }
    std::vector<std::array<std::string, 3>> Objects;
    {
        const TQueryCloser Closer{FSQLQuery1};
        TField& Owner = FSQLQuery1.FieldByName("OWNER");
        TField& Name = FSQLQuery1.FieldByName("OBJECT_NAME");
        TField& Type = FSQLQuery1.FieldByName("OBJECT_TYPE");
        // The three field references are looked up once and read again on each row.
        for (; !FSQLQuery1.Eof(); FSQLQuery1.Next()) Objects.push_back({Owner.AsString(), Name.AsString(), Type.AsString()});
    }
    std::string Text;
    for (const std::string& Line : DropScriptLines(Objects)) Text += Line + "\r\n";
    return Text;
}

TClientDataSetRows TBrowserSession::BeginExport(std::vector<int> Columns)
{
    TClientDataSet& Data = FClientDataSet1;
    // As moving on from the row would.
    if (Data.State() == TDataSetState::dsInsert && !Data.Modified()) Data.Cancel();
    else if (Data.State() != TDataSetState::dsBrowse) Data.Post();
    // All four conditions must hold: the last walk ran past the end, the cursor is still on the
    // row it was left on, the row count has not changed, and no packet is left. For example, after
    // exporting all 100 rows the cursor is on row 99, and the next walk starts at 100, giving the
    // header lines only.
    const bool PastEnd = FExportPastEnd && Data.CurrentRow() == FExportEndRow && Data.RecordCount() == FExportEndCount
                         && Data.AllRowsFetched();
    return TClientDataSetRows(Data, std::move(Columns), PastEnd ? Data.RecordCount() : Data.CurrentRow());
}

void TBrowserSession::EndExport(const TClientDataSetRows* Walk)
{
    TClientDataSet& Data = FClientDataSet1;
    // Cleared first, so every early return below leaves no stale end state.
    FExportPastEnd = false;
    // Closed meanwhile (the window reacts during the walk), or nothing to stand on.
    if (!Walk || !Data.Active() || Data.RecordCount() == 0) return;
    const int Last = Data.RecordCount() - 1;
    // For example, with 50 rows Last is 49, so a walk standing on 50 exported everything and sets
    // FExportPastEnd.
    FExportPastEnd = Walk->Row() > Last;
    // The failure is held so that the end row and count are still recorded from wherever the
    // cursor ended, and only then rethrown.
    std::exception_ptr Failure;
    try {
        Data.SetCurrentRow(std::min(Walk->Row(), Last));
    } catch (...) {
        Failure = std::current_exception();
    }
    FExportEndRow = Data.CurrentRow();
    FExportEndCount = Data.RecordCount();
    if (Failure) std::rethrow_exception(Failure);
}

std::vector<std::string> TBrowserSession::CurrentRowEditTexts(const std::vector<int>& Columns) const
{
    const TClientDataSet& Data = FClientDataSet1;
    const int Row = Data.CurrentRow();
    std::vector<std::string> Values(Columns.size());
    // With no current row the vector still holds one empty text per column.
    if (Row < 0) return Values;
    // Text is reused as FieldEditText's output for each column in turn.
    std::string Text;
    for (size_t I = 0; I < Columns.size(); ++I) {
        const int Column = Columns[I];
        FieldEditText(Data.Fields(Column), Data.IsNull(Row, Column), Data.Value(Row, Column), Text);
        Values[I] = Cs_Utf8ToSjis(Text);
    }
    return Values;
}

void TBrowserSession::ClientDataSet1ReconcileError(const TReconcileError& Error)
{
    Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Error.Text()), mbOK);
}

void TBrowserSession::ClientDataSet1ApplyFailed(const TApplyResult& Result)
{
    Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Result.Message), mbOK);
}
