// The client data set's rows as the grid export walks them: from a given
// row to the end, fetching further packets as the walk reaches them. The
// walk does not move the client data set's current row; the window puts it
// where the walk stopped (Row) once the walk is over.
#pragma once

#include "browser/grid_export.h"

#include <vector>

class TClientDataSet;

class TClientDataSetRows : public TExportRowSource {
public:
    // Columns: the field index of each exported column, in the order shown.
    TClientDataSetRows(TClientDataSet& Data, std::vector<int> Columns, int FirstRow);

    // Also true when the client data set was closed meanwhile, or opened
    // again on a result with fewer columns (the window lets events run
    // during the walk).
    bool Eof() override;
    void Next() override { ++CurrentRow; }
    long long RecordCount() override;
    void CellText(int Column, std::string& Text) override;

    // The row the walk stands on: the first one not exported, or the row
    // count after the last row.
    int Row() const { return CurrentRow; }

private:
    TClientDataSet& Data;
    std::vector<int> Columns;
    int CurrentRow;
    int FieldsNeeded;
};
