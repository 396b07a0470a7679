/*
 * Holds the rows of a source data set's result in an arena, shows them to an observer, and writes
 * the user's edits back through a TChangeApplier. Each entry of Rows is a slot naming either a
 * stored record or a change in the Changes log (keyed by increasing ids); the row being inserted
 * has the zero slot. Open takes the source's open cursor and reads a first packet, and FetchMore
 * reads further packets while that cursor lasts. Edits go into Buffer, and Post or Delete turn
 * them into log entries and call ApplyUpdates at once. A refused change is held, with its
 * reconcile error, until it is posted again, reverted or refreshed.
 */
#include "db/db_clientdataset.h"

#include "common/cs_ascii.h"
#include "common/cs_sjis.h"
#include "db/db_values.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace {

// Byte-wise equality of a Columns-wide record with a record in a string; a null Record (an
// insert's Original) never matches, so an insert is never mistaken for an unchanged row.
bool SameRecord(const char* Record, std::string_view Other, int Columns)
{
    return Record && DbRecord::Size(Record, Columns) == Other.size() && std::memcmp(Record, Other.data(), Other.size()) == 0;
}

// Message put into a modified change that is held because its row was not found when read again.
const char* const RowGone = "この行は表にもうありません (他のユーザーが削除しました)。変更は書き込んでいません。";
// Replaces the message of a held change after its row was read again, since the old reason no
// longer fits the rebased values.
const char* const RereadHeld = "行を読み直しました。表示中の値を書き込むにはもう一度保存し、やめるには変更を元に戻してください。";
// Goes before the database's own text when the apply fails as a whole and every change stays in
// the log.
const char* const ApplyFailedText = "変更をデータベースに書き込めませんでした。変更はすべて保持しており、"
                                    "次の保存または削除のときにもう一度書き込みます。";

} // namespace

// The cursor is closed before detaching, so nothing remains open on the connection once this
// object is gone.
TClientDataSet::~TClientDataSet()
{
    Remaining.Close();
    Watch(nullptr);
}

// Keeps the data set attached to at most one connection: the old one is detached before the new
// one is attached, and the same pointer is a no-op so it is never attached twice.
void TClientDataSet::Watch(TSQLConnection* Connection)
{
    if (Connection == Watched) return;
    if (Watched) Watched->Detach(this);
    Watched = Connection;
    if (Watched) Watched->Attach(this);
}

// The cursor ends with the connection's sessions; the rows read stay, and
// the changes are written when the connection opens again.
void TClientDataSet::ConnectionClosing() { Remaining.Close(); }

// Watched is cleared without Detach, so a later Watch or Close never calls into the dying
// connection; the applier drops it too, so a later apply raises instead of writing.
void TClientDataSet::ConnectionGone()
{
    Remaining.Close();
    Applier.ConnectionGone();
    Watched = nullptr;
}

// Changing the source closes first, which also discards any changes not yet written.
void TClientDataSet::SetDataSet(TCustomSQLDataSet* DataSet)
{
    if (DataSet == Source) return;
    Close();
    Source = DataSet;
}

// ---- Open and close -----------------------------------------------------------------

void TClientDataSet::Open()
{
    // Opening an open data set does nothing; no new read and no reset of the log.
    if (Active()) return;
    if (!Source) throw EDatabaseError("クライアントデータセットに読み込むデータセットがありません。");
    // Zero and values below -1 are refused; -1 means read every row in the first packet.
    if (PacketRecords == 0 || PacketRecords < -1)
        throw std::invalid_argument("PacketRecords must be a positive number of rows or -1 (all rows)");
    // A source already open on its read session is used as it stands; otherwise it is reopened
    // there.
    if (!Source->Active() || !Source->UseReadSession) {
        // The result is read on the read session, so that the changes can be
        // written on the main session while its cursor is open.
        Source->Close();
        Source->UseReadSession = true;
        Source->Open();
    }
    TOpenResult Taken = Source->TakeResult();

    // The observer is warned before the field list is cleared, so it stops reading the old columns
    // first.
    if (Observer) Observer->AboutToReset();
    FieldList.clear();
    const int Count = Taken.FieldCount();
    for (int I = 0; I < Count; ++I) {
        const TFieldDesc& Desc = Taken.Fields()[static_cast<size_t>(I)];
        // Names are kept in SJIS as well, for FindField.
        FieldList.push_back(TClientField(I, Desc, Db_Utf8ToSjis(Desc.Name)));
    }
    Applier = TChangeApplier(Taken.Connection(), Taken.Statement(), Taken.Fields());
    Watch(Taken.Connection());
    Remaining = std::move(Taken);
    Arena.Clear();
    Rows.clear();
    Changes.clear();
    // Ids start at 1 because a slot whose change is 0 names no change.
    NextChangeId = 1;
    Fetched = false;
    Unpublished = 0;
    EditRow = -1;
    Buffer.clear();
    BufferModified = false;
    // Scratch cells reused by ReadRows for each row, one per column.
    Cells.assign(static_cast<size_t>(Count), TCellValue{});
    State_ = TDataSetState::dsBrowse;
    try {
        // On failure everything set above is undone and the observer, already sent AboutToReset,
        // gets its matching Reset before the error goes on.
        ReadRows(PacketRecords);
    } catch (...) {
        State_ = TDataSetState::dsInactive;
        Rows.clear();
        Arena.Clear();
        Remaining.Close();
        Applier = TChangeApplier();
        Watch(nullptr);
        if (Observer) Observer->Reset();
        throw;
    }
    // The first row becomes current, or -1 when the result is empty.
    Current = Rows.empty() ? -1 : 0;
    if (Observer) {
        Observer->Reset();
        Observer->StateChanged(State_);
        Observer->CurrentRowChanged(Current);
    }
}

