// The client data set: an editable copy of a query result, held in memory,
// fed packet by packet from a data set on the connection, with a change log
// that is written back to the one table the query reads after every post
// and every delete. The main window's grid shows it through a thin table
// model; nothing here needs Qt.
//
// ---- Use --------------------------------------------------------------------
//
//   SQLDataSet1.UseReadSession = true;         // its cursor reads on the read session
//   Cs_QueryOpenDbEx(SQLDataSet1, Text);       // the SELECT, open on its first row
//   ClientDataSet1.SetDataSet(&SQLDataSet1);
//   ClientDataSet1.PacketRecords = 50;         // or -1: every row at once
//   ClientDataSet1.ReadOnly = SpeedMode;
//   ClientDataSet1.OnReconcileError = ...;     // once per row the database refused
//   ClientDataSet1.OnApplyFailed = ...;        // writing failed as a whole
//   ClientDataSet1.SetObserver(&Model);        // row notifications for the grid
//   ClientDataSet1.Open();                     // fetches the first packet
//
// The data set belongs to the caller; the client data set uses it only while
// Open runs. Open reads on the read session: when the data set is not open
// yet it is opened there, and one open on the main session is opened again
// there. Its cursor then never sees what the main session writes, and the
// changes are written on the main session while the cursor is still open.
//
// Open takes the data set's result in one move (TCustomSQLDataSet::
// TakeResult): the open cursor where it stands, the field descriptions and
// the statement, with the connection they belong to. The data set is closed
// then and may be opened again with another statement at once; the rows
// still to come are the client data set's alone, and the next packets come
// from its own cursor. Only closing the connection ends the fetching
// (CanFetchMore is then false); the cursor is let go as soon as the last row
// is read.
//
// ---- Rows and values --------------------------------------------------------
//
// Rows are numbered from 0 in the order shown; RecordCount is the number
// fetched so far (inserted rows included, deleted rows not). CanFetchMore
// and FetchMore serve the grid's canFetchMore/fetchMore. Value(Row, Column)
// is the value exactly as the driver read it (UTF-8 text in the forms of
// db_driver.h, or the bytes of a binary value); ValueSjis converts text to
// the system's Shift-JIS (bytes unchanged). While the current row is being
// edited or inserted, its values are the ones being edited. A Value view
// stays valid until the next call that changes, fetches or removes rows.
//
// Each row keeps its values as read (the original values that locate it in
// the table) and, once changed, its current values; both live in a compact
// row store (db_rowstore.h): no heap object per value.
//
// ---- Editing ------------------------------------------------------------------
//
// CanModify tells whether rows may be changed; ModifyRefusal says why not
// (the read-only flag, or a result that does not read exactly one table: a
// join, a subquery, DISTINCT or GROUP BY, an expression or aggregate column,
// a view whose columns come from another table). Edit, Insert, Append and
// Delete on such a result raise EDatabaseError with that reason at once.
//
// Edit, SetValue/SetNull, Post; Insert or Append, SetValue, Post; Cancel;
// Delete. SetValue checks the value against its field's kind (a number, a
// date "YYYY/MM/DD[ HH:MM:SS]", a timestamp) and raises EDatabaseError for a
// value that does not fit; an empty text sets NULL in number and date
// fields. SetValue on a row that is not being edited starts editing it.
// SetCurrentRow leaves an edited row the way a grid does: an inserted row
// nobody typed into is cancelled, any other edited row is posted.
//
// ---- Applying the changes -------------------------------------------------------
//
// After every Post of a change and every Delete, the change log is applied
// at once (ApplyUpdates; the database side is TChangeApplier, db_applier.h,
// on the connection the rows were read from): one read-committed
// transaction on the main session, one INSERT, UPDATE or DELETE per changed
// row on the table the SELECT reads (each changed or deleted row located by
// the values all its columns had when it was read, see db_resolver.h), then
// commit. Written rows are read again by their key, inside the
// transaction, so that what is shown is what the table holds (defaults, the
// engine's number forms).
//
// A row the database refuses, or whose statement changes no row or more
// than one row (another user changed or deleted it), is not written: the
// others are, and are committed. The refused change stays in the log and is
// marked on its row (RowError); OnReconcileError is called for it after the
// commit, with the database's message and a context naming the table and the
// row. A refused change is held: it is not tried again with other rows'
// changes, but when the user posts or deletes that row again. RevertRecord
// drops it; RefreshRecord reads the row again from the table (see there).
//
// When applying fails as a whole (the transaction cannot start, the
// connection is lost, the commit fails, the connection was switched to
// another database or user), everything is rolled back, every change stays
// in the log unchanged and is tried again at the next apply (a lost
// connection is opened again then; after a reconnect to the same database
// as the same user the kept changes are written there, never elsewhere),
// and OnApplyFailed is called with the database's message; without a
// handler ApplyUpdates raises EDatabaseError with it. Nothing the user
// posted is dropped without a word. Close drops the log: look at ChangeCount
// before closing.
#pragma once

