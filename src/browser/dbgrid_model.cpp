/*
 * Adapts a client data set to Qt's table model. Counts, values, alignment and the refused-row
 * colouring are read straight from the data set on each call. The data set's observer callbacks
 * become Qt's begin/end reset, insert and remove pairs and change signals. Edits come in through
 * setData, which compares the typed text with the cell's edit text, reads it through the grid's
 * formatting routine and writes it to the current row, keeping the reason for a refusal.
 * ShownCurrent remembers which header row was last marked current, so a move repaints both the old
 * and the new row.
 */
#include "browser/dbgrid_model.h"

#include "browser/grid_format.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"
#include "db/db_error.h"

#include <QBrush>
#include <QColor>

namespace {

// Background of a row the database refused, used for both its cells and its vertical header so the
// two match.
const QColor RefusedColor(255, 220, 220);

// Converts with the explicit size, so the whole string is taken and a zero byte does not end it
// early.
QString FromUtf8(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// A refusal's text for a tooltip: the message and the context on lines of
// their own.
QString ErrorTip(const TReconcileError& Error)
{
    return FromUtf8(Error.Message) + QLatin1Char('\n') + FromUtf8(Error.Context);
}

} // namespace

TClientDataSetModel::TClientDataSetModel(TClientDataSet& DataSet, QObject* Parent) : QAbstractTableModel(Parent), Data(DataSet)
{
    // From here on the data set reports its changes to this model; the destructor removes the
    // observer, so the data set must still exist when the model goes.
    Data.SetObserver(this);
    // Taken now so the first CurrentRowChanged can repaint the header row that was marked before
    // it.
    ShownCurrent = Data.CurrentRow();
}

TClientDataSetModel::~TClientDataSetModel() { Data.SetObserver(nullptr); }

int TClientDataSetModel::rowCount(const QModelIndex& Parent) const
{
    // An inactive data set shows as an empty table, and the model is flat: only the invisible root
    // has rows.
    return Parent.isValid() || !Data.Active() ? 0 : Data.RecordCount();
}

int TClientDataSetModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !Data.Active() ? 0 : Data.FieldCount();
}

QVariant TClientDataSetModel::data(const QModelIndex& Index, int Role) const
{
    // An index outside the data set's current rows or columns gives an empty value and never
    // reaches the data set.
    if (!Index.isValid() || Index.row() >= rowCount() || Index.column() >= columnCount()) return {};
    const int Row = Index.row();
    const int Column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A null cell shows and edits as empty text; setData matches this by taking empty text
        // typed into a null cell as no change.
        if (Data.IsNull(Row, Column)) return QString();
        const TFieldDesc& Field = Data.Fields(Column).Description();
        const std::string_view Value = Data.Value(Row, Column);
        // The display form may be shorter than the value, while the edit form is what setData
        // compares the typed text against.
        return FromUtf8(Role == Qt::DisplayRole ? GridDisplayText(Field, Value) : GridEditText(Field, Value));
    }
    case Qt::TextAlignmentRole:
        switch (Data.Fields(Column).Alignment()) {
        case TAlignment::taLeftJustify: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case TAlignment::taRightJustify: return int(Qt::AlignRight | Qt::AlignVCenter);
        case TAlignment::taCenter: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        }
        // Reached for any alignment outside the three cases, so every column still gets a left
        // alignment.
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // RowError is non-null only for a row whose change was refused; that row is tinted, and
        // its tooltip gives the message and context.
        if (Data.RowError(Row)) return QBrush(RefusedColor);
        return {};
    case Qt::ToolTipRole:
        if (const TReconcileError* Error = Data.RowError(Row)) return ErrorTip(*Error);
        return {};
    default: return {};
    }
}

// Example: the current row in edit state with a refused change gives "I!", a refused row that is
// not current gives "!", and a clean row that is not current gives empty text.
QString TClientDataSetModel::IndicatorText(bool Current, TDataSetState State, bool Refused)
{
    QString Text;
    if (Current) {
        switch (State) {
        case TDataSetState::dsEdit: Text = QStringLiteral("I"); break;
        case TDataSetState::dsInsert: Text = QStringLiteral("*"); break;
        default: Text = QString::fromUtf8("\u25B6"); break;   // a right-pointing triangle
        }
    }
    if (Refused) Text += QLatin1Char('!');
    return Text;
}