// Closing drops unwritten changes along with the rows; nothing is applied here.
void TClientDataSet::Close()
{
    if (!Active()) return;
    if (Observer) Observer->AboutToReset();
    Remaining.Close();
    Watch(nullptr);
    State_ = TDataSetState::dsInactive;
    Rows.clear();
    // Releases the slot storage, which MemoryInUse counts by capacity.
    Rows.shrink_to_fit();
    Arena.Clear();
    Changes.clear();
    FieldList.clear();
    Applier = TChangeApplier();
    Fetched = false;
    Current = -1;
    EditRow = -1;
    Buffer.clear();
    BufferModified = false;
    if (Observer) {
        Observer->Reset();
        Observer->StateChanged(State_);
        Observer->CurrentRowChanged(Current);
    }
}

// ---- Fetching -------------------------------------------------------------------------

bool TClientDataSet::CanFetchMore() const { return Active() && !Fetched && Remaining.Active(); }

// Reads up to Limit rows (a negative Limit reads to the end), stores each as one record in the
// arena and appends a slot pointing at it; returns how many were added.
int TClientDataSet::ReadRows(int Limit)
{
    if (!Remaining.Active()) return 0;
    const int Columns = FieldCount();
    assert(Remaining.FieldCount() == Columns && Cells.size() == static_cast<size_t>(Columns));
    int Count = 0;
    try {
        while ((Limit < 0 || Count < Limit) && !Remaining.Eof()) {
            for (int I = 0; I < Columns; ++I) {
                TCellValue& Cell = Cells[static_cast<size_t>(I)];
                Cell.Null = Remaining.IsNull(I);
                Cell.Value = Cell.Null ? std::string_view() : Remaining.Value(I);
            }
            Rows.push_back(TRowSlot::Of(Arena.Store(Cells.data(), Columns)));
            ++Count;
            Remaining.Next();
        }
    } catch (...) {
        // The cursor cannot go on after a failure; the rows read so far stay.
        Remaining.Close();
        throw;
    }
    // At the end of the result Fetched is set and the cursor closed, so CanFetchMore turns false;
    // after a failure the closed cursor does the same without setting Fetched.
    if (Remaining.Eof()) {
        Fetched = true;
        // Nothing more to read: no cursor needs to be kept for this result.
        Remaining.Close();
    }
    return Count;
}

// Rows read before a failure are still announced to the observer; only then is the error raised
// again.
int TClientDataSet::FetchMore()
{
    if (!CanFetchMore()) return 0;
    const size_t Before = Rows.size();
    std::exception_ptr Failure;
    try {
        ReadRows(PacketRecords);
    } catch (...) {
        Failure = std::current_exception();
    }
    const int Added = static_cast<int>(Rows.size() - Before);
    if (Added > 0) {
        // Holds the count of new rows only while the observer is told they are about to come; it
        // is back to zero before RowsInserted.
        Unpublished = Added;
        if (Observer) Observer->RowsAboutToBeInserted(static_cast<int>(Before), static_cast<int>(Rows.size()) - 1);
        Unpublished = 0;
        if (Observer) Observer->RowsInserted(static_cast<int>(Before), static_cast<int>(Rows.size()) - 1);
        // The first rows fetched into an empty data set make row 0 current.
        if (Current < 0) SetCurrent(0);
    }
    if (Failure) std::rethrow_exception(Failure);
    return Added;
}

// Reads every remaining row by setting PacketRecords to -1 for one FetchMore; the old packet size
// is restored whether the read succeeds or fails.
void TClientDataSet::FetchAll()
{
    const int Packet = PacketRecords;
    PacketRecords = -1;
    try {
        FetchMore();
    } catch (...) {
        PacketRecords = Packet;
        throw;
    }
    PacketRecords = Packet;
}

// Case-insensitive for ASCII letters only; returns the first field whose name matches, or nullptr.
TClientField* TClientDataSet::FindField(const std::string& NameSjis)
{
    for (TClientField& F : FieldList)
        if (Cs_AsciiEqualNoCase(F.FieldName(), NameSjis)) return &F;
    return nullptr;
}

// ---- Values and states -------------------------------------------------------------------

