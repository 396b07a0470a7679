/*
 * Drives a QTableView over TClientDataSetModel and keeps its current index in step with the client
 * data set's current row. OnCurrentChanged moves the data set when the user moves, and
 * FollowDataSet moves the view when the data set moves or the model resets; the Syncing flag stops
 * each one from echoing the other. Cell editing goes through TDBGridDelegate. Inserts, appends,
 * deletes, fetches and row moves go through DbGridTry, so database refusals appear as message
 * boxes. Column widths are set again from the fields' display widths after each model reset.
 */
#include "browser/dbgrid.h"

#include "browser/db_try.h"
#include "browser/dbgrid_delegate.h"
#include "browser/dbgrid_model.h"
#include "browser/grid_format.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QTimer>

#include <algorithm>

const char* const TDBGrid::DeleteOneQuestion = "この行を削除しますか?";
const char* const TDBGrid::DeleteSelectedQuestion = "選択した %1 行を削除しますか?";

namespace {

// A wait cursor while every row is fetched.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // The destructor restores the cursor, so it comes back even if something other than a database
    // error escapes DbGridTry.
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TDBGrid::TDBGrid(QWidget* Parent) : QTableView(Parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW!")) + 6);
}

void TDBGrid::SetDataModel(TClientDataSetModel* Value)
{
    Model = Value;
    setModel(Model);
    // The delegate is made once and kept across models; SetModel points it at the new one.
    if (!Delegate) Delegate = new TDBGridDelegate(Model, this);
    Delegate->SetModel(Model);
    setItemDelegate(Delegate);
    // A null model leaves the view with no connections.
    if (!Model) return;
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::OnCurrentChanged);
    connect(Model, &TClientDataSetModel::CurrentMoved, this, &TDBGrid::FollowDataSet);
    // On a reset the widths are set again, and the view goes to the data set's current row.
    connect(Model, &QAbstractItemModel::modelReset, this, [this] {
        ApplyFieldWidths();
        FollowDataSet(Model->DataSet().CurrentRow());
    });
    // Shown after the fetch that failed has finished its row notifications.
    connect(Model, &TClientDataSetModel::FetchFailed, this, &TDBGrid::ShowFetchFailure, Qt::QueuedConnection);
}

int TDBGrid::ColumnWidthFor(int DisplayWidth, const QString& Title) const
{
    // A character of a code or a number: the mean of the digits and the
    // capital letters, so that a value as long as its display width fits in
    // a proportional font too.
    const QFontMetrics Metrics = fontMetrics();
    static const QString Sample = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Char is the larger of the advance of '0' and the sample's mean advance. For example, '0' at
    // 7 px and a 288 px sample over 36 characters give 8, so a field of width 10 gets 80 + 12 = 92
    // px.
    const double Char = qMax<double>(Metrics.horizontalAdvance(QLatin1Char('0')),
                                     double(Metrics.horizontalAdvance(Sample)) / Sample.size());
    const int Data = qRound(DisplayWidth * Char) + 12;
    // The title gets its own 12 pixels of margin, and the wider of the two widths wins.
    const int TitleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(Title) + 12;
    return qMax(Data, TitleWidth);
}

void TDBGrid::ApplyFieldWidths()
{
    if (!Model) return;
    TClientDataSet& Data = Model->DataSet();
    if (!Data.Active()) return;
    // Both bounds are checked, so a model with fewer columns than the data set has fields is not
    // overrun.
    for (int I = 0; I < Data.FieldCount() && I < Model->columnCount(); ++I) {
        const TClientField& Field = Data.Fields(I);
        setColumnWidth(I, ColumnWidthFor(Field.DisplayWidth(), Cs_SjisToQ(Field.DisplayLabel())));
    }
}

std::vector<int> TDBGrid::SelectedRows() const
{
    std::vector<int> Rows;
    if (!selectionModel()) return Rows;
    // selectedRows() gives only rows whose every column is selected; the sort puts them in order
    // for the bottom-up delete.
    for (const QModelIndex& Index : selectionModel()->selectedRows()) Rows.push_back(Index.row());
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

void TDBGrid::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState) return;
    // The editor of the current cell (indexWidget also finds the delegate's).
    QWidget* Editor = indexWidget(currentIndex());
    if (!Editor) return;
    // commitData sends the text through the delegate's setModelData before the editor closes;
    // NoHint moves to no other cell.
    commitData(Editor);
    closeEditor(Editor, QAbstractItemDelegate::NoHint);
}

void TDBGrid::DeleteRowsAsked(bool Selection)
{
    if (!Model || !Model->DataSet().Active()) return;
    CommitEdit();
    TClientDataSet& Data = Model->DataSet();
    // When the result cannot be changed, ModifyRefusal gives the reason shown.
    if (!Data.CanModify()) {
        Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Data.ModifyRefusal()), mbOK);
        return;
    }
    std::vector<int> Rows = Selection ? SelectedRows() : std::vector<int>();
    // A single selected row, or none, falls back to the current row, so one highlighted row that
    // is not the current one is not what gets deleted.
    if (Rows.size() < 2) {
        if (Data.CurrentRow() < 0) return;
        Rows = {Data.CurrentRow()};
    }
    // The rows are held by their model indexes, which follow the rows: the
    // question's box lets events run, and a row that goes meanwhile is
    // skipped instead of another row going in its place.
    std::vector<QPersistentModelIndex> Targets;
    Targets.reserve(Rows.size());
    for (int Row : Rows) Targets.emplace_back(Model->index(Row, 0));
    const QString Question = Rows.size() == 1 ? QString::fromUtf8(DeleteOneQuestion)
                                              : QString::fromUtf8(DeleteSelectedQuestion).arg(Rows.size());
    if (Cs_MessageBox(TMsgKind::Confirmation, Cs_QToSjis(Question), mbOK | mbCancel) != mrOk) return;
    // From the bottom up, so that the rows still to go keep their numbers.
    Syncing = true;
    for (auto Target = Targets.rbegin(); Target != Targets.rend(); ++Target) {
        if (!Target->isValid()) continue;
        const int Row = Target->row();
        // The first refusal stops the loop, and the rows above it stay.
        if (!DbGridTry([&] {
                Data.SetCurrentRow(Row);
                Data.Delete();
            }))
            break;
    }
    Syncing = false;
    // Afterwards the selection is cleared, and the view goes to wherever the deletes left the data
    // set.
    clearSelection();
    FollowDataSet(Data.CurrentRow());
}