#include "db/db_applier.h"
#include "db/db_dataset.h"
#include "db/db_openresult.h"
#include "db/db_rowstore.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What the change log holds for a row: TUpdateStatus (db_applier.h).

// A row the database did not take.
struct TReconcileError {
    TUpdateStatus Kind = TUpdateStatus::usModified;   // the change that was refused
    int Row = -1;              // the row's number when reported
    std::string Message;       // UTF-8: the database's message, or why the row was not found
    std::string Context;       // UTF-8: the change, the table and the row ("更新: 表 EMP の行 (EMPNO=7369)")
    // The text a message box shows: the message, a carriage return, the context.
    std::string Text() const { return Message + "\r" + Context; }
};

// What one ApplyUpdates did.
struct TApplyResult {
    int Applied = 0;           // rows written and committed
    int Refused = 0;           // rows handed to the reconcile handler
    bool Failed = false;       // the whole apply failed; nothing was written
    std::string Message;       // UTF-8, when Failed: what happened and the database's message
};

// Notifications for a table model: they map one to one onto Qt's model
// signals. "AboutTo" calls come before the rows change, the others after.
class TClientDataSetObserver {
public:
    virtual ~TClientDataSetObserver() = default;
    virtual void AboutToReset() {}                  // open and close
    virtual void Reset() {}
    virtual void RowsAboutToBeInserted(int /*First*/, int /*Last*/) {}
    virtual void RowsInserted(int /*First*/, int /*Last*/) {}
    virtual void RowsAboutToBeRemoved(int /*First*/, int /*Last*/) {}
    virtual void RowsRemoved(int /*First*/, int /*Last*/) {}
    virtual void RowChanged(int /*Row*/) {}         // its values or its state
    virtual void CurrentRowChanged(int /*Row*/) {}
    virtual void StateChanged(TDataSetState) {}
};

// A column of the client data set: the source field's description, with a
// label and a width the window may change.
class TClientField {
public:
    const std::string& FieldName() const { return Name; }           // Shift-JIS
    const std::string& FieldNameUtf8() const { return Desc.Name; }
    const std::string& DisplayLabel() const { return Label.empty() ? Name : Label; }   // Shift-JIS
    void SetDisplayLabel(const std::string& Sjis) { Label = Sjis; }
    int DisplayWidth() const { return Width; }                       // characters
    void SetDisplayWidth(int Value) { Width = Value; }
    TAlignment Alignment() const { return Desc.Alignment; }
    TFieldType DataType() const { return Desc.DataType; }
    const std::string& ClassName() const { return Desc.ClassName; }
    int Size() const { return Desc.Size; }
    int Precision() const { return Desc.Precision; }
    bool Required() const { return Desc.Required; }
    bool IsLargeObject() const { return Desc.LargeObject; }
    bool IsBinary() const { return TParamValue::KindFor(Desc.DataType) == TParamValue::TKind::Bytes; }
    bool IsCurrency() const { return Desc.Currency; }
    // True when the column cannot be written (see TFieldDesc::ReadOnly).
    bool ReadOnly() const { return Desc.ReadOnly; }
    int Index() const { return Column; }
    const TFieldDesc& Description() const { return Desc; }

private:
    friend class TClientDataSet;
    TClientField(int Column, TFieldDesc Desc, std::string NameSjis)
        : Column(Column), Desc(std::move(Desc)), Name(std::move(NameSjis)), Width(this->Desc.DisplayWidth)
    {
    }
    int Column;
    TFieldDesc Desc;
    std::string Name;
    std::string Label;
    int Width;
};