void TClientDataSet::RequireOpen() const
{
    if (!Active()) throw EDatabaseError("クライアントデータセットが開いていません。");
}

void TClientDataSet::RequireRow(int Row) const
{
    if (Row < 0 || Row >= RecordCount()) throw std::out_of_range("row " + std::to_string(Row) + " is not in the data set");
}

// Checks that EditRow is set exactly while editing, that it is the current row with one buffer
// cell per field, and that only an inserted row has the zero slot.
void TClientDataSet::CheckEditRow() const
{
    [[maybe_unused]] const bool Editing = State_ == TDataSetState::dsEdit || State_ == TDataSetState::dsInsert;
    assert(Editing == (EditRow >= 0));
    assert(!Editing || (EditRow == Current && Buffer.size() == FieldList.size()));
    // The row being inserted has the zero slot; an edited row has its record or change.
    assert(!Editing || (Rows[static_cast<size_t>(EditRow)].Bits == 0) == (State_ == TDataSetState::dsInsert));
}

// In builds without asserts, at() still raises out_of_range for an id the log lacks.
TClientDataSet::TChange& TClientDataSet::ChangeOf(uint32_t Id)
{
    assert(Id != 0 && Changes.count(Id) == 1);   // a slot names a change of the log
    return Changes.at(Id);
}

const TClientDataSet::TChange& TClientDataSet::ChangeOf(uint32_t Id) const
{
    assert(Id != 0 && Changes.count(Id) == 1);
    return Changes.at(Id);
}

// A row with no change shows its stored record; a held deletion shown again shows its original
// values; any other change shows its current record.
const char* TClientDataSet::RecordOf(int Row) const
{
    const TRowSlot Slot = Rows[static_cast<size_t>(Row)];
    if (Slot.Change() == 0) return Slot.Original();
    const TChange& C = ChangeOf(Slot.Change());
    return C.Kind == TUpdateStatus::usDeleted ? C.Original : C.Current.data();
}

bool TClientDataSet::IsNull(int Row, int Column) const
{
    RequireRow(Row);
    // The row being edited is read from the buffer, whose at() does the column range check for
    // this path.
    if (Row == EditRow) return Buffer.at(static_cast<size_t>(Column)).Null;
    if (Column < 0 || Column >= FieldCount()) throw std::out_of_range("no such column");
    return DbRecord::IsNull(RecordOf(Row), Column);
}

std::string_view TClientDataSet::Value(int Row, int Column) const
{
    RequireRow(Row);
    if (Row == EditRow) return Buffer.at(static_cast<size_t>(Column)).Value;
    if (Column < 0 || Column >= FieldCount()) throw std::out_of_range("no such column");
    return DbRecord::Value(RecordOf(Row), FieldCount(), Column);
}

std::string TClientDataSet::ValueSjis(int Row, int Column) const
{
    const std::string_view V = Value(Row, Column);
    // Binary columns are returned as raw bytes; others are converted from UTF-8 to SJIS.
    if (FieldList[static_cast<size_t>(Column)].IsBinary()) return std::string(V);
    return Db_Utf8ToSjis(V);
}

TUpdateStatus TClientDataSet::UpdateStatus(int Row) const
{
    RequireRow(Row);
    const TRowSlot Slot = Rows[static_cast<size_t>(Row)];
    if (Slot.Change() != 0) return ChangeOf(Slot.Change()).Kind;
    // A slot with neither change nor record is the row still being inserted, reported as inserted
    // before it is posted.
    return Slot.Original() ? TUpdateStatus::usUnmodified : TUpdateStatus::usInserted;
}

const TReconcileError* TClientDataSet::RowError(int Row) const
{
    RequireRow(Row);
    const TRowSlot Slot = Rows[static_cast<size_t>(Row)];
    if (Slot.Change() == 0) return nullptr;
    const TChange& C = ChangeOf(Slot.Change());
    // Only a held change carries an error; one waiting to be applied reports none.
    return C.Held ? &C.Error : nullptr;
}

size_t TClientDataSet::MemoryInUse() const
{
    // Arena space reserved, plus slot storage by capacity, plus each change's struct and the
    // capacity of its current record.
    size_t Bytes = Arena.Reserved() + Rows.capacity() * sizeof(TRowSlot);
    for (const auto& [Id, C] : Changes) Bytes += sizeof C + C.Current.capacity();
    return Bytes;
}

// ---- Rows in the view ------------------------------------------------------------------------

void TClientDataSet::SetCurrent(int Row)
{
    if (Row == Current) return;
    Current = Row;
    if (Observer) Observer->CurrentRowChanged(Current);
}

void TClientDataSet::SetState(TDataSetState Value)
{
    if (Value == State_) return;
    State_ = Value;
    if (Observer) Observer->StateChanged(State_);
}

