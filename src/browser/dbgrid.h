// The data grid: a table view over the client data set's model, behaving
// as the main window's grid must: titles, a row indicator in the vertical
// header, resizable columns as wide as the fields' display widths, grid
// lines, Tab from cell to cell, several rows selectable.
//
// The grid's current row and the client data set's current row follow each
// other; moving to another row leaves the edited row (an untouched inserted
// row is cancelled, any other is posted and applied). Keys: Ctrl+Home and
// Ctrl+End go to the first and the last row (fetching every row first),
// Insert inserts a row, Ctrl+Delete deletes the selected rows or the current
// row after asking, Escape cancels the row's edit, Down on the last row
// appends a row. Typing into a result that cannot be changed says why.
#pragma once

#include <QTableView>

#include <vector>

class TClientDataSetModel;
class TDBGridDelegate;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* Parent = nullptr);

    void SetDataModel(TClientDataSetModel* Model);
    TClientDataSetModel* DataModel() const { return Model; }

    // Sets every column as wide as its field's display width in characters
    // (and at least as wide as its title).
    void ApplyFieldWidths();
    int ColumnWidthFor(int DisplayWidth, const QString& Title) const;

    // The rows wholly selected, ascending.
    std::vector<int> SelectedRows() const;
    // Asks, then deletes the current row or, with Selection and two or more
    // rows selected, the selected rows. Each delete is applied at once.
    void DeleteRowsAsked(bool Selection = true);
    // Takes the text of an open cell editor into the row (as leaving the
    // cell does).
    void CommitEdit();
    // The first and the last row (every row fetched first).
    void GoFirst();
    void GoLast();

    // The confirmations asked before deleting (UTF-8).
    static const char* const DeleteOneQuestion;
    static const char* const DeleteSelectedQuestion;   // %1: the number of rows

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void OnCurrentChanged(const QModelIndex& Current, const QModelIndex& Previous);
    void FollowDataSet(int Row);
    void ShowFetchFailure(const QString& Message);

    TClientDataSetModel* Model = nullptr;
    TDBGridDelegate* Delegate = nullptr;
    bool Syncing = false;
};