QVariant TClientDataSetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal) {
        // Horizontal sections are the fields: the label is the display label and the tooltip the
        // field name, both converted from Shift-JIS.
        if (Section < 0 || Section >= columnCount()) return {};
        const TClientField& Field = Data.Fields(Section);
        switch (Role) {
        case Qt::DisplayRole: return Cs_SjisToQ(Field.DisplayLabel());
        case Qt::ToolTipRole: return Cs_SjisToQ(Field.FieldName());
        default: return {};
        }
    }
    // Vertical sections are rows: the indicator marks the current row with the data set's state,
    // and a refused row gets its error as tooltip and the refused colour.
    if (Section < 0 || Section >= rowCount()) return {};
    const TReconcileError* Error = Data.RowError(Section);
    switch (Role) {
    case Qt::DisplayRole: return IndicatorText(Section == Data.CurrentRow(), Data.State(), Error != nullptr);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::ToolTipRole: return Error ? ErrorTip(*Error) : QVariant();
    case Qt::BackgroundRole: return Error ? QVariant(QBrush(RefusedColor)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags TClientDataSetModel::flags(const QModelIndex& Index) const
{
    // Every valid cell is selectable; it is editable only while the data set accepts changes, the
    // field is not read-only and its kind can be read back from text.
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const TClientField& Field = Data.Fields(Index.column());
    if (Data.CanModify() && !Field.ReadOnly() && GridKindEditable(GridKindOf(Field.Description())))
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

bool TClientDataSetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    // Cleared first, so LastRefusal is empty after an accepted edit and after a false return for a
    // wrong role or range, which carries no message.
    Refusal.clear();
    if (Role != Qt::EditRole || !Index.isValid() || Index.row() >= rowCount() || Index.column() >= columnCount()) return false;
    const int Row = Index.row();
    const int Column = Index.column();
    // A data set that cannot be modified gives its own reason, which the editor then shows.
    if (!Data.CanModify()) {
        Refusal = Data.ModifyRefusal();
        return false;
    }
    const TClientField& Field = Data.Fields(Column);
    // The text reaches the data set as UTF-8, so no character is lost to a Shift-JIS conversion.
    const QByteArray Utf8 = Value.toString().toUtf8();
    const std::string_view Typed(Utf8.constData(), static_cast<size_t>(Utf8.size()));
    // What the editor started with, given back unchanged, changes nothing
    // (a number shown shorter than it is must not be rounded by a visit).
    const bool Null = Data.IsNull(Row, Column);
    // Example: a cell whose edit text is "1.2345" and gets "1.2345" back returns true without
    // writing anything to the row.
    if (Null ? Typed.empty() : Typed == GridEditText(Field.Description(), Data.Value(Row, Column))) return true;

    // The formatting routine gives either a value to store, a request to set null, or an error
    // text that becomes the refusal.
    const TGridInput Input = GridReadText(Field.Description(), Typed);
    if (!Input.Ok) {
        Refusal = Input.Error;
        return false;
    }
    try {
        // Moving the current row posts the row left before; a database error from that move is
        // caught below as a refusal.
        if (Row != Data.CurrentRow()) Data.SetCurrentRow(Row);
        // Leaving the row before may have taken an untouched inserted row
        // away: the row typed into is the current one now.
        const int Target = Data.CurrentRow();
        // A negative current row means no row is left to write into, so the edit is dropped
        // without a message.
        if (Target < 0) return false;
        if (Input.Null) Data.SetNull(Column);
        else Data.SetValue(Column, Input.Value);
    } catch (const EDatabaseError& E) {
        // Any database error from the move or the write becomes the refusal shown by the editor,
        // and the cell keeps its value.
        Refusal = E.what();
        return false;
    }
    return true;
}

bool TClientDataSetModel::canFetchMore(const QModelIndex& Parent) const
{
    // Only the flat root fetches more, and the data set decides whether another packet remains.
    return !Parent.isValid() && Data.CanFetchMore();
}

void TClientDataSetModel::fetchMore(const QModelIndex& Parent)
{
    if (Parent.isValid()) return;
    try {
        Data.FetchMore();
    } catch (const std::exception& E) {
        // A failed fetch is turned into a signal instead of leaving through the view's call; the
        // UTF-8 text is made Shift-JIS and then a QString.
        emit FetchFailed(Cs_SjisToQ(Cs_Utf8ToSjis(E.what())));
    }
}

void TClientDataSetModel::FieldsChanged()
{
    // Marks every column header as possibly changed; with no columns there is no range to report.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// ---- Notifications of the client data set ------------------------------------------------

void TClientDataSetModel::AboutToReset() { beginResetModel(); }

void TClientDataSetModel::Reset()
{
    // The current row is read again so that the next CurrentRowChanged repaints the header row
    // marked after the reset.
    ShownCurrent = Data.CurrentRow();
    endResetModel();
    emit DataSetChanged();
}

// Each about-to notification opens a Qt begin call that the matching done notification closes, so
// the data set must send them in pairs.
void TClientDataSetModel::RowsAboutToBeInserted(int First, int Last) { beginInsertRows(QModelIndex(), First, Last); }

void TClientDataSetModel::RowsInserted(int, int)
{
    endInsertRows();
    emit DataSetChanged();
}

void TClientDataSetModel::RowsAboutToBeRemoved(int First, int Last) { beginRemoveRows(QModelIndex(), First, Last); }

void TClientDataSetModel::RowsRemoved(int, int)
{
    endRemoveRows();
    emit DataSetChanged();
}

void TClientDataSetModel::RowChanged(int Row)
{
    // Ignored for a row outside the model or a table without columns, where index() would give
    // invalid indexes.
    if (Row < 0 || Row >= rowCount() || columnCount() == 0) return;
    emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    HeaderRowChanged(Row);
}

void TClientDataSetModel::CurrentRowChanged(int Row)
{
    // Both the row that lost the current mark and the one that gained it need new header text;
    // HeaderRowChanged skips -1 and rows no longer present.
    const int Before = ShownCurrent;
    ShownCurrent = Row;
    HeaderRowChanged(Before);
    HeaderRowChanged(Row);
    emit CurrentMoved(Row);
    emit DataSetChanged();
}

void TClientDataSetModel::StateChanged(TDataSetState)
{
    // The state letter is shown only in the current row's indicator, so only that header row is
    // repainted.
    HeaderRowChanged(Data.CurrentRow());
    emit DataSetChanged();
}

void TClientDataSetModel::HeaderRowChanged(int Row)
{
    if (Row >= 0 && Row < rowCount()) emit headerDataChanged(Qt::Vertical, Row, Row);
}