// Keeps EditRow and Current on the same rows after the insert; with Current 3 and a row inserted
// at 2, Current becomes 4 and the observer is told. The check is skipped for a new editing row
// because its state is set by the caller afterwards.
void TClientDataSet::InsertRow(int Row, TRowSlot Slot, bool Editing)
{
    if (Observer) Observer->RowsAboutToBeInserted(Row, Row);
    Rows.insert(Rows.begin() + Row, Slot);
    if (Editing) EditRow = Row;
    else if (EditRow >= Row) ++EditRow;
    const bool Moved = Current >= Row;
    if (Moved) ++Current;
    if (!Editing) CheckEditRow();
    if (Observer) Observer->RowsInserted(Row, Row);
    if (Moved && Observer) Observer->CurrentRowChanged(Current);
}

// Current moves down when a row above it goes and is clamped to the last row: with 3 rows, Current
// 2 and row 2 removed, Current becomes 1, or -1 once no rows remain.
void TClientDataSet::RemoveRow(int Row)
{
    if (Observer) Observer->RowsAboutToBeRemoved(Row, Row);
    Rows.erase(Rows.begin() + Row);
    if (EditRow > Row) --EditRow;
    const int Count = RecordCount();
    int NewCurrent = Current;
    if (Current > Row) --NewCurrent;
    if (NewCurrent >= Count) NewCurrent = Count - 1;
    Current = NewCurrent;
    CheckEditRow();
    if (Observer) {
        Observer->RowsRemoved(Row, Row);
        // The same number may now stand for another row.
        Observer->CurrentRowChanged(Current);
    }
}

// Tries the change's RowHint first and falls back to a scan that stores the row found back into
// the hint; -1 only for a deletion whose row is not shown.
int TClientDataSet::RowOfChange(uint32_t Id)
{
    TChange& C = ChangeOf(Id);
    if (C.RowHint >= 0 && C.RowHint < static_cast<int>(Rows.size()) && Rows[static_cast<size_t>(C.RowHint)].Change() == Id)
        return C.RowHint;
    for (size_t I = 0; I < Rows.size(); ++I)
        if (Rows[I].Change() == Id) {
            C.RowHint = static_cast<int>(I);
            // No other row names the same change.
            assert(std::none_of(Rows.begin() + static_cast<std::ptrdiff_t>(I) + 1, Rows.end(),
                                [Id](TRowSlot Slot) { return Slot.Change() == Id; }));
            return C.RowHint;
        }
    // Only a deletion leaves the rows shown.
    assert(C.Kind == TUpdateStatus::usDeleted);
    return -1;
}

// An insert has no original and a delete no current record; the rest have both.
uint32_t TClientDataSet::NewChange(TChange Change)
{
    assert(Change.Kind != TUpdateStatus::usUnmodified);
    assert((Change.Kind == TUpdateStatus::usInserted) == (Change.Original == nullptr));
    assert((Change.Kind == TUpdateStatus::usDeleted) == Change.Current.empty());
    const uint32_t Id = NextChangeId++;
    // Numbered upwards and never reused, so that the log keeps the order
    // the changes were made in.
    assert(Id != 0 && (Changes.empty() || Changes.rbegin()->first < Id));
    // Ids rising with each change make the map's order the log's order, which ApplyUpdates relies
    // on to match outcomes to changes.
    Changes.emplace(Id, std::move(Change));
    return Id;
}

void TClientDataSet::SetCurrentRow(int Row)
{
    RequireOpen();
    RequireRow(Row);
    if (Row == Current && State_ == TDataSetState::dsBrowse) return;
    // Leaving another row posts or cancels its edit first, and that may shift Row; the clamp keeps
    // it in range after rows were added or removed.
    if (Row != Current) LeaveRow(Row);
    if (RecordCount() == 0) return;
    SetCurrent(std::clamp(Row, 0, RecordCount() - 1));
}

// Ends the editing of the current row as a grid does when the user moves
// away; Target follows a row that moves up because the row left went away.
void TClientDataSet::LeaveRow(int& Target_)
{
    // An inserted row with nothing typed into it is dropped rather than posted; with Target 5 and
    // that row at 2, Target becomes 4.
    if (State_ == TDataSetState::dsInsert && !BufferModified) {
        const int Row = EditRow;
        Cancel();
        if (Target_ > Row) --Target_;
    } else if (State_ != TDataSetState::dsBrowse) {
        Post();
    }
}

// ---- Editing ------------------------------------------------------------------------------------

bool TClientDataSet::CanModify() const { return Active() && !ReadOnly && Applier.Editable(); }

std::string TClientDataSet::ModifyRefusal() const
{
    if (!Active()) return "クライアントデータセットが開いていません。";
    if (ReadOnly) return "読み取り専用で開いているため、変更できません。";
    if (!Applier.Editable()) return Applier.Refusal();
    return {};
}

void TClientDataSet::RequireModify() const
{
    if (!CanModify()) throw EDatabaseError(ModifyRefusal());
}