void TDBGrid::GoFirst()
{
    if (!Model || Model->rowCount() == 0) return;
    // Keeps the current column, or column 0 when there is no current index.
    setCurrentIndex(Model->index(0, qMax(0, currentIndex().column())));
}

void TDBGrid::GoLast()
{
    if (!Model || !Model->DataSet().Active()) return;
    {
        TWaitCursor Wait;
        // A failed fetch still keeps the rows fetched so far, and the view goes to the last of
        // those.
        DbGridTry([this] { Model->DataSet().FetchAll(); });
    }
    if (Model->rowCount() == 0) return;
    setCurrentIndex(Model->index(Model->rowCount() - 1, qMax(0, currentIndex().column())));
    scrollTo(currentIndex());
}

bool TDBGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // SelectedClicked is not counted, so a click on a selected cell that cannot be edited gives no
    // message.
    const bool AskedByUser = Trigger == DoubleClicked || Trigger == EditKeyPressed || Trigger == AnyKeyPressed;
    if (Model && Index.isValid() && AskedByUser && !(Model->flags(Index) & Qt::ItemIsEditable)) {
        // Say why instead of ignoring the user.
        TClientDataSet& Data = Model->DataSet();
        // A refusal for the whole result comes first. When it is empty, the cause lies with the
        // field itself.
        std::string Why = Data.ModifyRefusal();
        if (Why.empty()) {
            const TClientField& Field = Data.Fields(Index.column());
            // For a field that is not read-only, the reason is the error GridReadText gives for
            // the field's description and an empty text.
            Why = Field.ReadOnly() ? "列 " + Field.FieldNameUtf8() + " は変更できません。"
                                   : GridReadText(Field.Description(), "").Error;
        }
        Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Why), mbOK);
        return false;
    }
    return QTableView::edit(Index, Trigger, Event);
}

void TDBGrid::keyPressEvent(QKeyEvent* Event)
{
    if (!Model || !Model->DataSet().Active()) return QTableView::keyPressEvent(Event);
    TClientDataSet& Data = Model->DataSet();
    // Other modifiers are masked out, so only Ctrl, Shift and Alt decide which case applies.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // While a cell editor is open, these keys go on to the view untouched.
    const bool Editing = state() == QAbstractItemView::EditingState;
    if (!Editing && Mods == Qt::ControlModifier) {
        switch (Event->key()) {
        case Qt::Key_Home: return GoFirst();
        case Qt::Key_End: return GoLast();
        case Qt::Key_Delete: return DeleteRowsAsked();
        default: break;
        }
    }
    if (!Editing && Mods == Qt::NoModifier) {
        switch (Event->key()) {
        case Qt::Key_Insert:
            DbGridTry([&] { Data.Insert(); });
            return;
        case Qt::Key_Escape:
            // Only a row in an edit state is cancelled; in browse state Escape goes on to the
            // view.
            if (Data.State() != TDataSetState::dsBrowse) {
                Data.Cancel();
                return;
            }
            break;
        case Qt::Key_Down:
            // Down from the last row adds a row, as in a form; leaving it
            // untouched takes it away again.
            if (Data.CanModify() && !Data.CanFetchMore() && Data.State() == TDataSetState::dsBrowse
                && currentIndex().row() == Model->rowCount() - 1 && Model->rowCount() > 0) {
                DbGridTry([&] { Data.Append(); });
                return;
            }
            break;
        default: break;
        }
    }
    QTableView::keyPressEvent(Event);
}

void TDBGrid::OnCurrentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    // Only a change of row matters; moving within a row leaves the data set alone.
    if (Syncing || !Model || !Current.isValid() || Current.row() == Previous.row()) return;
    TClientDataSet& Data = Model->DataSet();
    // A view row past the data set's record count is ignored.
    if (!Data.Active() || Current.row() >= Data.RecordCount()) return;
    Syncing = true;
    // Moving the data set leaves the edited row, and a refusal from that is shown by DbGridTry.
    DbGridTry([&] { Data.SetCurrentRow(Current.row()); });
    Syncing = false;
    // Leaving an untouched inserted row may have moved the rows below it up.
    FollowDataSet(Data.CurrentRow());
}

void TDBGrid::FollowDataSet(int Row)
{
    // A row of -1, a row outside the model, and any call made while Syncing are all ignored.
    if (Syncing || !Model || Row < 0 || Row >= Model->rowCount()) return;
    const QModelIndex Now = currentIndex();
    if (Now.isValid() && Now.row() == Row) return;
    Syncing = true;
    const QModelIndex Target = Model->index(Row, Now.isValid() ? Now.column() : 0);
    // ClearAndSelect drops the previous selection, and Syncing stops OnCurrentChanged from moving
    // the data set back.
    selectionModel()->setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect);
    scrollTo(Target);
    Syncing = false;
}

void TDBGrid::ShowFetchFailure(const QString& Message)
{
    Cs_MessageBox(TMsgKind::Error, Cs_QToSjis(Message), mbOK);
}