class TClientDataSet : private TConnectionClient {
public:
    explicit TClientDataSet(TCustomSQLDataSet* DataSet = nullptr) : Source(DataSet) {}
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    // ---- Settings (before Open) ----
    // The data set the rows come from; its connection takes the changes.
    // Open takes its result, and the data set is closed then.
    void SetDataSet(TCustomSQLDataSet* DataSet);
    TCustomSQLDataSet* DataSet() const { return Source; }
    // Rows per packet: a positive number, or -1 for all rows at once.
    int PacketRecords = 50;
    bool ReadOnly = false;
    std::function<void(const TReconcileError&)> OnReconcileError;
    std::function<void(const TApplyResult&)> OnApplyFailed;
    void SetObserver(TClientDataSetObserver* Value) { Observer = Value; }

    // ---- Open and close ----
    // Opens the data set on the read session when needed, takes its result
    // (cursor, field descriptions, statement) and fetches the first packet.
    // Raises EDatabaseError (the client data set then stays closed).
    void Open();
    // Drops every row and the change log.
    void Close();
    bool Active() const { return State_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return State_; }

    // ---- Rows ----
    int RecordCount() const { return static_cast<int>(Rows.size()) - Unpublished; }
    bool AllRowsFetched() const { return Fetched; }
    // More rows can be fetched: open, not all fetched, no fetch failed, the
    // connection not closed since.
    bool CanFetchMore() const;
    // Fetches the next packet (all remaining rows when PacketRecords is -1)
    // and returns the number of rows added. A failure of the data set raises
    // EDatabaseError after the rows read before it were added; no more rows
    // are fetched after it.
    int FetchMore();
    void FetchAll();

    // ---- Fields ----
    int FieldCount() const { return static_cast<int>(FieldList.size()); }
    TClientField& Fields(int Index) { return FieldList.at(static_cast<size_t>(Index)); }
    const TClientField& Fields(int Index) const { return FieldList.at(static_cast<size_t>(Index)); }
    // Shift-JIS name compared without regard to case; null when none.
    TClientField* FindField(const std::string& NameSjis);

    // ---- Values (Row < RecordCount, Column < FieldCount) ----
    bool IsNull(int Row, int Column) const;
    std::string_view Value(int Row, int Column) const;
    std::string ValueSjis(int Row, int Column) const;

    // ---- Row states, for the row indicator ----
    // usDeleted only for a row whose deletion was refused (other deleted rows
    // are not shown).
    TUpdateStatus UpdateStatus(int Row) const;
    // The refusal of the row's change, null when it has none.
    const TReconcileError* RowError(int Row) const;
    // Rows with a change in the log (refused ones included).
    int ChangeCount() const { return static_cast<int>(Changes.size()); }

    // ---- Current row ----
    // -1 when there is no row.
    int CurrentRow() const { return Current; }
    // Leaves an edited row first (see above). Raises std::out_of_range.
    void SetCurrentRow(int Row);

    // ---- Editing ----
    bool CanModify() const;
    // UTF-8: why the rows cannot be changed; empty when they can.
    std::string ModifyRefusal() const;
    void Edit();
    // A new row before the current one (the first row of an empty result).
    void Insert();
    // A new row after the last one; fetches every remaining row first.
    void Append();
    void SetValue(int Column, std::string_view Utf8);
    void SetValueSjis(int Column, const std::string& Sjis);   // binary fields: the bytes
    void SetNull(int Column);
    // True when a value of the edited or inserted row was set.
    bool Modified() const { return BufferModified; }
    // Keeps the edited values as the row's change and applies the log.
    void Post();
    // Drops the edited values; an inserted row goes away again.
    void Cancel();
    // Deletes the current row (an edit or insert on it is cancelled first)
    // and applies the log.
    void Delete();

    // Drops the current row's change from the log: its values as read come
    // back, an inserted row goes away, a row whose deletion was refused is
    // shown as read.
    void RevertRecord();
    // RevertRecord for every row.
    void CancelUpdates();

    enum class TRefresh { Reread, Removed, NotStored };
    // Reads the current row again from the table on the main session, by
    // its key when the table has one in the result, else by the values it
    // had when read:
    //   found      its values as read become the table's; a change of the
    //              user's stays on top of them (the columns the user changed
    //              keep the user's values) and is written when the row is
    //              posted again, or dropped with RevertRecord (Reread)
    //   not found  a row without a change, or whose deletion was refused, is
    //              removed (Removed); a changed row stays, marked with a
    //              message that it is no longer in the table (Reread)
    // A row inserted but not yet written has nothing to read (NotStored).
    // Raises EDatabaseError while a row is edited or when the read fails.
    TRefresh RefreshRecord();