// Copies the row's shown record into the buffer, so edits touch no stored record until Post.
void TClientDataSet::StartEditing(int Row)
{
    const int Columns = FieldCount();
    Buffer.assign(static_cast<size_t>(Columns), TEditCell{});
    const char* Record = RecordOf(Row);
    for (int I = 0; I < Columns; ++I) {
        TEditCell& Cell = Buffer[static_cast<size_t>(I)];
        Cell.Null = DbRecord::IsNull(Record, I);
        if (!Cell.Null) Cell.Value = std::string(DbRecord::Value(Record, Columns, I));
    }
    EditRow = Row;
    BufferModified = false;
    SetState(TDataSetState::dsEdit);
    CheckEditRow();
}

void TClientDataSet::EndEditing()
{
    EditRow = -1;
    Buffer.clear();
    BufferModified = false;
    SetState(TDataSetState::dsBrowse);
    CheckEditRow();
}

// Builds a record in the row store's layout from the buffer, so it can be compared with stored
// records by SameRecord.
std::string TClientDataSet::BufferRecord() const
{
    std::vector<TCellValue> Values(Buffer.size());
    for (size_t I = 0; I < Buffer.size(); ++I) Values[I] = {Buffer[I].Null, Buffer[I].Value};
    return DbRecord::Make(Values.data(), static_cast<int>(Values.size()));
}

void TClientDataSet::Edit()
{
    RequireModify();
    // Edit while already editing keeps the current buffer.
    if (State_ != TDataSetState::dsBrowse) return;
    if (Current < 0) throw EDatabaseError("変更する行がありません。");
    const uint32_t Id = Rows[static_cast<size_t>(Current)].Change();
    // A refused deletion shown again cannot be edited; it can only be deleted again or reverted.
    if (Id != 0 && ChangeOf(Id).Kind == TUpdateStatus::usDeleted)
        throw EDatabaseError("削除できなかった行です。もう一度削除するか、変更を元に戻してください。");
    StartEditing(Current);
}

void TClientDataSet::Insert()
{
    RequireModify();
    // The new row goes before the current row, or first when there is none; leaving an edited row
    // may move that place.
    int At = Current < 0 ? 0 : Current;
    if (State_ != TDataSetState::dsBrowse) LeaveRow(At);
    StartInserting(std::clamp(At, 0, RecordCount()));
}

void TClientDataSet::StartInserting(int At)
{
    Buffer.assign(static_cast<size_t>(FieldCount()), TEditCell{});
    BufferModified = false;
    InsertRow(At, TRowSlot{}, true);
    SetState(TDataSetState::dsInsert);
    SetCurrent(At);
    CheckEditRow();
}

void TClientDataSet::Append()
{
    RequireModify();
    // Any edit is finished first, then every row is read so the new row is the last of the whole
    // result.
    int Ignored = RecordCount();
    if (State_ != TDataSetState::dsBrowse) LeaveRow(Ignored);
    FetchAll();
    StartInserting(RecordCount());
}

void TClientDataSet::SetCell(int Column, bool Null, std::string Value)
{
    CheckEditRow();
    TEditCell& Cell = Buffer[static_cast<size_t>(Column)];
    Cell.Null = Null;
    Cell.Value = Null ? std::string() : std::move(Value);
    // Marked modified even when the value is unchanged; Post then compares records to decide
    // whether a change remains.
    BufferModified = true;
    if (Observer) Observer->RowChanged(EditRow);
}

void TClientDataSet::SetValue(int Column, std::string_view Utf8)
{
    RequireModify();
    if (Column < 0 || Column >= FieldCount()) throw std::out_of_range("no such column");
    // Setting a value in browse state starts editing the current row.
    if (State_ == TDataSetState::dsBrowse) Edit();
    const TFieldDesc& Field = FieldList[static_cast<size_t>(Column)].Description();
    if (Field.ReadOnly) throw EDatabaseError("列 " + Field.Name + " は変更できません。");
    const TParamValue::TKind Kind = TParamValue::KindFor(Field.DataType);
    switch (Kind) {
    case TParamValue::TKind::Number: {
        const std::string_view Text = Cs_AsciiTrim(Utf8);
        // For number columns surrounding spaces are trimmed, blank text becomes null, and the
        // trimmed text is stored.
        if (Text.empty()) return SetCell(Column, true, {});
        if (!Db_ParseNumber(Text))
            throw EDatabaseError("'" + std::string(Utf8) + "' は数値ではありません (列 " + Field.Name + ")。");
        return SetCell(Column, false, std::string(Text));
    }
    case TParamValue::TKind::Date:
    case TParamValue::TKind::Timestamp: {
        std::string Text(Cs_AsciiTrim(Utf8));
        if (Text.empty()) return SetCell(Column, true, {});
        // A ten-character text gets a midnight time appended before the check, for date and
        // timestamp columns alike.
        if (Text.size() == 10) Text += " 00:00:00";
        const bool Fits = Kind == TParamValue::TKind::Timestamp ? Db_IsTimestampText(Text) : Db_IsDateText(Text);
        if (!Fits)
            throw EDatabaseError("'" + std::string(Utf8) + "' は日付ではありません (列 " + Field.Name
                                 + ")。YYYY/MM/DD HH:MM:SS の形で入力してください。");
        return SetCell(Column, false, std::move(Text));
    }
    case TParamValue::TKind::Null:
    case TParamValue::TKind::Text:
    case TParamValue::TKind::Bytes:
        // Text-like and binary columns keep the input exactly, untrimmed; an empty text is an
        // empty value, not null.
        return SetCell(Column, false, std::string(Utf8));
    }
}

