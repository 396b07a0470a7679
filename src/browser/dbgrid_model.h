// The table model between the client data set and the data grid: a thin
// adapter. Rows, values and states live in the client data set; the model
// passes its notifications on as Qt's model signals, fetches the next packet
// when the view scrolls to the end (canFetchMore/fetchMore), and shows and
// reads values through the grid's formatting routines (grid_format.h).
//
// Values travel as UTF-8 between the client data set and QString, never
// through Shift-JIS, so every character the database holds survives an edit.
#pragma once

#include "db/db_clientdataset.h"

#include <QAbstractTableModel>
#include <QString>

#include <string>

class TClientDataSetModel : public QAbstractTableModel, public TClientDataSetObserver {
    Q_OBJECT
public:
    explicit TClientDataSetModel(TClientDataSet& DataSet, QObject* Parent = nullptr);
    ~TClientDataSetModel() override;

    TClientDataSet& DataSet() const { return Data; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Reads the typed text of an edit (Qt::EditRole) back into the field's
    // form and sets it on the row, which becomes the current row (leaving
    // the row before posts it). False when the text or the change is
    // refused; LastRefusal then says why. A text that equals what the
    // editor started with changes nothing.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;

    // Why the last setData was refused (UTF-8); empty after one that was taken.
    const std::string& LastRefusal() const { return Refusal; }

    // The row indicator of the vertical header: the current row, a row being
    // edited or inserted, and a row whose change the database refused.
    static QString IndicatorText(bool Current, TDataSetState State, bool Refused);

    // Field labels or widths changed: the header is told.
    void FieldsChanged();

signals:
    // The client data set moved its current row (-1: none).
    void CurrentMoved(int Row);
    // The current row, the state or the rows changed: for the navigator.
    void DataSetChanged();
    // Fetching a packet failed (the rows read before stay); the message is
    // the database's (Shift-JIS ready to show).
    void FetchFailed(const QString& Message);

private:
    // TClientDataSetObserver
    void AboutToReset() override;
    void Reset() override;
    void RowsAboutToBeInserted(int First, int Last) override;
    void RowsInserted(int First, int Last) override;
    void RowsAboutToBeRemoved(int First, int Last) override;
    void RowsRemoved(int First, int Last) override;
    void RowChanged(int Row) override;
    void CurrentRowChanged(int Row) override;
    void StateChanged(TDataSetState State) override;

    void HeaderRowChanged(int Row);

    TClientDataSet& Data;
    std::string Refusal;
    int ShownCurrent = -1;
};