    // Applies the changes now (Post and Delete call it). See above.
    TApplyResult ApplyUpdates();

    // Bytes held for rows and values (for reports).
    size_t MemoryInUse() const;

private:
    // A row in eight bytes: the address of its values as read (records start
    // at even addresses) or, once it has a change, the change's number
    // shifted up with the lowest bit set. Zero for a row being inserted.
    struct TRowSlot {
        uintptr_t Bits = 0;
        static TRowSlot Of(const char* Record)
        {
            assert(Record && (reinterpret_cast<uintptr_t>(Record) & 1u) == 0);
            return TRowSlot{reinterpret_cast<uintptr_t>(Record)};
        }
        static TRowSlot OfChange(uint32_t Id)
        {
            assert(Id != 0);
            return TRowSlot{(static_cast<uintptr_t>(Id) << 1) | 1u};
        }
        // Its entry in Changes; 0 when the row is unchanged.
        uint32_t Change() const { return Bits & 1u ? static_cast<uint32_t>(Bits >> 1) : 0; }
        // Its values as read, for an unchanged row.
        const char* Original() const { return Bits & 1u ? nullptr : reinterpret_cast<const char*>(Bits); }
    };
    static_assert(sizeof(TRowSlot) == sizeof(void*));
    // A row's change. Original is null exactly for an insert, Current empty
    // exactly for a delete; a held change carries its refusal.
    struct TChange {
        TUpdateStatus Kind = TUpdateStatus::usModified;
        const char* Original = nullptr;   // values as read (null for an insert)
        std::string Current;              // record of the values now (empty for a delete)
        int RowHint = 0;                  // where the row was last seen
        bool Held = false;                // refused: waits for the user
        TReconcileError Error;            // when Held
    };
    struct TEditCell {
        bool Null = true;
        std::string Value;
    };

    // Invariants (asserted where they are relied on):
    //   rows      a slot that names a change names an entry of Changes, and
    //             no two slots name the same one; a deleted change is named
    //             by no slot, unless its deletion was refused
    //   changes   numbered from 1 upwards in the order they are made, never
    //             reused while open, so that Changes keeps that order
    //   edit row  EditRow is -1 in dsBrowse and dsInactive; while editing or
    //             inserting it is the current row and Buffer holds one cell
    //             per field; the row being inserted has the zero slot
    void RequireOpen() const;
    void RequireModify() const;
    void RequireRow(int Row) const;
    void CheckEditRow() const;
    const char* RecordOf(int Row) const;
    TChange& ChangeOf(uint32_t Id);
    const TChange& ChangeOf(uint32_t Id) const;
    int RowOfChange(uint32_t Id);
    uint32_t NewChange(TChange Change);
    void StartEditing(int Row);
    void StartInserting(int At);
    void EndEditing();
    std::string BufferRecord() const;
    void SetCell(int Column, bool Null, std::string Value);
    void RemoveRow(int Row);
    void InsertRow(int Row, TRowSlot Slot, bool Editing);
    void SetCurrent(int Row);
    void SetState(TDataSetState Value);
    // Watches Connection (null: none) for the cursor of the rows to come.
    void Watch(TSQLConnection* Connection);
    void ConnectionClosing() override;
    void ConnectionGone() override;
    int ReadRows(int Limit);
    void LeaveRow(int& Target);
    // The change as the applier writes it.
    TChangeApplier::TChange ToWrite(const TChange& Change) const;
    // The change, the table and the row, for its refusal.
    std::string ContextOf(const TChange& Change) const;

    TCustomSQLDataSet* Source = nullptr;
    TClientDataSetObserver* Observer = nullptr;
    TDataSetState State_ = TDataSetState::dsInactive;
    std::vector<TClientField> FieldList;
    TChangeApplier Applier;

    // The rows still to come: the result taken from the data set, closed
    // once every row is read, after a failed fetch, or when the connection
    // closes. Watched is the connection it came from, while open.
    TOpenResult Remaining;
    TSQLConnection* Watched = nullptr;

    TRecordArena Arena;
    std::vector<TRowSlot> Rows;
    int Unpublished = 0;
    bool Fetched = false;
    int Current = -1;

    std::map<uint32_t, TChange> Changes;   // in the order the changes were first made
    uint32_t NextChangeId = 1;

    int EditRow = -1;
    std::vector<TEditCell> Buffer;
    bool BufferModified = false;
    std::vector<TCellValue> Cells;   // reused while fetching
};