void TClientDataSet::SetValueSjis(int Column, const std::string& Sjis)
{
    // Binary columns take the bytes unconverted; a column out of range goes to SetValue, which
    // raises.
    if (Column >= 0 && Column < FieldCount() && FieldList[static_cast<size_t>(Column)].IsBinary()) SetValue(Column, Sjis);
    else SetValue(Column, Cs_SjisToUtf8(Sjis));
}

void TClientDataSet::SetNull(int Column)
{
    RequireModify();
    if (Column < 0 || Column >= FieldCount()) throw std::out_of_range("no such column");
    if (State_ == TDataSetState::dsBrowse) Edit();
    const TFieldDesc& Field = FieldList[static_cast<size_t>(Column)].Description();
    if (Field.ReadOnly) throw EDatabaseError("列 " + Field.Name + " は変更できません。");
    SetCell(Column, true, {});
}

// Three cases: an insert becomes a new inserted change; a row with a change updates it and takes
// it out of holding; an unchanged row gets a modification only if its buffer differs from its
// record. Every post then applies the log at once.
void TClientDataSet::Post()
{
    if (State_ != TDataSetState::dsEdit && State_ != TDataSetState::dsInsert) return;
    CheckEditRow();
    const int Row = EditRow;
    const int Columns = FieldCount();
    std::string Record = BufferRecord();
    TRowSlot& Slot = Rows[static_cast<size_t>(Row)];
    if (State_ == TDataSetState::dsInsert) {
        Slot = TRowSlot::OfChange(NewChange(TChange{TUpdateStatus::usInserted, nullptr, std::move(Record), Row, false, {}}));
    } else if (Slot.Change() != 0) {
        // Posting a row again takes its change out of the waiting room: it
        // is written with this apply.
        TChange& C = ChangeOf(Slot.Change());
        // An unmodified repost keeps the change's current record and only releases it for writing.
        if (BufferModified) C.Current = std::move(Record);
        C.Held = false;
        C.Error = TReconcileError();
        C.RowHint = Row;
        // Edits that bring a row back to its original values drop the change and restore the
        // stored record.
        if (C.Kind == TUpdateStatus::usModified && SameRecord(C.Original, C.Current, Columns)) {
            const char* Original = C.Original;
            Changes.erase(Slot.Change());
            Slot = TRowSlot::Of(Original);
        }
    } else if (BufferModified && !SameRecord(Slot.Original(), Record, Columns)) {
        Slot = TRowSlot::OfChange(NewChange(TChange{TUpdateStatus::usModified, Slot.Original(), std::move(Record), Row, false, {}}));
    }
    EndEditing();
    if (Observer) Observer->RowChanged(Row);
    // Called after EndEditing, so the apply runs in browse state and can move rows.
    ApplyUpdates();
}

void TClientDataSet::Cancel()
{
    // Cancelling an insert removes its row; cancelling an edit discards the buffer and repaints
    // the row.
    if (State_ == TDataSetState::dsInsert) {
        const int Row = EditRow;
        EndEditing();
        RemoveRow(Row);
    } else if (State_ == TDataSetState::dsEdit) {
        const int Row = EditRow;
        EndEditing();
        if (Observer) Observer->RowChanged(Row);
    }
}

void TClientDataSet::Delete()
{
    RequireModify();
    // Deleting the row being inserted only cancels it.
    if (State_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Pending buffer edits are discarded before the row is deleted.
    if (State_ == TDataSetState::dsEdit) Cancel();
    if (Current < 0) throw EDatabaseError("削除する行がありません。");
    const int Row = Current;
    TRowSlot& Slot = Rows[static_cast<size_t>(Row)];
    if (Slot.Change() == 0) {
        // A row with no change gets a deletion of its stored record.
        Slot = TRowSlot::OfChange(NewChange(TChange{TUpdateStatus::usDeleted, Slot.Original(), {}, Row, false, {}}));
    } else {
        TChange& C = ChangeOf(Slot.Change());
        if (C.Kind == TUpdateStatus::usInserted) {
            // Never written: nothing to tell the database.
            Changes.erase(Slot.Change());
        } else {
            // A modified or held change turns into a deletion that keeps its original values, so
            // the row is located as it was read.
            C.Kind = TUpdateStatus::usDeleted;
            C.Current.clear();
            C.Held = false;
            C.Error = TReconcileError();
            C.RowHint = Row;
        }
    }
    // The row leaves the view before the apply; a refused deletion is shown again by ApplyUpdates.
    RemoveRow(Row);
    ApplyUpdates();
}

void TClientDataSet::RevertRecord()
{
    RequireOpen();
    if (State_ != TDataSetState::dsBrowse) Cancel();
    if (Current < 0) return;
    const int Row = Current;
    TRowSlot& Slot = Rows[static_cast<size_t>(Row)];
    const uint32_t Id = Slot.Change();
    if (Id == 0) return;
    // The change is moved out before it is erased; an insert's null original then leaves nothing
    // to show, so its row is removed.
    const TChange C = std::move(ChangeOf(Id));
    Changes.erase(Id);
    Slot = TRowSlot::Of(C.Original);
    if (C.Kind == TUpdateStatus::usInserted) RemoveRow(Row);
    else if (Observer) Observer->RowChanged(Row);
}

// Drops the whole log: unchanged rows stay, changed and shown deletions get their stored records
// back, inserted rows go, and hidden deletions are put back at their RowHint.
void TClientDataSet::CancelUpdates()
{
    RequireOpen();
    if (State_ != TDataSetState::dsBrowse) Cancel();
    if (Changes.empty()) return;
    if (Observer) Observer->AboutToReset();
    std::vector<TRowSlot> Kept;
    Kept.reserve(Rows.size());
    for (const TRowSlot& Slot : Rows) {
        if (Slot.Change() == 0) {
            Kept.push_back(Slot);
        } else if (ChangeOf(Slot.Change()).Kind != TUpdateStatus::usInserted) {
            Kept.push_back(TRowSlot::Of(ChangeOf(Slot.Change()).Original));
        }
    }
    // Deleted rows that are not shown come back where they stood.
    std::vector<std::pair<int, const char*>> Hidden;
    for (const auto& [Id, C] : Changes) {
        if (C.Kind != TUpdateStatus::usDeleted) continue;
        bool Shown = false;
        for (const TRowSlot& Slot : Rows) Shown = Shown || Slot.Change() == Id;
        if (!Shown) Hidden.emplace_back(C.RowHint, C.Original);
    }
    // Sorted by hint so earlier positions are filled first; hints 2 and 5 into four kept rows
    // insert at 2, then at 5, which the clamp allows.
    std::stable_sort(Hidden.begin(), Hidden.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [Hint, Original] : Hidden)
        Kept.insert(Kept.begin() + std::clamp(Hint, 0, static_cast<int>(Kept.size())), TRowSlot::Of(Original));
    Rows = std::move(Kept);
    Changes.clear();
    Current = Rows.empty() ? -1 : std::clamp(Current, 0, static_cast<int>(Rows.size()) - 1);
    if (Observer) {
        Observer->Reset();
        Observer->CurrentRowChanged(Current);
    }
}

// ---- Reading rows again ---------------------------------------------------------------------------

TClientDataSet::TRefresh TClientDataSet::RefreshRecord()
{
    RequireOpen();
    if (State_ != TDataSetState::dsBrowse) throw EDatabaseError("編集中の行は読み直せません。保存するか取り消してください。");
    if (Current < 0) throw EDatabaseError("読み直す行がありません。");
    if (!Applier.Editable()) throw EDatabaseError("この結果の行は読み直せません: " + Applier.Refusal());
    const int Row = Current;
    const uint32_t Id = Rows[static_cast<size_t>(Row)].Change();
    const char* Original = Id ? ChangeOf(Id).Original : Rows[static_cast<size_t>(Row)].Original();
    // An insert never written has no row in the table to read.
    if (!Original) return TRefresh::NotStored;

    const int Columns = FieldCount();
    std::string Fresh;
    if (!Applier.Reread(Original, Fresh)) {
        // A row the table no longer holds leaves the view when it was unchanged or being deleted,
        // dropping its change.
        if (Id == 0 || ChangeOf(Id).Kind == TUpdateStatus::usDeleted) {
            if (Id) Changes.erase(Id);
            RemoveRow(Row);
            return TRefresh::Removed;
        }
        TChange& C = ChangeOf(Id);
        // A modification whose row is gone is held, so the next apply does not try to write it.
        C.Held = true;
        C.Error = TReconcileError{C.Kind, Row, RowGone, ContextOf(C)};
        if (Observer) Observer->RowChanged(Row);
        return TRefresh::Reread;
    }
    const char* Stored = Arena.Store(Fresh);
    if (Id == 0) {
        Rows[static_cast<size_t>(Row)] = TRowSlot::Of(Stored);
    } else {
        TChange& C = ChangeOf(Id);
        // Each column the user changed keeps the user's value and takes the fresh one otherwise:
        // with columns A and B, the user changing B and the table now holding a new A, the result
        // has the new A and the user's B.
        if (C.Kind == TUpdateStatus::usModified) {
            // The user's changes stay on top of the table's row as it is now.
            std::vector<TCellValue> Values(static_cast<size_t>(Columns));
            for (int I = 0; I < Columns; ++I) {
                const bool Changed = DbRecord::IsNull(C.Original, I) != DbRecord::IsNull(C.Current.data(), I)
                                     || DbRecord::Value(C.Original, Columns, I) != DbRecord::Value(C.Current.data(), Columns, I);
                const char* From = Changed ? C.Current.data() : Stored;
                Values[static_cast<size_t>(I)] = {DbRecord::IsNull(From, I), DbRecord::Value(From, Columns, I)};
            }
            std::string Rebased = DbRecord::Make(Values.data(), Columns);
            C.Original = Stored;
            C.Current = std::move(Rebased);
            // If the rebased values equal the fresh row nothing is left to write, so the change is
            // dropped.
            if (SameRecord(Stored, C.Current, Columns)) {
                Changes.erase(Id);
                Rows[static_cast<size_t>(Row)] = TRowSlot::Of(Stored);
                if (Observer) Observer->RowChanged(Row);
                return TRefresh::Reread;
            }
        } else {
            // A deletion now locates the row by its fresh values.
            C.Original = Stored;
        }
        if (C.Held) C.Error.Message = RereadHeld;
    }
    if (Observer) Observer->RowChanged(Row);
    return TRefresh::Reread;
}

// ---- Applying ----------------------------------------------------------------------------------------

TChangeApplier::TChange TClientDataSet::ToWrite(const TChange& Change) const
{
    // The write refers to the log's current record rather than copying it, so the log must stay
    // unchanged while the writes are in use.
    return {Change.Kind, Change.Original, Change.Current};
}

std::string TClientDataSet::ContextOf(const TChange& Change) const
{
    // An insert has no original, so its context shows the values being inserted.
    return Applier.ContextOf(Change.Kind, Change.Kind == TUpdateStatus::usInserted ? Change.Current.data() : Change.Original);
}

// Writes every change not held, in log order, and matches the outcomes back to the changes:
// written changes leave the log, refused ones are held and reported.
TApplyResult TClientDataSet::ApplyUpdates()
{
    TApplyResult Result;
    if (!Active()) return Result;
    std::vector<TChangeApplier::TChange> Writes;
    for (const auto& [Id, C] : Changes)
        if (!C.Held) Writes.push_back(ToWrite(C));
    // Nothing unheld means no transaction is started.
    if (Writes.empty()) return Result;

    std::vector<TChangeApplier::TOutcome> Done;
    try {
        Done = Applier.Apply(Writes);
    } catch (const EDatabaseError& E) {
        // On a failure as a whole every change stays in the log; the result goes to OnApplyFailed
        // when set, else is raised.
        Result.Failed = true;
        Result.Message = std::string(ApplyFailedText) + "\r" + E.what();
        if (OnApplyFailed) OnApplyFailed(Result);
        else throw EDatabaseError(Result.Message);
        return Result;
    }
    assert(Done.size() == Writes.size());

    // The outcomes come in the log's order of the changes that were not held.
    std::vector<uint32_t> RefusedIds;
    auto It = Changes.begin();
    for (TChangeApplier::TOutcome& D : Done) {
        while (It != Changes.end() && It->second.Held) ++It;
        assert(It != Changes.end());
        const uint32_t Id = It->first;
        TChange& C = It->second;
        if (D.Written) {
            ++Result.Applied;
            const bool Deleted = C.Kind == TUpdateStatus::usDeleted;
            const int Row = Deleted ? -1 : RowOfChange(Id);
            assert(Deleted || Row >= 0);   // only a deleted change leaves its row
            It = Changes.erase(It);
            if (Row >= 0) {
                // The written row's slot becomes the record read back from the table, so later
                // edits start from the table's values.
                Rows[static_cast<size_t>(Row)] = TRowSlot::Of(Arena.Store(D.NewOriginal));
                if (Observer) Observer->RowChanged(Row);
            }
            continue;
        }
        ++Result.Refused;
        C.Held = true;
        C.Error = TReconcileError{C.Kind, -1, std::move(D.Why), ContextOf(C)};
        RefusedIds.push_back(Id);
        const int Row = RowOfChange(Id);
        if (Row >= 0) {
            if (Observer) Observer->RowChanged(Row);
        } else if (C.Kind == TUpdateStatus::usDeleted) {
            // A deletion that did not happen: the row is shown again, marked.
            const int At = std::clamp(C.RowHint, 0, RecordCount());
            C.RowHint = At;
            // Shown again as a slot naming the change, so RecordOf shows its original values and
            // RowError its reason.
            InsertRow(At, TRowSlot::OfChange(Id), false);
        }
        ++It;
    }
    // Row numbers are read only after the loop, because rows shown again above can move the rows
    // of earlier refusals.
    std::vector<TReconcileError> Reports;
    for (uint32_t Id : RefusedIds) {
        TChange& C = ChangeOf(Id);
        C.Error.Row = RowOfChange(Id);
        Reports.push_back(C.Error);
    }
    if (OnReconcileError)
        for (const TReconcileError& Report : Reports) OnReconcileError(Report);
    return Result;
}
